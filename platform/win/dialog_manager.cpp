// The dialog manager: dialogs from templates, dialog units, the default dialog procedure, dialog keys,
// EndDialog and the modal loop.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>

#include "gdi/dc_surface.h"
#include "res/dialog_template.h"
#include "sys/settings.h"
#include "test/test_hooks.h"
#include "win/template_dpi.h"
#include "win/window_internal.h"

using namespace zephal::win::core;

void FillWithBrush(HDC dc, const RECT& r, HBRUSH brush);  // window_paint.cpp
void RegisterMessageBoxClass();                          // message_box.cpp

namespace {

constexpr char16_t kDialogClass[] = u"#32770";

int MulDivRound(int a, int b, int c)
{
    long long p = static_cast<long long>(a) * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}

// Dialog base units (pixels per 4 horizontal and 8 vertical dialog units) of a template font at `dpi`.
// They come from the font's average character width and height, which are whole pixels, so they do not
// grow in proportion to the DPI: the 9-point font of the main window is 7 x 14 at 96 DPI but 13 x 28 at
// 192, not 14 x 28. The main window's geometry by DPI tier was drawn against exactly these steps. The
// 8-point font of the smaller dialogs, and any other size, grows in proportion from its 96-DPI units.
struct FontUnits {
    int dpi;
    int bx;
    int by;
};
constexpr FontUnits kNinePointUnits[] = {
    {96, 7, 14}, {120, 8, 18}, {144, 10, 22}, {168, 12, 25}, {192, 13, 28}};

void BaseUnits(int pointSize, int dpi, int* bx, int* by)
{
    if (dpi <= 0)
        dpi = 96;
    if (pointSize == 9) {
        const FontUnits* lo = &kNinePointUnits[0];
        const FontUnits* hi = &kNinePointUnits[std::size(kNinePointUnits) - 1];
        if (dpi <= lo->dpi) {
            *bx = MulDivRound(lo->bx, dpi, lo->dpi);
            *by = MulDivRound(lo->by, dpi, lo->dpi);
            return;
        }
        if (dpi >= hi->dpi) {
            *bx = MulDivRound(hi->bx, dpi, hi->dpi);
            *by = MulDivRound(hi->by, dpi, hi->dpi);
            return;
        }
        for (size_t i = 1; i < std::size(kNinePointUnits); ++i) {
            const FontUnits& a = kNinePointUnits[i - 1];
            const FontUnits& b = kNinePointUnits[i];
            if (dpi > b.dpi)
                continue;
            *bx = a.bx + MulDivRound(b.bx - a.bx, dpi - a.dpi, b.dpi - a.dpi);
            *by = a.by + MulDivRound(b.by - a.by, dpi - a.dpi, b.dpi - a.dpi);
            return;
        }
    }
    int x96, y96;
    if (pointSize <= 0 || pointSize == 8) {
        x96 = 6;
        y96 = 13;
    } else if (pointSize == 9) {
        x96 = 7;
        y96 = 14;
    } else {
        x96 = MulDivRound(pointSize, 3, 4);
        y96 = MulDivRound(pointSize * 6 + 17, 1, 5);
    }
    *bx = MulDivRound(x96, dpi, 96);
    *by = MulDivRound(y96, dpi, 96);
}

bool IsTabStop(const Window* k)
{
    return (k->style & WS_TABSTOP) && (k->style & WS_VISIBLE) && !(k->style & WS_DISABLED);
}

Window* FirstTabStop(Window* d)
{
    for (Window* k : d->children)
        if (IsTabStop(k)) return k;
    return nullptr;
}

bool IsInside(const Window* w, const Window* ancestor)
{
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

bool StrictModal() { return zephal::GetSettingBool("ZEPHAL_TEST_STRICT_MODAL", false); }

// Template id -> its DPI rule. Set by the UI thread before it creates the template's dialogs.
std::map<UINT, zephal::win::TemplateDpiRule>& TemplateDpiRules()
{
    static auto& rules = *new std::map<UINT, zephal::win::TemplateDpiRule>;
    return rules;
}

// As the desktop's dialog manager does once a dialog is made: a top-level dialog that its template or its
// initialisation left partly off the work area of its owner's monitor moves onto it, its top-left corner
// kept on it where the dialog is larger than the area.
void KeepOnWorkArea(HWND h)
{
    RECT r{};
    GetWindowRect(h, &r);
    const POINT at{r.left, r.top};
    const POINT kept =
        zephal::win::PlaceOnWorkArea(GetWindow(h, GW_OWNER), h, r.right - r.left, r.bottom - r.top, &at);
    if (kept.x != r.left || kept.y != r.top)
        SetWindowPos(h, nullptr, kept.x, kept.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

zephal::win::WindowDpiRule& WindowDpiRuleSet()
{
    static zephal::win::WindowDpiRule rule = nullptr;
    return rule;
}

zephal::win::TemplateDpi TemplateDpiOf(UINT templateId)
{
    const int dpi = zephal::gdi::LayerDpi();
    const auto found = TemplateDpiRules().find(templateId);
    if (found == TemplateDpiRules().end() || found->second == nullptr) {
        const int window = zephal::win::WindowDpi();
        return {window, window};
    }
    zephal::win::TemplateDpi at = found->second(dpi);
    if (at.units <= 0)
        at.units = dpi;
    if (at.font <= 0)
        at.font = dpi;
    return at;
}

}  // namespace

namespace zephal::win::core {

LRESULT CALLBACK DefDlgProcImpl(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = W(h);
    if (!w || !w->dlg) return DefWindowProcW(h, msg, wParam, lParam);
    DialogState* ds = w->dlg.get();
    if (ds->proc) {
        w->extra[DWLP_MSGRESULT / 8] = 0;
        INT_PTR r = ds->proc(h, msg, wParam, lParam);
        if (!(w = W(h))) return r;
        ds = w->dlg.get();
        switch (msg) {
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_QUERYDRAGICON:
            if (r || msg == WM_INITDIALOG) return r;
            break;
        default:
            if (r) return w->extra[DWLP_MSGRESULT / 8];
        }
    }
    switch (msg) {
    case WM_CLOSE:
        // Synchronous, so that a dialog that closes itself and then talks to its owner has already
        // ended (hidden, owner enabled) when it does.
        SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
        return 0;
    case WM_ERASEBKGND: {
        auto dc = reinterpret_cast<HDC>(wParam);
        auto brush = reinterpret_cast<HBRUSH>(SendMessageW(h, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(h)));
        if (brush && W(h)) ::FillWithBrush(dc, ClientRectOf(W(h)), brush);
        return 1;
    }
    case WM_SETFONT: ds->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(ds->font);
    case DM_GETDEFID: return MAKELRESULT(ds->defId, DC_HASDEFID);
    case DM_SETDEFID: ds->defId = static_cast<int>(wParam); return TRUE;
    case WM_NEXTDLGCTL: {
        HWND next = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(h, GetFocus(), wParam != 0);
        if (next) SetFocus(next);
        return 0;
    }
    }
    return DefWindowProcW(h, msg, wParam, lParam);
}

void RegisterInternalClasses()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefDlgProcImpl;
    wc.cbWndExtra = 24;
    wc.lpszClassName = kDialogClass;
    wc.style = CS_DBLCLKS;
    RegisterClassW(&wc);
    ::RegisterMessageBoxClass();
}

}  // namespace zephal::win::core

HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam)
{
    if (!OnUiThread()) {
        HWND r = nullptr;
        RunOnUi([&] { r = CreateDialogParamW(hInstance, templateName, parent, proc, initParam); });
        return r;
    }
    EnsureInit();
    if (!IS_INTRESOURCE(templateName)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName));
    const zephal::res::DialogTemplate* t = zephal::res::FindDialogTemplate(id, 0);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    Window* owner = W(parent);
    HWND prevFocus = GetFocus();
    const zephal::win::TemplateDpi at = TemplateDpiOf(id);
    int bx, by;
    BaseUnits(t->fontName.empty() ? 8 : t->fontPointSize, at.units, &bx, &by);
    auto px = [&](int v) { return MulDivRound(v, bx, 4); };
    auto py = [&](int v) { return MulDivRound(v, by, 8); };

    DWORD style = t->style;
    bool child = (style & WS_CHILD) && owner;
    if (!child) style = (style & ~WS_CHILD) | WS_POPUP;
    int cx = px(t->cx), cy = py(t->cy);
    int x = px(t->x), y = py(t->y);
    if (!child) {
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        if (owner) GetWindowRect(TopOf(owner)->handle, &area);
        if (style & DS_CENTER) {
            x = area.left + (area.right - area.left - cx) / 2;
            y = area.top + (area.bottom - area.top - cy) / 2;
        } else if (owner) {
            x += area.left;
            y += area.top;
        }
    }
    HWND h = CreateWindowExW(t->exStyle, kDialogClass, t->caption.c_str(), style & ~WS_VISIBLE, x, y, cx, cy,
                             child ? parent : (owner ? TopOf(owner)->handle : nullptr), nullptr, hInstance, nullptr);
    Window* w = W(h);
    if (!w) return nullptr;
    w->dlg = std::make_unique<DialogState>();
    DialogState* ds = w->dlg.get();
    ds->proc = proc;
    ds->templateId = id;
    ds->baseX = bx;
    ds->baseY = by;
    ds->prevFocus = prevFocus;
    if (!t->fontName.empty()) ds->font = zephal::gdi::DialogFont(t->fontName.c_str(), t->fontPointSize, at.font);

    static bool warned = false;
    for (const auto& c : t->controls) {
        HWND k = CreateWindowExW(c.exStyle, c.className.c_str(), c.text.c_str(), c.style | WS_CHILD, px(c.x), py(c.y),
                                 px(c.cx), py(c.cy), h, reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), hInstance,
                                 nullptr);
        if (!W(h)) return nullptr;
        if (!k) {
            if (!warned) {
                warned = true;
                std::fprintf(stderr, "zephal: dialog %u: control class not registered, control %d skipped\n", id,
                             c.id);
            }
            continue;
        }
        if (ds->font) SendMessageW(k, WM_SETFONT, reinterpret_cast<WPARAM>(ds->font), FALSE);
    }
    if (!(w = W(h))) return nullptr;
    Window* first = FirstTabStop(w);
    LRESULT focusFirst = SendMessageW(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(first ? first->handle : nullptr), initParam);
    if (!(w = W(h))) return nullptr;
    if (!child) KeepOnWorkArea(h);
    ds = w->dlg.get();
    if (!ds->ended) {
        if (focusFirst) {
            Window* f = FirstTabStop(w);
            SetFocus(f ? f->handle : h);
        }
        if ((t->style & WS_VISIBLE) && W(h)) ShowWindow(h, SW_SHOW);
    }
    return W(h) ? h : nullptr;
}

void zephal::win::SetWindowDpiRule(WindowDpiRule rule)
{
    WindowDpiRuleSet() = rule;
}

int zephal::win::WindowDpi()
{
    const int dpi = WindowDpiRuleSet() != nullptr ? WindowDpiRuleSet()() : 0;
    return dpi > 0 ? dpi : zephal::gdi::LayerDpi();
}

void zephal::win::SetTemplateDpiRule(UINT templateId, TemplateDpiRule rule)
{
    if (rule == nullptr)
        TemplateDpiRules().erase(templateId);
    else
        TemplateDpiRules()[templateId] = rule;
}

INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam)
{
    if (!OnUiThread()) {
        INT_PTR r = -1;
        RunOnUi([&] { r = DialogBoxParamW(hInstance, templateName, parent, proc, initParam); });
        return r;
    }
    HWND h = CreateDialogParamW(hInstance, templateName, parent, proc, initParam);
    if (!h) return -1;
    INT_PTR r = zephal::win::RunModalLoop(h);
    if (IsWindow(h)) DestroyWindow(h);
    return r;
}

BOOL MapDialogRect(HWND hDlg, LPRECT rect)
{
    if (!OnUiThread()) {
        BOOL r = FALSE;
        RunOnUi([&] { r = MapDialogRect(hDlg, rect); });
        return r;
    }
    Window* w = W(hDlg);
    if (!w || !w->dlg || !rect)
        return FALSE;
    const int bx = w->dlg->baseX, by = w->dlg->baseY;
    rect->left = MulDivRound(rect->left, bx, 4);
    rect->right = MulDivRound(rect->right, bx, 4);
    rect->top = MulDivRound(rect->top, by, 8);
    rect->bottom = MulDivRound(rect->bottom, by, 8);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND hDlg, HWND ctl, BOOL previous)
{
    if (!OnUiThread()) {
        HWND r = nullptr;
        RunOnUi([&] { r = GetNextDlgTabItem(hDlg, ctl, previous); });
        return r;
    }
    Window* d = W(hDlg);
    if (!d || d->children.empty()) return nullptr;
    Window* c = W(ctl);
    while (c && c->parent && c->parent != d) c = c->parent;
    const auto& v = d->children;
    int n = static_cast<int>(v.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (v[i] == c) start = i;
    if (start < 0) start = previous ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        int i = ((start + (previous ? -step : step)) % n + n) % n;
        if (IsTabStop(v[i])) return v[i]->handle;
    }
    return nullptr;
}

BOOL IsDialogMessageW(HWND hDlg, LPMSG msg)
{
    Window* d = W(hDlg);
    if (!d || !msg) return FALSE;
    Window* target = W(msg->hwnd);
    if (!target || !IsInside(target, d)) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if (!W(hDlg)) return TRUE;
        if (!(code & DLGC_WANTALLKEYS)) {
            switch (msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB) break;
                if (HWND next = GetNextDlgTabItem(hDlg, msg->hwnd, (GetKeyState(VK_SHIFT) & 0x8000) != 0)) {
                    SetFocus(next);
                    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
                }
                return TRUE;
            case VK_RETURN: {
                int id = IDOK;
                LRESULT code2 = code;
                if (code2 & DLGC_DEFPUSHBUTTON || code2 & DLGC_UNDEFPUSHBUTTON) {
                    id = GetDlgCtrlID(msg->hwnd);
                } else {
                    LRESULT def = SendMessageW(hDlg, DM_GETDEFID, 0, 0);
                    if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
                }
                HWND ctl = GetDlgItem(hDlg, id);
                if (ctl && !IsWindowEnabled(ctl)) return TRUE;
                SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
                return TRUE;
            }
            case VK_ESCAPE: {
                HWND ctl = GetDlgItem(hDlg, IDCANCEL);
                if (ctl && !IsWindowEnabled(ctl)) return TRUE;
                SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
                return TRUE;
            }
            default: break;
            }
        }
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

BOOL EndDialog(HWND hDlg, INT_PTR result)
{
    if (!OnUiThread()) {
        BOOL r = FALSE;
        RunOnUi([&] { r = EndDialog(hDlg, result); });
        return r;
    }
    Window* w = W(hDlg);
    if (!w || !w->dlg) return FALSE;
    DialogState* ds = w->dlg.get();
    ds->ended = true;
    ds->result = result;
    // Its owner is given back at once; it is enabled when no other modal window stands over it.
    if (std::shared_ptr<OwnerHold> hold = std::move(ds->hold)) hold->Release();
    if (!(w = W(hDlg))) return TRUE;
    Window* f = W(GetFocus());
    bool focusInside = !f || IsInside(f, w);
    HWND prev = w->dlg->prevFocus;
    // A dialog closes here (hidden before DestroyWindow, which would take its picture otherwise).
    if (!w->parent && (w->style & WS_VISIBLE)) WriteScreenshot(w, "closed");
    ShowWindow(hDlg, SW_HIDE);
    if (!(w = W(hDlg))) return TRUE;
    if (focusInside) {
        Window* p = W(prev);
        if (p && !IsInside(p, w) && IsVisibleDeep(p) && IsEnabledDeep(p)) SetFocus(prev);
        else if (w->owner) SetActiveWindow(w->owner->handle);
    }
    return TRUE;
}

namespace zephal::win {

INT_PTR RunModalLoop(HWND dlg)
{
    if (!core::OnUiThread()) {
        INT_PTR r = -1;
        core::RunOnUi([&] { r = RunModalLoop(dlg); });
        return r;
    }
    Window* w = W(dlg);
    if (!w || !w->dlg) return -1;
    DialogState* ds = w->dlg.get();
    ds->inLoop = true;
    // Kept here too: a dialog destroyed inside its loop takes its own copy with it.
    std::shared_ptr<OwnerHold> hold;
    if (!ds->ended) {
        if (w->owner) {
            hold = HoldOwner(w->owner->handle);
            if (!(w = W(dlg))) {
                hold->Release();
                return -1;
            }
            w->dlg->hold = hold;
        }
        ShowWindow(dlg, SW_SHOW);
        SetActiveWindow(dlg);
        if ((w = W(dlg)) && !w->dlg->ended) {
            Window* f = W(GetFocus());
            if (!f || !IsInside(f, w)) {
                Window* first = FirstTabStop(w);
                SetFocus(first ? first->handle : dlg);
            }
        }
        core::C().modalStack.push_back(dlg);
        if ((w = W(dlg)) && !w->dlg->ended) {
            UINT tid = w->dlg->templateId;
            if (!OfferModalToResponder(dlg, tid) && StrictModal() && W(dlg) && !W(dlg)->dlg->ended) {
                std::fprintf(stderr,
                             "zephal: modal dialog %u started with no test script to answer it "
                             "(ZEPHAL_TEST_STRICT_MODAL=1)\n",
                             tid);
                zephal::test::FailStrict("unscripted modal dialog");
            }
        }
        while ((w = W(dlg)) && !w->dlg->ended) {
            if (!core::PumpOne(true, dlg)) break;
        }
        auto& stack = core::C().modalStack;
        stack.erase(std::remove(stack.begin(), stack.end(), dlg), stack.end());
    }
    if (hold) hold->Release();
    w = W(dlg);
    if (!w || !w->dlg) return -1;
    ds = w->dlg.get();
    ds->hold.reset();
    INT_PTR result = ds->result;
    ds->inLoop = false;
    ds->ended = false;
    return result;
}

bool IsDialogEnded(HWND dlg)
{
    if (!core::OnUiThread()) {
        bool r = false;
        core::RunOnUi([&] { r = IsDialogEnded(dlg); });
        return r;
    }
    Window* w = W(dlg);
    return w && w->dlg && w->dlg->ended;
}

}  // namespace zephal::win
