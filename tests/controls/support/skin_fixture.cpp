#include "tests/controls/support/skin_fixture.h"

#include "test/test_hooks.h"

namespace skintest {

COLORREF PixelAt(HWND hwnd, int x, int y)
{
    Settle();
    HDC dc = ::GetDC(hwnd);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(hwnd, dc);
    return c;
}

COLORREF DialogBackground(HWND dlg)
{
    RECT rc{};
    ::GetClientRect(dlg, &rc);
    return PixelAt(dlg, rc.right - 4, rc.bottom - 4);
}

std::vector<COLORREF> Pixels(HWND hwnd, const RECT& area)
{
    Settle();
    std::vector<COLORREF> out;
    HDC dc = ::GetDC(hwnd);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            out.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(hwnd, dc);
    return out;
}

bool AnyPixel(HWND hwnd, const RECT& area, const std::function<bool(COLORREF)>& test)
{
    for (COLORREF c : Pixels(hwnd, area))
        if (test(c))
            return true;
    return false;
}

bool SaveScreenshot(HWND hwnd, const std::string& name)
{
    return zephal::test::SaveScreenshot(hwnd, "", name);
}

bool RunInDialog(CDialogEx& dlg, const std::function<void(HWND)>& body)
{
    bool ran = false;
    zephal::test::RunModal(dlg, body, &ran, IDOK);
    zephal::test::ResetScripts();
    return ran;
}

}  // namespace skintest
