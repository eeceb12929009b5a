// The drop-down list combo and its drop list, driven by injected mouse and keys.
#include "support/control_fixture.h"

namespace ctltest {
namespace {

using zephal::test::SimulateClick;
using zephal::test::SimulateKey;
using zephal::test::SimulateMouseMove;

class ComboTest : public ControlTest {
protected:
    void Make(DWORD style)
    {
        combo = Child(u"ComboBox", u"", CBS_DROPDOWNLIST | WS_VSCROLL | style, 20, 20, 150, 200, 1054);
        for (const char16_t* s : {u"Butterworth", u"Bessel", u"Linkwitz-Riley"}) {
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        Pump();
    }
    HWND List() const
    {
        // The open list lies just below the combo, as a top-level window of its own.
        RECT rc{};
        GetWindowRect(combo, &rc);
        HWND h = WindowFromPoint(POINT{rc.left + 5, rc.bottom + 3});
        WCHAR cls[32] = {};
        GetClassNameW(h, cls, 32);
        return std::u16string(cls) == u"ComboLBox" && IsWindowVisible(h) ? h : nullptr;
    }
    // Client point of the middle of item i of the open list, in the list's coordinates.
    POINT ItemCenter(HWND list, int i) const
    {
        RECT r{};
        EXPECT_NE(SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)),
                  LB_ERR);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    HWND combo = nullptr;
};

TEST_F(ComboTest, SelectionFromCodeNeverNotifies)
{
    Make(0);
    rec.events.clear();
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
    Pump();
    EXPECT_EQ(rec.Count(WM_COMMAND, CBN_SELCHANGE), 0);
}

TEST_F(ComboTest, ClickOpensAndAnItemClickSelectsWithOneNotification)
{
    Make(0);
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    HWND edit = Child(u"Edit", u"", 0, 200, 20, 60, 20, 1100);
    SetFocus(edit);
    rec.events.clear();
    SimulateClick(combo, 20, 10);
    EXPECT_EQ(GetFocus(), combo);
    EXPECT_EQ(rec.IndexOf(WM_COMMAND, EN_KILLFOCUS) >= 0, true);
    ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(GetCapture(), combo);
    HWND list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    // The list hangs below the combo as a window of its own.
    RECT lr{}, cr{};
    GetWindowRect(list, &lr);
    GetWindowRect(combo, &cr);
    EXPECT_EQ(lr.top, cr.bottom);
    const POINT p = ItemCenter(list, 2);
    SimulateMouseMove(list, p.x, p.y);
    SimulateClick(list, p.x, p.y);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(rec.Count(WM_COMMAND, CBN_SELCHANGE), 1);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(IsWindowVisible(list));
}

TEST_F(ComboTest, KeysChangeTheSelectionAndOpenAndClose)
{
    Make(0);
    SetFocus(combo);
    rec.events.clear();
    SimulateKey(VK_DOWN);
    SimulateKey(VK_DOWN);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(rec.Count(WM_COMMAND, CBN_SELCHANGE), 2);
    SimulateKey(VK_UP);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    SimulateKey(VK_UP);  // already first: nothing changes, nothing is said
    EXPECT_EQ(rec.Count(WM_COMMAND, CBN_SELCHANGE), 3);
    SimulateKey(VK_F4);
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    SimulateKey(VK_ESCAPE);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    SimulateKey(VK_DOWN, zephal::test::kAlt);
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    SimulateKey(VK_RETURN);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboTest, OwnerDrawnListAsksColourFirstThenDrawsEachItemWithTheHotOneSelected)
{
    Make(CBS_OWNERDRAWFIXED);
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = List();
    ASSERT_NE(list, nullptr);
    rec.events.clear();
    const POINT p = ItemCenter(list, 1);
    SimulateMouseMove(list, p.x, p.y);
    Pump();
    // Every paint of the list starts with WM_CTLCOLORLISTBOX (lParam the list), passed on by the combo.
    int colour = -1;
    for (size_t i = 0; i < rec.events.size(); ++i) {
        if (rec.events[i].msg == WM_CTLCOLORLISTBOX) {
            colour = static_cast<int>(i);
            break;
        }
    }
    ASSERT_GE(colour, 0);
    EXPECT_EQ(rec.events[static_cast<size_t>(colour)].from, list);
    std::vector<Event> items;
    for (size_t i = static_cast<size_t>(colour); i < rec.events.size(); ++i)
        if (rec.events[i].msg == WM_DRAWITEM && !(rec.events[i].state & ODS_COMBOBOXEDIT))
            items.push_back(rec.events[i]);
    ASSERT_FALSE(items.empty());
    bool hotSeen = false;
    for (const Event& e : items) {
        EXPECT_EQ(e.type, static_cast<UINT>(ODT_COMBOBOX));
        EXPECT_EQ(e.id, 1054);
        EXPECT_EQ(e.from, combo);
        EXPECT_EQ((e.state & ODS_SELECTED) != 0, e.item == 1u);
        hotSeen = hotSeen || e.item == 1u;
    }
    EXPECT_TRUE(hotSeen);
    EXPECT_EQ(rec.Count(WM_COMMAND, CBN_SELCHANGE), 0);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ComboTest, ClosedOwnerDrawnFieldIsDrawnAsTheEditPartAndItemHeightSetsTheWindowHeight)
{
    Make(CBS_OWNERDRAWFIXED);
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 24);
    RECT rc{};
    GetWindowRect(combo, &rc);
    EXPECT_EQ(rc.bottom - rc.top, 24 + zephal::ctl::kComboFrameHeight);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 24);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    rec.events.clear();
    Pump();
    auto draws = rec.Of(WM_DRAWITEM);
    ASSERT_FALSE(draws.empty());
    EXPECT_TRUE(draws.back().state & ODS_COMBOBOXEDIT);
    EXPECT_EQ(draws.back().item, 1u);
}

// The drop arrow is the system's scroll-bar width, which grows with the DPI as on the desktop: the closed
// field an owner draws ends before it. Before, the arrow was 17 pixels at every DPI.
TEST_F(ComboTest, TheArrowGrowsWithTheDpi)
{
    for (const int dpi : {96, 144, 192}) {
        zephal::test::SetDpiOverride(dpi);
        Make(CBS_OWNERDRAWFIXED);
        SendMessageW(combo, CB_SETCURSEL, 1, 0);
        rec.events.clear();
        InvalidateRect(combo, nullptr, TRUE);
        Pump();
        RECT client{};
        GetClientRect(combo, &client);
        auto draws = rec.Of(WM_DRAWITEM);
        ASSERT_FALSE(draws.empty()) << dpi;
        const int arrow = (17 * dpi + 48) / 96;
        // One pixel of frame and one between the field and the arrow.
        EXPECT_EQ(draws.back().rc.right, client.right - 1 - arrow - 1) << "at " << dpi << " DPI";
        DestroyWindow(combo);
        combo = nullptr;
    }
    zephal::test::SetDpiOverride(0);
}

}  // namespace
}  // namespace ctltest
