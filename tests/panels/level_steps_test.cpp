// Every way the main window steps a value with the keys, the wheel or a slider, taken at the end of its
// range (or, for a slider, clicked without a move): the step changes nothing, so nothing is stored and
// nothing is copied to the channels coupled with it, even where those hold other values.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/bare_window_test.h"
#include "tests/harness/main_window.h"
#include "tests/harness/model_start_values.h"
#include "tests/harness/ui_helpers.h"
#include "tests/model/support/model_fixture.h"

namespace {

using zephal::test::Bits;
using zephal::test::RunMainWindow;

class StepsAtTheEnd : public zephal::test::BareMainWindowTest {};

HWND Item(CZephal_ConsoleDlg& dlg, int id)
{
    return ::GetDlgItem(dlg.GetSafeHwnd(), id);
}

RECT ClientOf(HWND hwnd)
{
    RECT r{};
    ::GetClientRect(hwnd, &r);
    return r;
}

void WheelOver(HWND hwnd, int delta)
{
    const RECT r = ClientOf(hwnd);
    zephal::test::SimulateWheel(hwnd, r.right / 2, r.bottom / 2, delta);
}

void KeyIn(HWND hwnd, UINT vk)
{
    ::SetFocus(hwnd);
    ASSERT_EQ(::GetFocus(), hwnd);
    zephal::test::SimulateKey(vk);
}

// A press and release on the slider's thumb with no move in between: the trackbar reports the end of a
// track at the position it had.
void ClickThumb(CNewSliderCtrl& slider)
{
    HWND thumb = slider.GetThumbWindow().GetSafeHwnd();
    ASSERT_NE(thumb, nullptr);
    const RECT r = ClientOf(thumb);
    zephal::test::SimulateClick(thumb, r.right / 2, r.bottom / 2);
}

// Everything a step could write: both blocks as they would go to the processor (levels, delays, the
// equaliser, the crossovers, the couplings) and what the buttons put back later.
struct ModelWrites {
    std::vector<uint8_t> output;
    std::vector<uint8_t> routing;
    std::array<int, kChannelCount> savedGain{};
    int savedSystemVolume = 0;
    int muteBits = 0;
    bool operator==(const ModelWrites&) const = default;
};

ModelWrites Capture(CZephal_ConsoleDlg& dlg)
{
    dlg.PackOutputBlock();
    dlg.PackRoutingBlock();
    ModelWrites w;
    w.output.assign(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE);
    w.routing.assign(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE);
    std::memcpy(w.savedGain.data(), g_SavedGain, sizeof g_SavedGain);
    w.savedSystemVolume = g_SavedSystemVolume;
    w.muteBits = g_MuteBits;
    return w;
}

// The first byte of `block` that differs, for the message.
int FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return static_cast<int>(i);
    return -1;
}

// CH1 and CH2 bridged, CH1 at `level` and CH2 elsewhere; CH1..CH4 in the group mode with CH3 at `level`
// and CH4 elsewhere; CH5 and CH6 bridged the same way as CH1 and CH2. Every control shows the model.
void LevelsAtEnd(CZephal_ConsoleDlg& dlg, int level)
{
    g_BridgeFlag12 = 1;
    g_ChannelGain[0] = level;
    g_ChannelGain[1] = 250;
    g_GroupMode = 1;
    g_ChannelGain[2] = level;
    g_ChannelGain[3] = 120;
    g_ChannelGain[4] = level;
    g_ChannelGain[5] = 330;
    g_BridgeFlag56 = 1;
    dlg.ShowAllChannelStrips();
}

constexpr int kBand = 3;

// CH1 edited and linked with CH2, whose band and crossover values differ from CH1's; CH1's stand at the
// top of their ranges (or at the bottom).
void EqualiserAtEnd(CZephal_ConsoleDlg& dlg, bool top)
{
    zephal::test::FillDistinctEqualiser();
    g_CurChannel = 0;
    g_LinkMask[0] = Bits({0, 1});
    g_BandGain[0][kBand] = top ? kMinBandGainCode : kMaxBandGainCode;
    g_BandFreq[0][kBand] = top ? kMaxFreq : kMinFreq;
    g_BandQIndex[0][kBand] = top ? kQTableSize - 1 : 0;
    g_BandQ[0][kBand] = kQTable[g_BandQIndex[0][kBand]];
    g_HighPassFreq[0] = top ? kMaxFreq : kMinFreq;
    g_LowPassFreq[0] = top ? kMaxFreq : kMinFreq;
    dlg.RefreshBandTexts();
    dlg.m_sliderBand[kBand].SetPos(g_BandGain[0][kBand]);
}

void DelaysAtEnd(CZephal_ConsoleDlg& dlg, bool top)
{
    g_BridgeFlag34 = 1;
    dlg.DelayField(2)->SetDelay(top ? MaxDelaySamples() : 0);
    dlg.DelayField(3)->SetDelay(77);
}

struct Step {
    const char* name;
    std::function<void(CZephal_ConsoleDlg&)> arrange;
    std::function<void(CZephal_ConsoleDlg&)> act;
};

TEST_F(StepsAtTheEnd, AStepThatChangesNothingStoresAndCopiesNothing)
{
    const int up = 120;  // a notch away from the user: toward the slider's minimum, the field's raise
    const std::vector<Step> steps = {
        // Level sliders: 0 at the top, OFF at the bottom.
        {"level slider at 0 dB, wheel up (bridged)", [](auto& d) { LevelsAtEnd(d, 0); },
         [&](auto& d) { WheelOver(Item(d, kGainSliderIds[0]), up); }},
        {"level slider at OFF, wheel down (bridged)", [](auto& d) { LevelsAtEnd(d, kMutedLevel); },
         [&](auto& d) { WheelOver(Item(d, kGainSliderIds[0]), -up); }},
        {"level slider at OFF, Down key (group mode)", [](auto& d) { LevelsAtEnd(d, kMutedLevel); },
         [&](auto& d) { KeyIn(Item(d, kGainSliderIds[2]), VK_DOWN); }},
        {"level slider at OFF, End key (group mode)", [](auto& d) { LevelsAtEnd(d, kMutedLevel); },
         [&](auto& d) { KeyIn(Item(d, kGainSliderIds[2]), VK_END); }},
        {"level slider at 0 dB, Page Up key (bridged)", [](auto& d) { LevelsAtEnd(d, 0); },
         [&](auto& d) { KeyIn(Item(d, kGainSliderIds[4]), VK_PRIOR); }},
        {"level slider, a click on the thumb (bridged)", [](auto& d) { LevelsAtEnd(d, 140); },
         [](auto& d) { ClickThumb(d.m_sliderGain[0]); }},
        {"level slider, a click on the thumb (group mode)", [](auto& d) { LevelsAtEnd(d, 140); },
         [](auto& d) { ClickThumb(d.m_sliderGain[2]); }},
        // Level fields.
        {"level field at 0 dB, Up key (bridged)", [](auto& d) { LevelsAtEnd(d, 0); },
         [](auto& d) { KeyIn(Item(d, kGainEditIds[0]), VK_UP); }},
        {"level field at OFF, wheel down (group mode)", [](auto& d) { LevelsAtEnd(d, kMutedLevel); },
         [&](auto& d) {
             ::SetFocus(Item(d, kGainEditIds[2]));
             WheelOver(Item(d, kGainEditIds[2]), -up);
         }},
        // System volume.
        {"system volume slider at 0 dB, wheel up",
         [](auto& d) {
             g_SystemVolume = 0;
             g_SavedSystemVolume = 40;
             d.ShowAllChannelStrips(true);
         },
         [&](auto& d) { WheelOver(Item(d, IDC_SYSTEM_VOLUME_SLIDER), up); }},
        {"system volume slider at OFF, a click on the thumb",
         [](auto& d) {
             g_SystemVolume = kMutedVolume;
             g_SavedSystemVolume = 40;
             d.ShowAllChannelStrips(true);
         },
         [](auto& d) { ClickThumb(d.m_sliderSystemVol); }},
        {"system volume field at OFF, Down key",
         [](auto& d) {
             g_SystemVolume = kMutedVolume;
             g_SavedSystemVolume = 40;
             d.ShowAllChannelStrips(true);
         },
         [](auto& d) { KeyIn(Item(d, IDC_SYSTEM_VOLUME_EDIT), VK_DOWN); }},
        // The equaliser of a linked channel.
        {"band slider at +15 dB, wheel up (link group)", [](auto& d) { EqualiserAtEnd(d, true); },
         [&](auto& d) { WheelOver(Item(d, kBandSliderIds[kBand]), up); }},
        {"band slider at -15 dB, Down key (link group)", [](auto& d) { EqualiserAtEnd(d, false); },
         [](auto& d) { KeyIn(Item(d, kBandSliderIds[kBand]), VK_DOWN); }},
        {"band slider, a click on the thumb (link group)", [](auto& d) { EqualiserAtEnd(d, true); },
         [](auto& d) { ClickThumb(d.m_sliderBand[kBand]); }},
        {"band gain field at +15 dB, Up key", [](auto& d) { EqualiserAtEnd(d, true); },
         [](auto& d) { KeyIn(Item(d, kBandGainEditIds[kBand]), VK_UP); }},
        {"band frequency field at its top, Up key", [](auto& d) { EqualiserAtEnd(d, true); },
         [](auto& d) { KeyIn(Item(d, kBandFreqEditIds[kBand]), VK_UP); }},
        {"band Q field at its first step, Down key", [](auto& d) { EqualiserAtEnd(d, false); },
         [](auto& d) { KeyIn(Item(d, kBandQEditIds[kBand]), VK_DOWN); }},
        {"high-pass field at its top, Up key", [](auto& d) { EqualiserAtEnd(d, true); },
         [](auto& d) { KeyIn(Item(d, IDC_LOW_CUT_FREQ), VK_UP); }},
        {"low-pass field at its bottom, wheel down", [](auto& d) { EqualiserAtEnd(d, false); },
         [&](auto& d) {
             ::SetFocus(Item(d, IDC_HIGH_CUT_FREQ));
             WheelOver(Item(d, IDC_HIGH_CUT_FREQ), -up);
         }},
        // Delays of a bridged pair that differ.
        {"delay field at its top, Up key (bridged)", [](auto& d) { DelaysAtEnd(d, true); },
         [](auto& d) { KeyIn(Item(d, kDelayEditIds[2]), VK_UP); }},
        {"delay field at 0, wheel down (bridged)", [](auto& d) { DelaysAtEnd(d, false); },
         [&](auto& d) {
             ::SetFocus(Item(d, kDelayEditIds[2]));
             WheelOver(Item(d, kDelayEditIds[2]), -up);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        zephal::test::ResetModelToStartValues();
        RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
            step.arrange(dlg);
            zephal::test::Settle();
            const ModelWrites before = Capture(dlg);
            step.act(dlg);
            const ModelWrites after = Capture(dlg);
            EXPECT_EQ(FirstDifference(before.output, after.output), -1) << "output block byte";
            EXPECT_EQ(FirstDifference(before.routing, after.routing), -1) << "routing block byte";
            EXPECT_EQ(before.savedGain, after.savedGain);
            EXPECT_EQ(before.savedSystemVolume, after.savedSystemVolume);
            EXPECT_EQ(before.muteBits, after.muteBits);
        });
    }
}

TEST_F(StepsAtTheEnd, AWheelTurnOnALevelSliderAtTheTopLeavesTheBridgedPartnerAndARealStepStillReachesIt)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_BridgeFlag56 = 1;
        g_ChannelGain[4] = 0;
        g_ChannelGain[5] = 330;
        dlg.ShowAllChannelStrips();
        HWND slider = Item(dlg, kGainSliderIds[4]);

        WheelOver(slider, 120);
        EXPECT_EQ(g_ChannelGain[4], 0);
        EXPECT_EQ(g_ChannelGain[5], 330) << "the partner took a level nobody set";
        EXPECT_EQ(::GetFocus(), Item(dlg, kGainEditIds[4])) << "the field takes the focus all the same";

        WheelOver(slider, -120);
        EXPECT_EQ(g_ChannelGain[4], 1);
        EXPECT_EQ(g_ChannelGain[5], 1);
    });
}

}  // namespace
