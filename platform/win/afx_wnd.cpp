// CWnd: binding objects to windows, the window procedure of subclassed windows, dispatch through the
// message map, the default handlers and the pre-translation chain.
#include "win/afx_wnd.h"

#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "win/afx_app.h"
#include "win/afx_dialog.h"

namespace {

// Windows are looked up from worker threads too (FromHandle of a dialog item from a reply thread), so
// the maps sit behind one lock. A proxy (the object FromHandle makes for a window no object is bound to)
// lives as long as its window and until the UI thread next rests between messages, the time a pointer
// from FromHandle is good for: then it is freed, so that a session that opens dialogs for hours does
// not keep an object for every control it ever looked at. A proxy handed to a worker thread is kept for
// good (the worker may still hold it while the window goes), and so is one replaced by a bound object.
// The maps themselves are never destroyed, so a window object that outlives static destruction (a
// global, a worker still running) finds them intact.
struct Handles {
    std::mutex lock;
    std::unordered_map<HWND, CWnd*> bound;
    std::unordered_map<HWND, CWnd*> proxies;
    std::unordered_set<CWnd*> pinned;  // handed to a worker thread
    std::vector<CWnd*> retiredProxies;
    std::vector<CWnd*> gone;  // proxies of destroyed windows, freed when the UI thread next rests
    size_t alive = 0;         // proxies made and not freed
};
Handles& H()
{
    static Handles* handles = new Handles;
    return *handles;
}

// Window `h` is destroyed: its proxy leaves the map (a later window given the same handle gets its own).
void ForgetProxy(HWND h)
{
    std::lock_guard<std::mutex> g(H().lock);
    auto proxy = H().proxies.find(h);
    if (proxy == H().proxies.end())
        return;
    if (H().pinned.count(proxy->second) == 0)
        H().gone.push_back(proxy->second);
    H().proxies.erase(proxy);
}

// The UI thread rests: no call on it still holds a proxy of a window that is gone.
void FreeGoneProxies()
{
    std::vector<CWnd*> gone;
    {
        std::lock_guard<std::mutex> g(H().lock);
        if (H().gone.empty())
            return;
        gone.swap(H().gone);
        H().alive -= gone.size();
    }
    for (CWnd* wnd : gone) {
        wnd->m_hWnd = nullptr;
        delete wnd;
    }
}

void InstallWindowGoneHooks()
{
    static std::once_flag once;
    std::call_once(once, [] { zephal::win::SetWindowGoneHooks(&ForgetProxy, &FreeGoneProxies); });
}

// The object being created by CreateEx on this thread, bound by the first message its window gets
// when its class procedure is AfxWndProc (so OnCreate runs in the object).
thread_local CWnd* t_creating = nullptr;
// The message being handled on this thread (what Default() passes on).
thread_local MSG t_current{};

}  // namespace

struct CWndAccess {
    static void Bind(CWnd* wnd, HWND h)
    {
        std::lock_guard<std::mutex> g(H().lock);
        H().bound[h] = wnd;
        auto proxy = H().proxies.find(h);
        if (proxy != H().proxies.end()) {
            H().retiredProxies.push_back(proxy->second);
            H().proxies.erase(proxy);
        }
        wnd->m_hWnd = h;
    }
    static bool TryBind(CWnd* wnd, HWND h)
    {
        {
            std::lock_guard<std::mutex> g(H().lock);
            if (H().bound.count(h))
                return false;
        }
        Bind(wnd, h);
        return true;
    }
    static void Unbind(CWnd* wnd)
    {
        std::lock_guard<std::mutex> g(H().lock);
        auto it = H().bound.find(wnd->m_hWnd);
        if (it != H().bound.end() && it->second == wnd)
            H().bound.erase(it);
        wnd->m_hWnd = nullptr;
        wnd->m_pfnSuper = nullptr;
        wnd->m_pfnOriginal = nullptr;
        wnd->m_subclassed = false;
    }
    static CWnd* NewProxy(HWND h, zephal::afx::ProxyFactory factory)
    {
        if (!factory)
            return new CWnd(h);
        CWnd* wnd = factory();
        wnd->m_hWnd = h;
        wnd->m_proxy = true;
        return wnd;
    }
    static void SetSuper(CWnd* wnd, WNDPROC super, WNDPROC original)
    {
        wnd->m_pfnSuper = super;
        wnd->m_pfnOriginal = original;
        wnd->m_subclassed = true;
    }
};

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(reinterpret_cast<HWND>(-2));

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

// clang-format off
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()
// clang-format on

namespace {
struct ProxyClasses {
    std::mutex lock;
    std::map<std::u16string, zephal::afx::ProxyFactory> byName;  // class names folded to lower case
};
ProxyClasses& Proxies()
{
    static auto* p = new ProxyClasses;  // never destroyed: windows may be looked up while the process ends
    return *p;
}
zephal::afx::ProxyFactory ProxyFactoryFor(HWND h)
{
    WCHAR name[64] = {};
    if (::GetClassNameW(h, name, 64) <= 0)
        return nullptr;
    std::lock_guard<std::mutex> g(Proxies().lock);
    auto it = Proxies().byName.find(zephal::win::FoldClassName(name));
    return it == Proxies().byName.end() ? nullptr : it->second;
}
}  // namespace

void zephal::afx::RegisterProxyClass(const char16_t* className, ProxyFactory factory)
{
    std::lock_guard<std::mutex> g(Proxies().lock);
    Proxies().byName[zephal::win::FoldClassName(className)] = factory;
}

CWnd::CWnd() = default;

CWnd::CWnd(HWND special) : m_hWnd(special), m_proxy(true) {}

CWnd::~CWnd()
{
    if (m_proxy || !m_hWnd)
        return;
    HWND h = m_hWnd;
    const bool bound = FromHandlePermanent(h) == this;
    if (bound && m_subclassed && ::IsWindow(h)) {
        // The window outlives its object only if someone else destroys it later: hand it back to its
        // own procedure first so no message reaches a dead object.
        ::SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOriginal));
    }
    if (bound)
        CWndAccess::Unbind(this);
    if (::IsWindow(h))
        ::DestroyWindow(h);
}

HWND CWnd::GetSafeHwnd() const
{
    // A volatile copy keeps the compiler from assuming `this` is non-null.
    const CWnd* volatile self = this;
    return self ? self->m_hWnd : nullptr;
}

// ---- identity and binding ------------------------------------------------------------------------------
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    {
        std::lock_guard<std::mutex> g(H().lock);
        auto bound = H().bound.find(hWnd);
        if (bound != H().bound.end())
            return bound->second;
        auto proxy = H().proxies.find(hWnd);
        if (proxy != H().proxies.end()) {
            if (!zephal::win::IsUiThread())
                H().pinned.insert(proxy->second);
            return proxy->second;
        }
    }
    // The class name is asked outside the lock: from a worker it is a call into the UI thread.
    const zephal::afx::ProxyFactory factory = ProxyFactoryFor(hWnd);
    std::lock_guard<std::mutex> g(H().lock);
    auto bound = H().bound.find(hWnd);
    if (bound != H().bound.end())
        return bound->second;
    auto [proxy, added] = H().proxies.emplace(hWnd, nullptr);
    if (added) {
        InstallWindowGoneHooks();
        proxy->second = CWndAccess::NewProxy(hWnd, factory);
        ++H().alive;
    }
    if (!zephal::win::IsUiThread())
        H().pinned.insert(proxy->second);
    return proxy->second;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    std::lock_guard<std::mutex> g(H().lock);
    auto bound = H().bound.find(hWnd);
    return bound != H().bound.end() ? bound->second : nullptr;
}

BOOL CWnd::Attach(HWND hWnd)
{
    if (!hWnd || m_hWnd || m_proxy)
        return FALSE;
    return CWndAccess::TryBind(this, hWnd) ? TRUE : FALSE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h && !m_proxy)
        CWndAccess::Unbind(this);
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!hWnd || m_hWnd || m_proxy || !::IsWindow(hWnd))
        return FALSE;
    if (!CWndAccess::TryBind(this, hWnd))
        return FALSE;
    PreSubclassWindow();
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A window of a class whose procedure is already AfxWndProc has nothing below the object.
    CWndAccess::SetSuper(this, (old == nullptr || old == &AfxWndProc) ? &::DefWindowProcW : old, old);
    zephal::afx::InstallPreTranslateHook();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent || !pParent->m_hWnd)
        return FALSE;
    HWND item = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    HWND h = m_hWnd;
    if (!h || !m_subclassed)
        return nullptr;
    ::SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOriginal));
    CWndAccess::Unbind(this);
    return h;
}

// ---- creation --------------------------------------------------------------------------------------------
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, nullptr);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd || m_proxy)
        return FALSE;
    if (!lpszClassName)
        lpszClassName = AfxRegisterWndClass(0);
    CWnd* outer = t_creating;
    t_creating = this;
    HWND h = ::CreateWindowExW(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                               hWndParent, nIDorHMenu, AfxGetInstanceHandle(), lpParam);
    if (t_creating == this)
        t_creating = outer;
    if (!h) {
        if (m_hWnd)
            CWndAccess::Unbind(this);
        return FALSE;
    }
    if (FromHandlePermanent(h) != this) {
        // A class with its own procedure (a standard control): bind after the fact.
        if (!SubclassWindow(h))
            return FALSE;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    HWND h = m_hWnd;
    if (!h || m_proxy)
        return h ? ::DestroyWindow(h) : FALSE;
    const BOOL ok = ::DestroyWindow(h);
    // Attached (not subclassed) objects never see WM_NCDESTROY.
    if (m_hWnd == h && FromHandlePermanent(h) == this && !::IsWindow(h))
        CWndAccess::Unbind(this);
    return ok;
}

// ---- the window procedure -----------------------------------------------------------------------------
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd && t_creating) {
        wnd = t_creating;
        t_creating = nullptr;
        if (CWndAccess::TryBind(wnd, hWnd)) {
            wnd->PreSubclassWindow();
            CWndAccess::SetSuper(wnd, &::DefWindowProcW, &AfxWndProc);
            zephal::afx::InstallPreTranslateHook();
        } else {
            wnd = nullptr;
        }
    }
    if (!wnd)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);

    const MSG saved = t_current;
    t_current = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == wnd) {
        CWndAccess::Unbind(wnd);
        wnd->PostNcDestroy();  // may delete the object
    }
    t_current = saved;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    const UINT key = (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? WM_CTLCOLOR : message;
    const zephal::afx::MsgMapEntry* e = GetMessageMap()->Find(key, 0, 0);
    if (!e)
        return FALSE;
    LRESULT result = 0;
    if (!e->handler(this, message, wParam, lParam, &result))
        return FALSE;
    if (pResult)
        *pResult = result;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    return &t_current;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    auto control = reinterpret_cast<HWND>(lParam);
    if (control) {
        CWnd* child = FromHandlePermanent(control);
        LRESULT ignored = 0;
        if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored))
            return TRUE;
    }
    LPARAM extra = lParam;
    return OnCmdMsg(id, code, &extra, nullptr);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child)
        return FALSE;
    LRESULT ignored = 0;
    return child->OnChildNotify(t_current.message, t_current.wParam, t_current.lParam,
                                pResult ? pResult : &ignored);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    HWND item = ::GetDlgItem(m_hWnd, nID);
    return item ? ::SendMessageW(item, message, wParam, lParam) : 0;
}

// ---- tree -------------------------------------------------------------------------------------------------
CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}
void CWnd::GetDlgItem(int nID, HWND* phWnd) const
{
    *phWnd = ::GetDlgItem(m_hWnd, nID);
}
int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}
int CWnd::SetDlgCtrlID(int nID)
{
    return static_cast<int>(::SetWindowLongPtrW(m_hWnd, GWLP_ID, nID));
}
CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}
CWnd* CWnd::GetOwner() const
{
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}
CWnd* CWnd::GetTopLevelParent() const
{
    HWND top = ::GetAncestorTopLevel(m_hWnd);
    return FromHandle(top ? top : m_hWnd);
}
CWnd* CWnd::GetWindow(UINT nCmd) const
{
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}

// ---- text
// ---------------------------------------------------------------------------------------------------
void CWnd::SetWindowText(LPCTSTR lpszString)
{
    ::SetWindowTextW(m_hWnd, lpszString ? lpszString : u"");
}
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
}
void CWnd::GetWindowText(CString& rString) const
{
    const int length = ::GetWindowTextLengthW(m_hWnd);
    if (length <= 0) {
        rString.Empty();
        return;
    }
    char16_t* buffer = rString.GetBuffer(length);
    const int got = ::GetWindowTextW(m_hWnd, buffer, length + 1);
    rString.ReleaseBuffer(got < 0 ? 0 : got);
}
int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthW(m_hWnd);
}
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    ::SetDlgItemTextW(m_hWnd, nID, lpszString ? lpszString : u"");
}
int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND item = ::GetDlgItem(m_hWnd, nID);
    if (!item) {
        rString.Empty();
        return 0;
    }
    CWnd* w = FromHandle(item);
    w->GetWindowText(rString);
    return rString.GetLength();
}
int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    return static_cast<int>(::GetDlgItemTextW(m_hWnd, nID, lpStr, nMaxCount));
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString text;
    if (bSigned)
        text.Format(u"%d", static_cast<int>(nValue));
    else
        text.Format(u"%u", nValue);
    SetDlgItemText(nID, text);
}
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    CString text;
    GetDlgItemText(nID, text);
    text.Trim();
    const std::string s = text.ToUtf8();
    char* end = nullptr;
    const long long v = s.empty() ? 0 : std::strtoll(s.c_str(), &end, 10);
    const bool ok = !s.empty() && end && *end == '\0' && (bSigned || v >= 0);
    if (lpTrans)
        *lpTrans = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(v) : 0;
}

// ---- state, geometry ------------------------------------------------------------------------------------
BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
               bRepaint);
}
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    return ::SetWindowPlacement(m_hWnd, lpwndpl);
}
void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}
void CWnd::GetWindowRect(LPRECT lpRect) const
{
    ::GetWindowRect(m_hWnd, lpRect);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ::ScreenToClient(m_hWnd, lpPoint);
}
void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    const DWORD style = GetStyle();
    CRect self;
    GetWindowRect(&self);
    CRect area;
    if (style & WS_CHILD) {
        // Centre in the parent's client area, in the parent's coordinates.
        HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        ::SetWindowPos(m_hWnd, nullptr, area.left + (area.Width() - self.Width()) / 2,
                       area.top + (area.Height() - self.Height()) / 2, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Over the owner, on the work area of its monitor: a window centred there stays clear of the
    // desktop's panels, and one opened from a window on the second monitor stays on the second monitor.
    HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    const POINT at = zephal::win::PlaceOnWorkArea(owner, m_hWnd, self.Width(), self.Height());
    ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE));
}

namespace {
BOOL ModifyLong(HWND h, int index, DWORD remove, DWORD add, UINT flags)
{
    const auto before = static_cast<DWORD>(::GetWindowLongPtrW(h, index));
    const DWORD after = (before & ~remove) | add;
    if (after == before)
        return FALSE;
    ::SetWindowLongPtrW(h, index, static_cast<LONG_PTR>(after));
    if (flags)
        ::SetWindowPos(h, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

// ---- painting, icons ------------------------------------------------------------------------------------
void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}
void CWnd::ValidateRect(LPCRECT lpRect)
{
    ::ValidateRect(m_hWnd, lpRect);
}
void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn*, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, nullptr, flags);
}
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

// ---- timers, focus, capture ----------------------------------------------------------------------------
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD))
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}
CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}
CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetActiveWindow()
{
    return FromHandle(::GetActiveWindow());
}
CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}
CWnd* CWnd::WindowFromPoint(POINT point)
{
    return FromHandle(::WindowFromPoint(point));
}

// ---- default handlers ------------------------------------------------------------------------------------
int CWnd::OnCreate(LPCREATESTRUCT)
{
    return static_cast<int>(Default());
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnNcDestroy()
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
void CWnd::OnEnable(BOOL)
{
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
void CWnd::OnClose()
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnIconEraseBkgnd(CDC*)
{
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    return static_cast<int>(Default());
}
void CWnd::OnSetFont(HFONT, BOOL)
{
    Default();
}
HCURSOR CWnd::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(Default());
}
void CWnd::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint)
{
    return Default();
}
UINT CWnd::OnGetDlgCode()
{
    return static_cast<UINT>(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT)
{
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseLeave()
{
    Default();
}
void CWnd::OnMouseHover(UINT, CPoint)
{
    Default();
}
void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU) {
        CWnd* child = FromHandlePermanent(lpDrawItemStruct->hwndItem);
        LRESULT result = 0;
        if (child && child != this &&
            child->OnChildNotify(WM_DRAWITEM, static_cast<WPARAM>(nIDCtl),
                                 reinterpret_cast<LPARAM>(lpDrawItemStruct), &result))
            return;
    }
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU) {
        CWnd* child = FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(lpMeasureItemStruct->CtlID)));
        LRESULT result = 0;
        if (child && child != this &&
            child->OnChildNotify(WM_MEASUREITEM, static_cast<WPARAM>(nIDCtl),
                                 reinterpret_cast<LPARAM>(lpMeasureItemStruct), &result))
            return;
    }
    Default();
}

// ---- pre-translation chain --------------------------------------------------------------------------------
namespace zephal::afx {

bool PreTranslateChain(MSG* msg)
{
    HWND top = nullptr;
    CWnd* topObject = nullptr;
    for (HWND h = msg->hwnd; h;) {
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (wnd && wnd->PreTranslateMessage(msg))
            return true;
        if (!(static_cast<DWORD>(::GetWindowLongPtrW(h, GWL_STYLE)) & WS_CHILD)) {  // top-level reached
            top = h;
            topObject = wnd;
            break;
        }
        h = ::GetParent(h);
    }
    // Installing this chain takes the dialog keys away from the window system's loops, so a dialog
    // that no CDialog runs (a raw DialogBoxParamW) still gets them here.
    if (top && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
        !(topObject && topObject->IsKindOf(RUNTIME_CLASS(CDialog)))) {
        char16_t cls[16] = {};
        ::GetClassNameW(top, cls, 16);
        if (std::u16string_view(cls) == u"#32770" && ::IsDialogMessageW(top, msg))
            return true;
    }
    return false;
}

CurrentMessageScope::CurrentMessageScope(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    : m_saved(t_current)
{
    t_current = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
}

CurrentMessageScope::~CurrentMessageScope()
{
    t_current = m_saved;
}

size_t ProxiesAlive()
{
    std::lock_guard<std::mutex> g(H().lock);
    return H().alive;
}

void InstallPreTranslateHook()
{
    static std::once_flag once;
    std::call_once(once, [] { zephal::win::SetPreTranslateHook(&PreTranslateChain); });
}

CScrollBar* ScrollBarFromHandle(HWND hWnd)
{
    // CScrollBar derives from CWnd alone, so the object's address is the same under either type; the
    // handler compares it with its member sliders.
    return reinterpret_cast<CScrollBar*>(CWnd::FromHandle(hWnd));
}

}  // namespace zephal::afx
