// Input through the surfaces: mouse routing, hit testing, double clicks, wheel deltas, the low-level
// mouse hook, mouse leave, the caption drag, keys with auto-repeat and committed text.
#include <gtest/gtest.h>

#include "support/window_fixture.h"

using namespace wintest;
using namespace zephal::test;

namespace {

class WinInput : public ::testing::Test, public Fixture {};

// Clicks reach the deepest enabled window whose hit test is not HTTRANSPARENT; transparent and
// disabled children hand the click to the window beneath them.
TEST_F(WinInput, ClicksSkipTransparentAndDisabledChildren)
{
    HWND top = Keep(Top(0, 0, 300, 200));
    HWND plain = Child(top, 1, 10, 10, 50, 50);
    HWND transparent = Child(top, 2, 100, 10, 50, 50);
    HWND disabled = Child(top, 3, 200, 10, 50, 50, WS_CHILD | WS_VISIBLE | WS_DISABLED);
    HWND under = Child(top, 4, 100, 10, 50, 50);  // below `transparent` in z-order
    Rec().handlers[WM_NCHITTEST] = [&](HWND h, WPARAM, LPARAM, LRESULT* r) {
        if (h != transparent) return false;
        *r = HTTRANSPARENT;
        return true;
    };
    Watch({WM_LBUTTONDOWN});
    struct Case {
        HWND at;
        int x, y;
        HWND expect;
        POINT expectPt;
    } cases[] = {
        {plain, 5, 6, plain, {5, 6}},
        {transparent, 5, 6, under, {5, 6}},
        {disabled, 5, 6, top, {205, 16}},
    };
    for (const auto& c : cases) {
        Rec().Clear();
        SimulateClick(c.at, c.x, c.y);
        ASSERT_EQ(Rec().events.size(), 1u);
        EXPECT_EQ(Rec().events[0].hwnd, c.expect);
        EXPECT_EQ(GET_X_LPARAM(Rec().events[0].lParam), c.expectPt.x);
        EXPECT_EQ(GET_Y_LPARAM(Rec().events[0].lParam), c.expectPt.y);
    }
}

TEST_F(WinInput, CaptureTakesEveryMouseMessageWithoutImplicitGrab)
{
    HWND top = Keep(Top(0, 0, 300, 200));
    HWND a = Child(top, 1, 10, 10, 50, 50);
    HWND b = Child(top, 2, 100, 10, 50, 50);
    Watch({WM_MOUSEMOVE, WM_LBUTTONUP});
    // Pressed in a, released over b: without capture the release goes to b.
    SimulateMouseDown(a, 5, 5);
    SimulateMouseMove(b, 5, 5);
    SimulateMouseUp(b, 5, 5);
    ASSERT_EQ(Rec().Of(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(Rec().Of(WM_LBUTTONUP)[0].hwnd, b);
    Rec().Clear();
    SetCapture(a);
    SimulateMouseMove(b, 5, 5);
    SimulateMouseUp(b, 5, 5);
    for (const auto& e : Rec().events) EXPECT_EQ(e.hwnd, a);
    ASSERT_EQ(Rec().Of(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(Rec().Of(WM_LBUTTONUP)[0].lParam), 95);  // a's client coordinates
    ReleaseCapture();
}

TEST_F(WinInput, DoubleClickOnlyForClassesThatAskForIt)
{
    HWND top = Keep(Top(0, 0, 300, 200));
    HWND dbl = Child(top, 1, 10, 10, 50, 50, WS_CHILD | WS_VISIBLE, u"RecDbl");
    HWND plain = Child(top, 2, 100, 10, 50, 50);
    Watch({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    SimulateDoubleClick(dbl, 5, 5);
    ASSERT_EQ(Rec().events.size(), 2u);
    EXPECT_EQ(Rec().events[1].msg, UINT(WM_LBUTTONDBLCLK));
    Rec().Clear();
    SimulateDoubleClick(plain, 5, 5);
    EXPECT_EQ(Rec().Of(WM_LBUTTONDOWN).size(), 2u);
    EXPECT_TRUE(Rec().Of(WM_LBUTTONDBLCLK).empty());
    // Too slow is two single clicks.
    Rec().Clear();
    SimulateClick(dbl, 5, 5);
    AdvanceClock(GetDoubleClickTime() + 1);
    SimulateClick(dbl, 5, 5);
    EXPECT_TRUE(Rec().Of(WM_LBUTTONDBLCLK).empty());
}

TEST_F(WinInput, WheelDeltasArriveRawAndClimbToTheParent)
{
    HWND top = Keep(Top(0, 0, 300, 200));
    HWND a = Child(top, 1, 10, 10, 50, 50);
    Watch({WM_MOUSEWHEEL});
    for (int delta : {30, 240, -120}) {
        Rec().Clear();
        SimulateWheel(a, 5, 5, delta);
        // The child leaves it to DefWindowProc, which hands it up to the parent.
        ASSERT_EQ(Rec().events.size(), 2u) << delta;
        EXPECT_EQ(Rec().events[0].hwnd, a);
        EXPECT_EQ(Rec().events[1].hwnd, top);
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Rec().events[0].wParam), delta);
    }
}

struct HookSeen {
    UINT msg;
    POINT pt;
};
std::vector<HookSeen> g_hookSeen;
LRESULT HookProc(int code, WPARAM wParam, LPARAM lParam)
{
    auto* s = reinterpret_cast<MSLLHOOKSTRUCT*>(lParam);
    if (code == HC_ACTION) g_hookSeen.push_back(HookSeen{static_cast<UINT>(wParam), s->pt});
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WinInput, MouseHookSeesMovesAndTheReleaseOutsideTheWindow)
{
    HWND top = Keep(Top(100, 100, 200, 100));
    HWND plot = Child(top, 1, 10, 10, 100, 50);
    g_hookSeen.clear();
    HHOOK hook = SetWindowsHookExW(WH_MOUSE_LL, HookProc, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    Watch({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP});
    SimulateMouseDown(plot, 5, 5);
    SimulateMouseMove(plot, 50, 20);
    SimulateMouseMove(plot, 400, 300);  // far outside every window, button held
    SimulateMouseUp(plot, 400, 300);
    UnhookWindowsHookEx(hook);
    SimulateMouseMove(plot, 5, 5);
    ASSERT_EQ(g_hookSeen.size(), 4u);
    EXPECT_EQ(g_hookSeen[2].msg, UINT(WM_MOUSEMOVE));
    EXPECT_EQ(g_hookSeen[2].pt.x, 100 + 10 + 400);
    EXPECT_EQ(g_hookSeen[3].msg, UINT(WM_LBUTTONUP));
    EXPECT_EQ(g_hookSeen[3].pt.y, 100 + 10 + 300);
    // The window itself never saw the release: no implicit grab.
    EXPECT_TRUE(Rec().Of(WM_LBUTTONUP).empty());
}

TEST_F(WinInput, TrackMouseEventGivesOneLeavePerEntry)
{
    HWND top = Keep(Top(0, 0, 300, 200));
    HWND a = Child(top, 1, 10, 10, 50, 50);
    HWND b = Child(top, 2, 100, 10, 50, 50);
    Watch({WM_MOUSELEAVE});
    Rec().handlers[WM_MOUSEMOVE] = [&](HWND h, WPARAM, LPARAM, LRESULT*) {
        if (h != a) return false;
        TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, a, 0};
        TrackMouseEvent(&t);
        return true;
    };
    SimulateMouseMove(a, 5, 5);
    SimulateMouseMove(a, 6, 6);
    SimulateMouseMove(b, 5, 5);
    SimulateMouseMove(b, 6, 6);
    ASSERT_EQ(Rec().events.size(), 1u);
    EXPECT_EQ(Rec().events[0].hwnd, a);
}

TEST_F(WinInput, CaptionHitMovesTheTopLevelWindow)
{
    HWND top = Keep(Top(100, 100, 200, 100));
    Rec().handlers[WM_NCHITTEST] = [&](HWND h, WPARAM w, LPARAM l, LRESULT* r) {
        *r = DefWindowProcW(h, WM_NCHITTEST, w, l) == HTCLIENT ? HTCAPTION : HTNOWHERE;
        return true;
    };
    SimulateMouseDown(top, 10, 10);
    SimulateMouseMove(top, 40, 30);
    SimulateMouseUp(top, 40, 30);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 120);
}

// A held key: repeated key downs (repeat bit set) and one key up; characters per UTF-16 unit.
TEST_F(WinInput, AutoRepeatGivesRepeatedDownsAndOneUp)
{
    HWND top = Keep(Top(0, 0, 300, 200));
    HWND field = Child(top, 1, 10, 10, 50, 20);
    SetFocus(field);
    Watch({WM_KEYDOWN, WM_KEYUP, WM_CHAR});
    SimulateKeyDown(VK_RIGHT);
    for (int i = 0; i < 3; ++i) {
        SimulateKeyUp(VK_RIGHT, 0, true);
        SimulateKeyDown(VK_RIGHT, 0, true);
    }
    SimulateKeyUp(VK_RIGHT);
    ASSERT_EQ(Rec().Of(WM_KEYDOWN).size(), 4u);
    ASSERT_EQ(Rec().Of(WM_KEYUP).size(), 1u);
    EXPECT_EQ(Rec().Of(WM_KEYDOWN)[0].lParam & (1 << 30), 0);
    EXPECT_NE(Rec().Of(WM_KEYDOWN)[1].lParam & (1 << 30), 0);
    for (const auto& e : Rec().events) EXPECT_EQ(e.hwnd, field);

    Rec().Clear();
    SimulateKey('A', kShift);
    SimulateText(u"中\U0001F600");
    auto chars = Rec().Of(WM_CHAR);
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[0].wParam, WPARAM(u'A'));
    EXPECT_EQ(chars[1].wParam, WPARAM(u'中'));
    EXPECT_EQ(chars[2].wParam, WPARAM(0xD83D));
    EXPECT_EQ(chars[3].wParam, WPARAM(0xDE00));
}

TEST_F(WinInput, KeyStateFollowsModifiersAndAltF4Closes)
{
    HWND top = Keep(Top(0, 0, 300, 200));
    SetFocus(top);
    bool shiftDuring = false;
    Rec().handlers[WM_KEYDOWN] = [&](HWND, WPARAM, LPARAM, LRESULT*) {
        shiftDuring = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        return true;
    };
    SimulateKeyDown(VK_TAB, kShift);
    EXPECT_TRUE(shiftDuring);
    SimulateKeyUp(VK_TAB);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);

    Watch({WM_SYSCOMMAND, WM_CLOSE});
    SimulateKey(VK_F4, kAlt);
    ASSERT_EQ(Rec().events.size(), 2u);
    EXPECT_EQ(Rec().events[0].wParam & 0xFFF0, WPARAM(SC_CLOSE));
    EXPECT_EQ(Rec().events[1].msg, UINT(WM_CLOSE));
    EXPECT_FALSE(IsWindow(top));  // DefWindowProc's WM_CLOSE destroys a plain window
}

}  // namespace
