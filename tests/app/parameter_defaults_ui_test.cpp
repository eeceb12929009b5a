// The defaults in the main window: what the user sees after the reset, what the reset keeps, the flat
// equaliser, the copy into a link group and the delay fields in strip order.
#include <gtest/gtest.h>

#include <cstring>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "tests/app/support/model_window.h"
#include "tests/harness/main_window.h"
#include "tests/model/support/model_fixture.h"

namespace {

using zephal::test::DlgItemText;
using zephal::test::RunMainWindow;

class ParameterDefaults : public zephal::test::ModelTest {};

TEST_F(ParameterDefaults, ResetShowsEveryDefaultInModelAndControls)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        zephal::test::GiveSlidersTheirRanges(dlg);
        // Something to reset first.
        g_ChannelGain[2] = 600;
        g_MuteBits = 0x1FFF;
        g_PhaseBits = 0xFFF;
        g_SystemVolume = 60;
        g_BandGain[7][30] = 0;
        g_BandQIndex[7][30] = 3;
        g_HighPassSlope[11] = 2;
        g_InputVolume[3][17] = 44;
        g_CurChannel = 5;
        dlg.m_editDelay[5].SetDelay(960);
        dlg.m_channelDistance[4] = 123;

        dlg.ResetAllToDefaults();

        for (int c = 0; c < kChannelCount; ++c) {
            SCOPED_TRACE(testing::Message() << "CH" << c + 1);
            EXPECT_EQ(g_ChannelGain[c], 0);
            EXPECT_EQ(DlgItemText(dlg, kGainEditIds[c]), "0.0dB");
            EXPECT_EQ(dlg.m_sliderGain[c].GetPos(), 0);
            EXPECT_EQ(DlgItemText(dlg, kPhaseButtonIds[c]), "  0°");
            EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[c]), "非静音");
            EXPECT_EQ(dlg.DelayField(c)->GetDelay(), 0);
            EXPECT_EQ(dlg.m_channelDistance[c], 0);
            EXPECT_EQ(g_HighPassFreq[c], 20);
            EXPECT_EQ(g_LowPassFreq[c], 20000);
            EXPECT_EQ(g_CurveHighPassFreq[c], 20);
            EXPECT_EQ(g_CurveLowPassFreq[c], 20000);
            EXPECT_EQ(g_HighPassSlope[c], 8);
            EXPECT_EQ(g_LowPassSlope[c], 8);
            for (int b = 0; b < kBandCount; ++b) {
                EXPECT_EQ(g_BandGain[c][b], 150);
                EXPECT_EQ(g_SavedBandGain[c][b], 150);
                EXPECT_EQ(g_CurveBandGain[c][b], 150);
                EXPECT_EQ(g_BandFreq[c][b], kEqFreqTable[b]);
                EXPECT_EQ(g_CurveBandFreq[c][b], kEqFreqTable[b]);
                EXPECT_DOUBLE_EQ(g_BandQ[c][b], 4.32);
                EXPECT_EQ(g_BandQIndex[c][b], 87);
            }
            for (int k = 0; k < kSourceCount; ++k)
                EXPECT_EQ(g_InputVolume[c][k], 0);
        }
        // The fields bound to their controls show the delay in milliseconds.
        EXPECT_EQ(DlgItemText(dlg, 1250), "0.000");
        EXPECT_EQ(g_MuteBits, 0);
        EXPECT_EQ(g_PhaseBits, 0);
        EXPECT_EQ(g_CurChannel, 0);
        EXPECT_EQ(DlgItemText(dlg, 1060), "非静音");
        EXPECT_EQ(DlgItemText(dlg, 1059), "0dB");
        EXPECT_EQ(dlg.m_sliderSystemVol.GetPos(), 0);
        // The equaliser panel shows CH1's bands.
        EXPECT_EQ(DlgItemText(dlg, kBandFreqEditIds[0]), "20");
        EXPECT_EQ(DlgItemText(dlg, kBandFreqEditIds[30]), "20000");
        EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[12]), "0.0");
        EXPECT_EQ(DlgItemText(dlg, kBandQEditIds[29]), "4.32");
        EXPECT_EQ(dlg.m_sliderBand[4].GetPos(), 150);
        EXPECT_EQ(DlgItemText(dlg, 1051), "20");
        EXPECT_EQ(DlgItemText(dlg, 1052), "20000");
        // Model 4 with AUX-3/AUX-4 present, the start values.
        const int expected[12] = {0x00541, 0x00A82, 0x00544, 0x00A88, 0x00550, 0x00AA0,
                                  0x00541, 0x00A82, 0x00544, 0x00A88, 0,       0};
        for (int c = 0; c < kChannelCount; ++c)
            EXPECT_EQ(g_MixMask[c], expected[c]) << "CH" << c + 1;
        // The response display was handed CH1's bands.
        EXPECT_EQ(dlg.m_spectrum.GetBandFreqs()[17], 1000u);
        EXPECT_DOUBLE_EQ(dlg.m_spectrum.GetBandGains()[17], 0.0);
    });
}

TEST_F(ParameterDefaults, ResetKeepsCouplingNamesSourceAndMixSwitch)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_LinkMask[0] = 0x13;
        g_BridgeFlag56 = 1;
        g_GroupMode = 2;
        g_HighLevelMixOn = 1;
        g_HighLevelMixVolume = 33;
        g_SavedSystemVolume = 17;
        g_AudioSource = 3;
        g_DelayInCm = 1;
        std::strcpy(g_ChannelNames[4], "Tweeter");
        g_OutputBlock[100] = 0xAB;
        g_CurChannel = 9;

        dlg.ResetAllToDefaults();

        EXPECT_EQ(g_LinkMask[0], 0x13);
        EXPECT_EQ(g_BridgeFlag56, 1);
        EXPECT_EQ(g_GroupMode, 2);
        EXPECT_EQ(g_HighLevelMixOn, 1);
        EXPECT_EQ(g_HighLevelMixVolume, 0);
        EXPECT_EQ(g_SavedSystemVolume, 60) << "no mute of the reset's setting set a volume to unmute to";
        EXPECT_EQ(g_AudioSource.load(), 3);
        EXPECT_EQ(g_DelayInCm, 1);
        EXPECT_STREQ(g_ChannelNames[4], "Tweeter");
        EXPECT_EQ(g_OutputBlock[100], 0xAB);
        EXPECT_EQ(g_CurChannel, 0);
        // Delays follow the window's unit: 0 cm.
        EXPECT_EQ(DlgItemText(dlg, 1246), "0.000");
    });
}

TEST_F(ParameterDefaults, FlatEqualiserReportsOnlyChangesOfTheCurrentChannel)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        dlg.ResetAllToDefaults();
        g_SavedBandGain[3][3] = 10;
        // Already flat: nothing to report, but the saved gains are flat too.
        EXPECT_EQ(dlg.ResetEqFlat(), 0);
        EXPECT_EQ(g_SavedBandGain[3][3], 150);

        // A change on another channel is reset but not reported.
        g_CurChannel = 2;
        g_BandGain[7][4] = 90;
        g_BandFreq[8][5] = 777;
        EXPECT_EQ(dlg.ResetEqFlat(), 0);
        EXPECT_EQ(g_BandGain[7][4], 150);
        EXPECT_EQ(g_BandFreq[8][5], kEqFreqTable[5]);

        // Each of gain, frequency and Q of the current channel counts.
        g_BandGain[2][0] = 149;
        EXPECT_EQ(dlg.ResetEqFlat(), 1);
        g_BandFreq[2][30] = 19999;
        EXPECT_EQ(dlg.ResetEqFlat(), 1);
        // A Q stepped to 1.5 keeps its step index: the next step goes on from 1.5.
        g_BandQ[2][10] = 1.5;
        g_BandQIndex[2][10] = 52;
        g_CurveBandQ[2][10] = 1.5;
        g_HighPassFreq[2] = 80;
        EXPECT_EQ(dlg.ResetEqFlat(), 1);
        EXPECT_DOUBLE_EQ(g_BandQ[2][10], 4.32);
        EXPECT_EQ(g_BandQIndex[2][10], 52);
        // Neither the display's copy nor the crossovers are touched.
        EXPECT_DOUBLE_EQ(g_CurveBandQ[2][10], 1.5);
        EXPECT_EQ(g_HighPassFreq[2], 80);
    });
}

TEST_F(ParameterDefaults, LinkCopyGivesMembersTheOwnersFiltersAndBands)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        dlg.ResetAllToDefaults();
        const int owner = 3;
        g_LinkMask[owner] = (1 << 3) | (1 << 0) | (1 << 10) | (1 << 14);  // bit 14 is no channel
        g_HighPassFreq[owner] = 80;
        g_CurveHighPassFreq[owner] = 81;
        g_HighPassType[owner] = 1;
        g_HighPassSlope[owner] = 3;
        g_LowPassFreq[owner] = 5000;
        g_CurveLowPassFreq[owner] = 5001;
        g_LowPassType[owner] = 1;
        g_LowPassSlope[owner] = 5;
        g_BandGain[owner][7] = 12;
        g_CurveBandGain[owner][7] = 13;
        g_BandFreq[owner][8] = 444;
        g_CurveBandFreq[owner][8] = 445;
        g_BandQ[owner][9] = 1.23;
        g_CurveBandQ[owner][9] = 1.24;
        g_BandQIndex[owner][9] = 47;
        g_SavedBandGain[owner][7] = 99;
        g_ChannelGain[owner] = 250;

        dlg.CopyToLinkedChannels(owner);

        for (int member : {0, 10}) {
            SCOPED_TRACE(member);
            EXPECT_EQ(g_HighPassFreq[member], 80);
            EXPECT_EQ(g_CurveHighPassFreq[member], 81);
            EXPECT_EQ(g_HighPassType[member], 1);
            EXPECT_EQ(g_HighPassSlope[member], 3);
            EXPECT_EQ(g_LowPassFreq[member], 5000);
            EXPECT_EQ(g_CurveLowPassFreq[member], 5001);
            EXPECT_EQ(g_LowPassType[member], 1);
            EXPECT_EQ(g_LowPassSlope[member], 5);
            EXPECT_EQ(g_BandGain[member][7], 12);
            EXPECT_EQ(g_CurveBandGain[member][7], 13);
            EXPECT_EQ(g_BandFreq[member][8], 444);
            EXPECT_EQ(g_CurveBandFreq[member][8], 445);
            EXPECT_DOUBLE_EQ(g_BandQ[member][9], 1.23);
            EXPECT_DOUBLE_EQ(g_CurveBandQ[member][9], 1.24);
            // Not copied: the step index, the saved gain, the level.
            EXPECT_EQ(g_BandQIndex[member][9], 87);
            EXPECT_EQ(g_SavedBandGain[member][7], 150);
            EXPECT_EQ(g_ChannelGain[member], 0);
        }
        EXPECT_EQ(g_HighPassFreq[1], 20);
        EXPECT_EQ(g_BandGain[2][7], 150);

        // A group of one copies nothing.
        g_LinkMask[5] = 1 << 5;
        g_BandGain[5][0] = 1;
        dlg.CopyToLinkedChannels(5);
        EXPECT_EQ(g_BandGain[4][0], 150);
        EXPECT_EQ(g_BandGain[6][0], 150);
        // A channel outside 0..11 changes nothing.
        dlg.CopyToLinkedChannels(12);
        dlg.CopyToLinkedChannels(-1);
    });
}

TEST_F(ParameterDefaults, DelayFieldsFollowTheStripOrder)
{
    CZephal_ConsoleDlg dlg;
    EXPECT_EQ(dlg.DelayField(0), &dlg.m_editDelayFL);
    EXPECT_EQ(dlg.DelayField(4), &dlg.m_editDelayCenter);
    EXPECT_EQ(dlg.DelayField(5), &dlg.m_editDelaySubwoofer);
    EXPECT_EQ(dlg.DelayField(6), &dlg.m_editDelay[0]);
    EXPECT_EQ(dlg.DelayField(11), &dlg.m_editDelay[5]);
    EXPECT_EQ(dlg.DelayField(12), nullptr);
    EXPECT_EQ(dlg.DelayField(-1), nullptr);
}

}  // namespace
