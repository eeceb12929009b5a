// Cross-thread SendMessage round trip: a worker sends, the UI thread serves it from its loop.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "win/winuser.h"

namespace {

LRESULT CALLBACK EchoProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_APP) return static_cast<LRESULT>(w + 1);
    return DefWindowProcW(h, msg, w, l);
}

void BM_CrossThreadSend(benchmark::State& state)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = EchoProc;
    wc.lpszClassName = u"BenchEcho";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, u"BenchEcho", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::atomic<bool> stop{false}, finished{false};
    std::atomic<long long> sent{0};
    // This thread is the UI thread (it created the window system); the worker sends in a tight loop and
    // each iteration waits for one more completed round trip.
    std::thread worker([&] {
        while (!stop.load()) {
            if (SendMessageW(w, WM_APP, 1, 0) == 2) ++sent;
        }
        finished = true;
    });
    for (auto _ : state) {
        long long before = sent.load();
        while (sent.load() == before) zephal::win::PumpPending();
    }
    stop = true;
    while (!finished.load()) zephal::win::PumpPending();
    worker.join();
    DestroyWindow(w);
}
BENCHMARK(BM_CrossThreadSend)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
