// Every dialog that can write to the processor, against the simulator on the network link: opened from
// the main window, the processor's setting changed under it and read again by a reconnection (blocks,
// names, source), then only actions that change nothing (a click into every field and Tab through them,
// a click without a move on every thumb, every list opened and left on the item it shows, Enter, OK,
// Cancel, the close button). Afterwards the processor holds exactly what was read, nothing was written
// to it, and the model still packs into what it holds. One case per process: the link threads run until
// the process ends.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/zephal_consoledlg.h"
#include "dialogs/ch_input_vol.h"
#include "dialogs/delay_calculator.h"
#include "dialogs/dialog_logo.h"
#include "dialogs/file_menu.h"
#include "dialogs/filter_setup.h"
#include "dialogs/import_mode_dsp.h"
#include "dialogs/input_audio_source.h"
#include "dialogs/load_percent.h"
#include "dialogs/save_channel_name.h"
#include "dialogs/save_mode_to_dsp.h"
#include "dialogs/setup_dialog.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/output_block.h"
#include "model/routing_block.h"
#include "platform/test/test_hooks.h"
#include "sim/simulator.h"
#include "tests/dialogs/support/template_tables.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::sim::DeviceState;
using zephal::sim::Link;
using zephal::test::PumpFor;
using zephal::test::PumpUntil;
using zephal::test::SimulateClick;
using zephal::test::SimulateKey;

// ---- what changes under the dialog -----------------------------------------------------------------------

void Put16(zephal::sim::OutputBlock& block, int offset, int value)
{
    block[static_cast<size_t>(offset)] = static_cast<uint8_t>(value >> 8);
    block[static_cast<size_t>(offset) + 1] = static_cast<uint8_t>(value & 0xFF);
}

// Another setting in every value a dialog shows: every channel's crossover, every input level, the
// high-level mix switch and volume, the source, the channel and mode names. What the console keeps as its
// own (the curves shown, the bridges) stays as it is, so a read writes nothing back by itself.
void ChangeWhatTheDialogsShow(DeviceState& s)
{
    for (int c = 0; c < kChannelCount; ++c) {
        s.output[output_block::HighPassTypeOffset(c)] ^= 1;
        s.output[output_block::HighPassSlopeOffset(c)] = static_cast<uint8_t>(c % 8);
        Put16(s.output, output_block::HighPassFreqOffset(c), 41 + c);
        s.output[output_block::LowPassTypeOffset(c)] ^= 1;
        s.output[output_block::LowPassSlopeOffset(c)] = static_cast<uint8_t>((c + 3) % 8);
        Put16(s.output, output_block::LowPassFreqOffset(c), 9100 + 10 * c);
        for (int k = 0; k < kSourceCount; ++k) {
            uint8_t& level = s.routing[static_cast<size_t>(routing_block::InputLevelOffset(c, k))];
            level = static_cast<uint8_t>((level + 17 + c + k) % 60);
        }
        s.channelNames[static_cast<size_t>(c)] = zephal::sim::MakeName("Read CH" + std::to_string(c + 1));
    }
    uint8_t& mix = s.routing[routing_block::kMixOffset];
    const int volume = ((mix & routing_block::kMixVolumeBits) + 23) % 61;
    mix = static_cast<uint8_t>(((mix & routing_block::kMixOnBit) ^ routing_block::kMixOnBit) | volume);
    s.audioSource = s.audioSource == 2 ? 3 : 2;
    for (size_t m = 0; m < s.modeNames.size(); ++m)
        s.modeNames[m] = zephal::sim::MakeName("Read M" + std::to_string(m));
}

// The console holds what the processor reported: source and names (the blocks are InStep's).
bool ConsoleHoldsTheNames(const DeviceState& s)
{
    std::lock_guard lock(g_LinkLock);
    for (int c = 0; c < kChannelCount; ++c)
        if (std::memcmp(g_ChannelNames[c], s.channelNames[static_cast<size_t>(c)].data(), kNameBytes) != 0)
            return false;
    for (int m = 0; m < kModeCount; ++m)
        if (std::memcmp(g_ModeNames[m], s.modeNames[static_cast<size_t>(m)].data(), kNameBytes) != 0)
            return false;
    return g_AudioSource.load() == s.audioSource;
}

// ---- actions that change nothing ----------------------------------------------------------------------------

std::string ClassOf(HWND hwnd)
{
    char16_t name[64] = {};
    ::GetClassNameW(hwnd, name, 64);
    return CString(name).ToUtf8();
}

std::vector<HWND> Children(HWND dlg, const std::string& className)
{
    std::vector<HWND> found;
    for (HWND child = ::GetWindow(dlg, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == className && ::IsWindowVisible(child) && ::IsWindowEnabled(child))
            found.push_back(child);
    return found;
}

void ClickCentre(HWND control)
{
    RECT r{};
    ::GetClientRect(control, &r);
    SimulateClick(control, r.right / 2, r.bottom / 2);
}

bool Open(HWND dlg)
{
    return ::IsWindow(dlg) && !zephal::win::IsDialogEnded(dlg);
}

// A click into every field, each left with Tab.
void TabThroughEveryField(HWND dlg)
{
    for (HWND field : Children(dlg, "Edit")) {
        if (!Open(dlg))
            return;
        ClickCentre(field);
        SimulateKey(VK_TAB);
    }
    zephal::test::Settle();
}

// Every list opened and closed on the item it shows.
void OpenEveryListOnItsItem(HWND dlg)
{
    for (HWND list : Children(dlg, "ComboBox")) {
        const int shown = static_cast<int>(::SendMessageW(list, CB_GETCURSEL, 0, 0));
        if (shown < 0 || !Open(dlg))
            continue;
        ClickCentre(list);
        zephal::test::ClickDroppedItem(list, shown);
        EXPECT_EQ(::SendMessageW(list, CB_GETCURSEL, 0, 0), shown) << "a list left another item";
    }
}

// A click without a move on the thumb of every trackbar that takes one.
void ClickEveryThumb(HWND dlg)
{
    int clicked = 0;
    for (HWND bar : Children(dlg, "msctls_trackbar32")) {
        const HWND thumb = ::GetWindow(bar, GW_CHILD);
        if (thumb == nullptr || !::IsWindowVisible(thumb) || !Open(dlg))
            continue;
        ClickCentre(thumb);
        ++clicked;
    }
    zephal::test::Settle();
    EXPECT_GT(clicked, 0) << "no thumb was clicked";
}

void Everything(HWND dlg)
{
    TabThroughEveryField(dlg);
    OpenEveryListOnItsItem(dlg);
}

void Enter(HWND dlg)
{
    if (Open(dlg))
        SimulateKey(VK_RETURN);
}

// Enter in a field: the commit of a field the user did not type in, and for a dialog whose OK is the
// default button, OK.
void EnterInTheFirstField(HWND dlg)
{
    const std::vector<HWND> fields = Children(dlg, "Edit");
    if (!fields.empty() && Open(dlg))
        ClickCentre(fields.front());
    Enter(dlg);
}

void ClickButton(HWND dlg, int id)
{
    if (Open(dlg))
        ClickCentre(::GetDlgItem(dlg, id));
}

void Close(HWND dlg)
{
    const HWND close = ::GetDlgItem(dlg, IDCANCEL);
    if (close != nullptr && ::IsWindowVisible(close))
        ClickButton(dlg, IDCANCEL);
    else if (Open(dlg))
        SimulateKey(VK_ESCAPE);
}

// ---- the table -------------------------------------------------------------------------------------------------

struct Row {
    const char* name;
    // The dialog's template, by the model the console was laid out for.
    std::function<UINT()> templateId;
    std::function<void(CZephal_ConsoleDlg&)> launch;
    // The actions; the last one ends the dialog.
    std::function<void(HWND)> act;
    // Commands the ending itself sends (a store is what OK in the save dialog means).
    std::set<uint8_t> commandsOfTheEnding;
    // What the last action opens in turn and the test leaves without a choice: dialogs, file choosers.
    int dialogsOpened = 0;
    int fileChoosersOpened = 0;
};

const Row kRows[] = {
    {"Settings", [] { return static_cast<UINT>(IDD_DIALOG_SETUP); }, [](CZephal_ConsoleDlg& d) { d.OnSettings(); },
     [](HWND h) {
         Everything(h);
         EnterInTheFirstField(h);
         Close(h);
     },
     {}},
    {"AudioSourceOk", [] { return static_cast<UINT>(IDD_INPUT_AUDIO_SOURCE); },
     [](CZephal_ConsoleDlg& d) { d.OnAudioSourceDialog(); },
     [](HWND h) {
         Everything(h);
         ClickButton(h, IDOK);
     },
     {}},
    {"AudioSourceEnter", [] { return static_cast<UINT>(IDD_INPUT_AUDIO_SOURCE); },
     [](CZephal_ConsoleDlg& d) { d.OnAudioSourceDialog(); },
     [](HWND h) {
         Everything(h);
         Enter(h);
     },
     {}},
    {"AudioSourceCancel", [] { return static_cast<UINT>(IDD_INPUT_AUDIO_SOURCE); },
     [](CZephal_ConsoleDlg& d) { d.OnAudioSourceDialog(); },
     [](HWND h) {
         Everything(h);
         Close(h);
     },
     {}},
    {"FilterSetup", [] { return static_cast<UINT>(CDialogFilterSetup::IDD); },
     [](CZephal_ConsoleDlg& d) { d.OnFilterSetup(); },
     [](HWND h) {
         Everything(h);
         EnterInTheFirstField(h);
         Enter(h);
         Close(h);
     },
     {}},
    {"InputVolume", [] { return input_volume::TemplateForModel(g_ModelCode); },
     [](CZephal_ConsoleDlg& d) { d.OnInputVolume(); },
     [](HWND h) {
         Everything(h);
         ClickEveryThumb(h);
         EnterInTheFirstField(h);
         Close(h);
     },
     {}},
    {"DelayCalculator", [] { return static_cast<UINT>(CDialogDelayCale::IDD); },
     [](CZephal_ConsoleDlg& d) { d.OnDelayCalculator(); },
     [](HWND h) {
         Everything(h);
         EnterInTheFirstField(h);
         Close(h);
     },
     {}},
    {"ModeFileMenu", [] { return static_cast<UINT>(CDialogFile::IDD); }, [](CZephal_ConsoleDlg& d) { d.OnSceneFile(); },
     [](HWND h) {
         Enter(h);
         Close(h);
     },
     {}},
    // The menu's commands open what they do only after the menu closed: each of them is then left
    // without a choice (the mode dialogs closed, the file choosers cancelled).
    {"ModeFileMenuLoadFromDevice", [] { return static_cast<UINT>(CDialogFile::IDD); },
     [](CZephal_ConsoleDlg& d) { d.OnSceneFile(); },
     [](HWND h) { ClickButton(h, CDialogFile::kLoadFromDeviceButton); }, {}, 1, 0},
    {"ModeFileMenuSaveToDevice", [] { return static_cast<UINT>(CDialogFile::IDD); },
     [](CZephal_ConsoleDlg& d) { d.OnSceneFile(); },
     [](HWND h) { ClickButton(h, CDialogFile::kSaveToDeviceButton); }, {}, 1, 0},
    {"ModeFileMenuLoadFromPc", [] { return static_cast<UINT>(CDialogFile::IDD); },
     [](CZephal_ConsoleDlg& d) { d.OnSceneFile(); },
     [](HWND h) { ClickButton(h, CDialogFile::kLoadFromPcButton); }, {}, 0, 1},
    {"ModeFileMenuSaveToPc", [] { return static_cast<UINT>(CDialogFile::IDD); },
     [](CZephal_ConsoleDlg& d) { d.OnSceneFile(); },
     [](HWND h) { ClickButton(h, CDialogFile::kSaveToPcButton); }, {}, 0, 1},
    {"SaveModeOk", [] { return static_cast<UINT>(IDD_SAVE_MODE_TO_DSP); },
     [](CZephal_ConsoleDlg& d) { d.OnSaveModeToDevice(); },
     [](HWND h) {
         Everything(h);
         ClickButton(h, IDOK);
     },
     {CMD_STORE_MODE}},
    {"SaveModeEnter", [] { return static_cast<UINT>(IDD_SAVE_MODE_TO_DSP); },
     [](CZephal_ConsoleDlg& d) { d.OnSaveModeToDevice(); },
     [](HWND h) {
         Everything(h);
         EnterInTheFirstField(h);
     },
     {CMD_STORE_MODE}},
    {"SaveModeCancel", [] { return static_cast<UINT>(IDD_SAVE_MODE_TO_DSP); },
     [](CZephal_ConsoleDlg& d) { d.OnSaveModeToDevice(); },
     [](HWND h) {
         Everything(h);
         Close(h);
     },
     {}},
    {"LoadModeCancel", [] { return static_cast<UINT>(IDD_IMPORT_MODE_DSP); },
     [](CZephal_ConsoleDlg& d) { d.OnLoadDeviceMode(); },
     [](HWND h) {
         Everything(h);
         Close(h);
     },
     {}},
    {"RenameOk", [] { return static_cast<UINT>(CSaveChannelName::IDD); },
     [](CZephal_ConsoleDlg& d) { d.EditChannelName(0); },
     [](HWND h) {
         Everything(h);
         ClickButton(h, IDOK);
     },
     {}},
    {"RenameEnter", [] { return static_cast<UINT>(CSaveChannelName::IDD); },
     [](CZephal_ConsoleDlg& d) { d.EditChannelName(2); },
     [](HWND h) {
         Everything(h);
         ClickCentre(::GetDlgItem(h, CSaveChannelName::kNewNameEdit));
         Enter(h);
     },
     {}},
    {"RenameCancel", [] { return static_cast<UINT>(CSaveChannelName::IDD); },
     [](CZephal_ConsoleDlg& d) { d.EditChannelName(0); },
     [](HWND h) {
         Everything(h);
         Close(h);
     },
     {}},
};

// Dialogs no row opens, and why: nothing done in them can write to the processor.
struct WritesNothing {
    UINT templateId;
    const char* why;
};
const WritesNothing kWritesNothing[] = {
    {IDD_DIALOG_LOGO, "the processor-model picker lays the window out and sends nothing"},
    {CLoadPercent::IDD, "the progress of a read or a transfer takes no input"},
};

// The rows are taken against the dialog templates the program has: a dialog added later gets a row or a
// reason here, or this fails.
TEST(DialogPassiveActionsTable, EveryDialogTemplateHasARowOrWritesNothing)
{
    std::set<UINT> opened;
    for (const Row& row : kRows)
        opened.insert(row.templateId());
    // The input-volume row opens the template of the model the console is laid out for; the templates of
    // the other models are the same dialog on another grid.
    for (UINT id : input_volume::kTemplateByModel)
        if (opened.count(input_volume::TemplateForModel(g_ModelCode)) != 0)
            opened.insert(id);
    for (const WritesNothing& w : kWritesNothing)
        opened.insert(w.templateId);
    const std::vector<tabletest::TemplateEdits> templates = tabletest::DialogTemplateEdits();
    ASSERT_FALSE(templates.empty());
    for (const tabletest::TemplateEdits& t : templates)
        EXPECT_EQ(opened.count(t.id), 1u) << "no row opens dialog template " << t.id << " (" << t.file << ")";
}

// Commands that change what the processor holds or plays.
constexpr uint8_t kWrites[] = {CMD_STORE_MODE,     CMD_SET_AUDIO_SOURCE, CMD_WRITE_OUTPUT_BLOCK,
                               CMD_SET_MODE_NAME,  CMD_WRITE_ROUTING_BLOCK, CMD_FACTORY_RESET,
                               CMD_SET_CHANNEL_NAME, CMD_SET_NO_SIGNAL_MUTE, CMD_ENTER_UPGRADE};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

class DialogPassiveActions : public testing::TestWithParam<Row> {
protected:
    void SetUp() override
    {
        zephal::test::PrepareConsoleRun(20, IDOK);
        zephal::sim::SimOptions options;
        options.hidAttached = false;
        sim = zephal::test::StartSimulator(options, Link::Tcp);
        zephal::test::SetFileDialogResponder([this](bool, const std::u16string&, std::u16string*) {
            ++fileChoosers;
            return false;  // cancelled
        });
    }
    void TearDown() override { zephal::test::ResetScripts(); }

    zephal::sim::Simulator* sim = nullptr;
    int fileChoosers = 0;
};

TEST_P(DialogPassiveActions, WriteNothingOverWhatWasReadUnderTheDialog)
{
    const Row& row = GetParam();
    DeviceState read;
    uint64_t afterRead = 0;
    bool acted = false;
    bool ended = false;
    CZephal_ConsoleDlg* console = nullptr;
    int nestedClosed = 0;
    const auto underTheDialog = [&](HWND h, UINT templateId) {
        if (acted) {
            // A dialog the row's last action opened: closed without a choice.
            zephal::test::Settle();
            Close(h);
            if (Open(h))
                ::EndDialog(h, IDCANCEL);
            ++nestedClosed;
            return true;
        }
        if (templateId != row.templateId())
            return false;
        acted = true;
        zephal::test::Settle();
        CZephal_ConsoleDlg& main = *console;
        // The processor's setting changes and a reconnection reads it while the dialog is open.
        sim->updateState(ChangeWhatTheDialogsShow);
        read = sim->state();
        const uint64_t cut = sim->transcript().nextSeq();
        sim->disconnectTcpClient();
        EXPECT_TRUE(PumpUntil(
            [&] {
                return !zephal::test::CommandsSent(*sim, CMD_READ_DEVICE, cut).empty() &&
                       zephal::test::InStep(*sim, main) && ConsoleHoldsTheNames(read);
            },
            30000))
            << "the reconnection's read never completed";
        afterRead = sim->transcript().nextSeq();
        row.act(h);
        ended = !Open(h);
        if (Open(h))
            ::EndDialog(h, IDCANCEL);
        return true;
    };
    zephal::test::RunInStep(*sim, [&](CZephal_ConsoleDlg& dlg) {
        console = &dlg;
        row.launch(dlg);
        ASSERT_TRUE(acted) << "the dialog never opened";
        EXPECT_TRUE(ended) << "the last action did not end the dialog";
        EXPECT_EQ(nestedClosed, row.dialogsOpened);
        EXPECT_EQ(fileChoosers, row.fileChoosersOpened);
        // Time for the synchronisation to send anything the dialog left in the model.
        PumpFor(600);
        EXPECT_TRUE(PumpUntil([&] { return zephal::test::InStep(*sim, dlg); }, 10000));
        PumpFor(200);
    }, underTheDialog);

    const DeviceState now = sim->state();
    EXPECT_TRUE(now.output == read.output) << "the output block was written";
    EXPECT_TRUE(now.routing == read.routing) << "the routing block was written";
    for (int c = 0; c < kChannelCount; ++c)
        EXPECT_EQ(zephal::sim::NameText(now.channelNames[static_cast<size_t>(c)]),
                  zephal::sim::NameText(read.channelNames[static_cast<size_t>(c)]))
            << "CH" << c + 1 << "'s name";
    for (size_t m = 0; m < now.modeNames.size(); ++m)
        EXPECT_EQ(zephal::sim::NameText(now.modeNames[m]), zephal::sim::NameText(read.modeNames[m]))
            << "mode " << m << "'s name";
    EXPECT_EQ(now.audioSource, read.audioSource);
    for (uint8_t code : kWrites) {
        if (row.commandsOfTheEnding.count(code) != 0)
            continue;
        EXPECT_TRUE(zephal::test::CommandsSent(*sim, code, afterRead).empty())
            << "command 0x" << std::hex << int{code} << " was sent";
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogPassiveActions, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
