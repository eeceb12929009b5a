// The trackbar: a drag started by a press forwarded from a skin's thumb window, paging, keys, and
// positions set from code.
#include "support/control_fixture.h"

namespace ctltest {
namespace {

using zephal::test::SimulateMouseDown;
using zephal::test::SimulateMouseMove;
using zephal::test::SimulateMouseUp;

// Stands for the skinned slider's thumb window: it hands every press on to its parent trackbar at the
// same screen point.
LRESULT CALLBACK ThumbProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_MOUSEMOVE) {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &pt);
        HWND parent = GetParent(hwnd);
        ScreenToClient(parent, &pt);
        SendMessageW(parent, msg, wParam, MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class TrackbarTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        static bool registered = false;
        if (!registered) {
            registered = true;
            WNDCLASSW wc{};
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = &ThumbProc;
            wc.lpszClassName = u"CtlTestThumb";
            RegisterClassW(&wc);
        }
        edit = Child(u"Edit", u"", ES_CENTER, 10, 10, 60, 20, 1180);
        bar = Child(u"msctls_trackbar32", u"", TBS_VERT | TBS_BOTH | TBS_NOTICKS, 300, 20, 30, 200, 1181);
        slider = static_cast<CSliderCtrl*>(CWnd::FromHandle(bar));
        slider->SetRange(0, 60, TRUE);
        slider->SetLineSize(1);
        slider->SetPos(10);
        Pump();
    }
    HWND bar = nullptr;
    HWND edit = nullptr;
    CSliderCtrl* slider = nullptr;
};

TEST_F(TrackbarTest, ForwardedPressDragsWithCaptureKeptWhenTheHandlerMovesTheFocus)
{
    RECT thumb{};
    slider->GetThumbRect(&thumb);
    HWND skin = CreateWindowExW(0, u"CtlTestThumb", u"", WS_CHILD | WS_VISIBLE, thumb.left, thumb.top - 4,
                                thumb.right - thumb.left, thumb.bottom - thumb.top + 8, bar, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(skin, nullptr);
    std::vector<int> tracked;
    bool captureKept = true;
    rec.hook = [&](UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg != WM_VSCROLL)
            return;
        EXPECT_EQ(reinterpret_cast<HWND>(lParam), bar);
        if (LOWORD(wParam) == TB_THUMBTRACK) {
            EXPECT_EQ(static_cast<int>(HIWORD(wParam)), slider->GetPos());
            tracked.push_back(HIWORD(wParam));
            SetFocus(edit);  // as the level sliders do mid-drag
            captureKept = captureKept && GetCapture() == bar;
        }
    };
    rec.events.clear();
    const int h = thumb.bottom - thumb.top + 8;
    SimulateMouseDown(skin, 2, h / 2);
    EXPECT_EQ(GetCapture(), bar);
    EXPECT_TRUE(rec.Of(WM_VSCROLL).empty());  // a press alone reports nothing
    int y = (thumb.top + thumb.bottom) / 2;
    for (int step = 0; step < 6; ++step) {
        y += 9;
        SimulateMouseMove(bar, 15, y);
    }
    SimulateMouseMove(bar, 15, y);  // no change: no notification
    EXPECT_EQ(GetCapture(), bar);
    EXPECT_TRUE(captureKept);
    EXPECT_EQ(GetFocus(), edit);
    ASSERT_GE(tracked.size(), 5u);
    for (size_t i = 1; i < tracked.size(); ++i)
        EXPECT_GT(tracked[i], tracked[i - 1]);
    const int before = static_cast<int>(rec.events.size());
    SimulateMouseUp(bar, 15, y);
    rec.hook = nullptr;
    std::vector<UINT> endCodes;
    for (size_t i = static_cast<size_t>(before); i < rec.events.size(); ++i)
        if (rec.events[i].msg == WM_VSCROLL)
            endCodes.push_back(rec.events[i].code);
    EXPECT_EQ(endCodes, (std::vector<UINT>{TB_THUMBPOSITION, TB_ENDTRACK}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(slider->GetPos(), tracked.back());
}

TEST_F(TrackbarTest, ValuesFromCodeNeverNotify)
{
    rec.events.clear();
    slider->SetPos(40);
    slider->SetRange(0, 600, TRUE);
    slider->SetPageSize(0);
    SendMessageW(bar, TBM_SETPOS, TRUE, 700);
    Pump();
    EXPECT_TRUE(rec.Of(WM_VSCROLL).empty());
    EXPECT_TRUE(rec.Of(WM_HSCROLL).empty());
    EXPECT_EQ(slider->GetPos(), 600);
}

TEST_F(TrackbarTest, PositionSetBeforeItsRangeIsKept)
{
    HWND fresh = Child(u"msctls_trackbar32", u"", TBS_NOTICKS, 10, 250, 200, 30, 1300);
    CSliderCtrl* s = static_cast<CSliderCtrl*>(CWnd::FromHandle(fresh));
    s->SetPos(300);
    EXPECT_EQ(s->GetPos(), 100);  // the first range is 0..100
    s->SetRange(0, 600);
    EXPECT_EQ(s->GetPos(), 300);
}

TEST_F(TrackbarTest, ChannelPressPagesByThePageSizeAndNotAtAllWithZero)
{
    struct Case {
        int page;
        int expectPos;
        std::vector<UINT> codes;
    };
    for (const Case& c : {Case{0, 10, {}}, Case{20, 30, {TB_PAGEDOWN, TB_ENDTRACK}}}) {
        SCOPED_TRACE(c.page);
        slider->SetPos(10);
        slider->SetPageSize(c.page);
        SetFocus(edit);
        rec.events.clear();
        zephal::test::SimulateClick(bar, 15, 190);  // below the thumb
        EXPECT_EQ(GetFocus(), bar);
        EXPECT_EQ(slider->GetPos(), c.expectPos);
        std::vector<UINT> codes;
        for (const Event& e : rec.Of(WM_VSCROLL))
            codes.push_back(e.code);
        EXPECT_EQ(codes, c.codes);
        EXPECT_GE(rec.IndexOf(WM_COMMAND, EN_KILLFOCUS), 0);
    }
}

TEST_F(TrackbarTest, KeysStepAndEndTheTrack)
{
    SetFocus(bar);
    struct Case {
        UINT vk;
        UINT code;
        int pos;
    };
    for (const Case& c :
         {Case{VK_DOWN, TB_LINEDOWN, 11}, Case{VK_UP, TB_LINEUP, 10}, Case{VK_END, TB_BOTTOM, 60},
          Case{VK_HOME, TB_TOP, 0}, Case{VK_NEXT, TB_PAGEDOWN, 20}}) {
        SCOPED_TRACE(c.vk);
        if (c.vk == VK_NEXT)
            slider->SetPageSize(20);
        rec.events.clear();
        zephal::test::SimulateKey(c.vk);
        std::vector<UINT> codes;
        for (const Event& e : rec.Of(WM_VSCROLL))
            codes.push_back(e.code);
        EXPECT_EQ(codes, (std::vector<UINT>{c.code, TB_ENDTRACK}));
        EXPECT_EQ(slider->GetPos(), c.pos);
    }
}

// The wheel over the trackbar, focused or not (and over a skin's thumb window on it): a whole notch away
// from the user is one line toward the minimum, as VK_UP, and the turn ends the track as the key's
// release does; the partial deltas of a high-resolution wheel add up to notches, in either direction.
TEST_F(TrackbarTest, WheelStepsALinePerNotchAndEndsTheTrack)
{
    slider->SetLineSize(5);
    RECT thumb{};
    slider->GetThumbRect(&thumb);
    HWND skin = CreateWindowExW(0, u"CtlTestThumb", u"", WS_CHILD | WS_VISIBLE, thumb.left, thumb.top,
                                thumb.right - thumb.left, thumb.bottom - thumb.top, bar, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(skin, nullptr);
    struct Case {
        const char* what;
        HWND focus;
        std::vector<int> deltas;
        std::vector<UINT> codes;
        int pos;  // from 30
    };
    const Case cases[] = {
        {"one notch away", edit, {120}, {TB_LINEUP, TB_ENDTRACK}, 25},
        {"one notch toward, focused", bar, {-120}, {TB_LINEDOWN, TB_ENDTRACK}, 35},
        {"two notches at once", edit, {240}, {TB_LINEUP, TB_LINEUP, TB_ENDTRACK}, 20},
        {"four quarter notches", edit, {30, 30, 30, 30}, {TB_LINEUP, TB_ENDTRACK}, 25},
        {"a half notch, then the other way", edit, {60, -60, -60}, {TB_LINEDOWN, TB_ENDTRACK}, 35},
        // At the limit a notch still notifies, as a key there does.
        {"past the minimum", edit, {120 * 7},
         {TB_LINEUP, TB_LINEUP, TB_LINEUP, TB_LINEUP, TB_LINEUP, TB_LINEUP, TB_LINEUP, TB_ENDTRACK}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider->SetPos(30);
        SetFocus(c.focus);
        rec.events.clear();
        for (int delta : c.deltas)
            zephal::test::SimulateWheel(bar, 15, 190, delta);
        std::vector<UINT> codes;
        for (const Event& e : rec.Of(WM_VSCROLL)) {
            EXPECT_EQ(e.from, bar);
            codes.push_back(e.code);
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(slider->GetPos(), c.pos);
        EXPECT_EQ(GetFocus(), c.focus);
    }

    // Over the skin's thumb window the turn reaches the trackbar below it.
    slider->SetPos(30);
    slider->GetThumbRect(&thumb);
    MoveWindow(skin, thumb.left, thumb.top, thumb.right - thumb.left, thumb.bottom - thumb.top, TRUE);
    rec.events.clear();
    zephal::test::SimulateWheel(skin, 2, 2, -120);
    EXPECT_EQ(rec.Of(WM_VSCROLL).size(), 2u);
    EXPECT_EQ(slider->GetPos(), 35);
}

TEST_F(TrackbarTest, GeometryPutsTheMinimumAtTheTopAndTheThumbInsideTheChannel)
{
    RECT channel{};
    slider->GetChannelRect(&channel);
    EXPECT_EQ(channel.top, zephal::ctl::kTrackbarChannelInset);
    EXPECT_EQ(channel.bottom, 200 - zephal::ctl::kTrackbarChannelInset);
    RECT atMin{}, atMax{};
    slider->SetPos(0);
    slider->GetThumbRect(&atMin);
    slider->SetPos(60);
    slider->GetThumbRect(&atMax);
    EXPECT_EQ(atMin.top, channel.top);
    EXPECT_EQ(atMax.bottom, channel.bottom);
    EXPECT_EQ(atMin.bottom - atMin.top, zephal::ctl::kTrackbarThumbLength);
    // With more positions than pixels, every pixel of the travel is reached by the position a drag
    // to it picks.
    zephal::ctl::TrackbarGeometry g{true, 30, 200, 0, 600};
    for (int s = channel.top; s <= channel.top + g.Travel(); ++s)
        ASSERT_EQ(g.ThumbStart(g.PosFromThumbStart(s)), s) << s;
}

}  // namespace
}  // namespace ctltest
