// Buttons through the real input path: focus order, owner-draw requests and double clicks.
#include "support/control_fixture.h"

namespace ctltest {
namespace {

using zephal::test::SimulateClick;
using zephal::test::SimulateDoubleClick;
using zephal::test::SimulateMouseDown;
using zephal::test::SimulateMouseUp;

class ButtonTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
        edit = Child(u"Edit", u"12.5", ES_CENTER | ES_AUTOHSCROLL, 10, 10, 80, 20, 1001);
        button = Child(u"Button", u"Mute", BS_OWNERDRAW, 100, 10, 60, 24, 1002);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        Pump();
    }
    void TearDown() override
    {
        ControlTest::TearDown();
        DeleteObject(font);
    }
    HFONT font = nullptr;
    HWND edit = nullptr;
    HWND button = nullptr;
};

TEST_F(ButtonTest, ClickCommitsTheFocusedEditBeforeTheClickActs)
{
    SetFocus(edit);
    rec.events.clear();
    SimulateClick(button, 30, 12);
    const int kill = rec.IndexOf(WM_COMMAND, EN_KILLFOCUS);
    const int click = rec.IndexOf(WM_COMMAND, BN_CLICKED);
    ASSERT_GE(kill, 0);
    ASSERT_GE(click, 0);
    EXPECT_LT(kill, click);
    EXPECT_EQ(rec.events[static_cast<size_t>(click)].from, button);
    EXPECT_EQ(rec.events[static_cast<size_t>(click)].id, 1002);
    EXPECT_EQ(GetFocus(), button);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, OwnerDrawGetsColourThenDrawItemOnTheSameDcAndIsSelectedWhileHeld)
{
    rec.events.clear();
    SimulateMouseDown(button, 30, 12);
    Pump();
    EXPECT_EQ(GetCapture(), button);
    auto draws = rec.Of(WM_DRAWITEM);
    ASSERT_FALSE(draws.empty());
    const Event& held = draws.back();
    EXPECT_EQ(held.type, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(held.id, 1002);
    EXPECT_TRUE(held.state & ODS_SELECTED);
    EXPECT_TRUE(held.state & ODS_FOCUS);
    EXPECT_EQ(held.font, reinterpret_cast<HGDIOBJ>(font));
    // The colour question came first, with the same DC and the button's font already in it.
    int colour = -1;
    for (size_t i = 0; i < rec.events.size(); ++i) {
        if (rec.events[i].msg == WM_DRAWITEM && rec.events[i].hdc == held.hdc)
            break;
        if (rec.events[i].msg == WM_CTLCOLORBTN && rec.events[i].from == button)
            colour = static_cast<int>(i);
    }
    ASSERT_GE(colour, 0);
    EXPECT_EQ(rec.events[static_cast<size_t>(colour)].hdc, held.hdc);
    EXPECT_EQ(rec.events[static_cast<size_t>(colour)].font, reinterpret_cast<HGDIOBJ>(font));

    // Released inside: the click comes first, the unpressed repaint after it.
    rec.events.clear();
    SimulateMouseUp(button, 30, 12);
    Pump();
    const int click = rec.IndexOf(WM_COMMAND, BN_CLICKED);
    ASSERT_GE(click, 0);
    int redraw = -1;
    for (size_t i = 0; i < rec.events.size(); ++i)
        if (rec.events[i].msg == WM_DRAWITEM)
            redraw = static_cast<int>(i);
    ASSERT_GE(redraw, 0);
    EXPECT_GT(redraw, click);
    EXPECT_FALSE(rec.events[static_cast<size_t>(redraw)].state & ODS_SELECTED);
}

TEST_F(ButtonTest, ReleaseOutsideDoesNotClick)
{
    SimulateMouseDown(button, 30, 12);
    zephal::test::SimulateMouseMove(button, 200, 12);
    SimulateMouseUp(button, 200, 12);
    EXPECT_EQ(rec.Count(WM_COMMAND, BN_CLICKED), 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, QuickSecondClickIsOnlyADoubleClick)
{
    rec.events.clear();
    SimulateDoubleClick(button, 30, 12);
    EXPECT_EQ(rec.Count(WM_COMMAND, BN_CLICKED), 1);
    EXPECT_EQ(rec.Count(WM_COMMAND, BN_DOUBLECLICKED), 1);
    EXPECT_LT(rec.IndexOf(WM_COMMAND, BN_CLICKED), rec.IndexOf(WM_COMMAND, BN_DOUBLECLICKED));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, SetStateRepaintsLaterNotInsideTheCall)
{
    rec.events.clear();
    SendMessageW(button, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(rec.Of(WM_DRAWITEM).empty());
    EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    Pump();
    auto draws = rec.Of(WM_DRAWITEM);
    ASSERT_FALSE(draws.empty());
    EXPECT_TRUE(draws.back().state & ODS_SELECTED);
    EXPECT_EQ(rec.Count(WM_COMMAND, BN_CLICKED), 0);
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButton)
{
    SetFocus(button);
    rec.events.clear();
    zephal::test::SimulateKey(VK_SPACE);
    EXPECT_EQ(rec.Count(WM_COMMAND, BN_CLICKED), 1);
}

}  // namespace
}  // namespace ctltest
