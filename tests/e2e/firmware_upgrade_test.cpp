// The firmware upgrade from the main window against the simulator: an image file chosen through the
// import, the processor sent into its upgrade mode, and the transfer on each of the three ways the
// processor can report that mode (USB reply 254, the USB upgrade product id, network reply 254), the
// simulator confirming the bytes and the sum it received. Also the processor asking for an image by
// itself, a network loss during a transfer, and the files the import refuses, each leaving no image
// chosen. The link threads run until the process ends: one case per process.
#include "app/firmware_upgrade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/control_ids.h"
#include "app/layout_model.h"
#include "app/ui_state.h"
#include "app/user_requests.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/dialog_logo.h"
#include "dialogs/load_percent.h"
#include "dialogs/save_channel_name.h"
#include "dialogs/save_mode_to_dsp.h"
#include "dialogs/setup_dialog.h"
#include "layer.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "link/waits.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/request_grants.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/ui_helpers.h"
#include "tests/panels/support/settings_file_load.h"

namespace {

namespace fs = std::filesystem;
namespace hooks = zephal::test;
using zephal::sim::Link;
using zephal::sim::UsbUpgradeEntry;
using Bytes = std::vector<uint8_t>;

constexpr int kTemplateProgress = CLoadPercent::IDD;
constexpr int kTemplateModelPicker = IDD_DIALOG_LOGO;

using zephal::test::FirmwareImage;
using zephal::test::LinkUp;

bool ImageChosen()
{
    std::lock_guard lock(g_LinkLock);
    return g_FirmwareImage != nullptr || g_FirmwareSize != 0 || !g_FirmwarePath.IsEmpty();
}

// A transfer's progress window that nothing closes would hold the test in its loop for good: it is
// ended after this long, and the test fails.
constexpr UINT kProgressWindowLimitMs = 15000;
HWND g_OpenProgressWindow = nullptr;
bool g_ProgressWindowForced = false;

void CALLBACK ForceEndProgressWindow(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (g_OpenProgressWindow != nullptr && ::IsWindowVisible(g_OpenProgressWindow)) {
        g_ProgressWindowForced = true;
        ::EndDialog(g_OpenProgressWindow, IDCANCEL);
    }
}

// Where control `id` of the main window stands, in its client area.
CRect ControlArea(CZephal_ConsoleDlg& dlg, int id)
{
    CRect area;
    dlg.GetDlgItem(id)->GetWindowRect(&area);
    dlg.ScreenToClient(&area);
    return area;
}

std::string Utf8(const std::u16string& text)
{
    return CString(text).ToUtf8();
}

class FirmwareUpgrade : public testing::Test {
protected:
    void SetUp() override
    {
        hooks::ResetModelToStartValues();
        hooks::UseSimulatedUsb(50);
        SetThreadUILanguage(1033);
        EndFirmwareTransfer(TransferEnd::LinkLost);
        EndFirmwareTransfer(TransferEnd::Abandoned);
        TakeTransferStallReport();
        g_UpgradeMode = 0;
        g_AnyModelUpgrade = 0;
        g_ProgressWindowForced = false;
        hooks::AnswerMessageBoxes(u"", IDOK);
        ASSERT_FALSE(m_dir.path().empty());
    }
    void TearDown() override
    {
        EXPECT_FALSE(g_ProgressWindowForced) << "a transfer's progress window was never closed";
        hooks::ResetScripts();
    }

    // The simulator outlives the test: the link threads keep talking to it until the process ends.
    void Start(zephal::sim::SimOptions options, Link link)
    {
        options.hidAttached = options.hidAttached && link == Link::Hid;
        sim = hooks::StartSimulator(options, link);
    }

    // The links as the application starts them (unless the window's initialisation already did).
    static void StartLinks(CZephal_ConsoleDlg& dlg)
    {
        if (g_LinkWindow.load() == dlg.GetSafeHwnd())
            return;
        dlg.StartNetLink();
        dlg.StartHidLink();
    }

    fs::path WriteImage(const std::string& name, const Bytes& bytes)
    {
        return hooks::WriteBytes(m_dir.path() / name, bytes);
    }

    // The import through its menu command, the file dialog answered with `path` (empty: cancelled).
    static void Import(CZephal_ConsoleDlg& dlg, const fs::path& path)
    {
        hooks::AnswerFileDialogs(CString::FromUtf8(path.string()).str());
        ::SendMessageW(dlg.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(ID_IMPORT_FIRMWARE, 0), 0);
    }

    // Progress windows run until the counter closes them (those of a transfer are counted); the model
    // picker a lost USB link opens is confirmed at once.
    void ScriptNestedDialogs()
    {
        hooks::SetModalResponder([this](HWND h, UINT templateId) {
            if (templateId == kTemplateProgress) {
                if (g_UpgradeMode.load() == 1) {
                    ++transferProgressWindows;
                    g_OpenProgressWindow = h;
                    ::SetTimer(nullptr, 0, progressWindowLimitMs, ForceEndProgressWindow);
                    if (onTransferWindow)
                        onTransferWindow();
                }
                return true;
            }
            if (templateId == kTemplateModelPicker) {
                ::EndDialog(h, IDOK);
                return true;
            }
            return false;
        });
    }

    void ExpectTransferred(const Bytes& image, Link link, int blocks) const
    {
        const auto result = sim->firmware();
        EXPECT_EQ(result.link, link);
        EXPECT_TRUE(result.started);
        EXPECT_TRUE(result.trailerReceived);
        EXPECT_TRUE(result.sumOk) << "the simulator found the sum wrong";
        EXPECT_EQ(result.image, Bytes(image.begin(), image.end() - 1));
        EXPECT_EQ(result.trailer, image.back());
        EXPECT_EQ(result.blocks, blocks);
        EXPECT_EQ(g_UpgradeMode.load(), 0);
        EXPECT_EQ(g_TransferProgress.load(), 1000u);
        EXPECT_FALSE(ImageChosen()) << "a finished transfer leaves no image chosen";
    }

    // The simulator has sent the last packet of the routing block: the read of both blocks is through
    // on its side.
    bool LastRoutingPacketSent() const
    {
        for (const auto& entry : sim->transcript().entries()) {
            const auto payload = entry.payload();
            if (entry.direction == zephal::sim::Direction::FromDevice && payload.size() > 1 &&
                payload[0] == 14 && payload[1] == 7)
                return true;
        }
        return false;
    }

    static std::vector<std::string> BoxTexts() { return hooks::MessageBoxTexts(); }

    zephal::sim::Simulator* sim = nullptr;
    hooks::ScopedTempDir m_dir{"zephal-firmware"};
    int transferProgressWindows = 0;
    UINT progressWindowLimitMs = kProgressWindowLimitMs;
    std::function<void()> onTransferWindow;  // runs when a transfer's progress window opens
};

// Waits (on a thread of the test) until the fourth firmware block has gone to the device, then pulls the
// device and leaves it out for 300 ms; false when the block never came.
bool PullDeviceAfterFourthBlock(zephal::sim::Simulator& simulator)
{
    const bool fourthBlock = simulator.transcript().waitFor(
        [](const zephal::sim::TranscriptEntry& e) {
            const auto payload = e.payload();
            return e.direction == zephal::sim::Direction::ToDevice && payload.size() > 2 &&
                   payload[0] == CMD_FIRMWARE_BLOCK && payload[2] == 3;
        },
        std::chrono::seconds(20));
    if (!fourthBlock)
        return false;
    simulator.hid().detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
}

TEST(FirmwareImageRules, NamesBelongToTheirModelUnlessTheProcessorAskedForAnImage)
{
    struct Case {
        const char16_t* name;
        int model;
        bool anyModel;
        bool fits;
    };
    const Case cases[] = {
        {u"system_TarskB.img", 1, false, true},     {u"system_TarskK.img", 1, false, true},
        {u"system_TarskG.img", 1, false, false},    {u"System_TarskK.img", 1, false, false},
        {u"system_TarskK.IMG", 1, false, false},    {u"system_TarskG.img", 2, false, true},
        {u"system_TarskD.img", 3, false, true},     {u"system_TarskF.img", 4, false, true},
        {u"system_TarskC.img", 5, false, true},     {u"system_TarskA.img", 6, false, true},
        {u"system_TarskE.img", 7, false, true},     {u"system_TarskH.img", 8, false, true},
        {u"system_TarskJ.img", 9, false, true},     {u"system_TarskJ.img", 4, false, false},
        {u"system_TarskG.img", 1, true, true},      {u"system_TarskZ.img", 1, true, false},
        {u"system_TarskF.img.img", 4, true, false}, {u"", 4, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirmwareNameFits(c.name, c.model, c.anyModel), c.fits)
            << Utf8(c.name) << " model " << c.model << (c.anyModel ? " (any model)" : "");
}

TEST(FirmwareImageRules, TheLastByteIsTheSumOfTheOthersAndTheSizeFitsSixtyFiveThousandUsbBlocks)
{
    const Bytes largest = FirmwareImage(kMaxFirmwareImageSize);
    Bytes offByOne = FirmwareImage(300);
    offByOne.back() = static_cast<uint8_t>(offByOne.back() - 1);
    struct Case {
        const char* what;
        Bytes bytes;
        uint64_t size;
        FirmwareImageCheck check;
    };
    const Case cases[] = {
        {"one zero byte: the sum of nothing", {0}, 1, FirmwareImageCheck::Accepted},
        {"one byte that is not zero", {5}, 1, FirmwareImageCheck::BadSum},
        {"empty", {}, 0, FirmwareImageCheck::BadSum},
        {"sum wraps modulo 256", {0xF0, 0x20, 0x10}, 3, FirmwareImageCheck::Accepted},
        {"last byte one less than the sum", offByOne, offByOne.size(), FirmwareImageCheck::BadSum},
        {"65535 USB blocks and the trailer", largest, largest.size(), FirmwareImageCheck::Accepted},
        {"one byte more", largest, largest.size() + 1, FirmwareImageCheck::TooLarge},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckFirmwareImage(c.bytes.data(), c.size), c.check) << c.what;
}

struct PathCase {
    const char* name;
    Link link;
    UsbUpgradeEntry usbEntry;
    size_t imageSize;
    int blocks;
    bool progressWindow;  // the window's upgrade start ran (the USB reply 254 starts it in the link)
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirmwareUpgradePath : public FirmwareUpgrade, public testing::WithParamInterface<PathCase> {};

TEST_P(FirmwareUpgradePath, ImportedImageReachesTheProcessorWhole)
{
    const PathCase& p = GetParam();
    zephal::sim::SimOptions options;
    options.usbUpgradeEntry = p.usbEntry;
    options.reenumerateAfterUpgrade = false;
    Start(options, p.link);
    const Bytes image = FirmwareImage(p.imageSize);
    const fs::path path = WriteImage("system_TarskF.img", image);
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            ScriptNestedDialogs();
            StartLinks(dlg);
            ASSERT_TRUE(hooks::PumpUntil([&] { return LinkUp(dlg, p.link); }, 8000)) << "link down";
            // The connection's own read (both blocks) is through before the import, so the
            // synchronisation runs when the import comes.
            ASSERT_TRUE(hooks::PumpUntil([&] { return LastRoutingPacketSent(); }, 8000));
            hooks::PumpFor(300);

            // An edit and a store still due when the image is accepted go first, while the processor
            // still keeps settings, and the request for the upgrade mode follows them. The store used to
            // be dropped with "Disconnect", a word that does not fit.
            g_ChannelGain[0] = g_ChannelGain[0] == 300 ? 301 : 300;
            dlg.RequestStoreMode(zephal::test::GrantFor(UserRequest::StoreMode), 4);
            const uint64_t importSeq = sim->transcript().nextSeq();
            Import(dlg, path);
            EXPECT_EQ(g_StoreModeRequest.load(), 0);
            ASSERT_TRUE(hooks::PumpUntil([&] { return sim->firmware().done; }, 20000));
            hooks::PumpUntil([&] { return g_TransferProgress.load() >= 1000 && !ImageChosen(); }, 2000);
            hooks::PumpFor(400);  // a few synchronisation ticks, were it still running
            ExpectTransferred(image, p.link, p.blocks);
            EXPECT_EQ(transferProgressWindows, p.progressWindow ? 1 : 0);
            EXPECT_FALSE(dlg.TransferRunning());
            const std::vector<std::string> boxes = BoxTexts();
            EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Disconnect"), 0) << "the store was dropped";
            bool upgradeAsked = false;
            int stores = 0;
            for (const auto& entry : sim->transcript().since(importSeq)) {
                if (entry.direction != zephal::sim::Direction::ToDevice)
                    continue;
                upgradeAsked |= entry.code() == CMD_ENTER_UPGRADE;
                stores += entry.code() == CMD_STORE_MODE;
                if (upgradeAsked)
                    EXPECT_TRUE(entry.code() != 0x0D && entry.code() != 0x11 && entry.code() != 0x16)
                        << "sent after the request for the upgrade mode: " << zephal::sim::ToString(entry);
            }
            EXPECT_TRUE(upgradeAsked);
            EXPECT_EQ(stores, 1);
            EXPECT_EQ(sim->state().storedOutput[4], sim->state().output) << "the edit was not stored";
        },
        true);
    EXPECT_TRUE(sim->protocolErrors().empty()) << sim->protocolErrors().front();
}

INSTANTIATE_TEST_SUITE_P(
    , FirmwareUpgradePath,
    testing::Values(PathCase{"UsbReply254", Link::Hid, UsbUpgradeEntry::Reply254, 2 + 56 * 5, 6, false},
                    PathCase{"UsbUpgradeProductId", Link::Hid, UsbUpgradeEntry::Reenumerate, 2 + 56 * 5, 6,
                             true},
                    PathCase{"TcpReply254", Link::Tcp, UsbUpgradeEntry::Reply254, 1025, 2, true}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// The window manager asks the main window to close while the transfer's progress window stands in front
// of it (Alt+Tab to the main window, Alt+F4), at once and then every 30 ms until the transfer ends: the
// main window, disabled under the progress window, refuses, and the transfer goes to its end. Before,
// the main window closed under the progress window and freed the image: the transfer stopped part way
// and the processor waited for ever.
HWND g_MainToClose = nullptr;
int g_CloseAsksMidTransfer = 0;

void CALLBACK AskMainWindowToClose(HWND, UINT, UINT_PTR id, DWORD)
{
    if (g_TransferProgress.load() >= 1000 || !::IsWindow(g_MainToClose)) {
        ::KillTimer(nullptr, id);
        return;
    }
    ++g_CloseAsksMidTransfer;
    hooks::SimulateWindowManagerClose(g_MainToClose);
}

TEST_F(FirmwareUpgrade, MainWindowAskedToCloseDuringATransferStaysAndTheTransferEnds)
{
    zephal::sim::SimOptions options;
    options.usbUpgradeEntry = UsbUpgradeEntry::Reenumerate;
    options.reenumerateAfterUpgrade = false;
    Start(options, Link::Hid);
    constexpr int kBlocks = 160;
    const Bytes image = FirmwareImage(2 + 56 * (kBlocks - 1));
    const fs::path path = WriteImage("system_TarskF.img", image);
    g_CloseAsksMidTransfer = 0;
    bool mainStood = false;
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            ScriptNestedDialogs();
            g_MainToClose = dlg.GetSafeHwnd();
            onTransferWindow = [] {
                AskMainWindowToClose(nullptr, 0, 0, 0);
                ::SetTimer(nullptr, 0, 30, AskMainWindowToClose);
            };
            StartLinks(dlg);
            ASSERT_TRUE(hooks::PumpUntil([&] { return LinkUp(dlg, Link::Hid); }, 8000)) << "link down";
            ASSERT_TRUE(hooks::PumpUntil([&] { return LastRoutingPacketSent(); }, 8000));
            hooks::PumpFor(300);
            Import(dlg, path);
            EXPECT_TRUE(hooks::PumpUntil([&] { return sim->firmware().done; }, 30000))
                << "the transfer stopped at block " << sim->firmware().blocks << " of " << kBlocks;
            hooks::PumpUntil([&] { return g_TransferProgress.load() >= 1000 && !ImageChosen(); }, 2000);
            mainStood = ::IsWindow(g_MainToClose) && ::IsWindowVisible(g_MainToClose) &&
                        !zephal::win::IsDialogEnded(g_MainToClose);
            ExpectTransferred(image, Link::Hid, kBlocks);
            EXPECT_EQ(transferProgressWindows, 1);
        },
        true);
    g_MainToClose = nullptr;
    EXPECT_GE(g_CloseAsksMidTransfer, 2) << "the close was not asked while the transfer ran";
    EXPECT_TRUE(mainStood) << "the main window closed under the transfer's progress window";
    EXPECT_TRUE(sim->protocolErrors().empty()) << sim->protocolErrors().front();
}

// A processor that comes up waiting for an image gets one of any model's names, after string 156.
TEST_F(FirmwareUpgrade, ProcessorAskingForAnImageTakesAnyModelsImage)
{
    zephal::sim::SimOptions options;
    options.startInUpgradeMode = true;
    options.reenumerateAfterUpgrade = false;
    Start(options, Link::Hid);
    const Bytes image = FirmwareImage(100);
    const fs::path path = WriteImage("system_TarskG.img", image);  // model 2's name; the console has 4
    hooks::AnswerFileDialogs(CString::FromUtf8(path.string()).str());
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            ScriptNestedDialogs();
            StartLinks(dlg);
            ASSERT_TRUE(hooks::PumpUntil([&] { return sim->firmware().done; }, 20000));
            hooks::PumpFor(100);
            ExpectTransferred(image, Link::Hid, 2);
            EXPECT_EQ(transferProgressWindows, 1);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please import the upgrade file."});
            EXPECT_EQ(g_AnyModelUpgrade, 0);
        },
        true);
    EXPECT_TRUE(sim->protocolErrors().empty()) << sim->protocolErrors().front();
}

struct NetworkLossCase {
    const char* name;
    bool cutFault;  // the processor's connection breaks as its sixth block request goes out (else the
                    // simulator drops the client as soon as the processor asks for the first block)
};

void PrintTo(const NetworkLossCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirmwareUpgradeNetworkLoss : public FirmwareUpgrade,
                                   public testing::WithParamInterface<NetworkLossCase> {};

// A processor that comes up on USB waiting for an image, and the user who cancels the image choice: the
// console ends at once. The model picker of the start-up, open in front of the main window because the
// processor never tells its model, goes with it instead of keeping the console alive.
TEST_F(FirmwareUpgrade, UsbProcessorWaitingForAnImageWhoseChoiceIsCancelledEndsTheConsole)
{
    zephal::sim::SimOptions options;
    options.startInUpgradeMode = true;
    Start(options, Link::Hid);
    hooks::CancelFileDialogs();
    hooks::SetStartPicker(hooks::kStartPickerSelfClosing);
    // A picker still open 10 s on is taken away by hand, so that the test fails instead of hanging.
    static bool pickerForced = false;
    pickerForced = false;
    const UINT_PTR guard = ::SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        if (!ModelPickerOpen())
            return;
        pickerForced = true;
        ::EndDialog(::GetActiveWindow(), IDCANCEL);
    });
    // Should the main window's loop start at all, the close is already on its way.
    bool stayedOpen = false;
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            stayedOpen = !hooks::PumpUntil([&] { return !::IsWindowVisible(dlg.GetSafeHwnd()); }, 3000);
        },
        true);
    ::KillTimer(nullptr, guard);
    EXPECT_FALSE(pickerForced) << "the console stayed open with the model picker";
    EXPECT_FALSE(stayedOpen) << "the main window stayed open after the picker";
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please import the upgrade file."});
    EXPECT_EQ(g_UpgradeMode.load(), 0);
}

// A transfer whose network link falls never ends by itself: its progress window closes all the same and
// the link is no longer held to the firmware commands. The processor still waits for an image and,
// reconnected, answers nothing: the user is told that the upgrade failed ("Import failed"), as for a
// transfer that stalled.
TEST_P(FirmwareUpgradeNetworkLoss, ClosesItsProgressWindowAndTellsTheUpgradeFailed)
{
    zephal::sim::SimOptions options;
    options.pacing.frame = std::chrono::milliseconds(40);  // a transfer long enough to cut
    const Bytes image = FirmwareImage(GetParam().cutFault ? 5001 : 512 * 20 + 1);
    options.expectedImageSize = image.size();
    Start(options, Link::Tcp);
    if (GetParam().cutFault) {
        zephal::sim::FaultRule cut;
        cut.kind = zephal::sim::FaultKind::CutConnection;
        cut.replyCode = REPLY_FIRMWARE_REQUEST;
        cut.skip = 5;
        cut.times = 1;
        sim->addFault(cut);
    }
    const fs::path path = WriteImage("system_TarskF.img", image);
    std::thread cutter([&] {
        if (GetParam().cutFault)
            return;
        const bool receiving = sim->waitUntil(
            [](const zephal::sim::DeviceState&, zephal::sim::UpgradeState s) {
                return s == zephal::sim::UpgradeState::Receiving;
            },
            std::chrono::seconds(20));
        if (receiving)
            sim->disconnectTcpClient();
    });
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            ScriptNestedDialogs();
            StartLinks(dlg);
            ASSERT_TRUE(hooks::PumpUntil([&] { return LinkUp(dlg, Link::Tcp); }, 8000));
            Import(dlg, path);
            // The progress window runs inside this wait and must have closed for it to end.
            ASSERT_TRUE(hooks::PumpUntil(
                [&] { return transferProgressWindows == 1 && g_UpgradeMode.load() == 0; }, 20000));
            EXPECT_TRUE(hooks::PumpUntil([&] { return !BoxTexts().empty(); }, 10000)) << "no box";
            hooks::PumpFor(100);  // room for a second box, were one opened
            EXPECT_EQ(g_TransferProgress.load(), 1000u);
            EXPECT_FALSE(sim->firmware().done);
            EXPECT_FALSE(dlg.TransferRunning());
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Import failed"});
            if (GetParam().cutFault)
                EXPECT_EQ(sim->firmware().blocks, 5);
        },
        true);
    cutter.join();
}

INSTANTIATE_TEST_SUITE_P(, FirmwareUpgradeNetworkLoss,
                         testing::Values(NetworkLossCase{"ClientDroppedAtTheFirstRequest", false},
                                         NetworkLossCase{"ConnectionCutAtTheSixthRequest", true}),
                         [](const testing::TestParamInfo<NetworkLossCase>& info) {
                             return std::string(info.param.name);
                         });

// A USB removal ends the transfer: its progress window closes, the link is no longer held to the firmware
// commands and the image is given up, so the processor returning in upgrade mode has the user choose the
// image again, which then goes from its start.
TEST_F(FirmwareUpgrade, UsbRemovalDuringATransferAndTheReturnRestartIt)
{
    zephal::sim::SimOptions options;
    options.usbUpgradeEntry = UsbUpgradeEntry::Reenumerate;
    options.reenumerateAfterUpgrade = false;
    options.pacing.frame = std::chrono::milliseconds(15);
    Start(options, Link::Hid);
    const Bytes image = FirmwareImage(56 * 40 + 1);
    const fs::path path = WriteImage("system_TarskF.img", image);
    // Pulls the device after its fourth block and puts it back, still waiting for an image.
    std::thread puller([&] {
        if (!PullDeviceAfterFourthBlock(*sim))
            return;
        sim->hid().attach(sim->options().hidProductIdUpgrade);
    });
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            ScriptNestedDialogs();
            StartLinks(dlg);
            ASSERT_TRUE(hooks::PumpUntil([&] { return LinkUp(dlg, Link::Hid); }, 8000));
            Import(dlg, path);
            ASSERT_TRUE(hooks::PumpUntil([&] { return sim->firmware().done; }, 20000));
            hooks::PumpFor(100);
            ExpectTransferred(image, Link::Hid, 40);
            EXPECT_EQ(transferProgressWindows, 2);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please import the upgrade file."});
        },
        true);
    puller.join();
}

// Each refused file: its text; a file whose name fits but whose bytes fail leaves no image chosen (also
// when a good one was chosen before), a name refused keeps the earlier image; a later start of the
// upgrade without an image asks for one again.
TEST_F(FirmwareUpgrade, RefusedFilesShowTheirTextAndBadBytesLeaveNoImageChosen)
{
    struct Case {
        const char* what;
        std::string name;
        Bytes bytes;
        bool create;
        const char* text;        // a part of the message shown
        bool keepsEarlierImage;  // refused for its name alone
    };
    Bytes badSum = FirmwareImage(300);
    badSum.back() = static_cast<uint8_t>(badSum.back() - 1);
    const Case cases[] = {
        {"sum one too small", "system_TarskF.img", badSum, true, "Error checksum, upgrade failed!", false},
        {"empty file", "system_TarskF.img", {}, true, "Error checksum, upgrade failed!", false},
        {"another model's name", "system_TarskG.img", FirmwareImage(300), true, "Error file, upgrade failed!",
         true},
        {"name in other letter case", "system_Tarskf.img", FirmwareImage(300), true,
         "Error file, upgrade failed!", true},
        {"too large for any transfer", "system_TarskF.img", FirmwareImage(kMaxFirmwareImageSize + 1), true,
         "Error file, upgrade failed!", false},
        {"file that cannot be read", "system_TarskF.img", {}, false, "system_TarskF.img", false},
    };
    const fs::path good = WriteImage("good/system_TarskF.img", FirmwareImage(300));
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        ScriptNestedDialogs();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            hooks::ClearMessageBoxLog();
            Import(dlg, good);
            ASSERT_TRUE(ImageChosen());
            ASSERT_TRUE(BoxTexts().empty());

            const fs::path bad = m_dir.path() / "bad" / c.name;
            fs::create_directories(bad.parent_path());
            fs::remove(bad);
            if (c.create)
                std::ofstream(bad, std::ios::binary)
                    .write(reinterpret_cast<const char*>(c.bytes.data()),
                           static_cast<std::streamsize>(c.bytes.size()));
            Import(dlg, bad);
            const auto texts = BoxTexts();
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find(c.text), std::string::npos) << texts[0];
            EXPECT_EQ(ImageChosen(), c.keepsEarlierImage);
        }
        Import(dlg, m_dir.path() / "bad" / "system_TarskF.img");  // the unreadable one: no image now
        ASSERT_FALSE(ImageChosen());

        // The processor in upgrade mode now finds no image: string 156, and a cancelled choice ends the
        // console.
        hooks::ClearMessageBoxLog();
        hooks::CancelFileDialogs();
        ::PostMessageW(dlg.GetSafeHwnd(), WM_DEVICE_UPGRADE_MODE, 0, 0);
        EXPECT_TRUE(hooks::PumpUntil([&] { return !::IsWindowVisible(dlg.GetSafeHwnd()); }, 3000))
            << "the console stayed open";
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Please import the upgrade file."});
    });
}

// A file refused for its name is no fault of the image chosen before: that one stays chosen, as it was,
// and the upgrade it was chosen for goes ahead without asking for another. A bad sum then discards it.
TEST_F(FirmwareUpgrade, ImageChosenEarlierSurvivesARefusedNameButNotABadSum)
{
    const Bytes goodBytes = FirmwareImage(300);
    const fs::path good = WriteImage("good/system_TarskF.img", goodBytes);
    const fs::path otherModel = WriteImage("other/system_TarskG.img", FirmwareImage(500));
    Bytes badSum = FirmwareImage(200);
    badSum.back() = static_cast<uint8_t>(badSum.back() + 1);
    const fs::path bad = WriteImage("bad/system_TarskF.img", badSum);
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        ScriptNestedDialogs();
        Import(dlg, good);
        ASSERT_TRUE(ImageChosen());
        hooks::ClearMessageBoxLog();

        Import(dlg, otherModel);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error file, upgrade failed!"});
        {
            std::lock_guard lock(g_LinkLock);
            ASSERT_NE(g_FirmwareImage, nullptr);
            EXPECT_EQ(Bytes(g_FirmwareImage, g_FirmwareImage + g_FirmwareSize), goodBytes);
            EXPECT_EQ(CString(g_FirmwarePath).ToUtf8(), good.string());
        }

        // The processor reports its upgrade mode: the earlier image is sent, nobody is asked for one. No
        // link is up here, so the transfer ends as lost at once and its window closes.
        hooks::ClearMessageBoxLog();
        ::SendMessageW(dlg.GetSafeHwnd(), WM_DEVICE_UPGRADE_MODE, 0, 0);
        EXPECT_EQ(transferProgressWindows, 1);
        EXPECT_TRUE(BoxTexts().empty());
        EXPECT_TRUE(::IsWindowVisible(dlg.GetSafeHwnd()));
        EXPECT_EQ(g_UpgradeMode.load(), 0);

        Import(dlg, bad);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error checksum, upgrade failed!"});
        EXPECT_FALSE(ImageChosen());
    });
}

struct StallCase {
    const char* name;
    zephal::sim::FaultKind kind;
    const char* note;  // the simulator's record of the fault's beginning
};

void PrintTo(const StallCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirmwareUpgradeStall : public FirmwareUpgrade, public testing::WithParamInterface<StallCase> {};

// A processor that takes the transfer no further while its link stays up has given it up, whether it
// stops asking for blocks or asks for the same block again and again: 30 s after the last step forward
// the progress window closes, upgrade mode ends as it does for a lost link, and "Import failed" says
// why. The 30 s pass on the layer's virtual clock once the simulator's fault has begun.
TEST_P(FirmwareUpgradeStall, TransferThatGetsNoFurtherForThirtySecondsEndsWithImportFailed)
{
    zephal::sim::SimOptions options;
    Start(options, Link::Tcp);
    // From the third block request on the processor says nothing more, or asks for the second block
    // again for ever, the connection staying open.
    zephal::sim::FaultRule fault;
    fault.kind = GetParam().kind;
    fault.replyCode = REPLY_FIRMWARE_REQUEST;
    fault.link = Link::Tcp;
    fault.skip = 2;
    fault.times = GetParam().kind == zephal::sim::FaultKind::Repeat ? 0 : 1;
    sim->addFault(fault);
    const Bytes image = FirmwareImage(512 * 6 + 1);
    const fs::path path = WriteImage("system_TarskF.img", image);

    // Inside the progress window's loop: real time until the fault has begun, virtual time after.
    static std::atomic<bool> stalled{false};
    static uint64_t virtualFrom = 0;
    static bool runningAt29s = false;
    stalled = false;
    progressWindowLimitMs = 60000;  // on the virtual clock, past the 30 s the test waits for
    const std::string note = GetParam().note;
    std::thread watcher([&] {
        stalled = sim->transcript().waitFor(
            [&](const zephal::sim::TranscriptEntry& e) { return e.note == note; }, std::chrono::seconds(20));
    });
    onTransferWindow = [] {
        ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
            if (!stalled.load())
                return;
            ::KillTimer(nullptr, id);
            hooks::UseVirtualClock(true);
            virtualFrom = hooks::ClockMs();
            ::SetTimer(nullptr, 0, 29000, [](HWND, UINT, UINT_PTR id29, DWORD) {
                ::KillTimer(nullptr, id29);
                runningAt29s = g_UpgradeMode.load() == 1;
            });
        });
    };
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            ScriptNestedDialogs();
            StartLinks(dlg);
            ASSERT_TRUE(hooks::PumpUntil([&] { return LinkUp(dlg, Link::Tcp); }, 8000));
            ASSERT_TRUE(hooks::PumpUntil([&] { return LastRoutingPacketSent(); }, 8000));
            hooks::PumpFor(300);
            Import(dlg, path);
            // The progress window runs inside this wait and must have closed for it to end.
            ASSERT_TRUE(hooks::PumpUntil(
                [&] { return transferProgressWindows == 1 && g_UpgradeMode.load() == 0; }, 30000));
            hooks::PumpFor(100);
            const uint64_t endedAfter = hooks::ClockMs() - virtualFrom;
            hooks::UseVirtualClock(false);
            ASSERT_TRUE(stalled.load());
            EXPECT_TRUE(runningAt29s) << "ended before the 30 s were up";
            EXPECT_LT(endedAfter, 31000u) << "the window stayed open long after the 30 s";
            EXPECT_EQ(g_TransferProgress.load(), 1000u);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Import failed"});
            EXPECT_NE(dlg.m_tcpClient.GetState(), 0) << "the link stayed up all along";
            EXPECT_FALSE(dlg.TransferRunning());
            EXPECT_FALSE(sim->firmware().done);
            EXPECT_EQ(sim->firmware().blocks, 2);
            // One upgrade chosen, one transfer: a processor that reports its upgrade mode again has the
            // user choose the image anew.
            EXPECT_FALSE(ImageChosen()) << "the stalled transfer kept its image";
        },
        true);
    sim->resume(Link::Tcp);
    watcher.join();
}

INSTANTIATE_TEST_SUITE_P(
    , FirmwareUpgradeStall,
    testing::Values(StallCase{"ProcessorStopsAsking", zephal::sim::FaultKind::Stall, "fault stall begins"},
                    StallCase{"ProcessorAsksForTheSameBlockForEver", zephal::sim::FaultKind::Repeat,
                              "fault repeat begins"}),
    [](const testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

// The transfer the processor's USB reply 254 starts runs without a progress window; asked for the same
// block again and again it ends all the same, 30 s after its last step forward, with "Import failed".
TEST_F(FirmwareUpgrade, UsbReply254TransferThatGetsNoFurtherEndsWithImportFailedWithoutAWindow)
{
    zephal::sim::SimOptions options;
    options.usbUpgradeEntry = UsbUpgradeEntry::Reply254;
    options.reenumerateAfterUpgrade = false;
    Start(options, Link::Hid);
    zephal::sim::FaultRule repeat;
    repeat.kind = zephal::sim::FaultKind::Repeat;
    repeat.skip = 3;
    repeat.times = 0;
    sim->addFault(repeat);
    const fs::path path = WriteImage("system_TarskF.img", FirmwareImage(56 * 10 + 1));
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            ScriptNestedDialogs();
            StartLinks(dlg);
            ASSERT_TRUE(hooks::PumpUntil([&] { return LinkUp(dlg, Link::Hid); }, 8000));
            ASSERT_TRUE(hooks::PumpUntil([&] { return LastRoutingPacketSent(); }, 8000));
            hooks::PumpFor(300);
            Import(dlg, path);
            ASSERT_TRUE(hooks::PumpUntil(
                [&] {
                    for (const auto& e : sim->transcript().entries())
                        if (e.note == "fault repeat begins")
                            return true;
                    return false;
                },
                20000));
            hooks::PumpFor(100);  // the console has answered the repeated request at least once
            hooks::UseVirtualClock(true);
            hooks::PumpFor(29000);
            const bool runningAt29s = g_UpgradeMode.load() == 1;
            hooks::PumpFor(2000);
            hooks::UseVirtualClock(false);
            EXPECT_TRUE(runningAt29s) << "ended before the 30 s were up";
            EXPECT_EQ(g_UpgradeMode.load(), 0) << "still running 31 s after the last step forward";
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Import failed"});
            EXPECT_EQ(transferProgressWindows, 0);
            EXPECT_FALSE(dlg.TransferRunning());
            EXPECT_FALSE(sim->firmware().done);
            EXPECT_EQ(sim->firmware().blocks, 3);
        },
        true);
}

// A transfer that stalls leaves the processor in its upgrade mode, where it answers no read. The read that
// was waiting when the transfer began used to go on once the transfer had ended, asking a processor that
// cannot answer, and gave up four seconds later with a second "Import failed" nothing the user did asked
// for. The transfer's box is the only one now; the processor is only asked quietly, and shows as not
// connected until it answers or its link drops and comes back.
TEST_F(FirmwareUpgrade, UsbTransferThatStallsWhileTheReadWaitsShowsOnlyItsOwnImportFailed)
{
    zephal::sim::SimOptions options;
    options.usbUpgradeEntry = UsbUpgradeEntry::Reply254;
    options.reenumerateAfterUpgrade = false;
    Start(options, Link::Hid);
    // The routing block never comes: the connection's read waits for it when the upgrade is chosen.
    sim->addFault(zephal::sim::FaultRule{
        .kind = zephal::sim::FaultKind::Drop, .replyCode = REPLY_ROUTING_PACKET, .times = 0});
    sim->addFault(zephal::sim::FaultRule{.kind = zephal::sim::FaultKind::Repeat, .skip = 3, .times = 0});
    const fs::path path = WriteImage("system_TarskF.img", FirmwareImage(56 * 10 + 1));
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            ScriptNestedDialogs();
            StartLinks(dlg);
            // The link pictures with the device connected and no network connection.
            const HWND window = dlg.GetSafeHwnd();
            const CRect usb = ControlArea(dlg, IDC_USB_INDICATOR), net = ControlArea(dlg, IDC_NET_INDICATOR);
            ASSERT_TRUE(hooks::PumpUntil([&] { return LinkUp(dlg, Link::Hid); }, 8000));
            hooks::PumpFor(300);  // a status tick
            const std::vector<COLORREF> usbConnected = hooks::Pixels(window, usb);
            const std::vector<COLORREF> netNone = hooks::Pixels(window, net);
            ASSERT_TRUE(hooks::PumpUntil(
                [&] { return !hooks::CommandsSent(*sim, CMD_GET_ROUTING_BLOCK).empty(); }, 8000))
                << "the routing block was never asked for";
            Import(dlg, path);
            uint64_t began = 0;  // the transcript entry of the processor's first repeated request
            ASSERT_TRUE(hooks::PumpUntil(
                [&] {
                    for (const auto& e : sim->transcript().entries())
                        if (e.note == "fault repeat begins")
                            began = e.seq;
                    return began != 0;
                },
                20000));
            EXPECT_LT(hooks::CommandsSent(*sim, CMD_GET_ROUTING_BLOCK).size(), 4u)
                << "the read gave up before the transfer began";
            hooks::PumpFor(100);
            hooks::UseVirtualClock(true);
            hooks::PumpFor(31000);
            EXPECT_EQ(g_UpgradeMode.load(), 0) << "the transfer did not end as stalled";
            // Past every bound of the read that waited.
            hooks::PumpFor(10000);
            hooks::UseVirtualClock(false);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Import failed"});
            // Only asked quietly, every five seconds after the stall, for the output block it does not
            // send: no read, no window, no box.
            EXPECT_EQ(hooks::CommandsSent(*sim, CMD_GET_ROUTING_BLOCK, began).size(), 0u);
            EXPECT_LE(hooks::CommandsSent(*sim, CMD_READ_DEVICE, began).size(), 3u)
                << "the processor in its upgrade mode was asked for a block more than quietly";
            EXPECT_TRUE(dlg.ProcessorGivenUp()) << "the processor that cannot be read shows as connected";
            EXPECT_TRUE(LinkUp(dlg, Link::Hid));
            // What the user sees: both link pictures as with nothing connected, the caption "Disconnect".
            EXPECT_EQ(dlg.LinkPictureState(IDC_USB_INDICATOR), 0);
            EXPECT_EQ(dlg.LinkPictureState(IDC_NET_INDICATOR), 0);
            const std::vector<COLORREF> usbGivenUp = hooks::Pixels(window, usb);
            EXPECT_TRUE(usbGivenUp != usbConnected) << "the USB picture shows the device connected";
            EXPECT_TRUE(hooks::Pixels(window, net) == netNone) << "the network picture shows a connection";
            const std::string caption = hooks::DlgItemText(dlg, IDC_CONNECTION_STATUS);
            EXPECT_TRUE(caption == "Disconnect" || caption == "未连接") << caption;
            EXPECT_TRUE(hooks::SaveScreenshot(window, "firmware", "stalled-transfer-not-connected.png"));
            // The USB picture is the one of no device at all: the device pulled, it stays as it is.
            sim->hid().detach();
            ASSERT_TRUE(hooks::PumpUntil([&] { return g_HidConnected.load() == 0; }, 8000));
            hooks::PumpFor(300);  // a status tick
            EXPECT_TRUE(hooks::Pixels(window, usb) == usbGivenUp)
                << "the picture of a processor given up is not the one of no device";
        },
        true);
}

// While a transfer runs, the image stays: an import does not even ask for a file (a box tells the user
// that nothing was done), and a second report of the upgrade mode is ignored.
TEST_F(FirmwareUpgrade, RunningTransferKeepsItsImage)
{
    const fs::path good = WriteImage("system_TarskF.img", FirmwareImage(300));
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        ScriptNestedDialogs();
        Import(dlg, good);
        ASSERT_TRUE(ImageChosen());
        uint8_t* const image = g_FirmwareImage;

        // As the USB link leaves it once the processor's reply 254 started the transfer.
        g_HidConnected = 1;
        ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
        ASSERT_TRUE(dlg.TransferRunning());
        int fileDialogs = 0;
        hooks::SetFileDialogResponder([&](bool, const std::u16string&, std::u16string*) {
            ++fileDialogs;
            return false;
        });
        Import(dlg, good);
        ::SendMessageW(dlg.GetSafeHwnd(), WM_DEVICE_UPGRADE_MODE, 0, 0);
        hooks::PumpFor(50);
        EXPECT_EQ(fileDialogs, 0);
        EXPECT_EQ(g_FirmwareImage, image);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Disconnect"});

        // A removal ends the transfer: an import is taken again (before any watch has seen the link go).
        g_HidConnected = 0;
        EXPECT_FALSE(dlg.TransferRunning());
        hooks::SetFileDialogResponder(nullptr);
        Import(dlg, good);
        EXPECT_TRUE(ImageChosen());
        EXPECT_NE(g_FirmwareImage, nullptr);
    });
}

// The commands the USB ring holds since write index `from`, by their code.
int QueuedSince(int from, uint8_t code)
{
    int queued = 0;
    for (int i = from; i != g_HidTxWrite.load(); i = NextRingIndex(i))
        queued += g_HidTxRing[i][2] == code;
    return queued;
}

// Every command the user asks of the processor (the console's own table of them), asked while a transfer
// holds the link: each is refused with a box, queues nothing between the image's blocks and changes
// nothing the window shows of the processor. A channel's new name and the no-signal mute switch used to
// be dropped there in silence, the window keeping the new name. The walk fails on a request it has no
// case for.
TEST_F(FirmwareUpgrade, EveryRequestOfTheUserDuringATransferIsToldAndQueuesNothing)
{
    const fs::path good = WriteImage("system_TarskF.img", FirmwareImage(300));
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        ScriptNestedDialogs();
        Import(dlg, good);
        ASSERT_TRUE(ImageChosen());
        g_HidConnected = 1;
        ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
        ASSERT_TRUE(dlg.TransferRunning());
        int dialogs = 0;
        hooks::SetModalResponder([&](HWND dialog, UINT templateId) {
            // The store's dialog comes before its refusal: the stage may change while it is open.
            dialogs += templateId != IDD_SAVE_MODE_TO_DSP;
            if (templateId == CSaveChannelName::IDD)
                ::SetDlgItemTextW(dialog, CSaveChannelName::kNewNameEdit, u"Probe");
            hooks::ClickDialogItem(dialog, IDOK);
            return true;
        });
        int fileDialogs = 0;
        hooks::SetFileDialogResponder([&](bool, const std::u16string&, std::u16string*) {
            ++fileDialogs;
            return false;
        });
        // The request as the user makes it.
        auto ask = [&](UserRequest request) {
            switch (request) {
                case UserRequest::StoreMode:
                    ::SendMessageW(dlg.GetSafeHwnd(), WM_MODE_FILE_COMMAND, 1, 0);
                    return true;
                case UserRequest::RecallMode:
                    ::SendMessageW(dlg.GetSafeHwnd(), WM_MODE_FILE_COMMAND, 0, 0);
                    return true;
                case UserRequest::AudioSource:
                    dlg.m_comboSource.SetCurSel(g_AudioSource.load() == 1 ? 1 : 0);
                    dlg.OnSelchangeAudioSource();
                    return true;
                case UserRequest::FirmwareImport:
                    ::SendMessageW(dlg.GetSafeHwnd(), WM_SETTINGS_COMMAND, kSettingsImportFirmware, 0);
                    return true;
                case UserRequest::FactoryReset:
                    ::SendMessageW(dlg.GetSafeHwnd(), WM_SETTINGS_COMMAND, kSettingsFactoryReset, 0);
                    return true;
                case UserRequest::ChannelName:
                    dlg.EditChannelName(2);
                    return true;
                case UserRequest::NoSignalMute:
                    ::SendMessageW(dlg.GetSafeHwnd(), WM_SETTINGS_COMMAND, kSettingsToggleNoSignalMute, 0);
                    return true;
            }
            return false;
        };
        for (const UserRequestRow& row : kUserRequests) {
            SCOPED_TRACE(row.name);
            ASSERT_EQ(FateOfRequest(row.request, dlg.ReadStage(), true), RequestFate::Told);
            hooks::ClearMessageBoxLog();
            char channelName[kNameBytes];
            std::memcpy(channelName, g_ChannelNames[2], kNameBytes);
            const int source = g_AudioSource.load();
            const int from = g_HidTxWrite.load();
            ASSERT_TRUE(ask(row.request)) << "no case for this request";
            hooks::PumpFor(50);
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Disconnect"});
            EXPECT_EQ(QueuedSince(from, row.command), 0);
            EXPECT_EQ(std::memcmp(channelName, g_ChannelNames[2], kNameBytes), 0)
                << "the window names the channel as the processor does not";
            EXPECT_EQ(g_AudioSource.load(), source);
        }
        EXPECT_EQ(dialogs, 0) << "a dialog asked for what could not be done";
        EXPECT_EQ(fileDialogs, 0);
        hooks::SetFileDialogResponder(nullptr);

        // A settings file loaded meanwhile: its names are the request of a channel's name, told, and the
        // window keeps the names the processor has. They used to be shown though never sent.
        SettingsSnapshot file = zephal::test::WindowSetting(dlg);
        for (int c = 0; c < kChannelCount; ++c)
            std::snprintf(file.channelNames[c], kNameBytes, "FILE%d", c + 1);
        char names[kChannelCount][kNameBytes];
        std::memcpy(names, g_ChannelNames, sizeof names);
        hooks::ClearMessageBoxLog();
        const int from = g_HidTxWrite.load();
        zephal::test::LoadSettingsFile(dlg, file);
        hooks::PumpFor(50);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Disconnect"});
        EXPECT_EQ(QueuedSince(from, CMD_SET_CHANNEL_NAME), 0);
        EXPECT_EQ(std::memcmp(names, g_ChannelNames, sizeof names), 0)
            << "the window names the channels as the processor was not told to";

        g_HidConnected = 0;
        EndFirmwareTransfer(TransferEnd::LinkLost);
    });
}

// The processor's reply 254 may start a transfer of the chosen image while the import's file dialog is
// open. Whatever file is picked then, good or bad, the transfer keeps its image, path and size, and the
// import ends without a word, as it does when a transfer ran before the dialog.
TEST_F(FirmwareUpgrade, TransferStartedWhileTheFileDialogIsOpenKeepsItsImage)
{
    const fs::path chosen = WriteImage("chosen/system_TarskF.img", FirmwareImage(300));
    Bytes badSum = FirmwareImage(200);
    badSum.back() = static_cast<uint8_t>(badSum.back() + 1);
    struct Case {
        const char* what;
        fs::path picked;
    };
    const Case cases[] = {
        {"another good image", WriteImage("other/system_TarskF.img", FirmwareImage(500))},
        {"an image with a wrong sum", WriteImage("bad/system_TarskF.img", badSum)},
        {"another model's name", WriteImage("model/system_TarskG.img", FirmwareImage(500))},
        {"a file that cannot be read", m_dir.path() / "missing" / "system_TarskF.img"},
    };
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        ScriptNestedDialogs();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The case before's transfer ends, and gives up its image: the user chooses it again.
            g_HidConnected = 0;
            EndFirmwareTransfer(TransferEnd::LinkLost);
            hooks::SetFileDialogResponder(nullptr);
            Import(dlg, chosen);
            ASSERT_TRUE(ImageChosen());
            uint8_t* image = nullptr;
            uint64_t size = 0;
            CString path;
            {
                std::lock_guard lock(g_LinkLock);
                image = g_FirmwareImage;
                size = g_FirmwareSize;
                path = g_FirmwarePath;
            }
            const Bytes imageBytes(image, image + size);
            g_HidConnected = 1;  // the USB link the reply came over
            hooks::ClearMessageBoxLog();
            hooks::SetFileDialogResponder([&](bool, const std::u16string&, std::u16string* answer) {
                BeginFirmwareTransfer();  // as the USB reply thread does when reply 254 comes in
                *answer = CString::FromUtf8(c.picked.string()).str();
                return true;
            });
            ::SendMessageW(dlg.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(ID_IMPORT_FIRMWARE, 0), 0);
            EXPECT_TRUE(dlg.TransferRunning());
            std::lock_guard lock(g_LinkLock);
            EXPECT_EQ(g_FirmwareImage, image);
            EXPECT_EQ(g_FirmwareSize, size);
            EXPECT_EQ(g_FirmwarePath, path);
            EXPECT_EQ(Bytes(g_FirmwareImage, g_FirmwareImage + g_FirmwareSize), imageBytes);
            EXPECT_TRUE(BoxTexts().empty());
        }
        hooks::SetFileDialogResponder(nullptr);
        EndFirmwareTransfer(TransferEnd::LinkLost);
        g_HidConnected = 0;
    });
}

// The USB reply 254's transfer cut by a removal holds the link no longer: after the device is back, an
// ordinary command such as a source change is queued and reaches the processor again.
TEST_F(FirmwareUpgrade, UsbReply254TransferCutByARemovalLetsOrdinaryCommandsThroughAfterTheReturn)
{
    zephal::sim::SimOptions options;
    options.usbUpgradeEntry = UsbUpgradeEntry::Reply254;
    options.reenumerateAfterUpgrade = false;
    options.pacing.frame = std::chrono::milliseconds(15);
    Start(options, Link::Hid);
    const fs::path path = WriteImage("system_TarskF.img", FirmwareImage(56 * 40 + 1));
    std::atomic<bool> returned{false};
    // Pulls the device after its fourth block and puts it back with its ordinary id.
    std::thread puller([&] {
        if (!PullDeviceAfterFourthBlock(*sim))
            return;
        sim->hid().attach();
        returned = true;
    });
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            ScriptNestedDialogs();
            StartLinks(dlg);
            ASSERT_TRUE(hooks::PumpUntil([&] { return LinkUp(dlg, Link::Hid); }, 8000));
            const unsigned connections = g_HidConnections.load();
            Import(dlg, path);
            ASSERT_TRUE(hooks::PumpUntil([&] { return returned.load(); }, 20000)) << "no block 3 was sent";
            // Back as the console sees it: a new connection, not the old one still shown before the
            // console's USB side noticed the removal; the transfer's watch ends it at its next look.
            ASSERT_TRUE(hooks::PumpUntil(
                [&] { return g_HidConnections.load() != connections && LinkUp(dlg, Link::Hid); },
                hooks::kNoBoundMs))
                << "not back";
            EXPECT_TRUE(hooks::PumpUntil([&] { return g_UpgradeMode.load() == 0; }, hooks::kNoBoundMs))
                << "the transfer cut by the removal still holds the processor's upgrade mode";
            EXPECT_FALSE(dlg.TransferRunning());
            EXPECT_EQ(transferProgressWindows, 0) << "reply 254 on USB shows no progress window";

            const uint64_t from = sim->transcript().nextSeq();
            g_AudioSource = 3;
            EXPECT_TRUE(SendAudioSource(zephal::test::GrantFor(UserRequest::AudioSource), 1))
                << "the source change was refused";
            EXPECT_TRUE(hooks::PumpUntil(
                [&] {
                    for (const auto& e : sim->transcript().since(from)) {
                        const auto payload = e.payload();
                        if (e.direction == zephal::sim::Direction::ToDevice && payload.size() == 2 &&
                            payload[0] == CMD_SET_AUDIO_SOURCE && payload[1] == 3)
                            return true;
                    }
                    return false;
                },
                hooks::kNoBoundMs))
                << "the source change never reached the processor";
        },
        true);
    puller.join();
}

}  // namespace

namespace {

class FirmwareUpgradeModeLost : public FirmwareUpgrade, public testing::WithParamInterface<Link> {
protected:
    // The simulator on the case's link, its report of the upgrade mode lost every time.
    void StartWithTheUpgradeReportLost()
    {
        zephal::sim::SimOptions options;
        options.usbUpgradeEntry = UsbUpgradeEntry::Reply254;
        Start(options, GetParam());
        sim->addFault(zephal::sim::FaultRule{
            .kind = zephal::sim::FaultKind::Drop, .replyCode = REPLY_UPGRADE_READY, .times = 0});
    }

    // The processor read, then `path` imported until the processor is asked into its upgrade mode.
    void ImportUntilAsked(CZephal_ConsoleDlg& dlg, const fs::path& path)
    {
        ScriptNestedDialogs();
        StartLinks(dlg);
        ASSERT_TRUE(hooks::PumpUntil([&] { return LinkUp(dlg, GetParam()); }, 8000));
        ASSERT_TRUE(hooks::PumpUntil([&] { return LastRoutingPacketSent(); }, 8000));
        hooks::PumpFor(300);
        Import(dlg, path);
        ASSERT_TRUE(hooks::PumpUntil([&] { return !hooks::CommandsSent(*sim, CMD_ENTER_UPGRADE).empty(); }, 5000));
    }
};

// The processor's report of its upgrade mode (reply 254) is lost after the user chose an image; the
// processor is in its upgrade mode all the same, where it holds nothing the console writes and answers no
// read. The console used to wait for the report for ever, and then, with the wait bounded, to go on
// writing at the bound as if the processor had stayed as it was: the window showed the edit, the
// processor held its old value, and over USB the status said "Connected". At the bound "Import failed"
// tells the user, the image is given up and the processor counts as not connected (no write, the status
// "Disconnect") until it answers: a second import that completes takes it out of its upgrade mode, it is
// read again, and an edit then reaches it.
TEST_P(FirmwareUpgradeModeLost, WaitForTheUpgradeModeEndsAtItsBoundWithTheProcessorShownNotConnected)
{
    StartWithTheUpgradeReportLost();
    const fs::path path = WriteImage("system_TarskF.img", FirmwareImage(56 * 10 + 1));
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            ImportUntilAsked(dlg, path);
            if (HasFatalFailure())
                return;
            const auto held = sim->state().output;
            hooks::UseVirtualClock(true);
            // An edit made while the console waits stays in the window until the wait ends.
            const int edited = g_ChannelGain[0] == 10 ? 11 : 10;
            g_ChannelGain[0] = edited;
            hooks::PumpFor(static_cast<int>(WaitBoundMs(Wait::UpgradeMode)) - 1000);
            const std::vector<std::string> beforeBound = BoxTexts();
            hooks::PumpFor(2000);
            hooks::UseVirtualClock(false);
            const uint64_t bound = sim->transcript().nextSeq();
            EXPECT_TRUE(beforeBound.empty()) << "ended before its bound";
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Import failed"}) << "no end within the bound";
            EXPECT_FALSE(ImageChosen()) << "a late report of the upgrade mode would start the transfer";
            EXPECT_EQ(g_UpgradeMode.load(), 0);
            // Asked quietly some seconds later, the processor, still in its upgrade mode, holds what it
            // held, and the window says that no processor takes the edit.
            EXPECT_TRUE(hooks::PumpUntil(
                [&] { return !hooks::CommandsSent(*sim, CMD_READ_DEVICE, bound).empty(); }, 8000));
            EXPECT_NE(sim->upgradeState(), zephal::sim::UpgradeState::Normal);
            EXPECT_EQ(sim->state().output, held) << "the processor took a write in its upgrade mode";
            EXPECT_TRUE(dlg.ProcessorGivenUp()) << "the processor in its upgrade mode shows as connected";
            EXPECT_EQ(hooks::DlgItemText(dlg, IDC_CONNECTION_STATUS), "Disconnect");

            // A second import that completes takes the processor out of its upgrade mode: it is read
            // again, and an edit then reaches it.
            sim->clearFaults();
            hooks::ClearMessageBoxLog();
            Import(dlg, path);
            ASSERT_TRUE(hooks::PumpUntil([&] { return sim->firmware().done; }, 15000));
            ASSERT_TRUE(hooks::PumpUntil([&] { return !dlg.ProcessorGivenUp() && hooks::InStep(*sim, dlg); },
                                         15000))
                << "the processor out of its upgrade mode was never read again";
            g_ChannelGain[0] = g_ChannelGain[0] == 12 ? 13 : 12;
            const int again = g_ChannelGain[0];
            EXPECT_TRUE(hooks::PumpUntil([&] { return hooks::InStep(*sim, dlg); }, 5000) &&
                        g_ChannelGain[0] == again)
                << "the edit never reached the processor";
            EXPECT_TRUE(BoxTexts().empty());
        },
        true);
}

// The user gives the image up while the console waits for the processor's report of its upgrade mode
// (a second import whose file has a wrong sum): nothing is awaited any more, and the processor whose
// read got through is written again at once. The wait used to end there with the synchronisation
// stopped for good: an edit never reached the processor, and nothing told the user.
TEST_P(FirmwareUpgradeModeLost, ImageGivenUpWhileTheUpgradeModeIsAwaitedLetsTheSynchronisationGoOn)
{
    StartWithTheUpgradeReportLost();
    const fs::path path = WriteImage("system_TarskF.img", FirmwareImage(56 * 10 + 1));
    Bytes badSum = FirmwareImage(56 * 10 + 1);
    badSum.back() = static_cast<uint8_t>(badSum.back() + 1);
    const fs::path bad = WriteImage("bad/system_TarskF.img", badSum);
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            ImportUntilAsked(dlg, path);
            if (HasFatalFailure())
                return;
            Import(dlg, bad);
            ASSERT_FALSE(ImageChosen());
            hooks::PumpFor(500);
            const uint64_t edited = sim->transcript().nextSeq();
            g_ChannelGain[0] = g_ChannelGain[0] == 10 ? 11 : 10;
            EXPECT_TRUE(hooks::PumpUntil(
                [&] { return !hooks::CommandsSent(*sim, CMD_WRITE_OUTPUT_BLOCK, edited).empty(); }, 5000))
                << "the edit never reached the processor";
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error checksum, upgrade failed!"});
        },
        true);
}

INSTANTIATE_TEST_SUITE_P(, FirmwareUpgradeModeLost, testing::Values(Link::Tcp, Link::Hid),
                         [](const testing::TestParamInfo<Link>& info) {
                             return std::string(info.param == Link::Tcp ? "Tcp" : "Usb");
                         });

}  // namespace
