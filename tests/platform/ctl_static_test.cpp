// Statics: SS_NOTIFY labels click like buttons without taking the focus; plain labels let the mouse
// through to the window below.
#include "support/control_fixture.h"

namespace ctltest {
namespace {

using zephal::test::SimulateClick;
using zephal::test::SimulateDoubleClick;

TEST_F(ControlTest, NotifyingStaticReportsClicksAndKeepsTheFocusWhereItWas)
{
    HWND edit = Child(u"Edit", u"", 0, 10, 100, 60, 20, 1100);
    HWND label = Child(u"Static", u"Model A", SS_LEFT | SS_NOTIFY, 10, 10, 100, 20, 1495);
    SetFocus(edit);
    rec.events.clear();
    SimulateClick(label, 5, 5);
    EXPECT_EQ(rec.Count(WM_COMMAND, STN_CLICKED), 1);
    EXPECT_EQ(rec.Of(WM_COMMAND).front().from, label);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(rec.Count(WM_COMMAND, EN_KILLFOCUS), 0);
    rec.events.clear();
    SimulateDoubleClick(label, 5, 5);
    EXPECT_EQ(rec.Count(WM_COMMAND, STN_CLICKED), 1);
    EXPECT_EQ(rec.Count(WM_COMMAND, STN_DBLCLK), 1);
}

TEST_F(ControlTest, PlainStaticIsTransparentToTheMouse)
{
    HWND label = Child(u"Static", u"Level", SS_CENTER, 10, 10, 100, 20, 1259);
    rec.events.clear();
    SimulateClick(label, 5, 5);
    EXPECT_EQ(rec.Of(WM_COMMAND).size(), 0u);
    ASSERT_EQ(rec.Of(WM_LBUTTONDOWN).size(), 1u);  // the parent got the press
}

TEST_F(ControlTest, TransparentStaticShowsTheParentAndEmptyPictureStaticPaintsNothing)
{
    HWND label = Child(u"Static", u"", SS_LEFT, 10, 10, 100, 20, 1259);
    HWND picture = Child(u"Static", u"", SS_BITMAP | SS_CENTERIMAGE, 120, 10, 40, 40, 1260);
    rec.ctlBrush = reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    rec.ctlTransparent = true;
    InvalidateRect(parent, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Pixel(label, 50, 10), RGB(0, 128, 0));
    EXPECT_EQ(Pixel(picture, 20, 20), RGB(0, 128, 0));
    // An opaque answer fills the label.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    rec.ctlBrush = red;
    InvalidateRect(label, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Pixel(label, 50, 10), RGB(255, 0, 0));
    rec.ctlBrush = nullptr;
    DeleteObject(red);
}

}  // namespace
}  // namespace ctltest
