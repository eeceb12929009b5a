// CMenu: objects over the window system's menu handles.
#include "win/afx_menu.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "res/dialog_template.h"

namespace {

struct Menus {
    std::mutex lock;
    std::unordered_map<HMENU, CMenu*> objects;  // attached objects
    std::unordered_map<HMENU, CMenu*> proxies;  // never freed: a pointer handed out stays valid
};
Menus& M()
{
    static Menus* menus = new Menus;  // never destroyed, like the proxies it holds
    return *menus;
}

void Bind(CMenu* menu, HMENU h)
{
    std::lock_guard<std::mutex> g(M().lock);
    menu->m_hMenu = h;
    M().objects[h] = menu;
}

void Unbind(CMenu* menu)
{
    std::lock_guard<std::mutex> g(M().lock);
    auto it = M().objects.find(menu->m_hMenu);
    if (it != M().objects.end() && it->second == menu)
        M().objects.erase(it);
    menu->m_hMenu = nullptr;
}

void AppendTemplateItems(HMENU into, const std::vector<zephal::res::MenuItemTemplate>& items)
{
    for (const auto& item : items) {
        if (item.flags & MF_POPUP) {
            HMENU sub = ::CreatePopupMenu();
            AppendTemplateItems(sub, item.children);
            ::AppendMenuW(into, item.flags, reinterpret_cast<UINT_PTR>(sub), item.text.c_str());
        } else {
            ::AppendMenuW(into, item.flags, item.id,
                          (item.flags & MF_SEPARATOR) ? nullptr : item.text.c_str());
        }
    }
}

}  // namespace

CMenu::~CMenu()
{
    if (m_hMenu)
        DestroyMenu();
}

HMENU CMenu::GetSafeHmenu() const
{
    const CMenu* volatile self = this;  // callers may hold a null pointer
    return self ? self->m_hMenu : nullptr;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    std::lock_guard<std::mutex> g(M().lock);
    auto it = M().objects.find(hMenu);
    if (it != M().objects.end())
        return it->second;
    auto proxy = M().proxies.find(hMenu);
    if (proxy != M().proxies.end())
        return proxy->second;
    auto* created = new CMenu;
    created->m_hMenu = hMenu;
    M().proxies.emplace(hMenu, created);
    return created;
}

BOOL CMenu::CreateMenu()
{
    return CreatePopupMenu();
}

BOOL CMenu::CreatePopupMenu()
{
    if (m_hMenu)
        return FALSE;
    HMENU h = ::CreatePopupMenu();
    if (!h)
        return FALSE;
    Bind(this, h);
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    if (m_hMenu)
        return FALSE;
    const zephal::res::MenuTemplate* t = zephal::res::FindMenuTemplate(nIDResource);
    if (!t)
        return FALSE;
    HMENU h = ::CreatePopupMenu();
    if (!h)
        return FALSE;
    AppendTemplateItems(h, t->items);
    Bind(this, h);
    return TRUE;
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    if (!IS_INTRESOURCE(lpszResourceName))
        return FALSE;  // the console names its menu by number
    return LoadMenu(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszResourceName)));
}

BOOL CMenu::DestroyMenu()
{
    HMENU h = m_hMenu;
    if (!h)
        return FALSE;
    Unbind(this);
    return ::DestroyMenu(h);
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (m_hMenu || !hMenu)
        return FALSE;
    Bind(this, hMenu);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    if (h)
        Unbind(this);
    return h;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

int CMenu::GetMenuItemCount() const
{
    return ::GetMenuItemCount(m_hMenu);
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}
