// The mode-file menu and the delay calculator from the laid-out main window against the simulator over
// the virtual USB device, driven by clicks and keys: storing the setting as sound mode 3 "Road" (with a
// silenced speaker confirmed first), recalling mode 3, saving the settings to a file and loading them back,
// and the calculator's delays reaching the processor's output block. The link threads run until the
// process ends: one case per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/delay_calculator.h"
#include "dialogs/file_menu.h"
#include "dialogs/import_mode_dsp.h"
#include "dialogs/mode_slot_dialog.h"
#include "dialogs/save_mode_to_dsp.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "model/routing_block.h"
#include "platform/test/test_hooks.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/ui_helpers.h"

namespace {

namespace fs = std::filesystem;
namespace hooks = zephal::test;
using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::TranscriptEntry;
using Bytes = std::vector<uint8_t>;
using output_block::DelayLowOffset;
using output_block::LevelDelayOffset;

const std::u16string kSavedBox = u"Save the data successfully!";
const std::u16string kFrontRightSilenced = u"The front right speaker is set to silence. Is it saved?";

Bytes Padded(const std::string& text)
{
    Bytes out(text.begin(), text.end());
    out.resize(kNameBytes, 0);
    return out;
}

// A click `dx` pixels right of the centre of control `id` of `parent` (two clicks on one spot in quick
// succession would make a double click).
void ClickControl(HWND parent, int id, int dx = 0)
{
    HWND control = ::GetDlgItem(parent, id);
    ASSERT_NE(control, nullptr) << "no control " << id;
    ASSERT_TRUE(::IsWindowVisible(control)) << "control " << id << " is hidden";
    RECT r{};
    ::GetClientRect(control, &r);
    hooks::SimulateClick(control, (r.right - r.left) / 2 + dx, (r.bottom - r.top) / 2);
}

std::string ControlText(HWND parent, int id)
{
    CString text;
    CWnd::FromHandle(::GetDlgItem(parent, id))->GetWindowText(text);
    return text.ToUtf8();
}

void TypeOver(HWND parent, int id, const std::u16string& text)
{
    ClickControl(parent, id);
    hooks::Settle();
    ASSERT_EQ(::GetFocus(), ::GetDlgItem(parent, id));
    hooks::SimulateKey('A', hooks::kCtrl);
    for (char16_t ch : text)
        hooks::SimulateChar(ch);
}

// Opens a mode dialog's slot list with a click and clicks item `index` in the list that drops below.
void ChooseSlotWithMouse(HWND dlg, int index)
{
    HWND list = ::GetDlgItem(dlg, IDC_MODE_SLOT_LIST);
    ClickControl(dlg, IDC_MODE_SLOT_LIST);
    ASSERT_TRUE(::SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) << "the click did not open the list";
    hooks::ClickDroppedItem(list, index);
    ASSERT_EQ(::SendMessageW(list, CB_GETCURSEL, 0, 0), index);
}

// The dialogs that open after the menu, answered by `answer` (true when it took charge); the templates
// that opened are noted, and whether the menu had ended each time one opened.
class Script {
public:
    explicit Script(std::function<bool(HWND, UINT)> answer) : m_answer(std::move(answer))
    {
        hooks::SetModalResponder([this](HWND dlg, UINT templateId) {
            if (hooks::ClosesByItself(templateId))
                return true;
            opened.push_back(templateId);
            if (templateId == CDialogFile::IDD)
                menu = dlg;
            else if (menu != nullptr)
                menuEndedFirst =
                    menuEndedFirst && zephal::win::IsDialogEnded(menu) && !::IsWindowVisible(menu);
            return m_answer(dlg, templateId);
        });
    }
    ~Script()
    {
        hooks::SetModalResponder([](HWND, UINT templateId) { return hooks::ClosesByItself(templateId); });
    }
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    std::vector<UINT> opened;
    HWND menu = nullptr;
    bool menuEndedFirst = true;

private:
    std::function<bool(HWND, UINT)> m_answer;
};

class ModeFileProcess : public testing::Test {
protected:
    void SetUp() override
    {
        hooks::ResetModelToStartValues();
        SetThreadUILanguage(1033);
        g_LanguageId = 1033;
        hooks::UseSimulatedUsb(50);
        hooks::AnswerMessageBoxes(u"", IDOK);
        zephal::sim::SimOptions options;
        options.modelCode = 2;
        options.hidAttached = true;
        sim = hooks::StartSimulator(options, zephal::sim::Link::Hid);
        sim->updateState([](zephal::sim::DeviceState& s) {
            s.modeNames[3] = zephal::sim::MakeName("Rock");
            for (int c = 0; c < kChannelCount; ++c)
                s.channelNames[c] = zephal::sim::MakeName("Spk" + std::to_string(c + 1));
        });
    }
    void TearDown() override { hooks::ResetScripts(); }

    // Runs the main window laid out for the processor's model, picked by hand at start-up: a picker left
    // open until the processor answers would run the first read's progress window inside the start-up,
    // before the test's script is in place.
    void Run(const std::function<void(CZephal_ConsoleDlg&)>& body)
    {
        hooks::SetStartPicker(2);
        hooks::RunMainWindow(
            [&](CZephal_ConsoleDlg& dlg) {
                // As in the program, the window is the application's: the dialogs report to it.
                CWnd* const saved = AfxGetApp()->m_pMainWnd;
                AfxGetApp()->m_pMainWnd = &dlg;
                Connect(dlg);
                if (!HasFatalFailure())
                    body(dlg);
                AfxGetApp()->m_pMainWnd = saved;
            },
            true);
    }

    // Waits until the connection has been read in full, so the synchronisation tick runs.
    void Connect(CZephal_ConsoleDlg& dlg)
    {
        hooks::SetModalResponder([](HWND, UINT templateId) { return hooks::ClosesByItself(templateId); });
        ASSERT_TRUE(hooks::PumpUntil([] { return g_HidConnected.load() == 1; }, 8000));
        ASSERT_TRUE(hooks::PumpUntil([] { return g_ModelCode.load() == 2; }, 5000));
        ASSERT_TRUE(hooks::PumpUntil([&] { return !Commands(CMD_GET_ROUTING_BLOCK).empty(); }, 8000));
        ASSERT_TRUE(hooks::PumpUntil([&] { return InStep(dlg); }, 8000)) << "the blocks never settled";
        ASSERT_TRUE(::IsWindowVisible(::GetDlgItem(dlg.GetSafeHwnd(), kChannelButtonIds[11])))
            << "the window is not laid out for twelve channels";
    }

    // What the console would send equals what the processor holds, in both blocks.
    bool InStep(CZephal_ConsoleDlg& dlg) const
    {
        if (g_TransferProgress.load() != 1000)
            return false;
        const auto state = sim->state();
        std::lock_guard lock(g_LinkLock);
        const Bytes output(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE);
        const Bytes routing(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE);
        dlg.PackOutputBlock();
        dlg.PackRoutingBlock();
        const bool same = std::memcmp(g_OutputBlock, state.output.data(), OUTPUT_BLOCK_SIZE) == 0 &&
                          std::memcmp(g_RoutingBlock, state.routing.data(), ROUTING_BLOCK_SIZE) == 0;
        std::memcpy(g_OutputBlock, output.data(), OUTPUT_BLOCK_SIZE);
        std::memcpy(g_RoutingBlock, routing.data(), ROUTING_BLOCK_SIZE);
        return same;
    }

    std::vector<Bytes> Commands(uint8_t code, uint64_t fromSeq = 0) const
    {
        return hooks::CommandsSent(*sim, code, fromSeq);
    }

    // The codes of the console's frames since `fromSeq`, in order.
    std::vector<uint8_t> Codes(uint64_t fromSeq) const
    {
        std::vector<uint8_t> out;
        for (const TranscriptEntry& e : sim->transcript().since(fromSeq))
            if (e.direction == Direction::ToDevice && e.kind == EntryKind::Frame)
                out.push_back(e.code());
        return out;
    }

    static bool BoxShown(const std::u16string& text)
    {
        for (const hooks::BoxRecord& b : hooks::MessageBoxLog())
            if (b.text == text)
                return true;
        return false;
    }

    // The delay the processor's live output block holds for channel c.
    int ProcessorDelay(int c) const
    {
        const auto out = sim->state().output;
        return ((out[LevelDelayOffset(c)] & 0x0F) << 8) | out[DelayLowOffset(c)];
    }

    zephal::sim::Simulator* sim = nullptr;
};

TEST_F(ModeFileProcess, StoreSoundModeThreeAsRoadThroughTheMenu)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        const HWND main = dlg.GetSafeHwnd();
        // CH2 silenced with its mute button: the store asks about it first.
        ClickControl(main, kMuteButtonIds[1]);
        hooks::Settle();
        ASSERT_EQ(g_ChannelGain[1], kMutedLevel);
        hooks::AnswerMessageBoxes(u"front right", IDYES);
        hooks::ClearMessageBoxLog();
        const uint64_t from = sim->transcript().nextSeq();
        Script script([&](HWND h, UINT templateId) {
            if (templateId == CDialogFile::IDD) {
                EXPECT_TRUE(hooks::MessageBoxLog().empty()) << "something was asked before the menu";
                ClickControl(h, CDialogFile::kSaveToDeviceButton);
                return true;
            }
            if (templateId != IDD_SAVE_MODE_TO_DSP)
                return false;
            EXPECT_TRUE(BoxShown(kFrontRightSilenced)) << "the silenced speaker was not confirmed first";
            ChooseSlotWithMouse(h, 3);
            EXPECT_EQ(ControlText(h, IDC_MODE_NAME), "Rock");
            TypeOver(h, IDC_MODE_NAME, u"Road");
            ClickControl(h, IDOK);
            return true;
        });
        ClickControl(main, IDC_MODE_FILE);
        hooks::Settle();
        EXPECT_EQ(script.opened, (std::vector<UINT>{CDialogFile::IDD, IDD_SAVE_MODE_TO_DSP}));
        EXPECT_TRUE(script.menuEndedFirst);
        EXPECT_EQ(g_CurrentMode.load(), 3);

        ASSERT_TRUE(hooks::PumpUntil([&] { return !Commands(CMD_STORE_MODE, from).empty(); }, 5000));
        ASSERT_TRUE(hooks::PumpUntil([] { return BoxShown(kSavedBox); }, 5000)) << "no confirmation";
        const std::vector<Bytes> names = Commands(CMD_SET_MODE_NAME, from);
        ASSERT_EQ(names.size(), 1u);
        Bytes expectedName{CMD_SET_MODE_NAME, 3};
        const Bytes road = Padded("Road");
        expectedName.insert(expectedName.end(), road.begin(), road.end());
        EXPECT_EQ(names[0], expectedName);
        EXPECT_EQ(Commands(CMD_STORE_MODE, from), (std::vector<Bytes>{{CMD_STORE_MODE, 3}}));
        // The muted level's chunk goes out before the store, so mode 3 holds it.
        const std::vector<uint8_t> codes = Codes(from);
        const auto store = std::find(codes.begin(), codes.end(), CMD_STORE_MODE);
        const auto chunk = std::find(codes.begin(), codes.end(), CMD_WRITE_OUTPUT_BLOCK);
        ASSERT_NE(chunk, codes.end()) << "the silenced level never went out";
        EXPECT_LT(chunk - codes.begin(), store - codes.begin());
        const auto state = sim->state();
        EXPECT_EQ(state.savedMode, 3);
        EXPECT_EQ(Bytes(state.modeNames[3].begin(), state.modeNames[3].end()), road);
        EXPECT_EQ(state.storedOutput[3], state.output);
        EXPECT_EQ(state.storedRouting[3], state.routing);
    });
}

TEST_F(ModeFileProcess, RecallSoundModeThreeThroughTheMenu)
{
    sim->updateState([](zephal::sim::DeviceState& s) {
        s.storedOutput[3] = s.output;
        s.storedRouting[3] = s.routing;
        // Mode 3 delays CH3 by 123 samples.
        s.storedOutput[3][LevelDelayOffset(2)] &= 0xF0;
        s.storedOutput[3][DelayLowOffset(2)] = 123;
    });
    Run([&](CZephal_ConsoleDlg& dlg) {
        const HWND main = dlg.GetSafeHwnd();
        ASSERT_NE(dlg.DelayField(2)->GetDelay(), 123);
        const uint64_t from = sim->transcript().nextSeq();
        Script script([&](HWND h, UINT templateId) {
            if (templateId == CDialogFile::IDD) {
                ClickControl(h, CDialogFile::kLoadFromDeviceButton);
                return true;
            }
            if (templateId != IDD_IMPORT_MODE_DSP)
                return false;
            ChooseSlotWithMouse(h, 3);
            ClickControl(h, IDOK);
            return true;
        });
        ClickControl(main, IDC_MODE_FILE);
        hooks::Settle();
        EXPECT_EQ(script.opened, (std::vector<UINT>{CDialogFile::IDD, IDD_IMPORT_MODE_DSP}));
        EXPECT_TRUE(script.menuEndedFirst);
        // A device information the processor sent before it switched may still name mode 0 once; the
        // processor's own reports name mode 3 from the recall on.
        EXPECT_TRUE(hooks::PumpUntil([] { return g_CurrentMode.load() == 3; }, 5000)) << g_CurrentMode.load();
        ASSERT_TRUE(hooks::PumpUntil([&] { return !Commands(CMD_READ_DEVICE, from).empty(); }, 5000));
        EXPECT_EQ(Commands(CMD_READ_DEVICE, from)[0], (Bytes{CMD_READ_DEVICE, READ_TAG, 3}));
        ASSERT_TRUE(hooks::PumpUntil([&] { return dlg.DelayField(2)->GetDelay() == 123; }, 8000))
            << "mode 3's delay never reached the window";
        EXPECT_EQ(ProcessorDelay(2), 123);
    });
}

TEST_F(ModeFileProcess, SaveTheSettingsToAFileAndLoadThemBack)
{
    zephal::test::ScopedTempDir folder("zephal-mode-file");
    const fs::path file = folder.path() / "road settings.txt";
    Run([&](CZephal_ConsoleDlg& dlg) {
        const HWND main = dlg.GetSafeHwnd();
        // The names come after the output block: the file is to hold the processor's.
        ASSERT_TRUE(hooks::PumpUntil(
            [] {
                std::lock_guard lock(g_LinkLock);
                return Bytes(g_ChannelNames[11], g_ChannelNames[11] + kNameBytes) == Padded("Spk12");
            },
            5000));
        // The setting saved: CH3 silenced, CH4 delayed.
        ClickControl(main, kMuteButtonIds[2]);
        dlg.DelayField(3)->SetDelay(77);
        hooks::Settle();
        const int savedGain2 = g_ChannelGain[2];
        const int savedGain4 = g_ChannelGain[4];
        ASSERT_EQ(savedGain2, kMutedLevel);

        std::vector<bool> fileDialogs;  // true: an open dialog
        hooks::SetFileDialogResponder([&](bool open, const std::u16string&, std::u16string* path) {
            fileDialogs.push_back(open);
            *path = CString(file.string().c_str()).GetString();
            return true;
        });
        const auto useMenu = [&](int button, int dx) {
            Script script([&](HWND h, UINT templateId) {
                if (templateId != CDialogFile::IDD)
                    return false;
                ClickControl(h, button);
                return true;
            });
            ClickControl(main, IDC_MODE_FILE, dx);
            hooks::Settle();
            EXPECT_EQ(script.opened, std::vector<UINT>{CDialogFile::IDD});
        };
        useMenu(CDialogFile::kSaveToPcButton, 0);
        ASSERT_EQ(fileDialogs, std::vector<bool>{false});
        ASSERT_TRUE(fs::exists(file)) << "no file in the chosen folder";
        EXPECT_GT(fs::file_size(file), 0u);

        // The setting changes: CH3 back on, CH5 silenced, CH4's delay cleared, CH1 named anew.
        {
            std::lock_guard lock(g_LinkLock);
            std::memcpy(g_ChannelNames[0], Padded("Other").data(), kNameBytes);
        }
        ClickControl(main, kMuteButtonIds[2], 3);
        ClickControl(main, kMuteButtonIds[4]);
        dlg.DelayField(3)->SetDelay(0);
        hooks::Settle();
        ASSERT_NE(g_ChannelGain[2], savedGain2);
        ASSERT_EQ(g_ChannelGain[4], kMutedLevel);

        const uint64_t from = sim->transcript().nextSeq();
        useMenu(CDialogFile::kLoadFromPcButton, 7);
        EXPECT_EQ(fileDialogs, (std::vector<bool>{false, true}));
        EXPECT_EQ(g_ChannelGain[2], savedGain2);
        EXPECT_EQ(g_ChannelGain[4], savedGain4);
        EXPECT_EQ(dlg.DelayField(3)->GetDelay(), 77);
        // Every channel's name goes to the processor with the load.
        ASSERT_TRUE(
            hooks::PumpUntil([&] { return Commands(CMD_SET_CHANNEL_NAME, from).size() >= 12; }, 5000));
        const std::vector<Bytes> names = Commands(CMD_SET_CHANNEL_NAME, from);
        ASSERT_EQ(names.size(), 12u);
        for (int c = 0; c < 12; ++c) {
            Bytes expected{CMD_SET_CHANNEL_NAME, static_cast<uint8_t>(c)};
            const Bytes name = Padded("Spk" + std::to_string(c + 1));
            expected.insert(expected.end(), name.begin(), name.end());
            EXPECT_EQ(names[c], expected) << "CH" << c + 1;
        }
        // And the next ticks bring the processor to the loaded setting.
        EXPECT_TRUE(hooks::PumpUntil([&] { return ProcessorDelay(3) == 77 && InStep(dlg); }, 8000));
    });
}

// A processor whose blocks hold values outside their domains (a routing bit above the twentieth source, a
// link bit above CH12, an input level and a mix volume beyond OFF, a delay beyond the firmware's limit):
// the read takes each into its domain (a mask with an unknown bit routes and groups nothing, never "all")
// and the synchronisation writes that back, and the file saved from
// it loads back to the same setting without "File error".
TEST_F(ModeFileProcess, ValuesOutsideTheirDomainsAreReadAsTheConsoleSavesAndLoadsThem)
{
    using namespace routing_block;
    sim->updateState([](zephal::sim::DeviceState& s) {
        s.routing[MixMaskOffset(0)] = 0x10;  // CH1: Hi.1, Hi.2 and bit 20
        s.routing[MixMaskOffset(0) + 1] = 0x00;
        s.routing[MixMaskOffset(0) + 2] = 0x03;
        s.routing[LinkMaskOffset(0)] = 0x10;  // CH1 owning CH1, CH2 and bit 12
        s.routing[LinkMaskOffset(0) + 1] = 0x03;
        s.routing[InputLevelOffset(0, 0)] = 100;
        s.routing[kMixOffset] = 127;
        s.output[LevelDelayOffset(0)] =
            static_cast<uint8_t>((s.output[LevelDelayOffset(0)] & 0xF0) | (1000 >> 8));
        s.output[DelayLowOffset(0)] = 1000 & 0xFF;
    });
    zephal::test::ScopedTempDir folder("zephal-domains");
    const fs::path file = folder.path() / "read.txt";
    // Run waits until the processor holds what the console packs: the read's replacements went back.
    Run([&](CZephal_ConsoleDlg& dlg) {
        const auto routing = sim->state().routing;
        EXPECT_EQ(routing[MixMaskOffset(0)] << 16 | routing[MixMaskOffset(0) + 1] << 8 |
                      routing[MixMaskOffset(0) + 2],
                  0);
        EXPECT_EQ(routing[LinkMaskOffset(0)] << 8 | routing[LinkMaskOffset(0) + 1], 0);
        EXPECT_EQ(routing[InputLevelOffset(0, 0)], kMutedVolume);
        EXPECT_EQ(routing[kMixOffset] & kMixVolumeBits, kMutedVolume);
        EXPECT_EQ(ProcessorDelay(0), 0);
        EXPECT_EQ(g_MixMask[0], 0);
        EXPECT_EQ(g_LinkMask[0], 0);

        hooks::SetFileDialogResponder([&](bool, const std::u16string&, std::u16string* path) {
            *path = CString(file.string().c_str()).GetString();
            return true;
        });
        hooks::ClearMessageBoxLog();
        dlg.SendMessage(WM_COMMAND, 32802, 0);  // the menu's "save to PC"
        EXPECT_TRUE(BoxShown(u"Save the data successfully!"));
        g_MixMask[0] = 0x10;
        g_LinkMask[0] = 0x5;
        g_InputVolume[0][0] = 0;
        g_HighLevelMixVolume = 10;
        dlg.DelayField(0)->SetDelay(9);
        hooks::ClearMessageBoxLog();
        dlg.SendMessage(WM_COMMAND, 32805, 0);  // "load from PC"
        EXPECT_FALSE(BoxShown(u"File error"));
        EXPECT_EQ(g_MixMask[0], 0);
        EXPECT_EQ(g_LinkMask[0], 0);
        EXPECT_EQ(g_InputVolume[0][0], kMutedVolume);
        EXPECT_EQ(g_HighLevelMixVolume, kMutedVolume);
        EXPECT_EQ(dlg.DelayField(0)->GetDelay(), 0);
        EXPECT_TRUE(hooks::PumpUntil([&] { return InStep(dlg); }, 8000));
    });
}

TEST_F(ModeFileProcess, DelayCalculatorResultsReachTheProcessorsOutputBlock)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        const HWND main = dlg.GetSafeHwnd();
        Script script([&](HWND h, UINT templateId) {
            if (templateId != CDialogDelayCale::IDD)
                return false;
            // CH1 is 100 cm away, every other speaker at the listener: 100 cm are 142 samples (141 show
            // 99.892 cm, 142 show 100.572).
            TypeOver(h, CDialogDelayCale::kDistanceFieldIds[0], u"100");
            ClickControl(h, CDialogDelayCale::kCalculateButton);
            hooks::Settle();
            ClickControl(h, IDCANCEL);
            return true;
        });
        ClickControl(main, IDC_DELAY_CALC);
        hooks::Settle();
        EXPECT_EQ(script.opened, std::vector<UINT>{CDialogDelayCale::IDD});
        EXPECT_EQ(dlg.m_channelDistance[0], 142);
        EXPECT_EQ(dlg.DelayField(0)->GetDelay(), 0);
        for (int c = 1; c < 12; ++c)
            EXPECT_EQ(dlg.DelayField(c)->GetDelay(), 142) << "CH" << c + 1;
        ASSERT_TRUE(
            hooks::PumpUntil([&] { return ProcessorDelay(11) == 142 && ProcessorDelay(1) == 142; }, 5000))
            << "the delays never reached the processor";
        EXPECT_EQ(ProcessorDelay(0), 0);
        for (int c = 1; c < 12; ++c)
            EXPECT_EQ(ProcessorDelay(c), 142) << "CH" << c + 1;
    });
}

}  // namespace
