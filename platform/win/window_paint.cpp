// Invalidation, WM_PAINT generation, BeginPaint/EndPaint and window DCs. Every top-level window has one
// backing image; paint and GetDC drawing land in it and stay there until something paints over them,
// and the Qt surface only copies it to the screen.
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "gdi/dc_surface.h"
#include "gdi/gdi.h"
#include "test/test_hooks.h"
#include "win/window_internal.h"

using namespace zephal::win::core;

namespace {

RECT Clip(RECT r, const RECT& bounds)
{
    RECT out;
    if (!IntersectRect(&out, &r, &bounds)) return RECT{};
    return out;
}

// The part of `w` that can show, in its top-level's surface coordinates.
RECT VisibleInTop(const Window* w)
{
    POINT o = OriginInTop(w);
    RECT r{o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
    for (const Window* p = w->parent; p; p = p->parent) {
        POINT po = OriginInTop(p);
        RECT pr{po.x, po.y, po.x + p->rect.right - p->rect.left, po.y + p->rect.bottom - p->rect.top};
        r = Clip(r, pr);
    }
    return r;
}

QImage* Dummy()
{
    static QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
    return &img;
}

HDC SurfaceDC(Window* w, const RECT& clipClient)
{
    Window* top = TopOf(w);
    QImage* img = BackingOf(top);
    POINT o = OriginInTop(w);
    RECT clip = clipClient;
    OffsetRect(&clip, o.x, o.y);
    clip = Clip(clip, VisibleInTop(w));
    if (!img) img = Dummy();
    return zephal::gdi::CreateSurfaceDC(img, QPoint(o.x, o.y),
                                        QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top),
                                        w->handle);
}

void FindDirty(Window* w, Window** found)
{
    if (*found || !(w->style & WS_VISIBLE)) return;
    if (w->dirty) {
        *found = w;
        return;
    }
    // Lower siblings first, so that upper ones paint over them.
    for (auto it = w->children.rbegin(); it != w->children.rend() && !*found; ++it) FindDirty(*it, found);
}

COLORREF SysColor(int index)
{
    switch (index) {
    case 5: return RGB(255, 255, 255);   // COLOR_WINDOW
    case 8: return RGB(0, 0, 0);         // COLOR_WINDOWTEXT
    case 15: return RGB(240, 240, 240);  // COLOR_BTNFACE
    default: return RGB(240, 240, 240);
    }
}

}  // namespace

namespace zephal::win::core {

void MarkDirty(Window* w, const RECT& rIn, bool erase)
{
    // A window that cannot show owes no paint, as on the desktop: it gets its whole area when it shows
    // (ShowOwedPaint). Kept meanwhile, its area would keep the paint search walking the tree at every
    // look into the queue while it finds nothing to paint.
    if (!IsVisibleDeep(w))
        return;
    RECT r = Clip(rIn, ClientRectOf(w));
    if (IsRectEmpty(&r)) return;
    if (!w->dirty) {
        w->dirty = true;
        w->update = r;
        ++C().dirtyCount;
    } else {
        UnionRect(&w->update, &w->update, &r);
    }
    w->erase = w->erase || erase;
}

void DropOwedPaint(Window* w)
{
    if (w->dirty) {
        w->dirty = false;
        w->erase = false;
        w->update = RECT{};
        --C().dirtyCount;
    }
    if (C().dirtyCount <= 0)
        return;
    for (Window* k : w->children)
        DropOwedPaint(k);
}

void ShowOwedPaint(Window* w)
{
    if (!IsVisibleDeep(w))
        return;
    // The children that show with it were dropped from the paint while it was hidden; each is owed its
    // whole area again, not only the part the parent's paint happens to cover.
    MarkDirty(w, ClientRectOf(w), true);
    for (Window* k : w->children) {
        if (k->style & WS_VISIBLE)
            ShowOwedPaint(k);
    }
}

void ExposeParent(Window* w)
{
    if (w->parent) MarkDirty(w->parent, w->rect, true);
}

bool TakePaintImpl(MSG* msg, HWND filter)
{
    Core& c = C();
    if (c.dirtyCount <= 0) return false;
    Window* found = nullptr;
    if (filter) {
        if (Window* f = W(filter)) {
            if (IsVisibleDeep(f)) FindDirty(f, &found);
        }
    } else {
        for (Window* t : c.topLevels) {
            FindDirty(t, &found);
            if (found) break;
        }
    }
    if (!found) return false;
    *msg = MSG{found->handle, WM_PAINT, 0, 0, static_cast<DWORD>(NowMs()), c.cursor};
    return true;
}

void PaintNow(Window* w)
{
    HWND h = w->handle;
    const unsigned began = w->paintsBegun;
    if (w->dirty && IsVisibleDeep(w)) SendMessageW(h, WM_PAINT, 0, 0);
    if (!(w = W(h))) return;
    // Still dirty after BeginPaint ran: the handler invalidated while painting (a list marking the item
    // under the mouse does), and that area is owed another paint by the loop.
    if (w->dirty && w->paintsBegun == began) {
        // A paint handler that never began painting: stop asking, as the loop would ask forever.
        w->dirty = false;
        --C().dirtyCount;
    }
    std::vector<HWND> kids;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) kids.push_back((*it)->handle);
    for (HWND k : kids) {
        if (Window* kw = W(k)) PaintNow(kw);
    }
}

void FlushTopLevel(Window* top, const RECT& r)
{
    if (IsRectEmpty(&r)) return;
    if (QWidget* wid = WidgetOf(top)) wid->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

}  // namespace zephal::win::core

bool TakePaintForCore(MSG* msg, HWND filter) { return TakePaintImpl(msg, filter); }

int zephal::test::WindowsOwedPaint()
{
    return OnUiThread() ? C().dirtyCount : 0;
}

void FillWithBrush(HDC dc, const RECT& r, HBRUSH brush)
{
    auto v = reinterpret_cast<uintptr_t>(brush);
    if (v > 0 && v <= 64) {
        // (HBRUSH)(COLOR_x + 1), as class brushes are given
        static HBRUSH sys[64] = {};
        int i = static_cast<int>(v) - 1;
        if (!sys[i]) sys[i] = CreateSolidBrush(SysColor(i));
        brush = sys[i];
    }
    FillRect(dc, &r, brush);
}

BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase)
{
    if (!OnUiThread()) {
        BOOL r = FALSE;
        RECT copy{};
        if (rect) copy = *rect;
        RunOnUi([&] { r = InvalidateRect(hWnd, rect ? &copy : nullptr, erase); });
        return r;
    }
    Window* w = W(hWnd);
    if (!w) return FALSE;
    MarkDirty(w, rect ? *rect : ClientRectOf(w), erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* rect)
{
    if (!OnUiThread()) {
        BOOL r = FALSE;
        RunOnUi([&] { r = ValidateRect(hWnd, rect); });
        return r;
    }
    Window* w = W(hWnd);
    if (!w || !w->dirty) return w != nullptr;
    // Only whole-area validation clears the update; a partial one keeps the bounding box (conservative).
    RECT all = ClientRectOf(w);
    RECT inter;
    if (!rect || (IntersectRect(&inter, rect, &w->update) && EqualRect(&inter, &w->update)) ||
        EqualRect(rect, &all)) {
        w->dirty = false;
        w->erase = false;
        w->update = RECT{};
        --C().dirtyCount;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    if (!OnUiThread()) {
        BOOL r = FALSE;
        RunOnUi([&] { r = UpdateWindow(hWnd); });
        return r;
    }
    Window* w = W(hWnd);
    if (!w) return FALSE;
    if (w->dirty && IsVisibleDeep(w)) SendMessageW(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* rect, HRGN, UINT flags)
{
    if (!OnUiThread()) {
        BOOL r = FALSE;
        RunOnUi([&] { r = RedrawWindow(hWnd, rect, nullptr, flags); });
        return r;
    }
    Window* w = W(hWnd);
    if (!w) return FALSE;
    if (flags & RDW_INVALIDATE) MarkDirty(w, rect ? *rect : ClientRectOf(w), (flags & RDW_ERASE) != 0);
    if (flags & RDW_ALLCHILDREN) {
        std::function<void(Window*)> all = [&](Window* p) {
            for (Window* k : p->children) {
                if (flags & RDW_INVALIDATE) MarkDirty(k, ClientRectOf(k), (flags & RDW_ERASE) != 0);
                all(k);
            }
        };
        all(w);
    }
    if (flags & RDW_UPDATENOW) {
        if (flags & RDW_ALLCHILDREN) PaintNow(w);
        else UpdateWindow(hWnd);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT rect, BOOL)
{
    if (!OnUiThread()) {
        BOOL r = FALSE;
        RunOnUi([&] { r = GetUpdateRect(hWnd, rect, FALSE); });
        return r;
    }
    Window* w = W(hWnd);
    if (!w) return FALSE;
    if (rect) *rect = w->dirty ? w->update : RECT{};
    return w->dirty;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps)
{
    if (!OnUiThread()) {
        HDC r = nullptr;
        RunOnUi([&] { r = BeginPaint(hWnd, ps); });
        return r;
    }
    Window* w = W(hWnd);
    if (!w || !ps) return nullptr;
    *ps = PAINTSTRUCT{};
    ++w->paintsBegun;
    RECT r = w->dirty ? w->update : RECT{};
    bool erase = w->dirty && w->erase;
    if (w->dirty) {
        w->dirty = false;
        w->erase = false;
        w->update = RECT{};
        --C().dirtyCount;
    }
    // Whatever the parent paints covers the children under it (there is no clipping of children on
    // this surface), so they paint again on top of it, afterwards.
    if (!IsRectEmpty(&r)) {
        for (Window* k : w->children) {
            if (!(k->style & WS_VISIBLE)) continue;
            RECT inter;
            if (!IntersectRect(&inter, &r, &k->rect)) continue;
            OffsetRect(&inter, -k->rect.left, -k->rect.top);
            MarkDirty(k, inter, erase);
        }
    }
    HDC dc = SurfaceDC(w, r);
    ps->hdc = dc;
    ps->rcPaint = r;
    ps->fErase = FALSE;
    if (erase) ps->fErase = SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps)
{
    if (!OnUiThread()) {
        BOOL r = FALSE;
        RunOnUi([&] { r = EndPaint(hWnd, ps); });
        return r;
    }
    if (!ps || !ps->hdc) return FALSE;
    QRect drawn = zephal::gdi::DeleteSurfaceDC(ps->hdc);
    if (Window* w = W(hWnd)) {
        FlushTopLevel(TopOf(w), RECT{drawn.left(), drawn.top(), drawn.right() + 1, drawn.bottom() + 1});
    }
    return TRUE;
}

HDC GetDC(HWND hWnd)
{
    if (!OnUiThread()) {
        HDC r = nullptr;
        RunOnUi([&] { r = GetDC(hWnd); });
        return r;
    }
    Window* w = W(hWnd);
    if (!w) return nullptr;
    return SurfaceDC(w, ClientRectOf(w));
}

HDC GetWindowDC(HWND hWnd) { return GetDC(hWnd); }

int ReleaseDC(HWND hWnd, HDC hdc)
{
    if (!OnUiThread()) {
        int r = 0;
        RunOnUi([&] { r = ReleaseDC(hWnd, hdc); });
        return r;
    }
    if (!hdc) return 0;
    QRect drawn = zephal::gdi::DeleteSurfaceDC(hdc);
    if (Window* w = W(hWnd)) {
        FlushTopLevel(TopOf(w), RECT{drawn.left(), drawn.top(), drawn.right() + 1, drawn.bottom() + 1});
    }
    return 1;
}

HBRUSH DefaultCtlColor(UINT msg, HDC dc)
{
    // Edits and lists on the window colour, everything else on the face colour, black text.
    static HBRUSH face = CreateSolidBrush(SysColor(15));
    static HBRUSH window = CreateSolidBrush(SysColor(5));
    bool onWindow = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    if (dc) {
        SetTextColor(dc, SysColor(8));
        SetBkColor(dc, onWindow ? SysColor(5) : SysColor(15));
    }
    return onWindow ? window : face;
}
