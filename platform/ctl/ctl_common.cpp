#include <algorithm>
#include <map>

#include "ctl/ctl_internal.h"
#include "gdi/dc_surface.h"

namespace zephal::ctl::detail {

void NotifyParent(HWND hwnd, UINT code)
{
    HWND parent = GetParent(hwnd);
    if (!parent) {
        return;
    }
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

namespace {
HBRUSH SystemBrush(COLORREF c)
{
    // Shared for the life of the process, like the system colour brushes they stand for.
    static std::map<COLORREF, HBRUSH> brushes;
    auto it = brushes.find(c);
    if (it != brushes.end()) {
        return it->second;
    }
    HBRUSH b = CreateSolidBrush(c);
    brushes.emplace(c, b);
    return b;
}
}  // namespace

HBRUSH QueryCtlColor(HWND hwnd, HWND target, UINT msg, HDC hdc, COLORREF fallbackBk, COLORREF fallbackText)
{
    SetTextColor(hdc, fallbackText);
    SetBkColor(hdc, fallbackBk);
    SetBkMode(hdc, OPAQUE);
    HBRUSH brush = nullptr;
    if (target) {
        brush = reinterpret_cast<HBRUSH>(
            SendMessageW(target, msg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd)));
    }
    return brush ? brush : SystemBrush(fallbackBk);
}

bool FillWithBrush(HDC hdc, const RECT& rc, HBRUSH brush)
{
    COLORREF c = 0;
    if (brush && zephal::gdi::BrushColor(brush, &c)) {
        FillRect(hdc, &rc, brush);
        return true;
    }
    return false;
}

HFONT EffectiveFont(HFONT font)
{
    return font ? font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

QFont QFontFor(HFONT font)
{
    return zephal::gdi::QFontOf(EffectiveFont(font));
}

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QRect ToQRect(const RECT& rc)
{
    return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

QString ToQString(const std::u16string& s)
{
    return ToQString(s.data(), static_cast<int>(s.size()));
}

QString ToQString(const char16_t* s, int n)
{
    return QString(reinterpret_cast<const QChar*>(s), n);
}

int CopyText(const std::u16string& text, WCHAR* buffer, int cap)
{
    if (!buffer || cap <= 0) {
        return 0;
    }
    const int n = std::min(static_cast<int>(text.size()), cap - 1);
    std::copy(text.begin(), text.begin() + n, buffer);
    buffer[n] = 0;
    return n;
}

std::u16string TextFromPtr(LPCWSTR s)
{
    return s ? std::u16string(s) : std::u16string();
}

std::u16string WindowText(HWND hwnd)
{
    const int n = static_cast<int>(DefWindowProcW(hwnd, WM_GETTEXTLENGTH, 0, 0));
    if (n <= 0) {
        return {};
    }
    std::u16string s(static_cast<size_t>(n) + 1, u'\0');
    const int got =
        static_cast<int>(DefWindowProcW(hwnd, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data())));
    s.resize(static_cast<size_t>(std::max(got, 0)));
    return s;
}

void InvalidateControl(HWND hwnd, bool transparent)
{
    InvalidateRect(hwnd, nullptr, TRUE);
    HWND parent = GetParent(hwnd);
    if (transparent && parent) {
        RECT rc{};
        GetWindowRect(hwnd, &rc);
        MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&rc), 2);
        InvalidateRect(parent, &rc, TRUE);
    }
}

}  // namespace zephal::ctl::detail
