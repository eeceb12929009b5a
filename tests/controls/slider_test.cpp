// The bitmap slider: its strips cut into frames, the thumb window placed on the native thumb with the
// track split at it, a drag started on the thumb window carried by the trackbar, notifications only
// from the user, and unusable bitmaps leaving the slider unskinned instead of drawing garbage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/newsliderctrl.h"
#include "controls/newslideritem.h"
#include "layer.h"
#include "test/test_hooks.h"
#include "tests/controls/support/skin_fixture.h"
#include "tests/platform/support/dialog_template.h"
#include "tests/platform/support/memory_canvas.h"

namespace {

using skintest::DialogBackground;
using skintest::PixelAt;
using skintest::Rgb;
using skintest::RunInDialog;
using skintest::Settle;

constexpr UINT kTemplate = 9471;
constexpr int kVertId = 1201;
constexpr int kHorzId = 1202;
constexpr int kEditId = 1098;

// Test strips: every pixel of a part or a frame has the one colour of that part or frame.
constexpr UINT kVBefore = 39101;   // 20 x 100, vertical track before the thumb
constexpr UINT kVAfter = 39102;    // 20 x 100, after the thumb
constexpr UINT kThumb1 = 39103;    // 16 x 10, one frame
constexpr UINT kThumb2 = 39104;    // 16 x 20, two frames stacked
constexpr UINT kThumb3 = 39105;    // 16 x 30, three frames stacked
constexpr UINT kHBefore = 39106;   // 160 x 20, horizontal track before the thumb
constexpr UINT kHAfter = 39107;    // 160 x 20, after the thumb
constexpr UINT kHThumb3 = 39108;   // 30 x 16, three frames side by side
constexpr UINT kVBefore2 = 39109;  // 20 x 100, a second look for the track before the thumb
constexpr UINT kEmpty = 39110;  // registered without pixels
constexpr UINT kMissing = 39999;

const COLORREF kBeforeColour = Rgb(200, 0, 0);
const COLORREF kAfterColour = Rgb(0, 200, 0);
const COLORREF kBefore2Colour = Rgb(0, 120, 200);
const std::vector<COLORREF> kFrameColours = {Rgb(0, 0, 200), Rgb(200, 200, 0), Rgb(200, 0, 200)};

struct ScrollEvent {
    HWND bar = nullptr;
    UINT code = 0;
    UINT pos = 0;
};

class CSliderHostDlg : public CDialogEx {
public:
    CSliderHostDlg() : CDialogEx(kTemplate) {}

    CNewSliderCtrl m_vert;
    CNewSliderCtrl m_horz;
    std::vector<ScrollEvent> m_events;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialogEx::DoDataExchange(pDX);
        DDX_Control(pDX, kVertId, m_vert);
        DDX_Control(pDX, kHorzId, m_horz);
    }
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar)
    {
        m_events.push_back({bar != nullptr ? bar->GetSafeHwnd() : nullptr, code, pos});
    }
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar) { OnVScroll(code, pos, bar); }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CSliderHostDlg, CDialogEx)
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()
// clang-format on

class SliderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        zephal::res::DialogTemplate t =
            zephal::test::EmptyTemplate(kTemplate, WS_POPUP | DS_SETFONT, 300, 200, 9);
        t.controls = {
            {kVertId, u"msctls_trackbar32", u"", WS_CHILD | WS_VISIBLE | TBS_VERT | TBS_BOTH | TBS_NOTICKS, 0,
             10, 10, 20, 90},
            {kHorzId, u"msctls_trackbar32", u"", WS_CHILD | WS_VISIBLE | TBS_NOTICKS, 0, 60, 10, 100, 15},
            {kEditId, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL, 0, 60, 60, 40, 12},
        };
        zephal::res::RegisterDialogTemplate(t);
        skintest::RegisterSolid(kVBefore, 20, 100, kBeforeColour);
        skintest::RegisterSolid(kVAfter, 20, 100, kAfterColour);
        skintest::RegisterSolid(kVBefore2, 20, 100, kBefore2Colour);
        skintest::RegisterStrip(kThumb1, 16, 10, true, {kFrameColours[0]});
        skintest::RegisterStrip(kThumb2, 16, 10, true, {kFrameColours[0], kFrameColours[1]});
        skintest::RegisterStrip(kThumb3, 16, 10, true, kFrameColours);
        skintest::RegisterSolid(kHBefore, 160, 20, kBeforeColour);
        skintest::RegisterSolid(kHAfter, 160, 20, kAfterColour);
        skintest::RegisterStrip(kHThumb3, 10, 16, false, kFrameColours);
        zephal::res::RegisterResource(RT_BITMAP, kEmpty, 0, {});
    }
};

HWND ThumbOf(const CNewSliderCtrl& s)
{
    return s.GetThumbWindow().GetSafeHwnd();
}

// The thumb window as it is placed, in the slider's client coordinates.
CRect PlacedThumb(const CNewSliderCtrl& s)
{
    Settle();
    CRect r;
    ::GetWindowRect(ThumbOf(s), &r);
    POINT tl{r.left, r.top};
    POINT br{r.right, r.bottom};
    ::ScreenToClient(s.GetSafeHwnd(), &tl);
    ::ScreenToClient(s.GetSafeHwnd(), &br);
    return CRect(tl, br);
}

void Skin(CNewSliderCtrl& s, int offset, UINT thumb, int fw, int fh, UINT after, UINT before)
{
    s.SetThumbOffset(offset);
    s.SetThumbBitmap(thumb, fw, fh);
    s.SetChannelBitmaps(after, before);
}

// The vertical slider skinned with a 16x10 thumb over 0..300, the horizontal one with a 10-wide thumb
// over 0..60.
void SkinBothWithTheirRanges(CSliderHostDlg& dlg)
{
    Skin(dlg.m_vert, 1, kThumb1, 16, 10, kVAfter, kVBefore);
    dlg.m_vert.SetRange(0, 300, TRUE);
    Skin(dlg.m_horz, 2, kHThumb3, 10, 0, kHAfter, kHBefore);
    dlg.m_horz.SetRange(0, 60, TRUE);
}

TEST_F(SliderTest, StripsAreCutIntoWholeFramesAndAFrameThatDoesNotFitGivesNone)
{
    struct Case {
        const char* what;
        UINT id;
        int fw, fh;
        int frames, frameW, frameH;
        BOOL vertical;
    };
    const Case cases[] = {
        {"three stacked frames", kThumb3, 16, 10, 3, 16, 10, TRUE},
        {"width 0 is the bitmap's width", kThumb3, 0, 10, 3, 16, 10, TRUE},
        {"0 x 0 is the whole bitmap as one frame", kThumb3, 0, 0, 1, 16, 30, TRUE},
        {"a remainder is ignored", kThumb3, 16, 7, 4, 16, 7, TRUE},
        {"side by side when wider than high", kHThumb3, 10, 0, 3, 10, 16, FALSE},
        {"taller than the bitmap", kThumb3, 16, 31, 0, 16, 31, TRUE},
        {"wider than the bitmap", kThumb3, 17, 10, 0, 17, 10, TRUE},
        {"negative frame size", kThumb3, -16, 10, 0, -16, 10, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CNewSliderItem item(c.id, c.fw, c.fh);
        EXPECT_EQ(item.GetFrameCount(), c.frames);
        EXPECT_EQ(item.GetFrameWidth(), c.frameW);
        EXPECT_EQ(item.GetFrameHeight(), c.frameH);
        EXPECT_EQ(item.IsVertical(), c.vertical);
    }
    for (UINT id : {kMissing, kEmpty, 0u}) {
        SCOPED_TRACE(id);
        const CNewSliderItem item(id, 0, 0);
        EXPECT_EQ(item.GetFrameCount(), 0);
        EXPECT_EQ(item.GetBitmapWidth(), 0);
        EXPECT_EQ(item.GetBitmapHeight(), 0);
        EXPECT_FALSE(item.HasBitmap());
    }

    const CNewSliderItem vertical(kThumb3, 16, 10);
    RECT r{};
    EXPECT_TRUE(vertical.GetFrameRect(&r, 2, TRUE, nullptr));
    EXPECT_EQ(CRect(r), CRect(0, 20, 16, 30));
    POINT at{5, 7};
    EXPECT_TRUE(vertical.GetFrameRect(&r, 1, FALSE, &at));
    EXPECT_EQ(CRect(r), CRect(5, 17, 21, 27));
    EXPECT_TRUE(vertical.GetFrameRect(&r, 1, FALSE, nullptr));
    EXPECT_EQ(CRect(r), CRect(0, 10, 16, 20)) << "the origin is (0, 0)";
    EXPECT_FALSE(vertical.GetFrameRect(&r, 3, TRUE, nullptr));
    EXPECT_FALSE(vertical.GetFrameRect(&r, -1, TRUE, nullptr));
    EXPECT_FALSE(vertical.GetFrameRect(nullptr, 0, TRUE, nullptr));
    const CNewSliderItem horizontal(kHThumb3, 10, 16);
    EXPECT_TRUE(horizontal.GetFrameRect(&r, 2, TRUE, nullptr));
    EXPECT_EQ(CRect(r), CRect(20, 0, 30, 16));
}

TEST_F(SliderTest, StripsDrawOnlyFramesAndPartsTheyHave)
{
    const COLORREF white = Rgb(255, 255, 255);
    {
        zephal::test::MemoryCanvas canvas(60, 60);
        CDC* dc = CDC::FromHandle(canvas.dc);
        CNewSliderItem strip(kThumb3, 16, 10);
        EXPECT_TRUE(strip.DrawFrame(dc, 1, FALSE, nullptr));
        EXPECT_EQ(GetPixel(canvas.dc, 8, 5), kFrameColours[1]) << "frame 1 at the origin";
        EXPECT_EQ(GetPixel(canvas.dc, 8, 12), white) << "only one frame is copied";
        POINT at{30, 0};
        EXPECT_TRUE(strip.DrawFrame(dc, 2, TRUE, &at));
        EXPECT_EQ(GetPixel(canvas.dc, 38, 25), kFrameColours[2]) << "at its place in the strip";
        EXPECT_EQ(GetPixel(canvas.dc, 38, 5), white);
        EXPECT_FALSE(strip.DrawFrame(dc, 3, FALSE, nullptr));
        EXPECT_FALSE(strip.DrawFrame(nullptr, 0, FALSE, nullptr));
        EXPECT_FALSE(strip.DrawPart(nullptr, 0, 0, 0, 0, 0, 0));
    }
    {
        zephal::test::MemoryCanvas canvas(60, 60);
        CDC* dc = CDC::FromHandle(canvas.dc);
        CNewSliderItem strip(kThumb3, 16, 10);
        EXPECT_TRUE(strip.DrawPart(dc, 2, 3, 0, 0, 0, 0)) << "0 x 0 is the whole bitmap";
        EXPECT_EQ(GetPixel(canvas.dc, 2, 3), kFrameColours[0]);
        EXPECT_EQ(GetPixel(canvas.dc, 17, 32), kFrameColours[2]);
        EXPECT_EQ(GetPixel(canvas.dc, 18, 32), white);
        EXPECT_EQ(GetPixel(canvas.dc, 17, 33), white);
        EXPECT_TRUE(strip.DrawPart(dc, 40, 0, 4, 0, 0, 20)) << "height 0 is the bitmap's height";
        EXPECT_EQ(GetPixel(canvas.dc, 41, 1), kFrameColours[2]);
        EXPECT_EQ(GetPixel(canvas.dc, 44, 1), white);
    }
    for (const CNewSliderItem* unusable :
         {new CNewSliderItem(kMissing, 0, 0), new CNewSliderItem(kThumb3, 16, 40)}) {
        zephal::test::MemoryCanvas canvas(60, 60);
        CNewSliderItem* item = const_cast<CNewSliderItem*>(unusable);
        EXPECT_FALSE(item->DrawFrame(CDC::FromHandle(canvas.dc), 0, FALSE, nullptr));
        EXPECT_EQ(GetPixel(canvas.dc, 2, 2), white);
        if (!item->HasBitmap()) {
            EXPECT_FALSE(item->DrawPart(CDC::FromHandle(canvas.dc), 0, 0, 0, 0, 0, 0));
            EXPECT_EQ(GetPixel(canvas.dc, 2, 2), white);
        }
        delete item;
    }
}

// The thumb window is centred on the native thumb, shifted across the track by the offset, and the track
// shows the before part up to it and the after part beyond it, at both ends of the range and between.
TEST_F(SliderTest, ThumbSitsOnTheNativeThumbWithTheTrackSplitAtItAtBothEndsAndTheMiddle)
{
    CSliderHostDlg dlg;
    const bool ran = RunInDialog(dlg, [&](HWND) {
        SkinBothWithTheirRanges(dlg);

        CRect client;
        dlg.m_vert.GetClientRect(&client);
        EXPECT_EQ(client.Size(), CSize(20, 100)) << "the slider takes the size of the before part";
        dlg.m_horz.GetClientRect(&client);
        EXPECT_EQ(client.Size(), CSize(160, 20));

        struct Case {
            const char* what;
            CNewSliderCtrl* slider;
            int pos;
        };
        const Case cases[] = {
            {"vertical at the minimum", &dlg.m_vert, 0},   {"vertical in the middle", &dlg.m_vert, 150},
            {"vertical at the maximum", &dlg.m_vert, 300}, {"horizontal at the minimum", &dlg.m_horz, 0},
            {"horizontal in the middle", &dlg.m_horz, 30}, {"horizontal at the maximum", &dlg.m_horz, 60},
        };
        int lastLead = -1;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            CNewSliderCtrl& s = *c.slider;
            const bool vertical = &s == &dlg.m_vert;
            s.SetPos(c.pos);
            Settle();
            CRect native;
            s.GetThumbRect(&native);
            CRect channel;
            s.GetChannelRect(&channel);
            const CRect t = PlacedThumb(s);
            CRect expected;
            s.GetThumbWindowRect(&expected);
            EXPECT_EQ(t, expected) << "the paint put the thumb window where the slider computes it";
            if (vertical) {
                EXPECT_EQ(t.Size(), CSize(16, 10));
                // Same width as the native thumb: one pixel right of it by the offset; one pixel shorter:
                // the half pixel is cut toward the top.
                EXPECT_EQ(t.left, native.left + 1);
                EXPECT_EQ(t.top, native.top);
            } else {
                EXPECT_EQ(t.Size(), CSize(10, 16));
                EXPECT_EQ(t.left, native.left);
                EXPECT_EQ(t.top, native.top + 2) << "the offset moves a horizontal thumb down";
            }
            const int lead = vertical ? t.top : t.left;
            if (c.pos == 0) {
                EXPECT_EQ(vertical ? native.top : native.left, vertical ? channel.top : channel.left)
                    << "the minimum is at the start (the top of a vertical slider)";
                lastLead = lead;
            } else {
                EXPECT_GT(lead, lastLead);
                lastLead = lead;
            }
            if (c.pos == (vertical ? 300 : 60))
                EXPECT_EQ(vertical ? native.bottom : native.right, vertical ? channel.bottom : channel.right);

            HWND h = s.GetSafeHwnd();
            HWND thumb = ThumbOf(s);
            EXPECT_EQ(PixelAt(thumb, 3, 3), kFrameColours[0]);
            if (vertical) {
                EXPECT_EQ(PixelAt(h, 10, t.top - 1), kBeforeColour) << "before part above the thumb";
                EXPECT_EQ(PixelAt(h, 10, 0), kBeforeColour);
                EXPECT_EQ(PixelAt(h, 10, t.bottom), kAfterColour) << "after part from the thumb's bottom";
                EXPECT_EQ(PixelAt(h, 10, 99), kAfterColour);
            } else {
                EXPECT_EQ(PixelAt(h, t.left - 1, 10), kBeforeColour) << "before part left of the thumb";
                EXPECT_EQ(PixelAt(h, 0, 10), kBeforeColour);
                EXPECT_EQ(PixelAt(h, t.right, 10), kAfterColour) << "after part from the thumb's right";
                EXPECT_EQ(PixelAt(h, 159, 10), kAfterColour);
            }
        }
    });
    EXPECT_TRUE(ran);
}

// Where the thumb would stand at a position, asked without moving the slider (a scale lines its marks up
// with it), is where it stands once the slider is there, at every position of both sliders.
TEST_F(SliderTest, ThumbPlaceAtAPositionIsWhereTheThumbStandsThereAndMovesNothing)
{
    CSliderHostDlg dlg;
    const bool ran = RunInDialog(dlg, [&](HWND) {
        SkinBothWithTheirRanges(dlg);
        for (CNewSliderCtrl* s : {&dlg.m_vert, &dlg.m_horz}) {
            const int max = s->GetRangeMax();
            s->SetPos(max / 3);
            for (int pos = -1; pos <= max + 1; ++pos) {
                const CRect asked = s->ThumbWindowRectAt(pos);
                EXPECT_EQ(s->GetPos(), max / 3) << "asking moved the slider";
                s->SetPos(pos);
                CRect there;
                s->GetThumbWindowRect(&there);
                s->SetPos(max / 3);
                EXPECT_EQ(asked, there) << "position " << pos << " of " << max;
            }
        }
    });
    EXPECT_TRUE(ran);
}

TEST_F(SliderTest, ADragOnTheThumbWindowMovesTheTrackbarWhichNotifiesAndTheSkinFollows)
{
    CSliderHostDlg dlg;
    const bool ran = RunInDialog(dlg, [&](HWND) {
        Skin(dlg.m_vert, 1, kThumb3, 16, 10, kVAfter, kVBefore);
        dlg.m_vert.SetRange(0, 300, TRUE);
        dlg.m_vert.SetLineSize(1);
        dlg.m_vert.SetPageSize(0);
        dlg.m_vert.SetPos(0);
        Settle();
        HWND bar = dlg.m_vert.GetSafeHwnd();
        HWND thumb = ThumbOf(dlg.m_vert);
        const CRect start = PlacedThumb(dlg.m_vert);
        EXPECT_EQ(PixelAt(thumb, 5, 5), kFrameColours[0]) << "normal frame before any press";
        dlg.m_events.clear();

        zephal::test::SimulateMouseDown(thumb, 8, 5);
        EXPECT_EQ(::GetCapture(), bar) << "the forwarded press started the trackbar's own drag";
        EXPECT_EQ(PixelAt(thumb, 5, 5), kFrameColours[2]) << "pressed frame";
        EXPECT_TRUE(dlg.m_events.empty()) << "a press alone moves nothing";

        // Half way: the position, the thumb window and the split of the track all follow.
        const int y0 = start.top + 5;
        zephal::test::SimulateMouseMove(bar, start.left + 8, y0 + 35);
        const int midPos = dlg.m_vert.GetPos();
        EXPECT_GT(midPos, 100);
        EXPECT_LT(midPos, 200);
        const CRect mid = PlacedThumb(dlg.m_vert);
        CRect nativeMid;
        dlg.m_vert.GetThumbRect(&nativeMid);
        EXPECT_EQ(mid.top, nativeMid.top);
        EXPECT_NEAR(mid.top, start.top + 35, 1) << "the thumb stays under the mouse";
        EXPECT_EQ(PixelAt(bar, 10, mid.top - 1), kBeforeColour);
        EXPECT_EQ(PixelAt(bar, 10, mid.bottom), kAfterColour);

        zephal::test::SimulateMouseMove(bar, start.left + 8, y0 + 200);  // past the end
        zephal::test::SimulateMouseUp(bar, start.left + 8, y0 + 200);
        EXPECT_EQ(dlg.m_vert.GetPos(), 300);
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_EQ(PixelAt(thumb, 5, 5), kFrameColours[1]) << "released frame after the drag";
        const CRect end = PlacedThumb(dlg.m_vert);
        CRect native;
        dlg.m_vert.GetThumbRect(&native);
        EXPECT_EQ(end.top, native.top);
        EXPECT_EQ(PixelAt(bar, 10, end.top - 1), kBeforeColour);

        ASSERT_EQ(dlg.m_events.size(), 4u);
        const UINT codes[] = {TB_THUMBTRACK, TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK};
        const UINT positions[] = {static_cast<UINT>(midPos), 300, 300, 0};
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(dlg.m_events[i].bar, bar);
            EXPECT_EQ(dlg.m_events[i].code, codes[i]);
            EXPECT_EQ(dlg.m_events[i].pos, positions[i]);
        }
    });
    EXPECT_TRUE(ran);
}

TEST_F(SliderTest, StripFramesShowPressedAndReleasedAsTheirCountAllows)
{
    struct Case {
        const char* what;
        UINT strip;
        bool forward;
        int before, pressed, released;
    };
    const Case cases[] = {
        {"one frame always shows frame 0", kThumb1, true, 0, 0, 0},
        {"two frames: 0 while pressed, 1 after", kThumb2, true, 0, 0, 1},
        {"three frames: 2 while pressed, 1 after", kThumb3, true, 0, 2, 1},
        {"without forwarding the thumb changes frames alone", kThumb3, false, 0, 2, 1},
    };
    CSliderHostDlg dlg;
    const bool ran = RunInDialog(dlg, [&](HWND) {
        int id = 1300;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            CNewSliderCtrl s;
            ASSERT_TRUE(s.Create(WS_CHILD | WS_VISIBLE | TBS_VERT | TBS_BOTH | TBS_NOTICKS,
                                 CRect(200, 10, 220, 110), &dlg, static_cast<UINT>(id++)));
            Skin(s, 1, c.strip, 16, 10, kVAfter, kVBefore);
            s.SetRange(0, 300, TRUE);
            s.SetPos(100);
            Settle();
            if (!c.forward)
                s.GetThumbWindow().SetForwardMouse(FALSE);
            HWND thumb = ThumbOf(s);
            dlg.m_events.clear();
            EXPECT_EQ(PixelAt(thumb, 4, 4), kFrameColours[static_cast<size_t>(c.before)]);
            zephal::test::SimulateMouseDown(thumb, 8, 5);
            EXPECT_EQ(s.GetThumbWindow().GetFrame(), c.pressed);
            EXPECT_EQ(PixelAt(thumb, 4, 4), kFrameColours[static_cast<size_t>(c.pressed)]);
            zephal::test::SimulateMouseUp(thumb, 8, 5);
            EXPECT_EQ(s.GetThumbWindow().GetFrame(), c.released);
            EXPECT_EQ(PixelAt(thumb, 4, 4), kFrameColours[static_cast<size_t>(c.released)]);
            EXPECT_EQ(s.GetPos(), 100) << "a press and release in place move nothing";
            if (!c.forward)
                EXPECT_NE(::GetFocus(), s.GetSafeHwnd()) << "the trackbar never heard of the press";
            s.DestroyWindow();
        }
    });
    EXPECT_TRUE(ran);
}

TEST_F(SliderTest, OnlyUserInputNotifiesTheOwner)
{
    CSliderHostDlg dlg;
    const bool ran = RunInDialog(dlg, [&](HWND) {
        dlg.m_events.clear();
        Skin(dlg.m_vert, 1, kThumb1, 16, 10, kVAfter, kVBefore);
        dlg.m_vert.SetRange(0, 300, TRUE);
        dlg.m_vert.SetPageSize(0);
        for (int pos : {0, 300, 150, 299})
            dlg.m_vert.SetPos(pos);
        dlg.m_vert.SetChannelBitmaps(kVAfter, kVBefore2);
        dlg.m_vert.Invalidate(TRUE);
        Settle();
        EXPECT_TRUE(dlg.m_events.empty()) << "positions, ranges and skins set from code never notify";
        EXPECT_EQ(dlg.m_vert.GetPos(), 299);
        const CRect atEnd = PlacedThumb(dlg.m_vert);
        EXPECT_EQ(PixelAt(dlg.m_vert.GetSafeHwnd(), 10, atEnd.top - 1), kBefore2Colour)
            << "the new before part replaced the old one";

        // A click on the track with a page size of 0 moves nothing and says nothing.
        zephal::test::SimulateClick(dlg.m_vert.GetSafeHwnd(), 10, 12);
        EXPECT_EQ(dlg.m_vert.GetPos(), 299);
        EXPECT_TRUE(dlg.m_events.empty());

        // The keys are the user's: each step notifies, and the skin follows.
        ASSERT_EQ(::GetFocus(), dlg.m_vert.GetSafeHwnd());
        zephal::test::SimulateKey(VK_DOWN);
        EXPECT_EQ(dlg.m_vert.GetPos(), 300);
        ASSERT_EQ(dlg.m_events.size(), 2u);
        EXPECT_EQ(dlg.m_events[0].code, static_cast<UINT>(TB_LINEDOWN));
        EXPECT_EQ(dlg.m_events[1].code, static_cast<UINT>(TB_ENDTRACK));
        zephal::test::SimulateKey(VK_HOME);
        EXPECT_EQ(dlg.m_vert.GetPos(), 0);
        EXPECT_EQ(dlg.m_events.size(), 4u);
        EXPECT_LT(PlacedThumb(dlg.m_vert).top, atEnd.top);

        dlg.m_events.clear();
        dlg.m_horz.SetPos(40);
        dlg.m_horz.SetRange(0, 60, TRUE);
        Settle();
        EXPECT_TRUE(dlg.m_events.empty()) << "nor does an unskinned slider";
    });
    EXPECT_TRUE(ran);
}

TEST_F(SliderTest, UnusableBitmapsLeaveTheSliderUnskinnedAndPaintingNothing)
{
    CSliderHostDlg dlg;
    const bool ran = RunInDialog(dlg, [&](HWND h) {
        const COLORREF background = DialogBackground(h);
        CNewSliderCtrl& s = dlg.m_vert;
        CRect before;
        s.GetClientRect(&before);

        // A thumb strip that cannot be used creates no thumb window, so a usable one still can later.
        const std::pair<const char*, std::tuple<UINT, int, int>> thumbs[] = {
            {"bitmap 0", {0, 16, 10}},
            {"missing bitmap", {kMissing, 16, 10}},
            {"frame taller than the bitmap", {kThumb1, 16, 11}},
            {"frame wider than the bitmap", {kThumb1, 17, 10}},
        };
        for (const auto& [what, args] : thumbs) {
            SCOPED_TRACE(what);
            s.SetThumbBitmap(std::get<0>(args), std::get<1>(args), std::get<2>(args));
            EXPECT_EQ(ThumbOf(s), nullptr);
        }
        // Track parts with one bitmap missing are not taken, and the slider keeps its size.
        s.SetChannelBitmaps(kMissing, kVBefore);
        s.SetChannelBitmaps(kVAfter, kMissing);
        EXPECT_EQ(s.GetPartBefore(), nullptr);
        EXPECT_EQ(s.GetPartAfter(), nullptr);
        CRect now;
        s.GetClientRect(&now);
        EXPECT_EQ(now, before);
        s.Invalidate(TRUE);
        EXPECT_EQ(PixelAt(s.GetSafeHwnd(), now.Width() / 2, now.Height() / 2), background)
            << "nothing of its own, not even the native trackbar";

        // A thumb without a track: the slider still paints nothing and the thumb does not move.
        s.SetThumbBitmap(kThumb1, 16, 10);
        ASSERT_NE(ThumbOf(s), nullptr);
        s.SetThumbBitmap(kThumb3, 16, 10);
        EXPECT_EQ(s.GetThumbWindow().GetImage()->GetFrameCount(), 1) << "a second thumb changes nothing";
        s.SetRange(0, 300, TRUE);
        s.SetPos(300);
        s.Invalidate(TRUE);
        EXPECT_EQ(PlacedThumb(s), CRect(0, 0, 16, 10));
        EXPECT_EQ(PixelAt(s.GetSafeHwnd(), now.Width() / 2, now.Height() - 5), background);

        // Null pointers are refused quietly.
        s.DrawChannel(nullptr, TRUE);
        s.GetThumbWindowRect(nullptr);
        CNewSliderCtrl unbound;
        unbound.SetThumbBitmap(kThumb1, 16, 10);
        unbound.SetChannelBitmaps(kVAfter, kVBefore);
        CRect r(1, 2, 3, 4);
        unbound.GetThumbWindowRect(&r);
        EXPECT_TRUE(r.IsRectNull());
        EXPECT_EQ(ThumbOf(unbound), nullptr);

        // Once the track arrives the slider is skinned as usual.
        s.SetChannelBitmaps(kVAfter, kVBefore);
        s.Invalidate(TRUE);
        const CRect t = PlacedThumb(s);
        EXPECT_GT(t.top, 50);
        EXPECT_EQ(PixelAt(s.GetSafeHwnd(), 10, t.top - 1), kBeforeColour);
    });
    EXPECT_TRUE(ran);
}

TEST_F(SliderTest, ScreenshotsOfALevelSliderAtThreePositions)
{
    CSliderHostDlg dlg;
    const bool ran = RunInDialog(dlg, [&](HWND h) {
        // The main window's CH1 level slider at 96 DPI: thumb 169, track 197 after and 196 before.
        Skin(dlg.m_vert, 1, 169, 16, 16, 197, 196);
        dlg.m_vert.SetRange(0, 600, TRUE);
        const std::pair<int, const char*> shots[] = {
            {0, "slider_level_top.png"}, {300, "slider_level_middle.png"}, {600, "slider_level_bottom.png"}};
        int lastTop = -1;
        for (const auto& [pos, name] : shots) {
            SCOPED_TRACE(name);
            dlg.m_vert.SetPos(pos);
            const CRect t = PlacedThumb(dlg.m_vert);
            EXPECT_GT(t.top, lastTop);
            lastTop = t.top;
            EXPECT_TRUE(skintest::SaveScreenshot(h, name));
        }
    });
    EXPECT_TRUE(ran);
}

}  // namespace
