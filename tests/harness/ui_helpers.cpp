#include "tests/harness/ui_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "platform/test/test_hooks.h"

namespace zephal::test {

void Settle()
{
    // A paint may move a child, which asks for another paint: a few rounds let it come to rest.
    for (int i = 0; i < 4; ++i)
        zephal::win::PumpPending();
}

INT_PTR RunModal(CDialog& dlg, const std::function<void(HWND)>& body, bool* bodyRan, INT_PTR endWith)
{
    bool ran = false;
    SetModalResponder([&](HWND h, UINT) {
        if (ran)
            return false;
        ran = true;
        Settle();
        body(h);
        if (::IsWindow(h) && !zephal::win::IsDialogEnded(h))
            ::EndDialog(h, endWith);
        return true;
    });
    const INT_PTR result = dlg.DoModal();
    SetModalResponder(nullptr);
    if (bodyRan != nullptr)
        *bodyRan = ran;
    return result;
}

void ClickAlternating(HWND control, int divisor)
{
    static bool left = false;
    left = !left;
    RECT r{};
    ::GetClientRect(control, &r);
    SimulateClick(control, left ? r.right / divisor : (divisor - 1) * r.right / divisor, r.bottom / 2);
}

void ClickDroppedItem(HWND combo, int index)
{
    RECT field{};
    ::GetWindowRect(combo, &field);
    const int itemHeight = static_cast<int>(::SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    // The drop list hangs from the field's bottom edge, inside a one-pixel border.
    const int y = (field.bottom - field.top) + 1 + index * itemHeight + itemHeight / 2;
    SimulateClick(combo, (field.right - field.left) / 2, y);
    Settle();
}

std::string ComboItemText(HWND combo, int index)
{
    const auto length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return "<none>";
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return CString(text).ToUtf8();
}

std::string ScreenshotPath(const std::string& folder, const std::string& fileName)
{
    std::filesystem::path dir = std::filesystem::path(ZEPHAL_BINARY_DIR) / "screenshots";
    if (!folder.empty())
        dir /= folder;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return (dir / fileName).string();
}

bool SaveScreenshot(HWND hwnd, const std::string& folder, const std::string& fileName)
{
    Settle();
    return SaveWindowImage(hwnd, ScreenshotPath(folder, fileName));
}

uint32_t Argb(COLORREF colour)
{
    return 0xFF000000u | (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) |
           GetBValue(colour);
}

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
            argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = Argb(c);
        }
    }
    EXPECT_TRUE(zephal::res::RegisterBitmapPixels(id, 0, w, h, std::move(argb), type));
    return SIZE{w, h};
}

SIZE RegisterSolid(UINT id, int w, int h, COLORREF colour, LPCWSTR type)
{
    return RegisterStrip(id, w, h, true, {colour}, type);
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

}  // namespace zephal::test
