#include "tests/controls/support/skin_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test/test_hooks.h"

namespace skintest {

SIZE RegisterStrip(UINT id, int frameW, int frameH, bool vertical, const std::vector<COLORREF>& colours,
                   LPCWSTR type)
{
    const int n = static_cast<int>(colours.size());
    const int w = vertical ? frameW : frameW * n;
    const int h = vertical ? frameH * n : frameH;
    std::vector<uint32_t> argb(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const COLORREF c = colours[static_cast<size_t>(vertical ? y / frameH : x / frameW)];
            argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
        }
    }
    EXPECT_TRUE(zephal::res::RegisterBitmapPixels(id, 0, w, h, std::move(argb), type));
    return SIZE{w, h};
}

COLORREF PixelAt(HWND hwnd, int x, int y)
{
    Settle();
    HDC dc = ::GetDC(hwnd);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(hwnd, dc);
    return c;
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
    Settle();
    const std::filesystem::path dir = std::filesystem::path(ZEPHAL_BINARY_DIR) / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return zephal::test::SaveWindowImage(hwnd, (dir / name).string());
}

bool RunInDialog(CDialogEx& dlg, const std::function<void(HWND)>& body)
{
    bool ran = false;
    zephal::test::SetModalResponder([&](HWND h, UINT) {
        if (ran)
            return false;
        ran = true;
        Settle();
        body(h);
        ::EndDialog(h, IDOK);
        return true;
    });
    dlg.DoModal();
    zephal::test::ResetScripts();
    return ran;
}

void Settle()
{
    // A paint may move a child, which asks for another paint: a few rounds let it come to rest.
    for (int i = 0; i < 4; ++i)
        zephal::win::PumpPending();
}

}  // namespace skintest
