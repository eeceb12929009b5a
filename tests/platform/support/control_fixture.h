// A parent window for the standard-control tests: it records the notifications and owner-draw requests
// its children send (in order), answers the colour messages as a test asks, and runs a test's hook on
// any message before recording it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ctl/controls.h"
#include "gdi/gdi.h"
#include "test/test_hooks.h"
#include "win/winuser.h"

namespace ctltest {

struct Event {
    UINT msg = 0;
    UINT code = 0;  // WM_COMMAND: notification; WM_xSCROLL: TB_ code
    int id = 0;     // control id
    HWND from = nullptr;
    UINT state = 0;  // WM_DRAWITEM: itemState; WM_xSCROLL: position
    UINT item = 0;   // WM_DRAWITEM: itemID / CtlType in `type`
    UINT type = 0;
    HDC hdc = nullptr;
    HGDIOBJ font = nullptr;  // font selected in the DC when the message arrived
    RECT rc{};
};

struct Recorder {
    std::vector<Event> events;
    std::function<void(UINT, WPARAM, LPARAM)> hook;
    HBRUSH ctlBrush = nullptr;  // answer to WM_CTLCOLOR*, null: the default procedure's
    COLORREF ctlText = 0;
    bool ctlTransparent = false;
    int ctlTextSet = 0;

    std::vector<Event> Of(UINT msg) const
    {
        std::vector<Event> r;
        for (const Event& e : events)
            if (e.msg == msg)
                r.push_back(e);
        return r;
    }
    int Count(UINT msg, UINT code) const
    {
        int n = 0;
        for (const Event& e : events)
            if (e.msg == msg && e.code == code)
                ++n;
        return n;
    }
    int IndexOf(UINT msg, UINT code, size_t from = 0) const
    {
        for (size_t i = from; i < events.size(); ++i)
            if (events[i].msg == msg && events[i].code == code)
                return static_cast<int>(i);
        return -1;
    }
};

inline Recorder* g_rec = nullptr;

inline LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!g_rec)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (g_rec->hook)
        g_rec->hook(msg, wParam, lParam);
    Event e;
    e.msg = msg;
    switch (msg) {
        case WM_COMMAND:
            e.code = HIWORD(wParam);
            e.id = LOWORD(wParam);
            e.from = reinterpret_cast<HWND>(lParam);
            g_rec->events.push_back(e);
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            e.code = LOWORD(wParam);
            e.state = HIWORD(wParam);
            e.from = reinterpret_cast<HWND>(lParam);
            g_rec->events.push_back(e);
            return 0;
        case WM_DRAWITEM: {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            e.id = static_cast<int>(d->CtlID);
            e.from = d->hwndItem;
            e.state = d->itemState;
            e.item = d->itemID;
            e.type = d->CtlType;
            e.hdc = d->hDC;
            e.rc = d->rcItem;
            e.code = d->itemAction;
            e.font = GetCurrentObject(d->hDC, OBJ_FONT);
            g_rec->events.push_back(e);
            return TRUE;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX: {
            e.hdc = reinterpret_cast<HDC>(wParam);
            e.from = reinterpret_cast<HWND>(lParam);
            e.font = GetCurrentObject(e.hdc, OBJ_FONT);
            g_rec->events.push_back(e);
            if (g_rec->ctlTextSet)
                SetTextColor(e.hdc, g_rec->ctlText);
            if (g_rec->ctlTransparent)
                SetBkMode(e.hdc, TRANSPARENT);
            if (g_rec->ctlBrush)
                return reinterpret_cast<LRESULT>(g_rec->ctlBrush);
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            g_rec->events.push_back(e);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// A top-level window at (100, 100), 400 x 300, with a light background, holding the controls.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zephal::ctl::RegisterStandardControls();
        static bool registered = false;
        if (!registered) {
            registered = true;
            WNDCLASSW wc{};
            wc.lpfnWndProc = &ParentProc;
            wc.lpszClassName = u"CtlTestParent";
            wc.hbrBackground = CreateSolidBrush(RGB(0, 128, 0));
            RegisterClassW(&wc);
        }
        g_rec = &rec;
        parent = CreateWindowExW(0, u"CtlTestParent", u"controls", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        Pump();
    }
    void TearDown() override
    {
        if (GetCapture())
            ReleaseCapture();
        DestroyWindow(parent);
        Pump();
        g_rec = nullptr;
    }
    HWND Child(const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int w, int h, int id)
    {
        HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(c, nullptr);
        return c;
    }
    static void Pump() { zephal::win::PumpPending(); }
    static std::u16string Text(HWND h)
    {
        std::u16string s(static_cast<size_t>(GetWindowTextLengthW(h)) + 1, u'\0');
        s.resize(static_cast<size_t>(GetWindowTextW(h, s.data(), static_cast<int>(s.size()))));
        return s;
    }
    static COLORREF Pixel(HWND h, int x, int y)
    {
        HDC dc = GetDC(h);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(h, dc);
        return c;
    }

    Recorder rec;
    HWND parent = nullptr;
};

}  // namespace ctltest
