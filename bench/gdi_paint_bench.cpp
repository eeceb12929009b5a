// One repaint of a dialog of 900 owner-drawn controls through the drawing layer: each control loads its
// skin bitmap anew, stretches it into a memory DC, writes a centred caption and copies the result to
// the window surface, as the console's owner-draw handlers do. The goal is a whole repaint under 16 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "gdi/gdi.h"
#include "gdi/gdi_test_support.h"
#include "res/resources.h"

namespace {

constexpr UINT kSkinId = 64900;

void RegisterSkin()
{
    static const bool once = [] {
        std::vector<uint32_t> px(40 * 22);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = 0xFF000000u | uint32_t(i * 2654435761u);
        return zephal::res::RegisterBitmapPixels(kSkinId, 0, 40, 22, std::move(px));
    }();
    (void)once;
}

void PaintControl(HDC window, int x, int y, HFONT font)
{
    const int w = 40, h = 22;
    HDC mem = CreateCompatibleDC(window);
    HBITMAP canvas = CreateCompatibleBitmap(window, w, h);
    HGDIOBJ oldCanvas = SelectObject(mem, canvas);
    HBITMAP skin = LoadBitmapW(nullptr, MAKEINTRESOURCE(kSkinId));
    HDC skinDc = CreateCompatibleDC(window);
    HGDIOBJ oldSkin = SelectObject(skinDc, skin);
    SetStretchBltMode(mem, COLORONCOLOR);
    StretchBlt(mem, 0, 0, w, h, skinDc, 0, 0, 40, 22, SRCCOPY);
    HGDIOBJ oldFont = SelectObject(mem, font);
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(255, 255, 255));
    RECT rc{0, 0, w, h};
    DrawTextW(mem, u"CH1", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    BitBlt(window, x, y, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, oldFont);
    SelectObject(skinDc, oldSkin);
    DeleteDC(skinDc);
    DeleteObject(skin);
    SelectObject(mem, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(mem);
}

void BM_Repaint900OwnerDrawControls(benchmark::State& state)
{
    RegisterSkin();
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, u"宋体");
    for (auto _ : state) {
        HDC window = zephal::gdi::testing::CreateSurfaceForTest(1272, 676, POINT{0, 0}, RECT{0, 0, 1272, 676});
        for (int i = 0; i < 900; ++i)
            PaintControl(window, (i % 30) * 42, (i / 30) * 22, font);
        benchmark::DoNotOptimize(zephal::gdi::testing::DeleteSurfaceForTest(window));
    }
    DeleteObject(font);
}
BENCHMARK(BM_Repaint900OwnerDrawControls)->Unit(benchmark::kMillisecond);

}  // namespace
