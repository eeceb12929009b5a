// Full repaint and relayout of a 900-control dialog at 1272×676 (the main window's size and count).
#include <benchmark/benchmark.h>

#include <vector>

#include "gdi/gdi.h"
#include "win/winuser.h"

namespace {

HBRUSH g_brush;

LRESULT CALLBACK ControlProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(dc, &rc, g_brush);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, msg, w, l);
}

struct Dialog {
    HWND top = nullptr;
    std::vector<HWND> controls;
    Dialog()
    {
        g_brush = CreateSolidBrush(RGB(40, 90, 160));
        WNDCLASSW wc{};
        wc.lpfnWndProc = ControlProc;
        wc.lpszClassName = u"BenchCtl";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(16);  // COLOR_BTNFACE + 1
        RegisterClassW(&wc);
        wc.lpszClassName = u"BenchTop";
        RegisterClassW(&wc);
        top = CreateWindowExW(0, u"BenchTop", u"", WS_POPUP | WS_VISIBLE, 0, 0, 1272, 676, nullptr, nullptr,
                              nullptr, nullptr);
        for (int i = 0; i < 900; ++i) {
            int x = (i % 36) * 35, y = (i / 36) * 27;
            controls.push_back(CreateWindowExW(0, u"BenchCtl", u"", WS_CHILD | WS_VISIBLE, x, y, 32, 24, top,
                                               reinterpret_cast<HMENU>(static_cast<intptr_t>(1000 + i)), nullptr,
                                               nullptr));
        }
        zephal::win::PumpPending();
    }
};

Dialog& D()
{
    static Dialog d;
    return d;
}

void BM_FullRepaint(benchmark::State& state)
{
    Dialog& d = D();
    for (auto _ : state) {
        InvalidateRect(d.top, nullptr, TRUE);
        zephal::win::PumpPending();
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_Relayout(benchmark::State& state)
{
    Dialog& d = D();
    int shift = 0;
    for (auto _ : state) {
        shift ^= 1;
        for (size_t i = 0; i < d.controls.size(); ++i) {
            int x = static_cast<int>(i % 36) * 35 + shift, y = static_cast<int>(i / 36) * 27;
            SetWindowPos(d.controls[i], nullptr, x, y, 32 + shift, 24, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        state.PauseTiming();
        zephal::win::PumpPending();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Relayout)->Unit(benchmark::kMillisecond);

}  // namespace
