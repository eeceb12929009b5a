#include "tests/dialogs/support/laid_out_checks.h"

#include <sstream>

namespace laidout {

namespace {

void Collect(HWND top, HWND parent, std::vector<Control>& out)
{
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        Control c;
        c.hwnd = child;
        c.parent = parent;
        c.id = ::GetDlgCtrlID(child);
        char16_t cls[64] = {};
        ::GetClassNameW(child, cls, 63);
        c.cls = Utf8(cls);
        RECT r{};
        ::GetWindowRect(child, &r);
        POINT a{r.left, r.top};
        POINT b{r.right, r.bottom};
        ::ScreenToClient(top, &a);
        ::ScreenToClient(top, &b);
        c.rect = RECT{a.x, a.y, b.x, b.y};
        c.visible = ::IsWindowVisible(child) != FALSE;
        c.style = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
        const int length = ::GetWindowTextLengthW(child);
        std::u16string text(static_cast<size_t>(length) + 1, u'\0');
        const int copied = ::GetWindowTextW(child, text.data(), length + 1);
        text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
        c.text = text;
        out.push_back(c);
        Collect(top, child, out);
    }
}

}  // namespace

std::vector<Control> ControlsOf(HWND top)
{
    std::vector<Control> out;
    Collect(top, top, out);
    return out;
}

std::string Utf8(const std::u16string& text)
{
    return CString(text).ToUtf8();
}

std::string RectText(const RECT& r)
{
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ") " << (r.right - r.left)
      << "x" << (r.bottom - r.top);
    return s.str();
}

std::string Describe(const Control& c)
{
    return c.cls + " " + std::to_string(c.id) + (c.text.empty() ? "" : " \"" + Utf8(c.text) + "\"") + " at " +
           RectText(c.rect);
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Intersects(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

SIZE TextSize(HFONT font, const std::u16string& text, int wrapWidth)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = font != nullptr ? ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
    RECT r{0, 0, wrapWidth > 0 ? wrapWidth : 100000, 0};
    const UINT format = DT_CALCRECT | DT_NOPREFIX | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    const int height = ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    if (old != nullptr)
        ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return SIZE{r.right - r.left, std::max<LONG>(height, r.bottom - r.top)};
}

std::string TextCut(HFONT font, const std::u16string& text, SIZE room, bool wrap)
{
    if (text.empty())
        return {};
    const SIZE need = TextSize(font, text, wrap ? std::max<LONG>(room.cx, 1) : 0);
    if (need.cx <= room.cx && need.cy <= room.cy)
        return {};
    std::ostringstream s;
    s << "\"" << Utf8(text) << "\" needs " << need.cx << "x" << need.cy << (wrap ? " wrapped" : "")
      << ", has " << room.cx << "x" << room.cy;
    return s.str();
}

HFONT FontOf(HWND control)
{
    return reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
}

}  // namespace laidout
