// The skin painted through the real main window: every family of owner-drawn buttons shows the image the
// model asks for, a press shows the pressed image until the release, captions lie on the bitmap, names
// that are full, broken or empty paint inside their button, and tier 5 with a 12-channel model uses its
// own images. The skin bitmaps that a test looks at are replaced with solid colours of its own, so a pixel
// tells which image was drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "app/control_ids.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/bare_window_test.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::test::ClientRectOf;
using zephal::test::PixelAt;
using zephal::test::RunMainWindow;
using zephal::test::Settle;

// Caption text is near-white on every skin image the tests put under it (all of them dark); an
// anti-aliased stroke of a small font may never reach the exact caption colour.
bool IsCaptionInk(COLORREF c)
{
    return GetRValue(c) >= 170 && GetGValue(c) >= 170 && GetBValue(c) >= 170;
}

class OwnerDrawnSkin : public zephal::test::BareMainWindowTest {
protected:
    void TearDown() override
    {
        BareMainWindowTest::TearDown();
        zephal::test::SetDpiOverride(0);
        SetThreadUILanguage(1033);
    }
};

// Replaces skin bitmap `id` with one solid colour (stretched over its control when drawn).
COLORREF Solid(UINT id, COLORREF colour)
{
    zephal::test::RegisterSolid(id, 8, 8, colour);
    return colour;
}

// A corner pixel of the control: bitmap, never caption.
COLORREF CornerOf(CZephal_ConsoleDlg& dlg, int id)
{
    const CRect r = ClientRectOf(dlg, id);
    return PixelAt(dlg.GetSafeHwnd(), r.left + 1, r.top + 1);
}

bool HasCaptionInk(CZephal_ConsoleDlg& dlg, const CRect& area)
{
    return zephal::test::AnyPixel(dlg.GetSafeHwnd(), area, IsCaptionInk);
}

TEST_F(OwnerDrawnSkin, EveryFamilyPaintsTheImageOfItsModelState)
{
    zephal::test::SetDpiOverride(96);
    const COLORREF lit = Solid(559, RGB(20, 200, 40));
    const COLORREF unlit = Solid(561, RGB(60, 20, 20));
    const COLORREF muted = Solid(165, RGB(200, 30, 30));
    const COLORREF unmuted = Solid(167, RGB(30, 30, 90));
    const COLORREF systemUnmuted = Solid(272, RGB(30, 90, 30));
    const COLORREF bandFlat = Solid(161, RGB(90, 90, 90));
    const COLORREF bandActive = Solid(177, RGB(240, 160, 0));
    const COLORREF group2 = Solid(242, RGB(194, 36, 107));
    const COLORREF noGroup = Solid(268, RGB(40, 40, 40));
    const COLORREF ch1Shown = Solid(248, RGB(250, 10, 10));
    const COLORREF ch3Plain = Solid(578, RGB(120, 10, 60));
    const COLORREF cellLit = Solid(238, RGB(0, 220, 220));
    const COLORREF cellUnlit = Solid(239, RGB(0, 40, 40));
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.RelayoutAll();
        g_CurChannel = 2;
        g_BridgeFlag34 = 1;
        g_MuteBits = 1 << 7;  // CH7's bit: bit 6 would be the system volume
        g_BandGain[2][5] = 149;
        g_BandGain[2][6] = 150;
        g_BandGain[2][7] = 151;
        g_BandGain[0][6] = 149;  // another channel's gain never shows
        g_LinkMask[2] = 0x003;
        g_MixMask[0] = 1;
        dlg.m_spectrum.SetChannelMask(1);
        dlg.RedrawChannelButtons();
        dlg.RedrawLinkButtons();
        dlg.RedrawCurveToggles();
        InvalidateControls(dlg, kMuteButtonIds);
        Settle();

        EXPECT_EQ(CornerOf(dlg, kChannelButtonIds[0]), unlit);
        EXPECT_EQ(CornerOf(dlg, kChannelButtonIds[1]), unlit);
        EXPECT_EQ(CornerOf(dlg, kChannelButtonIds[2]), lit) << "the edited channel";
        EXPECT_EQ(CornerOf(dlg, kChannelButtonIds[3]), lit) << "its bridge partner";
        EXPECT_EQ(CornerOf(dlg, kChannelButtonIds[4]), unlit);

        EXPECT_EQ(CornerOf(dlg, kMuteButtonIds[5]), unmuted);
        EXPECT_EQ(CornerOf(dlg, kMuteButtonIds[6]), muted) << "CH7 reads bit 7";
        EXPECT_EQ(CornerOf(dlg, kMuteButtonIds[7]), unmuted);
        EXPECT_EQ(CornerOf(dlg, IDC_SYSTEM_MUTE), systemUnmuted);

        EXPECT_EQ(CornerOf(dlg, kBandButtonIds[5]), bandActive);
        EXPECT_EQ(CornerOf(dlg, kBandButtonIds[6]), bandFlat);
        EXPECT_EQ(CornerOf(dlg, kBandButtonIds[7]), bandActive);

        EXPECT_EQ(CornerOf(dlg, kLinkButtonIds[0]), group2);
        EXPECT_EQ(CornerOf(dlg, kLinkButtonIds[1]), group2);
        EXPECT_EQ(CornerOf(dlg, kLinkButtonIds[2]), noGroup);

        EXPECT_EQ(CornerOf(dlg, kCurveButtonIds[0]), ch1Shown);
        EXPECT_EQ(CornerOf(dlg, kCurveButtonIds[2]), ch3Plain);

        EXPECT_EQ(CornerOf(dlg, kMixButtonIds[0][0]), cellLit);
        EXPECT_EQ(CornerOf(dlg, kMixButtonIds[0][2]), cellUnlit);

        // Moving the edited channel and repainting the group follows the model.
        g_CurChannel = 0;
        g_BridgeFlag34 = 0;
        dlg.RedrawChannelButtons();
        Settle();
        EXPECT_EQ(CornerOf(dlg, kChannelButtonIds[0]), lit);
        EXPECT_EQ(CornerOf(dlg, kChannelButtonIds[1]), lit) << "linked with CH1 in group 2";
        EXPECT_EQ(CornerOf(dlg, kChannelButtonIds[2]), unlit);
        EXPECT_EQ(CornerOf(dlg, kChannelButtonIds[3]), unlit);
    });
}

TEST_F(OwnerDrawnSkin, APressShowsThePressedImageUntilTheRelease)
{
    zephal::test::SetDpiOverride(96);
    const COLORREF pressed = Solid(269, RGB(10, 60, 160));
    const COLORREF normal = Solid(229, RGB(60, 60, 60));
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.RelayoutAll();
        Settle();
        const int id = kPhaseButtonIds[0];
        const CPoint centre = ClientRectOf(dlg, id).CenterPoint();
        EXPECT_EQ(CornerOf(dlg, id), normal);
        zephal::test::SimulateMouseDown(dlg.GetSafeHwnd(), centre.x, centre.y);
        EXPECT_EQ(CornerOf(dlg, id), pressed);
        zephal::test::SimulateMouseUp(dlg.GetSafeHwnd(), centre.x, centre.y);
        EXPECT_EQ(CornerOf(dlg, id), normal);
    });
}

TEST_F(OwnerDrawnSkin, CaptionsLieOnTheBitmapAndCaptionlessButtonsHaveNone)
{
    zephal::test::SetDpiOverride(96);
    Solid(229, RGB(60, 60, 60));
    Solid(167, RGB(30, 30, 90));
    Solid(200, RGB(50, 50, 70));
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.RelayoutAll();
        Settle();
        EXPECT_TRUE(HasCaptionInk(dlg, ClientRectOf(dlg, kPhaseButtonIds[0])));
        EXPECT_TRUE(HasCaptionInk(dlg, ClientRectOf(dlg, IDC_RESET_EQ)));
        EXPECT_FALSE(HasCaptionInk(dlg, ClientRectOf(dlg, kMuteButtonIds[0])));
    });
}

TEST_F(OwnerDrawnSkin, FullBrokenAndEmptyNamesPaintInsideTheirButtons)
{
    zephal::test::SetDpiOverride(96);
    Solid(559, RGB(20, 120, 40));
    const COLORREF unlit = Solid(561, RGB(60, 20, 20));
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.RelayoutAll();
        // CH2: twenty bytes and no terminator, followed by CH3's record; CH3: invalid double-byte
        // sequences ending in a lead byte; CH4: empty.
        std::memset(g_ChannelNames[1], 'W', kNameBytes);
        const char broken[kNameBytes] = {'A',
                                         static_cast<char>(0x81),
                                         0x20,
                                         'B',
                                         static_cast<char>(0xFF),
                                         'C',
                                         static_cast<char>(0x81),
                                         0x7F,
                                         'D',
                                         'E',
                                         'F',
                                         'G',
                                         'H',
                                         'I',
                                         'J',
                                         'K',
                                         'L',
                                         'M',
                                         'N',
                                         static_cast<char>(0x81)};
        std::memcpy(g_ChannelNames[2], broken, kNameBytes);
        std::memset(g_ChannelNames[3], 0, kNameBytes);
        g_CurChannel = 0;
        dlg.RedrawChannelButtons();
        Settle();
        for (int c : {1, 2, 3}) {
            const CRect r = ClientRectOf(dlg, kChannelButtonIds[c]);
            EXPECT_EQ(CornerOf(dlg, kChannelButtonIds[c]), unlit) << "CH" << c + 1;
            EXPECT_TRUE(HasCaptionInk(dlg, r)) << "CH" << c + 1;
        }
        // The name wider than its button starts at its left edge.
        const CRect wide = ClientRectOf(dlg, kChannelButtonIds[1]);
        EXPECT_TRUE(HasCaptionInk(dlg, CRect(wide.left, wide.top, wide.left + 4, wide.bottom)));
        // Nothing of a caption spills beside its button.
        const CRect beside(wide.right, wide.top, wide.right + 1, wide.bottom);
        EXPECT_FALSE(HasCaptionInk(dlg, beside));
    });
}

TEST_F(OwnerDrawnSkin, TwelveChannelModelAtTierFiveUsesItsOwnImages)
{
    zephal::test::SetDpiOverride(192);
    const COLORREF lit = Solid(573, RGB(20, 200, 40));
    const COLORREF unlitNarrow = Solid(755, RGB(70, 20, 70));
    const COLORREF mutedTier5 = Solid(531, RGB(200, 30, 30));
    const COLORREF unmutedNarrow = Solid(756, RGB(20, 20, 120));
    g_ModelCode = 2;
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.RelayoutAll();
        g_CurChannel = 11;
        g_MuteBits = 1 << 12;
        dlg.RedrawChannelButtons();
        InvalidateControls(dlg, kMuteButtonIds);
        Settle();
        EXPECT_EQ(CornerOf(dlg, kChannelButtonIds[11]), lit);
        EXPECT_EQ(CornerOf(dlg, kChannelButtonIds[0]), unlitNarrow);
        EXPECT_EQ(CornerOf(dlg, kMuteButtonIds[11]), mutedTier5) << "CH12 reads bit 12";
        EXPECT_EQ(CornerOf(dlg, kMuteButtonIds[10]), unmutedNarrow);
    });
}

TEST_F(OwnerDrawnSkin, LoadLinkGroupBitmapTakesTheFirstGroupHoldingTheChannel)
{
    zephal::test::SetDpiOverride(96);
    zephal::test::RegisterSolid(242, 5, 3, RGB(1, 2, 3));
    zephal::test::RegisterSolid(245, 6, 3, RGB(4, 5, 6));
    zephal::test::RegisterSolid(268, 7, 3, RGB(7, 8, 9));
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_LinkMask[2] = kChannelBit[8];
        g_LinkMask[5] = kChannelBit[8] | kChannelBit[1];
        const auto widthOf = [&](int bit) {
            CBitmap bitmap;
            dlg.LoadLinkGroupBitmap(bit, &bitmap);
            BITMAP info{};
            bitmap.GetBitmap(&info);
            return info.bmWidth;
        };
        EXPECT_EQ(widthOf(kChannelBit[8]), 5);
        EXPECT_EQ(widthOf(kChannelBit[1]), 6);
        EXPECT_EQ(widthOf(kChannelBit[0]), 7);
    });
}

}  // namespace
