// The channel strips against the simulator, over TCP on loopback and over the virtual USB device: edits
// made with the mouse and the keys on the laid-out main window reach the processor's output block through
// the synchronisation tick, and a rename reaches it as its own command. The link threads run until the
// process ends: one case per process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "model/device_state.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "sim/device_state.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::sim::Link;
using zephal::test::PumpUntil;

constexpr UINT kRenameTemplate = 427;
constexpr int kRenameNewNameEdit = 1238;

constexpr uint8_t kWriteOutputBlock = 0x11;
constexpr uint8_t kSetChannelName = 0x19;

// The output block's fields as its layout gives them: CH1..CH6 in the header (level bits 10..7 with delay
// bits 11..8 at 2c, delay bits 7..0 at 2c + 1, level bits 6..0 under the phase bit at 12 + c), CH7..CH12
// at the start of their records from 1183 on, 198 bytes each; the system volume at 18.
int LevelOf(const std::vector<uint8_t>& block, int c)
{
    const int high = c < 6 ? 2 * c : 1183 + 198 * (c - 6);
    const int low = c < 6 ? 12 + c : high + 2;
    return (block[high] >> 4) << 7 | (block[low] & 0x7F);
}

int DelayOf(const std::vector<uint8_t>& block, int c)
{
    const int high = c < 6 ? 2 * c : 1183 + 198 * (c - 6);
    return (block[high] & 0x0F) << 8 | block[high + 1];
}

class StripsProcess : public testing::TestWithParam<Link> {
protected:
    void SetUp() override { zephal::test::PrepareConsoleRun(20, IDYES); }

    // The simulator, a processor of `modelCode` with firmware of `firmwareDate`, on the link under test.
    void StartProcessor(int modelCode, const std::string& firmwareDate = "211118")
    {
        link = GetParam();
        zephal::sim::SimOptions options;
        options.modelCode = modelCode;
        options.firmwareDate = firmwareDate;
        options.hidAttached = link == Link::Hid;
        sim = zephal::test::StartSimulator(options, link);
    }

    // Runs the main window as the program does (its start-up picker dismissed, so the window keeps the
    // ten-channel layout of the start model, the processor's own), and the body once the first read is
    // done and the processor's output block is in step. `onRename` answers the rename dialog.
    void Run(const std::function<void(CZephal_ConsoleDlg&)>& body)
    {
        zephal::test::RunInStep(
            *sim, body,
            [this](HWND box, UINT templateId) {
                if (templateId != kRenameTemplate || !onRename)
                    return false;
                onRename(box);
                return true;
            },
            false);
    }

    std::vector<uint8_t> Output() const
    {
        const auto block = sim->state().output;
        return {block.begin(), block.end()};
    }

    // Waits, pumping the window, until the processor's output block satisfies `holds`.
    bool ProcessorHolds(const std::function<bool(const std::vector<uint8_t>&)>& holds) const
    {
        return PumpUntil([&] { return holds(Output()); }, 5000);
    }

    std::vector<std::vector<uint8_t>> Commands(uint8_t code, uint64_t fromSeq) const
    {
        return zephal::test::CommandsSent(*sim, code, fromSeq);
    }

    Link link = Link::Tcp;
    zephal::sim::Simulator* sim = nullptr;
    std::function<void(HWND)> onRename;
};

HWND Item(CZephal_ConsoleDlg& dlg, int id)
{
    return ::GetDlgItem(dlg.GetSafeHwnd(), id);
}

// Two clicks in a row on one button land a third of its width apart, so they are not a double click.
void ClickControl(CZephal_ConsoleDlg& dlg, int id)
{
    zephal::test::ClickAlternating(Item(dlg, id), 3);
}

// Clicks a field (which selects its whole text), types `text` over it and presses Enter.
void TypeIntoField(CZephal_ConsoleDlg& dlg, int id, const std::u16string& text, bool enter)
{
    ClickControl(dlg, id);
    for (char16_t ch : text)
        zephal::test::SimulateChar(ch);
    if (enter)
        zephal::test::SimulateKey(VK_RETURN);
}

TEST_P(StripsProcess, MutingABridgeLoadedFromASettingsFileSilencesBothAndUnmutingRestoresThem)
{
    StartProcessor(4);
    Run([&](CZephal_ConsoleDlg& dlg) {
        // A settings file that bridges CH1+CH2 with CH1 at -10 dB and CH2 at -25 dB.
        zephal::test::ScopedTempDir dir("zephal-strips");
        const std::filesystem::path file = dir.path() / "bridged.txt";
        g_ChannelGain[0] = 100;
        g_ChannelGain[1] = 250;
        g_BridgeFlag12 = 1;
        dlg.ShowAllChannelStrips();
        zephal::test::AnswerFileDialogs(CString::FromUtf8(file.string()).GetString());
        dlg.OnSaveSettingsToPc();
        ASSERT_TRUE(std::filesystem::exists(file));
        g_BridgeFlag12 = 0;
        g_ChannelGain[0] = g_ChannelGain[1] = 0;
        dlg.ShowAllChannelStrips();
        dlg.OnLoadSettingsFromPc();
        ASSERT_EQ(g_BridgeFlag12, 1);
        ASSERT_TRUE(
            ProcessorHolds([](const auto& b) { return LevelOf(b, 0) == 100 && LevelOf(b, 1) == 250; }));

        const uint64_t from = sim->transcript().nextSeq();
        ClickControl(dlg, kMuteButtonIds[0]);
        ASSERT_TRUE(
            ProcessorHolds([](const auto& b) { return LevelOf(b, 0) == 600 && LevelOf(b, 1) == 600; }));
        bool chunkZero = false;
        for (const auto& write : Commands(kWriteOutputBlock, from)) {
            if ((write[1] << 8 | write[2]) != 0)
                continue;
            const std::vector<uint8_t> chunk(write.begin() + 4, write.end());
            ASSERT_EQ(write[3], 55);
            ASSERT_EQ(chunk.size(), 55u);
            chunkZero = LevelOf(chunk, 0) == 600 && LevelOf(chunk, 1) == 600;
        }
        EXPECT_TRUE(chunkZero) << "both OFF levels leave in the header's chunk at offset 0";

        ClickControl(dlg, kMuteButtonIds[0]);
        EXPECT_TRUE(
            ProcessorHolds([](const auto& b) { return LevelOf(b, 0) == 100 && LevelOf(b, 1) == 250; }));
    });
}

TEST_P(StripsProcess, SliderTypedLevelArrowKeyAndSystemMuteReachTheOutputBlock)
{
    StartProcessor(4);
    Run([&](CZephal_ConsoleDlg& dlg) {
        const std::vector<uint8_t> before = Output();
        ASSERT_NE(LevelOf(before, 2), 600);
        ASSERT_LT(LevelOf(before, 1), 600);
        ASSERT_NE(before[18], 60);

        // CH3's slider dragged past its bottom.
        CNewSliderCtrl& slider = dlg.m_sliderGain[2];
        CRect thumb;
        slider.GetThumbRect(&thumb);
        CRect bar;
        slider.GetClientRect(&bar);
        const HWND thumbWindow = slider.GetThumbWindow().GetSafeHwnd();
        if (thumbWindow != nullptr) {
            RECT t{};
            ::GetClientRect(thumbWindow, &t);
            zephal::test::SimulateMouseDown(thumbWindow, t.right / 2, t.bottom / 2);
        } else {
            zephal::test::SimulateMouseDown(slider.GetSafeHwnd(), thumb.CenterPoint().x,
                                            thumb.CenterPoint().y);
        }
        zephal::test::SimulateMouseMove(slider.GetSafeHwnd(), thumb.CenterPoint().x, bar.bottom / 2);
        zephal::test::SimulateMouseMove(slider.GetSafeHwnd(), thumb.CenterPoint().x, bar.bottom + 200);
        zephal::test::SimulateMouseUp(slider.GetSafeHwnd(), thumb.CenterPoint().x, bar.bottom + 200);
        EXPECT_EQ(zephal::test::DlgItemText(dlg, kGainEditIds[2]), "OFF");

        TypeIntoField(dlg, kGainEditIds[6], u"-12.5", true);

        ClickControl(dlg, kGainEditIds[1]);
        zephal::test::SimulateKey(VK_DOWN);

        ClickControl(dlg, IDC_SYSTEM_MUTE);

        const int ch2 = LevelOf(before, 1) + 1;
        EXPECT_TRUE(ProcessorHolds([&](const auto& b) {
            return LevelOf(b, 2) == 600 && LevelOf(b, 6) == 125 && LevelOf(b, 1) == ch2 && b[18] == 60;
        })) << "CH3 "
            << LevelOf(Output(), 2) << ", CH7 " << LevelOf(Output(), 6) << ", CH2 " << LevelOf(Output(), 1)
            << ", system " << int(Output()[18]);
        // Bytes the edits do not touch stay as the processor had them: CH3's delay, for one.
        EXPECT_EQ(DelayOf(Output(), 2), DelayOf(before, 2));
    });
}

// The wheel turned over a slider (over its thumb or its track, with the focus elsewhere) moves it a line
// per notch, toward the minimum for a turn away from the user, and its owner handles it as a key step:
// the field shows the new value and the processor gets it. A level slider, the system volume slider and a
// band slider of the equaliser.
TEST_P(StripsProcess, WheelOverALevelTheSystemVolumeAndABandSliderReachesTheProcessor)
{
    StartProcessor(4);
    Run([&](CZephal_ConsoleDlg& dlg) {
        const std::vector<uint8_t> before = Output();
        const int level = LevelOf(before, 1);
        const int volume = before[output_block::kSystemVolumeOffset];
        ASSERT_GT(level, 0);
        ASSERT_LT(level + 2, 600);
        ASSERT_GT(volume, 0);
        const int channel = g_CurChannel;
        ASSERT_GE(channel, 0);
        const int gainAt = output_block::BandGainOffset(channel, 4);
        const int gain = before[gainAt] << 8 | before[gainAt + 1];
        ASSERT_GT(gain, 0);
        ASSERT_EQ(gain, g_BandGain[channel][4]);

        auto wheel = [](CNewSliderCtrl& slider, int delta, bool overThumb) {
            CRect thumb;
            slider.GetThumbRect(&thumb);
            CRect bar;
            slider.GetClientRect(&bar);
            const int y = overThumb ? thumb.CenterPoint().y : (thumb.top > bar.Height() / 2 ? 2 : bar.bottom - 3);
            zephal::test::SimulateWheel(slider.GetSafeHwnd(), bar.Width() / 2, y, delta);
        };
        ::SetFocus(Item(dlg, IDC_SYSTEM_MUTE));
        wheel(dlg.m_sliderGain[1], -WHEEL_DELTA, true);  // toward the user: one line quieter
        wheel(dlg.m_sliderGain[1], -WHEEL_DELTA, false);
        EXPECT_EQ(dlg.m_sliderGain[1].GetPos(), level + 2);
        EXPECT_EQ(g_ChannelGain[1], level + 2);
        wheel(dlg.m_sliderSystemVol, WHEEL_DELTA, true);  // away from the user: toward the minimum
        EXPECT_EQ(dlg.m_sliderSystemVol.GetPos(), volume - 1);
        for (int i = 0; i < 4; ++i)  // a fine wheel's quarter notches
            wheel(dlg.m_sliderBand[4], -WHEEL_DELTA / 4, true);
        EXPECT_EQ(g_BandGain[channel][4], gain + 1);

        EXPECT_TRUE(ProcessorHolds([&](const auto& b) {
            return LevelOf(b, 1) == level + 2 && b[output_block::kSystemVolumeOffset] == volume - 1 &&
                   (b[gainAt] << 8 | b[gainAt + 1]) == gain + 1;
        })) << "CH2 " << LevelOf(Output(), 1) << ", system " << int(Output()[output_block::kSystemVolumeOffset])
            << ", band gain " << (Output()[gainAt] << 8 | Output()[gainAt + 1]);
    });
}

TEST_P(StripsProcess, AMillisecondTypedIntoABridgedChannelReachesBothAs48Samples)
{
    StartProcessor(4);
    Run([&](CZephal_ConsoleDlg& dlg) {
        // The hidden selector of the CH3+CH4 bridge.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BRIDGE34_SELECT, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(Item(dlg, IDC_BRIDGE34_SELECT)));
        ASSERT_EQ(g_BridgeFlag34, 1);
        TypeIntoField(dlg, kDelayEditIds[2], u"1", false);
        ClickControl(dlg, kDelayEditIds[5]);  // leaving the field commits it
        EXPECT_TRUE(ProcessorHolds([](const auto& b) { return DelayOf(b, 2) == 48 && DelayOf(b, 3) == 48; }))
            << DelayOf(Output(), 2) << " and " << DelayOf(Output(), 3);
        EXPECT_EQ(zephal::test::DlgItemText(dlg, kDelayEditIds[3]), "1.000");
    });
}

TEST_P(StripsProcess, OlderFirmwareClampsATypedDelayTo599Samples)
{
    StartProcessor(4, "211117");
    Run([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_EQ(g_FirmwareNumber.load(), 211117);
        TypeIntoField(dlg, kDelayEditIds[8], u"100", false);
        ClickControl(dlg, kDelayEditIds[9]);
        EXPECT_EQ(zephal::test::DlgItemText(dlg, kDelayEditIds[8]), "12.479");
        EXPECT_TRUE(ProcessorHolds([](const auto& b) { return DelayOf(b, 8) == 599; }))
            << DelayOf(Output(), 8);
    });
}

TEST_P(StripsProcess, ADoubleClickRenamesCh9AtTheProcessor)
{
    StartProcessor(4);
    onRename = [](HWND box) {
        ::SetDlgItemTextW(box, kRenameNewNameEdit, u"Sub L");
        zephal::test::ClickDialogItem(box, IDOK);
    };
    Run([&](CZephal_ConsoleDlg& dlg) {
        const uint64_t from = sim->transcript().nextSeq();
        RECT r{};
        ::GetClientRect(Item(dlg, kChannelButtonIds[8]), &r);
        zephal::test::SimulateDoubleClick(Item(dlg, kChannelButtonIds[8]), r.right / 2, r.bottom / 2);
        EXPECT_EQ(g_CurChannel, 8);
        std::vector<uint8_t> expected = {kSetChannelName, 8, 'S', 'u', 'b', ' ', 'L'};
        expected.resize(22, 0);
        ASSERT_TRUE(PumpUntil([&] { return !Commands(kSetChannelName, from).empty(); }, 5000));
        EXPECT_EQ(Commands(kSetChannelName, from).front(), expected);
        EXPECT_TRUE(
            PumpUntil([&] { return zephal::sim::NameText(sim->state().channelNames[8]) == "Sub L"; }, 5000));
    });
}

INSTANTIATE_TEST_SUITE_P(BothLinks, StripsProcess, testing::Values(Link::Tcp, Link::Hid),
                         zephal::test::LinkName);

}  // namespace
