// The output block in the main window: the load's writes into the controls and the delay fields, its
// clamps as the window shows them, and a load-then-pack round trip through the fields.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/control_ids.h"
#include "model/messages.h"
#include "app/zephal_consoledlg.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "tests/app/support/model_window.h"
#include "tests/harness/main_window.h"
#include "tests/model/support/model_fixture.h"

namespace {

using zephal::test::SetFlatModel;
using zephal::test::Put16;

using zephal::test::DlgItemText;
using zephal::test::RunMainWindow;

class OutputBlock : public zephal::test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        SetFlatModel();
    }
};

// The sliders' ranges as the window's layout sets them, so positions are not cut at a default range.
// The load through the window's message, as the device link delivers it.
void LoadBlock(CZephal_ConsoleDlg& dlg)
{
    zephal::test::GiveSlidersTheirRanges(dlg);
    ::SendMessageW(dlg.GetSafeHwnd(), WM_OUTPUT_BLOCK_READ, 0, 0);
}

TEST_F(OutputBlock, LoadSetsLevelsPhasesMutesAndDelays)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        dlg.ResetAllToDefaults();
        dlg.PackOutputBlock();
        g_OutputBlock[4] = 0x40;  // CH3 level 600, inverted
        g_OutputBlock[14] = 0xD8;
        g_OutputBlock[0] = 0xF3;  // CH1 level 2047 (out of range), inverted, delay 0x3FF
        g_OutputBlock[1] = 0xFF;
        g_OutputBlock[12] = 0xFF;
        g_OutputBlock[1381] = 0x23;  // CH8 level 300, delay 960
        g_OutputBlock[1382] = 0xC0;
        g_OutputBlock[1383] = 0x2C;
        g_OutputBlock[2173] = 0x0F;  // CH12 delay 4095, no delay of this firmware
        g_OutputBlock[2174] = 0xFF;
        std::memcpy(g_OutputBlockShadow, g_OutputBlock, sizeof g_OutputBlock);
        g_PhaseBits = 0x800;  // CH12 inverted before, not in the block
        g_MuteBits = MuteBitOfChannel(11);
        g_ChannelGain[11] = 600;

        LoadBlock(dlg);

        EXPECT_EQ(g_ChannelGain[2], 600);
        EXPECT_EQ(DlgItemText(dlg, 1016), "OFF");
        EXPECT_EQ(DlgItemText(dlg, 1043), "静音");
        EXPECT_EQ(dlg.m_sliderGain[2].GetPos(), 600);
        EXPECT_EQ(DlgItemText(dlg, 1037), " 180°");

        // A level the console does not know is silenced, never taken as 0 dB.
        EXPECT_EQ(g_ChannelGain[0], 600);
        EXPECT_EQ(DlgItemText(dlg, 1014), "OFF");
        EXPECT_EQ(dlg.m_sliderGain[0].GetPos(), 600);
        EXPECT_EQ(DlgItemText(dlg, 1041), "静音");
        EXPECT_EQ(g_SavedGain[0], 600) << "an unmute would bring back a level the processor never had";
        EXPECT_EQ(DlgItemText(dlg, 1035), " 180°");
        EXPECT_EQ(dlg.m_editDelayFL.GetDelay(), 0) << "a delay beyond the firmware's limit is none";
        // Only the working copy gets OFF in place of the bad level and no delay in place of the bad one;
        // the phase bit stays.
        EXPECT_EQ(g_OutputBlock[0], 0x40);
        EXPECT_EQ(g_OutputBlock[12], 0xD8);
        EXPECT_EQ(g_OutputBlockShadow[0], 0xF3);
        EXPECT_EQ(g_OutputBlockShadow[12], 0xFF);

        EXPECT_EQ(g_ChannelGain[7], 300);
        EXPECT_EQ(DlgItemText(dlg, 1240), "-30.0dB");
        EXPECT_EQ(dlg.m_editDelay[1].GetDelay(), 960);
        EXPECT_EQ(dlg.m_editDelay[5].GetDelay(), 0);
        EXPECT_EQ(DlgItemText(dlg, 1481), "  0°");
        EXPECT_EQ(DlgItemText(dlg, 1485), "非静音");
        EXPECT_EQ(g_PhaseBits, 0x005);
        EXPECT_EQ(g_MuteBits, MuteBitOfChannel(0) | MuteBitOfChannel(2));

        // The next packing sends OFF and no delay for CH1, no delay for CH12, and keeps everything else
        // as loaded.
        dlg.PackOutputBlock();
        EXPECT_EQ(g_OutputBlock[0], 0x40);
        EXPECT_EQ(g_OutputBlock[1], 0x00);
        EXPECT_EQ(g_OutputBlock[2173], 0x00);
        EXPECT_EQ(g_OutputBlock[2174], 0x00);
        EXPECT_EQ(g_OutputBlock[12], 0xD8);
        EXPECT_EQ(g_OutputBlock[4], 0x40);
        EXPECT_EQ(g_OutputBlock[14], 0xD8);
        EXPECT_EQ(g_OutputBlock[1381], 0x23);
        EXPECT_EQ(g_OutputBlock[1382], 0xC0);
    });
}

TEST_F(OutputBlock, LoadClampsSystemVolumeAndFollowsItsMuteBit)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        dlg.ResetAllToDefaults();
        dlg.PackOutputBlock();

        g_OutputBlock[18] = 200;
        LoadBlock(dlg);
        EXPECT_EQ(g_SystemVolume, 60);
        EXPECT_EQ(g_OutputBlock[18], 60);
        EXPECT_EQ(DlgItemText(dlg, 1059), "OFF");
        EXPECT_EQ(dlg.m_sliderSystemVol.GetPos(), 60);
        EXPECT_EQ(DlgItemText(dlg, 1060), "静音");
        EXPECT_TRUE(g_MuteBits & kSystemMuteBit);

        g_OutputBlock[18] = 12;
        LoadBlock(dlg);
        EXPECT_EQ(g_SystemVolume, 12);
        EXPECT_EQ(DlgItemText(dlg, 1059), "-12dB");
        EXPECT_EQ(dlg.m_sliderSystemVol.GetPos(), 12);
        EXPECT_EQ(DlgItemText(dlg, 1060), "非静音");
        EXPECT_FALSE(g_MuteBits & kSystemMuteBit);

        // Without the bit set, an unmuted volume leaves the button's caption alone.
        dlg.SetDlgItemText(1060, u"marker");
        LoadBlock(dlg);
        EXPECT_EQ(DlgItemText(dlg, 1060), "marker");
    });
}

TEST_F(OutputBlock, LoadClampsBandsAndFiltersIntoTheModelsRanges)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        dlg.ResetAllToDefaults();
        dlg.PackOutputBlock();
        // CH2, record at 213.
        Put16(213, 5);                  // band 1 frequency below 20
        Put16(215, 30000);              // band 2 above 20000
        Put16(213 + 62, 400);           // band 1 gain above 300
        Put16(213 + 124, 5);            // band 1 Q 0.05
        Put16(213 + 126, 999);          // band 2 Q 9.99
        Put16(213 + 128, 5000);         // band 3 Q 50
        g_OutputBlock[213 + 186] = 7;   // high-pass type
        Put16(213 + 187, 3);            // high-pass frequency
        g_OutputBlock[213 + 189] = 12;  // high-pass slope
        g_OutputBlock[213 + 190] = 1;
        Put16(213 + 191, 65535);
        g_OutputBlock[213 + 193] = 9;

        LoadBlock(dlg);

        EXPECT_EQ(g_BandFreq[1][0], 20);
        EXPECT_EQ(g_BandFreq[1][1], 20000);
        EXPECT_EQ(g_BandGain[1][0], 300);
        EXPECT_DOUBLE_EQ(g_BandQ[1][0], 0.1);
        EXPECT_EQ(g_BandQIndex[1][0], 0);
        EXPECT_DOUBLE_EQ(g_BandQ[1][1], 9.99);
        EXPECT_EQ(g_BandQIndex[1][1], 111);
        EXPECT_DOUBLE_EQ(g_BandQ[1][2], 10.0);
        EXPECT_EQ(g_BandQIndex[1][2], 111);
        EXPECT_EQ(g_HighPassType[1], 1);
        EXPECT_EQ(g_HighPassFreq[1], 20);
        EXPECT_EQ(g_HighPassSlope[1], 8);
        EXPECT_EQ(g_LowPassType[1], 1);
        EXPECT_EQ(g_LowPassFreq[1], 20000);
        EXPECT_EQ(g_LowPassSlope[1], 8);
        // The clamps change the model only; the working copy keeps the bands and filters as read.
        EXPECT_EQ(g_OutputBlock[213], 0x00);
        EXPECT_EQ(g_OutputBlock[214], 0x05);
        EXPECT_EQ(g_OutputBlock[213 + 186], 7);
    });
}

TEST_F(OutputBlock, RearRecordsKeepTheirOwnFilterOrder)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        dlg.ResetAllToDefaults();
        dlg.PackOutputBlock();
        // CH7: type, slope, frequency; CH1: type, frequency, slope.
        g_OutputBlock[1373] = 1;
        g_OutputBlock[1374] = 2;
        Put16(1375, 150);
        g_OutputBlock[1377] = 0;
        g_OutputBlock[1378] = 6;
        Put16(1379, 9000);
        g_OutputBlock[205] = 1;
        Put16(206, 120);
        g_OutputBlock[208] = 4;
        Put16(210, 7000);
        g_OutputBlock[212] = 7;

        LoadBlock(dlg);

        EXPECT_EQ(g_HighPassType[6], 1);
        EXPECT_EQ(g_HighPassSlope[6], 2);
        EXPECT_EQ(g_HighPassFreq[6], 150);
        EXPECT_EQ(g_LowPassSlope[6], 6);
        EXPECT_EQ(g_LowPassFreq[6], 9000);
        EXPECT_EQ(g_HighPassType[0], 1);
        EXPECT_EQ(g_HighPassFreq[0], 120);
        EXPECT_EQ(g_HighPassSlope[0], 4);
        EXPECT_EQ(g_LowPassFreq[0], 7000);
        EXPECT_EQ(g_LowPassSlope[0], 7);
    });
}

TEST_F(OutputBlock, LoadShowsOnlyTheEditedChannelsBands)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        dlg.ResetAllToDefaults();
        dlg.PackOutputBlock();
        g_CurChannel = 3;
        // CH4 (record at 601) and CH12 (record at 2173) differ in band 1 and the filters.
        Put16(601, 33);
        Put16(601 + 62, 120);
        Put16(601 + 124, 158);
        Put16(601 + 187, 45);
        Put16(601 + 191, 12000);
        Put16(2177, 44);
        Put16(2177 + 62, 200);
        Put16(2177 + 124, 333);
        Put16(2173 + 192, 46);
        Put16(2173 + 196, 13000);
        g_NamesRequested = 0;
        dlg.SetTimer(TIMER_READ_WATCHDOG, 100, nullptr);

        LoadBlock(dlg);

        EXPECT_EQ(DlgItemText(dlg, kBandFreqEditIds[0]), "33");
        EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[0]), "3.0");
        EXPECT_EQ(dlg.m_sliderBand[0].GetPos(), 120);
        EXPECT_EQ(DlgItemText(dlg, kBandQEditIds[0]), "1.58");
        EXPECT_EQ(DlgItemText(dlg, 1051), "45");
        EXPECT_EQ(DlgItemText(dlg, 1052), "12000");
        // Every other band field shows CH4's flat band.
        EXPECT_EQ(DlgItemText(dlg, kBandFreqEditIds[30]), "20000");
        EXPECT_EQ(DlgItemText(dlg, kBandGainEditIds[30]), "0.0");
        EXPECT_EQ(DlgItemText(dlg, kBandQEditIds[30]), "4.32");
        EXPECT_EQ(g_BandQIndex[3][0], 54);  // 1.56 < 1.58 <= 1.62
        // CH12 changed in the model only.
        EXPECT_EQ(g_BandFreq[11][0], 44);
        EXPECT_EQ(g_BandGain[11][0], 200);
        EXPECT_DOUBLE_EQ(g_BandQ[11][0], 3.33);
        EXPECT_EQ(g_HighPassFreq[11], 46);
        EXPECT_EQ(g_LowPassFreq[11], 13000);

        // The read goes on with the routing block and, once per read, the channel names.
        EXPECT_EQ(g_NamesRequested, 1);
        EXPECT_FALSE(::KillTimer(dlg.GetSafeHwnd(), TIMER_READ_WATCHDOG)) << "watchdog still running";
    });
}

// Distinct in-range values in every field of every channel.
void FillEveryField(CZephal_ConsoleDlg& dlg)
{
    int delays[kChannelCount];
    zephal::test::FillEveryOutputValue(delays);
    for (int c = 0; c < kChannelCount; ++c)
        dlg.DelayField(c)->SetDelay(delays[c]);
}

TEST_F(OutputBlock, LoadThenPackGivesBackTheSameBytes)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        dlg.ResetAllToDefaults();
        for (int i = 0; i < OUTPUT_BLOCK_SIZE; ++i)
            g_OutputBlock[i] = static_cast<uint8_t>(i * 13 + 7);
        FillEveryField(dlg);
        dlg.PackOutputBlock();
        const std::vector<uint8_t> packed(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE);

        // Load into a model that holds other values, on another edited channel.
        dlg.ResetAllToDefaults();
        g_CurChannel = 9;
        std::memcpy(g_OutputBlock, packed.data(), packed.size());
        LoadBlock(dlg);
        dlg.PackOutputBlock();

        for (int i = 0; i < OUTPUT_BLOCK_SIZE; ++i)
            ASSERT_EQ(g_OutputBlock[i], packed[i]) << "byte " << i;
        EXPECT_EQ(g_PhaseBits, 0xA5A);
        EXPECT_EQ(DlgItemText(dlg, 1059), "-59dB");
    });
}

}  // namespace
