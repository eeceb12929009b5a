// Small window classes and a message recorder shared by the window-core tests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "test/test_hooks.h"
#include "win/winuser.h"

namespace wintest {

struct Event {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Every message of the recorded classes lands here; a test may install a handler per message that
// runs before the default behaviour (returning true with *result set replaces it).
struct Recorder {
    std::vector<Event> events;
    std::map<UINT, std::function<bool(HWND, WPARAM, LPARAM, LRESULT*)>> handlers;
    std::vector<UINT> interesting;  // empty: record everything

    void Clear() { events.clear(); }
    std::vector<Event> Of(UINT msg) const
    {
        std::vector<Event> out;
        for (const auto& e : events)
            if (e.msg == msg) out.push_back(e);
        return out;
    }
};

inline Recorder& Rec()
{
    static Recorder r;
    return r;
}

inline LRESULT CALLBACK RecordingProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Recorder& r = Rec();
    if (r.interesting.empty() ||
        std::find(r.interesting.begin(), r.interesting.end(), msg) != r.interesting.end())
        r.events.push_back(Event{h, msg, wParam, lParam});
    auto it = r.handlers.find(msg);
    LRESULT result = 0;
    if (it != r.handlers.end() && it->second(h, wParam, lParam, &result)) return result;
    return DefWindowProcW(h, msg, wParam, lParam);
}

// Records only `msgs` from now on (and forgets what was recorded so far).
inline void Watch(std::vector<UINT> msgs)
{
    Rec().interesting = std::move(msgs);
    Rec().Clear();
}

// "Rec": plain recorded window; "RecDbl": the same with CS_DBLCLKS.
inline void RegisterClasses()
{
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"Rec";
    RegisterClassW(&wc);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = u"RecDbl";
    RegisterClassW(&wc);
}

inline HWND Top(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, HWND owner = nullptr)
{
    RegisterClasses();
    return CreateWindowExW(0, u"Rec", u"top", style, x, y, w, h, owner, nullptr, nullptr, nullptr);
}

inline HWND Child(HWND parent, int id, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE,
                  const char16_t* cls = u"Rec")
{
    RegisterClasses();
    return CreateWindowExW(0, cls, u"", style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// Tears down what a test left: windows, scripts, recorder, clock.
struct Fixture {
    Fixture()
    {
        zephal::test::ResetScripts();
        zephal::test::UseVirtualClock(true);
        Rec() = Recorder{};
    }
    ~Fixture()
    {
        Rec().handlers.clear();  // they may capture locals of the finished test body
        for (HWND h : windows)
            if (IsWindow(h)) DestroyWindow(h);
        zephal::win::PumpPending();
        zephal::test::ResetScripts();
        zephal::test::SetStrictFailureHandler(nullptr);
        Rec() = Recorder{};
        zephal::test::UseVirtualClock(false);
    }
    HWND Keep(HWND h)
    {
        windows.push_back(h);
        return h;
    }
    std::vector<HWND> windows;
};

}  // namespace wintest
