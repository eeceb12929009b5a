// The soak: the console's main window, as the program runs it, against the in-process simulator on one
// link, under a seeded random walk through the layer's real input (clicks, double clicks, drags, the wheel,
// keys, typed texts good and bad, every secondary dialog with a few actions inside it, message boxes and
// file choosers answered at random, settings files saved, loaded back and loaded corrupted) while the
// simulator's faults fire at random (dropped, doubled, reordered, corrupted replies, wrong sums, bad
// lengths, cut connections, stalls, slow replies, the USB device pulled, the network dropped, the model
// changed). A clean phase follows; then the processor must hold exactly what the console packs, no block
// may have been written on any connection before both blocks were read back in full, and the console
// must never have sent a frame the processor could not take. A watchdog fails the run when the UI thread
// stops answering for a second. The console's resident memory is printed each minute of the walk and
// must keep to the soak's limits (tests/soak/support/soak_support.h).
//
// ZEPHAL_SOAK_SEED picks the walk (default: from the clock) and ZEPHAL_SOAK_SECONDS its length per link
// (default 30). The seed is printed first; every step goes to soak-<link>-<seed>.log under the build folder's
// soak/ folder, so a failure can be walked again. The link threads run until the process ends: one case
// per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/control_ids.h"
#include "app/firmware_upgrade.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/file_menu.h"
#include "dialogs/setup_dialog.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/device_model.h"
#include "model/device_state.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/ui_helpers.h"
#include "tests/soak/support/soak_support.h"

namespace {

namespace fs = std::filesystem;

namespace hooks = zephal::test;
using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::FaultKind;
using zephal::sim::FaultRule;
using zephal::sim::Link;
using zephal::soak::Bytes;
using Clock = std::chrono::steady_clock;

// A sanitizer's shadow memory and quarantine are none of the console's: its resident memory is measured
// in the plain build only.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

long SettingNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == 0)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != nullptr && *end == 0 ? value : fallback;
}

uint64_t SoakSeed()
{
    const char* text = std::getenv("ZEPHAL_SOAK_SEED");
    if (text != nullptr && *text != 0)
        return std::strtoull(text, nullptr, 0);
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

std::string ClassOf(HWND h)
{
    char16_t name[64] = {};
    GetClassNameW(h, name, 64);
    return CString(name).ToUtf8();
}

std::string Utf8(const std::u16string& text) { return CString(text.c_str()).ToUtf8(); }

// The launchers on the main window: they open dialogs that load or reset, so the clean phase leaves them.
const int kDialogLaunchers[] = {IDC_SETTINGS_BUTTON, IDC_SOURCE_DIALOG, IDC_MODE_FILE,   IDC_DELAY_CALC,
                                IDC_INPUT_VOLUME,    IDC_FILTER_SETUP,  IDC_MCU_EXPORT,  IDC_IMPORT_FIRMWARE,
                                IDC_RESET_ALL,       IDC_RESET_EQ};
// Never pressed: they end or hide the window the walk runs in.
const int kWindowButtons[] = {IDC_CLOSE_BUTTON, IDC_MINIMISE_BUTTON};

// Texts typed into fields. The ones without a digit (other than a lone "-", which the value grammar reads
// as zero) are no number at all: the console must refuse them and leave its model as it was.
struct TypedText {
    std::u16string text;
    const char* kind;
};

class Soak : public testing::TestWithParam<Link> {
protected:
    void SetUp() override
    {
        hooks::PrepareConsoleRun(20, IDOK);
        link = GetParam();
        seed = SoakSeed();
        rng.seed(seed);
        seconds = SettingNumber("ZEPHAL_SOAK_SECONDS", 30);
        watchdogMs = static_cast<int>(SettingNumber("ZEPHAL_SOAK_WATCHDOG_MS", 1000));
        std::printf("soak %s: seed %llu, %ld s (ZEPHAL_SOAK_SEED=%llu repeats it)\n", LinkText(),
                    static_cast<unsigned long long>(seed), seconds, static_cast<unsigned long long>(seed));
        std::fflush(stdout);

        const fs::path logDir = fs::path(ZEPHAL_BINARY_DIR) / "soak";
        fs::create_directories(logDir);
        logPath = logDir / (std::string("soak-") + LinkText() + "-" + std::to_string(seed) + ".log");
        log = std::fopen(logPath.string().c_str(), "w");
        ASSERT_NE(log, nullptr) << logPath;
        Log("seed %llu link %s seconds %ld", static_cast<unsigned long long>(seed), LinkText(), seconds);

        ASSERT_FALSE(dir.path().empty());
        fs::create_directories(dir.path() / "c");
        fs::create_directories(dir.path() / "d");
        setenv("ZEPHAL_DRIVE_C", (dir.path() / "c").string().c_str(), 1);
        setenv("ZEPHAL_DRIVE_D", (dir.path() / "d").string().c_str(), 1);

        zephal::sim::SimOptions options;
        options.hidAttached = link == Link::Hid;
        sim = hooks::StartSimulator(options, link);

        upgradePlanned = rng() % 4 == 0;
        uiThread = std::this_thread::get_id();
    }

    void TearDown() override
    {
        AfxGetApp()->m_pMainWnd = savedMainWindow;
        hooks::ResetScripts();
        if (log != nullptr)
            std::fclose(log);
    }

    const char* LinkText() const { return link == Link::Hid ? "usb" : "tcp"; }

    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (log == nullptr)
            return;
        std::fprintf(log, "%llu ", static_cast<unsigned long long>(step));
        va_list args;
        va_start(args, format);
        std::vfprintf(log, format, args);
        va_end(args);
        std::fputc('\n', log);
        std::fflush(log);
    }

    // ---- random choices, all from the one generator on the UI thread ----
    int Pick(int n) { return n <= 1 ? 0 : static_cast<int>(rng() % static_cast<uint64_t>(n)); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int Between(int lo, int hi) { return lo + Pick(hi - lo + 1); }

    // ---- the window tree ----
    static void Collect(HWND parent, std::vector<HWND>& out)
    {
        for (HWND h = GetWindow(parent, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
            if (!IsWindowVisible(h) || !IsWindowEnabled(h))
                continue;
            RECT r{};
            GetClientRect(h, &r);
            if (r.right - r.left > 0 && r.bottom - r.top > 0)
                out.push_back(h);
            Collect(h, out);
        }
    }

    bool Excluded(HWND control, bool mainWindow) const
    {
        const int id = GetDlgCtrlID(control);
        if (mainWindow) {
            if (std::find(std::begin(kWindowButtons), std::end(kWindowButtons), id) != std::end(kWindowButtons))
                return true;
            if (clean && std::find(std::begin(kDialogLaunchers), std::end(kDialogLaunchers), id) !=
                             std::end(kDialogLaunchers))
                return true;
        }
        return false;
    }

    std::vector<HWND> Candidates(HWND root, bool mainWindow)
    {
        std::vector<HWND> all;
        Collect(root, all);
        std::vector<HWND> out;
        for (HWND h : all)
            if (!Excluded(h, mainWindow))
                out.push_back(h);
        return out;
    }

    POINT RandomPoint(HWND h)
    {
        RECT r{};
        GetClientRect(h, &r);
        return POINT{Between(0, std::max<int>(0, r.right - 1)), Between(0, std::max<int>(0, r.bottom - 1))};
    }

    TypedText RandomText()
    {
        static const TypedText kInvalid[] = {
            {u"abc", "letters"},  {u"中文", "chinese"}, {u"低音炮", "chinese"},
            {u"\x01\x02\x7f", "control"}, {u"\t\x1b", "control"}, {u"xyz!@#", "letters"}, {u".", "dot"},
            {u"ＡＢ", "fullwidth"}};
        // A lone "-" reads as zero in the level and gain grammar, as an empty field does.
        static const TypedText kOdd[] = {{u"", "empty"},      {u"-", "sign"},       {u"1e9", "exponent"}, {u"--5", "odd"},
                                         {u"1.2.3", "odd"},   {u" 5 ", "odd"},      {u"0x10", "odd"},
                                         {u"99999999999999999999", "huge"}, {u"-99999", "huge"},
                                         {u"１２", "fullwidth digits"}, {u"3中", "mixed"}};
        switch (Pick(6)) {
            case 0:
            case 1: {
                const int value = Between(-40, 20000);
                return {CString::FromUtf8(std::to_string(value)).str(), "number"};
            }
            case 2: {
                char text[32];
                std::snprintf(text, sizeof text, "%.*f", Between(1, 2), Between(-300, 3000) / 10.0);
                return {CString::FromUtf8(text).str(), "decimal"};
            }
            case 3:
                return kInvalid[Pick(std::size(kInvalid))];
            case 4:
                return kOdd[Pick(std::size(kOdd))];
            default: {
                std::u16string text(static_cast<size_t>(Between(60, 400)), u'9');
                if (Chance(0.5))
                    for (auto& ch : text)
                        ch = static_cast<char16_t>(u'a' + Pick(26));
                return {text, Chance(0.5) ? "long" : "long"};
            }
        }
    }

    static bool HasDigit(const std::u16string& text)
    {
        return std::any_of(text.begin(), text.end(), [](char16_t ch) { return ch >= u'0' && ch <= u'9'; });
    }

    // ---- actions ----
    void Count(const std::string& kind) { ++actions[kind]; }

    void Click(HWND h, int button = 0)
    {
        const POINT p = RandomPoint(h);
        Log("click %d %s (%d,%d) b%d", GetDlgCtrlID(h), ClassOf(h).c_str(), p.x, p.y, button);
        Count(button == 0 ? "click" : "right-click");
        hooks::SimulateClick(h, p.x, p.y, button);
    }

    void DoubleClick(HWND h)
    {
        const POINT p = RandomPoint(h);
        Log("double-click %d %s (%d,%d)", GetDlgCtrlID(h), ClassOf(h).c_str(), p.x, p.y);
        Count("double-click");
        hooks::SimulateDoubleClick(h, p.x, p.y);
    }

    void Drag(HWND h)
    {
        RECT r{};
        GetClientRect(h, &r);
        const POINT from = RandomPoint(h);
        const int moves = Between(1, 6);
        Log("drag %d %s from (%d,%d) %d moves", GetDlgCtrlID(h), ClassOf(h).c_str(), from.x, from.y, moves);
        Count("drag");
        hooks::SimulateMouseDown(h, from.x, from.y);
        int x = from.x;
        int y = from.y;
        for (int i = 0; i < moves && IsWindow(h); ++i) {
            // Mostly inside, now and then past the edge as a hand overshoots.
            x = Between(static_cast<int>(r.left) - 20, static_cast<int>(r.right) + 20);
            y = Between(static_cast<int>(r.top) - 20, static_cast<int>(r.bottom) + 20);
            hooks::SimulateMouseMove(h, x, y);
        }
        if (IsWindow(h))
            hooks::SimulateMouseUp(h, x, y);
    }

    void Wheel(HWND h)
    {
        const POINT p = RandomPoint(h);
        const int delta = (Chance(0.5) ? 120 : -120) * Between(1, 3);
        Log("wheel %d %s (%d,%d) %d", GetDlgCtrlID(h), ClassOf(h).c_str(), p.x, p.y, delta);
        Count("wheel");
        hooks::SimulateWheel(h, p.x, p.y, delta);
    }

    void Keys(HWND h)
    {
        static const UINT kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP,   VK_DOWN,  VK_PRIOR, VK_NEXT,
                                     VK_HOME, VK_END,   VK_TAB,  VK_SPACE, VK_RETURN, VK_ESCAPE};
        SetFocusByClick(h);
        const int n = Between(1, 5);
        std::string keys;
        for (int i = 0; i < n; ++i) {
            const UINT vk = kKeys[Pick(std::size(kKeys))];
            const UINT modifiers = Chance(0.15) ? hooks::kShift : (Chance(0.1) ? hooks::kCtrl : 0);
            keys += " " + std::to_string(vk) + (modifiers ? "+" + std::to_string(modifiers) : "");
            hooks::SimulateKey(vk, modifiers);
        }
        Log("keys %d %s:%s", GetDlgCtrlID(h), ClassOf(h).c_str(), keys.c_str());
        Count("keys");
    }

    // A click focuses a field (and presses a button: the walk does not mind).
    void SetFocusByClick(HWND h)
    {
        if (!IsWindow(h) || GetFocus() == h)
            return;
        const POINT p = RandomPoint(h);
        hooks::SimulateClick(h, p.x, p.y);
    }

    // Types into field `h`: selects what it holds, types, then moves the focus on so the field commits.
    void Type(HWND h, bool mainWindow)
    {
        const TypedText typed = RandomText();
        Log("type %d %s \"%s\" (%s)", GetDlgCtrlID(h), ClassOf(h).c_str(), Utf8(typed.text.substr(0, 40)).c_str(),
            typed.kind);
        Count(std::string("type ") + typed.kind);
        // Whether the model may change: a text with no digit is no number, and the console must refuse it;
        // except the texts of nothing but "-" and "." ("", "-", "."), which some value grammars read as zero
        // (a delay of "." is 0, a band gain of "-" is flat).
        const bool readsAsZero = std::all_of(typed.text.begin(), typed.text.end(),
                                             [](char16_t ch) { return ch == u'-' || ch == u'.'; });
        const bool mustRefuse = mainWindow && !HasDigit(typed.text) && !readsAsZero;
        std::optional<zephal::soak::Packed> before;
        // A block reply that came in during the previous step may still be on its way to the model: the
        // check counts from there, after what is pending has been handled.
        const uint64_t seqBefore = previousStepSeq;
        if (mustRefuse && NoReadRunning()) {
            hooks::PumpFor(20);
            before = zephal::soak::PackModel(*dlg);
        }
        const POINT p = RandomPoint(h);
        hooks::SimulateClick(h, p.x, p.y);
        if (!IsWindow(h))
            return;
        hooks::SimulateKey(VK_END);
        hooks::SimulateKey(VK_HOME, hooks::kShift);
        if (Chance(0.5))
            hooks::SimulateText(typed.text);
        else
            for (char16_t ch : typed.text)
                hooks::SimulateChar(ch);
        // The commit: the focus moves on by key or by a click on some other field.
        if (Chance(0.6) || !mainWindow) {
            hooks::SimulateKey(Chance(0.8) ? VK_TAB : VK_RETURN);
        } else {
            std::vector<HWND> fields;
            for (HWND other : Candidates(dlg->GetSafeHwnd(), true))
                if (other != h && ClassOf(other) == "Edit")
                    fields.push_back(other);
            if (!fields.empty()) {
                HWND other = fields[Pick(static_cast<int>(fields.size()))];
                const POINT q = RandomPoint(other);
                hooks::SimulateClick(other, q.x, q.y);
            }
        }
        if (before && NoReadRunning() && !BlockRepliesSince(seqBefore)) {
            const auto after = zephal::soak::PackModel(*dlg);
            if (!(after == *before)) {
                ++refusalFailures;
                ADD_FAILURE() << "step " << step << ": \"" << Utf8(typed.text) << "\" typed into field "
                              << GetDlgCtrlID(h) << " changed the model: output"
                              << zephal::soak::Differences(before->output, after.output) << " routing"
                              << zephal::soak::Differences(before->routing, after.routing);
            }
        }
    }

    void Combo(HWND h)
    {
        Click(h);
        if (!IsWindow(h) || !SendMessageW(h, CB_GETDROPPEDSTATE, 0, 0))
            return;
        const int count = static_cast<int>(SendMessageW(h, CB_GETCOUNT, 0, 0));
        switch (Pick(3)) {
            case 0:
                if (count > 0) {
                    const int index = Pick(count);
                    Log("choose %d item %d", GetDlgCtrlID(h), index);
                    Count("choose");
                    hooks::ClickDroppedItem(h, index);
                    break;
                }
                [[fallthrough]];
            case 1:
                Log("list keys %d", GetDlgCtrlID(h));
                Count("list keys");
                hooks::SimulateKey(Chance(0.5) ? VK_DOWN : VK_UP);
                hooks::SimulateKey(VK_RETURN);
                break;
            default:
                Log("list escape %d", GetDlgCtrlID(h));
                Count("list escape");
                hooks::SimulateKey(VK_ESCAPE);
                break;
        }
        if (IsWindow(h) && SendMessageW(h, CB_GETDROPPEDSTATE, 0, 0))
            hooks::SimulateKey(VK_ESCAPE);
    }

    // One random action on a control of `root` (the main window or a dialog the walk has open).
    void Act(HWND root, bool mainWindow)
    {
        const auto controls = Candidates(root, mainWindow);
        if (controls.empty()) {
            hooks::PumpFor(10);
            return;
        }
        HWND h = controls[Pick(static_cast<int>(controls.size()))];
        // The launchers are a handful among hundreds of controls: now and then one is pressed on purpose,
        // so that every secondary dialog opens many times in a walk.
        if (mainWindow && Chance(0.08)) {
            std::vector<HWND> launchers;
            for (HWND c : controls)
                if (std::find(std::begin(kDialogLaunchers), std::end(kDialogLaunchers), GetDlgCtrlID(c)) !=
                    std::end(kDialogLaunchers))
                    launchers.push_back(c);
            if (!launchers.empty()) {
                Click(launchers[Pick(static_cast<int>(launchers.size()))]);
                return;
            }
        }
        const std::string cls = ClassOf(h);
        if (cls == "Edit") {
            switch (Pick(5)) {
                case 0:
                case 1:
                case 2:
                    Type(h, mainWindow);
                    return;
                case 3:
                    Keys(h);
                    return;
                default:
                    Wheel(h);
                    return;
            }
        }
        if (cls == "ComboBox") {
            if (Chance(0.8))
                Combo(h);
            else
                Wheel(h);
            return;
        }
        if (cls == "Button" || cls == "Static") {
            const int r = Pick(20);
            if (r < 13)
                Click(h);
            else if (r < 16)
                DoubleClick(h);
            else if (r < 17)
                Click(h, 1);
            else if (r < 18)
                Keys(h);
            else
                Drag(h);
            return;
        }
        // Sliders, the response display and the window's own drawn controls.
        const int r = Pick(10);
        if (r < 3)
            Drag(h);
        else if (r < 5)
            Click(h);
        else if (r < 6)
            DoubleClick(h);
        else if (r < 8)
            Wheel(h);
        else
            Keys(h);
    }

    // ---- the reads ----
    bool NoReadRunning() const { return g_TransferProgress.load() == 1000; }

    bool StallBegunSince(uint64_t seq) const
    {
        for (const auto& e : sim->transcript().since(seq))
            if (e.kind == EntryKind::Event && e.note == "fault stall begins")
                return true;
        return false;
    }

    bool BlockRepliesSince(uint64_t seq) const
    {
        for (const auto& e : sim->transcript().since(seq)) {
            if (e.direction != Direction::FromDevice || e.kind != EntryKind::Frame)
                continue;
            const uint8_t code = e.code();
            if (code == REPLY_OUTPUT_PACKET || code == REPLY_ROUTING_PACKET)
                return true;
        }
        return false;
    }

    // The processor has sent the last packet of both blocks since `seq`.
    bool BothBlocksReadSince(uint64_t seq) const
    {
        const int outputPackets = (GetOutputBlockSize() + OUTPUT_READ_PACKET_SIZE - 1) / OUTPUT_READ_PACKET_SIZE;
        bool output = false;
        bool routing = false;
        for (const auto& e : sim->transcript().since(seq)) {
            if (e.link != link || e.direction != Direction::FromDevice || e.kind != EntryKind::Frame)
                continue;
            const auto p = e.payload();
            output |= p.size() >= 2 && p[0] == REPLY_OUTPUT_PACKET && p[1] == outputPackets - 1;
            routing |= p.size() >= 2 && p[0] == REPLY_ROUTING_PACKET && p[1] == ROUTING_READ_PACKETS - 1;
        }
        return output && routing;
    }

    // ---- the scripted answers ----
    void InstallResponders()
    {
        hooks::SetModalResponder([this](HWND d, UINT templateId) { return OnModal(d, templateId); });
        hooks::SetMessageBoxResponder(
            [this](const std::u16string& text, const std::u16string&, UINT type) { return OnBox(text, type); });
        hooks::SetFileDialogResponder([this](bool open, const std::u16string& title, std::u16string* path) {
            return OnFileDialog(open, title, path);
        });
    }

    bool OnModal(HWND d, UINT templateId)
    {
        if (hooks::ClosesByItself(templateId)) {
            // The model picker waits for the processor: the user plugs the device back in.
            if (templateId == hooks::kPickerTemplate) {
                ++dialogs["picker"];
                if (link == Link::Hid && !sim->hid().attached()) {
                    Log("picker: device plugged back in");
                    sim->hid().attach();
                }
                // The walk waits below the picker: a stall it was to end ends now, or the picker would
                // wait for an answer that never comes.
                if (resumeAt) {
                    resumeAt.reset();
                    Log("picker: stall resumed, its rule cleared");
                    sim->clearFaults();
                    sim->resume(link);
                }
                // The user waits at the picker with the processor plugged in: a fault still pending may pull
                // the device again (a cut) or hold the answer back, so the device goes back in whenever it
                // is out, and after a few seconds the faults are cleared, as a processor that answers in
                // the end. The picker closes on its own poll once the processor has told its model.
                const auto waitBegan = Clock::now();
                bool cleared = false;
                hooks::PumpUntil(
                    [&] {
                        if (link == Link::Hid && !sim->hid().attached()) {
                            Log("picker: device plugged back in again");
                            sim->hid().attach();
                        }
                        if (!cleared && Clock::now() - waitBegan > std::chrono::seconds(3)) {
                            cleared = true;
                            Log("picker: faults cleared while it waits");
                            sim->clearFaults();
                            sim->resume(link);
                        }
                        return g_DeviceInfoReceived.load() == 1;
                    },
                    20000);
            }
            return true;
        }
        ++dialogs[std::to_string(templateId)];
        Log("dialog %u opens (depth %d)", templateId, depth);
        if (std::this_thread::get_id() != uiThread || clean || depth >= 2) {
            EndDialog(d, IDCANCEL);
            return true;
        }
        ++depth;
        if (templateId == IDD_DIALOG_SETUP && upgradeNow) {
            upgradeNow = false;
            firmwarePending = true;
            Log("settings: firmware import");
            HWND button = GetDlgItem(d, IDC_SETUP_FIRMWARE);
            if (button != nullptr && IsWindowVisible(button))
                hooks::SimulateClick(button, 5, 5);
        }
        // The mode-file menu mostly goes on to one of its four commands: the files saved are loaded back.
        if (templateId == CDialogFile::IDD && forcedFileButton != 0) {
            HWND button = GetDlgItem(d, forcedFileButton);
            forcedFileButton = 0;
            if (button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button))
                Click(button);
        } else if (templateId == CDialogFile::IDD && Chance(0.75)) {
            const int buttons[] = {CDialogFile::kSaveToPcButton, CDialogFile::kSaveToPcButton,
                                   CDialogFile::kLoadFromPcButton, CDialogFile::kLoadFromPcButton,
                                   CDialogFile::kLoadFromPcButton, CDialogFile::kLoadFromDeviceButton,
                                   CDialogFile::kSaveToDeviceButton};
            HWND button = GetDlgItem(d, buttons[Pick(std::size(buttons))]);
            if (button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button))
                Click(button);
        }
        const int n = Pick(7);
        for (int i = 0; i < n && IsWindow(d) && !zephal::win::IsDialogEnded(d); ++i) {
            auto controls = Candidates(d, false);
            // The firmware import only on the upgrade path; the factory reset now and then.
            controls.erase(std::remove_if(controls.begin(), controls.end(),
                                          [&](HWND h) {
                                              const int id = GetDlgCtrlID(h);
                                              return templateId == IDD_DIALOG_SETUP &&
                                                     (id == IDC_SETUP_FIRMWARE ||
                                                      (id == IDC_SETUP_FACTORY_RESET && !Chance(0.3)));
                                          }),
                           controls.end());
            if (controls.empty())
                break;
            ActOn(controls[Pick(static_cast<int>(controls.size()))]);
        }
        if (IsWindow(d) && !zephal::win::IsDialogEnded(d)) {
            const int how = Pick(4);
            HWND ok = GetDlgItem(d, IDOK);
            HWND cancel = GetDlgItem(d, IDCANCEL);
            if (how == 0 && ok != nullptr && IsWindowVisible(ok) && IsWindowEnabled(ok)) {
                Log("dialog %u: OK", templateId);
                Click(ok);
            } else if (how == 1 && cancel != nullptr && IsWindowVisible(cancel) && IsWindowEnabled(cancel)) {
                Log("dialog %u: Cancel", templateId);
                Click(cancel);
            } else if (how == 2) {
                Log("dialog %u: Esc", templateId);
                Count("keys");
                hooks::SimulateKey(VK_ESCAPE);
            } else {
                Log("dialog %u: close", templateId);
                PostMessageW(d, WM_CLOSE, 0, 0);
                hooks::PumpFor(1);
            }
        }
        if (IsWindow(d) && !zephal::win::IsDialogEnded(d)) {
            Log("dialog %u: still open, ended", templateId);
            EndDialog(d, IDCANCEL);
        }
        --depth;
        return true;
    }

    void ActOn(HWND h)
    {
        const std::string cls = ClassOf(h);
        if (cls == "Edit")
            Type(h, false);
        else if (cls == "ComboBox")
            Combo(h);
        else if (cls == "Button" || cls == "Static")
            Chance(0.85) ? Click(h) : DoubleClick(h);
        else
            Chance(0.5) ? Drag(h) : (Chance(0.5) ? Wheel(h) : Keys(h));
    }

    int OnBox(const std::u16string& text, UINT type)
    {
        ++boxes;
        if (text.find(u"File damage") != std::u16string::npos || text.find(u"文件损坏") != std::u16string::npos)
            ++loadRefusals;
        int answer = IDOK;
        const bool mine = std::this_thread::get_id() == uiThread;
        switch (type & MB_TYPEMASK) {
            case MB_OKCANCEL:
                answer = mine && Chance(0.5) ? IDCANCEL : IDOK;
                break;
            case MB_ABORTRETRYIGNORE: {
                const int answers[] = {IDABORT, IDRETRY, IDIGNORE};
                answer = mine ? answers[Pick(3)] : IDIGNORE;
                break;
            }
            case MB_YESNOCANCEL: {
                const int answers[] = {IDYES, IDNO, IDCANCEL};
                answer = mine ? answers[Pick(3)] : IDCANCEL;
                break;
            }
            case MB_YESNO:
                answer = mine && Chance(0.5) ? IDNO : IDYES;
                break;
            case MB_RETRYCANCEL:
                answer = mine && Chance(0.3) ? IDRETRY : IDCANCEL;
                break;
            default:
                break;
        }
        if (mine)
            Log("box \"%s\" type %u: %d", Utf8(text.substr(0, 60)).c_str(), type, answer);
        return answer;
    }

    bool OnFileDialog(bool open, const std::u16string& title, std::u16string* path)
    {
        ++fileDialogs;
        if (std::this_thread::get_id() != uiThread)
            return false;
        if (open && firmwarePending) {
            firmwarePending = false;
            *path = CString::FromUtf8(FirmwarePath().string()).str();
            Log("file dialog (open, firmware): %s", Utf8(*path).c_str());
            ++faults["upgrade"];
            return true;
        }
        if (Chance(0.15)) {
            Log("file dialog (%s \"%s\"): cancelled", open ? "open" : "save", Utf8(title).c_str());
            return false;
        }
        if (!open) {
            const fs::path chosen = dir.path() / ("saved-" + std::to_string(saved.size()) +
                                                  (Chance(0.5) ? ".txt" : ""));
            *path = CString::FromUtf8(chosen.string()).str();
            saved.push_back(chosen);
            Log("file dialog (save): %s", chosen.string().c_str());
            return true;
        }
        // Load: a file the walk saved, as saved or hurt, or a file that is not there.
        fs::path chosen;
        std::vector<fs::path> existing;
        for (const auto& p : saved)
            if (fs::exists(p))
                existing.push_back(p);
        if (existing.empty() || Chance(0.1)) {
            chosen = dir.path() / "missing.txt";
        } else {
            const fs::path original = existing[Pick(static_cast<int>(existing.size()))];
            if (Chance(0.5)) {
                chosen = original;
            } else {
                std::string how;
                const Bytes bytes = zephal::soak::Corrupt(zephal::soak::ReadFile(original), rng, &how);
                chosen = dir.path() / ("corrupt-" + std::to_string(++corrupted) + ".txt");
                hooks::WriteBytes(chosen, bytes);
                Log("corrupted copy of %s: %s", original.filename().string().c_str(), how.c_str());
                ++faults["corrupt file"];
            }
        }
        *path = CString::FromUtf8(chosen.string()).str();
        Log("file dialog (open): %s", chosen.string().c_str());
        // What the load starts from: a refused file must leave it as it is. A block reply that came in
        // since the previous step began may still be on its way to the model: the check counts from there.
        if (NoReadRunning()) {
            loadBefore = zephal::soak::PackModel(*dlg);
            loadSeq = previousStepSeq;
            loadRefusalsBefore = loadRefusals;
        }
        return true;
    }

    // A refused settings file leaves the model exactly as it was (no read of the processor came in between).
    void CheckRefusedLoad()
    {
        if (!loadBefore)
            return;
        const auto before = *loadBefore;
        loadBefore.reset();
        if (loadRefusals == loadRefusalsBefore || !NoReadRunning() || BlockRepliesSince(loadSeq))
            return;
        const auto after = zephal::soak::PackModel(*dlg);
        if (!(after == before)) {
            ++refusalFailures;
            ADD_FAILURE() << "step " << step << ": a refused settings file changed the model: output"
                          << zephal::soak::Differences(before.output, after.output) << " routing"
                          << zephal::soak::Differences(before.routing, after.routing);
        }
    }

    fs::path FirmwarePath()
    {
        const char letters[] = "ABCDEFGHJK";
        std::string name = "system_TarskF.img";
        for (const char letter : std::string(letters)) {
            const std::string candidate = std::string("system_Tarsk") + letter + ".img";
            if (FirmwareNameFits(CString::FromUtf8(candidate).str().c_str(), g_ModelCode.load(), false)) {
                name = candidate;
                break;
            }
        }
        return hooks::WriteBytes(dir.path() / "firmware" / name, hooks::FirmwareImage(512 * 2 + 1));
    }

    // ---- the faults ----
    void MaybeFault()
    {
        // Whatever the walk pulled or stalled comes back when its time is up.
        if (resumeAt && step >= *resumeAt) {
            // A stall whose reply has not come yet would begin after this resume and never end: its rule
            // goes with the others that have not fired.
            resumeAt.reset();
            Log("fault: stall resumed (%s), the rules left cleared", StallBegunSince(stallSeq) ? "begun" : "not begun");
            sim->clearFaults();
            sim->resume(link);
        }
        if (link == Link::Hid && !sim->hid().attached()) {
            if (!attachAt)
                attachAt = step + static_cast<uint64_t>(Between(1, 25));
            if (step >= *attachAt) {
                attachAt.reset();
                Log("fault: device plugged back in");
                sim->hid().attach();
            }
        } else {
            attachAt.reset();
        }
        if (upgrading && (restarted || step > upgradeStep + 300 ||
                          (step > upgradeStep + 20 && sim->upgradeState() == zephal::sim::UpgradeState::Normal &&
                           !TransferRunning() && !sim->firmware().started)))
            upgrading = false;
        if (upgrading || TransferRunning() || !Chance(0.06))
            return;
        FaultRule rule;
        rule.link = link;
        const uint8_t codes[] = {REPLY_OUTPUT_PACKET, REPLY_ROUTING_PACKET, 1, 13, 15};
        if (Chance(0.7)) {
            rule.replyCode = codes[Pick(std::size(codes))];
            if (Chance(0.3) && (*rule.replyCode == REPLY_OUTPUT_PACKET || *rule.replyCode == REPLY_ROUTING_PACKET))
                rule.index = static_cast<uint8_t>(Pick(*rule.replyCode == REPLY_ROUTING_PACKET ? 8 : 40));
        }
        rule.skip = Pick(4);
        rule.times = Between(1, 3);
        const std::string where = rule.replyCode ? " reply " + std::to_string(*rule.replyCode) : " any reply";
        switch (Pick(14)) {
            case 0:
            case 1:
                rule.kind = FaultKind::Drop;
                break;
            case 2:
                rule.kind = FaultKind::Duplicate;
                break;
            case 3:
                rule.kind = FaultKind::Reorder;
                break;
            case 4:
                rule.kind = FaultKind::Corrupt;
                break;
            case 5:
                rule.kind = FaultKind::WrongSum;
                break;
            case 6:
                rule.kind = FaultKind::BadLength;
                rule.value = Chance(0.5) ? -1 : Between(0, 255);
                break;
            case 7:
                rule.kind = FaultKind::CutConnection;
                rule.times = 1;
                break;
            case 8:
                rule.kind = FaultKind::Stall;
                rule.times = 1;
                if (Chance(0.5) || resumeAt) {
                    rule.durationMs = Between(100, 3000);
                } else {
                    resumeAt = step + static_cast<uint64_t>(Between(5, 80));
                    stallSeq = sim->transcript().nextSeq();
                }
                break;
            case 9:
                rule.kind = FaultKind::Slow;
                rule.durationMs = Between(20, 600);
                break;
            case 10:
            case 11:
                Drop("fault");
                return;
            case 12: {
                // Another processor model answers after the drop.
                const int model = Between(2, 9);
                Log("fault: model switch to %d", model);
                ++faults["model switch"];
                const std::string version = zephal::sim::VersionForModel(model, sim->options().firmwareDate);
                sim->updateState([&](zephal::sim::DeviceState& state) {
                    std::copy_n(version.begin(), std::min(version.size(), state.version.size()),
                                state.version.begin());
                });
                Drop("model switch");
                return;
            }
            default:
                Log("fault: cleared");
                ++faults["cleared"];
                sim->clearFaults();
                return;
        }
        Log("fault: %s%s index %d skip %d times %d value %d duration %d", zephal::sim::FaultName(rule.kind),
            where.c_str(), rule.index ? *rule.index : -1, rule.skip, rule.times, rule.value, rule.durationMs);
        ++faults[zephal::sim::FaultName(rule.kind)];
        sim->addFault(rule);
    }

    // The cable or the network goes: on USB the device is pulled (it comes back a few steps later, or when
    // the picker asks for it), on TCP the processor closes the connection (the console connects again).
    void Drop(const char* why)
    {
        if (link == Link::Hid) {
            if (!sim->hid().attached())
                return;
            Log("fault: USB removal (%s)", why);
            ++faults["usb removal"];
            sim->hid().detach();
        } else {
            Log("fault: network drop (%s)", why);
            ++faults["network drop"];
            sim->disconnectTcpClient();
        }
    }

    // The block writes of what crossed the link since the last step, against the reads before them, with
    // the output block's length of the model now in force.
    void CheckWriteOrder()
    {
        const auto entries = sim->transcript().since(checkedSeq);
        if (entries.empty())
            return;
        const int outputPackets = (GetOutputBlockSize() + OUTPUT_READ_PACKET_SIZE - 1) / OUTPUT_READ_PACKET_SIZE;
        writeOrder.Add(entries, outputPackets);
        checkedSeq = entries.back().seq + 1;
    }

    // What the walk no longer looks at leaves the transcript: the entries checked for their order, older
    // than the step before this one, and older than a stall still waiting for its resume.
    void ForgetCheckedTranscript()
    {
        uint64_t keep = std::min(checkedSeq, previousStepSeq);
        if (resumeAt)
            keep = std::min(keep, stallSeq);
        sim->transcript().dropBefore(keep);
        hooks::ClearMessageBoxLog();  // the boxes are counted as they come; their texts are not looked at again
    }

    static bool TransferRunning() { return g_UpgradeMode.load() != 0; }

    // A processor that took a new image restarts: over USB it comes back by itself, over the network the
    // restart closes the connection.
    void RestartAfterUpgrade()
    {
        if (restarted || !sim->firmware().done)
            return;
        restarted = true;
        Log("upgrade done (sum %s): the processor restarts", sim->firmware().sumOk ? "ok" : "bad");
        if (link == Link::Tcp)
            sim->disconnectTcpClient();
    }

    // ---- the walk ----
    void Step()
    {
        ++step;
        previousStepSeq = stepSeq;
        stepSeq = sim->transcript().nextSeq();
        CheckWriteOrder();
        watchdog->Beat(step);
        // The firmware chooser comes within the step that pressed the import, or not at all.
        firmwarePending = false;
        RestartAfterUpgrade();
        if (!clean)
            MaybeFault();
        if (step == 1 || (!clean && Chance(0.01))) {
            // A settings file saved early, so that the loads have something to load (and to hurt).
            forcedFileButton = CDialogFile::kSaveToPcButton;
            Log("settings file saved through the mode-file menu");
            HWND button = GetDlgItem(dlg->GetSafeHwnd(), IDC_MODE_FILE);
            if (button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button))
                Click(button);
            forcedFileButton = 0;
        } else if (!clean && Chance(0.03) && !saved.empty()) {
            forcedFileButton = CDialogFile::kLoadFromPcButton;
            Log("settings file loaded through the mode-file menu");
            HWND button = GetDlgItem(dlg->GetSafeHwnd(), IDC_MODE_FILE);
            if (button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button))
                Click(button);
            forcedFileButton = 0;
        } else if (!clean && upgradePlanned && !upgradeDone && step == upgradeStep) {
            upgradeDone = true;
            upgradeNow = true;
            // The transfer runs on a link at rest: a lost reply to the upgrade request would leave the
            // processor waiting for an image that the console never sends, which only a power cycle ends.
            upgrading = true;
            sim->clearFaults();
            sim->resume(link);
            resumeAt.reset();
            if (link == Link::Hid && !sim->hid().attached())
                sim->hid().attach();
            hooks::PumpUntil([&] { return hooks::LinkUp(*dlg, link) && NoReadRunning(); }, 10000);
            if (link != Link::Hid) {
                // A reply spoilt before the clear (a length byte too large) may still hold the network
                // parser inside a frame it waits to fill, and would swallow the processor's answer to
                // the upgrade request; the processor, waiting for an image, says nothing more. A fresh
                // connection starts the parser afresh.
                const uint64_t seq = sim->transcript().nextSeq();
                sim->disconnectTcpClient();
                hooks::PumpUntil([&] { return BothBlocksReadSince(seq) && NoReadRunning(); }, 30000);
            }
            Log("upgrade path: settings opened for the firmware import");
            HWND button = GetDlgItem(dlg->GetSafeHwnd(), IDC_SETTINGS_BUTTON);
            if (button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button))
                Click(button);
            upgradeNow = false;
        } else {
            Act(dlg->GetSafeHwnd(), true);
        }
        CheckRefusedLoad();
        hooks::PumpFor(Pick(40));
    }

    void Run()
    {
        hooks::RunMainWindow(
            [&](CZephal_ConsoleDlg& window) {
                dlg = &window;
                savedMainWindow = AfxGetApp()->m_pMainWnd;
                AfxGetApp()->m_pMainWnd = &window;
                InstallResponders();
                watchdog = std::make_unique<zephal::soak::UiWatchdog>(
                    window.GetSafeHwnd(), watchdogMs, [this](uint64_t hungStep) {
                        std::fprintf(stderr,
                                     "soak %s: the UI thread did not answer within %d ms at step %llu (seed %llu, "
                                     "log %s)\n",
                                     LinkText(), watchdogMs, static_cast<unsigned long long>(hungStep),
                                     static_cast<unsigned long long>(seed), logPath.string().c_str());
                        std::fflush(stderr);
                        std::abort();
                    });
                ASSERT_TRUE(hooks::PumpUntil([&] { return hooks::InStep(*sim, window); }, 20000))
                    << "never in step after the first read";
                residentAtStart = SampleMemory("start");
                Walk();
                CleanPhase();
                residentAtEnd = SampleMemory("end");
                watchdog.reset();
            },
            true);
    }

    // The console's resident memory now, printed with the minutes since the walk began and kept for the
    // limits checked at the end.
    long SampleMemory(const char* when)
    {
        if (std::strcmp(when, "start") == 0)
            walkStart = Clock::now();
        const long kib = zephal::test::ResidentKilobytes();
        const double minutes = std::chrono::duration<double>(Clock::now() - walkStart).count() / 60.0;
        memory.push_back({minutes, kib});
        std::printf("soak %s memory: minute %.1f (%s), step %llu, %ld KiB resident\n", LinkText(), minutes, when,
                    static_cast<unsigned long long>(step), kib);
        std::fflush(stdout);
        Log("resident memory %ld KiB (%s, minute %.1f)", kib, when, minutes);
        return kib;
    }

    void Walk()
    {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        // The upgrade path, when the seed takes it, somewhere in the first half of the walk.
        upgradeStep = static_cast<uint64_t>(Between(20, 200));
        auto nextSample = walkStart + std::chrono::minutes(1);
        while (Clock::now() < end) {
            Step();
            if (Clock::now() >= nextSample) {
                nextSample += std::chrono::minutes(1);
                // A walk of hours would otherwise keep every frame it sent, in the process it measures.
                ForgetCheckedTranscript();
                SampleMemory("walk");
            }
        }
        Log("walk ends after %llu steps", static_cast<unsigned long long>(step));
    }

    void CleanPhase()
    {
        clean = true;
        Log("clean phase");
        sim->clearFaults();
        sim->resume(link);
        resumeAt.reset();
        // The processor may be waiting for an image that never came: the transfer's own ends put it back.
        if (link == Link::Hid && !sim->hid().attached())
            sim->hid().attach();
        hooks::PumpFor(300);

        // The link dropped and restored: a fresh connection reads both blocks in full.
        const uint64_t seq = sim->transcript().nextSeq();
        if (link == Link::Hid) {
            sim->hid().detach();
            hooks::PumpUntil([] { return g_HidConnected.load() == 0; }, 3000);
            if (!sim->hid().attached())
                sim->hid().attach();
        } else {
            sim->disconnectTcpClient();
        }
        readAfterClean = hooks::PumpUntil([&] { return BothBlocksReadSince(seq) && NoReadRunning(); }, 30000);
        Log("clean phase: connection read %s", readAfterClean ? "done" : "missing");

        // A last series of edits, on the main window alone and with no fault.
        const int edits = Between(20, 60);
        for (int i = 0; i < edits; ++i)
            Step();
        // Idle until the synchronisation has nothing more to send.
        inStep = hooks::PumpUntil([&] { return hooks::InStep(*sim, *dlg); }, 15000);
        finalPacked = zephal::soak::PackModel(*dlg);
        Log("clean phase ends: %s", inStep ? "in step" : "apart");
    }

    // What crossed the link since the walk last let go of its checked entries (up to a minute before the
    // end), beside the step log, for a run that failed.
    void WriteTranscript()
    {
        fs::path path = logPath;
        path.replace_extension(".transcript");
        std::ofstream out(path);
        out << "processor upgrade state " << zephal::sim::UpgradeStateName(sim->upgradeState()) << "\n";
        for (const auto& e : sim->transcript().entries())
            out << ToString(e) << "\n";
        std::printf("transcript in %s\n", path.string().c_str());
    }

    void Summary()
    {
        std::string text = "soak summary " + std::string(LinkText()) + ": seed " + std::to_string(seed) +
                           ", steps " + std::to_string(step) + ", actions";
        for (const auto& [kind, n] : actions)
            text += " " + kind + "=" + std::to_string(n);
        text += "; faults";
        for (const auto& [kind, n] : faults)
            text += " " + kind + "=" + std::to_string(n);
        text += "; dialogs";
        for (const auto& [kind, n] : dialogs)
            text += " " + kind + "=" + std::to_string(n);
        text += "; boxes " + std::to_string(boxes.load()) + ", file dialogs " + std::to_string(fileDialogs) +
                ", refused loads " + std::to_string(loadRefusals.load()) + "; final comparison " +
                (inStep ? "equal" : "DIFFERENT") + "; resident memory " + std::to_string(residentAtStart) +
                " KiB at the start of the walk, " + std::to_string(residentAtEnd) + " KiB at its end";
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
        Log("%s", text.c_str());
    }

    Link link = Link::Tcp;
    uint64_t seed = 0;
    long seconds = 30;
    int watchdogMs = 1000;
    std::mt19937_64 rng;
    std::thread::id uiThread;
    zephal::sim::Simulator* sim = nullptr;
    CZephal_ConsoleDlg* dlg = nullptr;
    CWnd* savedMainWindow = nullptr;
    hooks::ScopedTempDir dir{"zephal-soak"};
    fs::path logPath;
    std::FILE* log = nullptr;
    std::unique_ptr<zephal::soak::UiWatchdog> watchdog;

    uint64_t step = 0;
    int depth = 0;
    bool clean = false;
    bool upgradePlanned = false;
    bool upgradeDone = false;
    bool upgradeNow = false;
    bool firmwarePending = false;
    bool restarted = false;
    bool upgrading = false;
    int forcedFileButton = 0;
    uint64_t upgradeStep = 0;
    std::optional<uint64_t> resumeAt;
    uint64_t stepSeq = 0;          // the transcript's next entry when this step began
    uint64_t previousStepSeq = 0;  // ... and when the step before it began
    uint64_t stallSeq = 0;
    std::optional<uint64_t> attachAt;

    std::vector<fs::path> saved;
    int corrupted = 0;
    std::optional<zephal::soak::Packed> loadBefore;
    uint64_t loadSeq = 0;
    // Boxes may come from the link's threads too.
    std::atomic<int> loadRefusals{0};
    int loadRefusalsBefore = 0;
    int refusalFailures = 0;

    std::map<std::string, int> actions;
    std::map<std::string, int> faults;
    std::map<std::string, int> dialogs;
    std::atomic<int> boxes{0};
    int fileDialogs = 0;

    // The console's resident memory as the walk begins (its window up, the first read done) and once the
    // clean phase has ended: a session that opens windows again and again must not grow with them.
    long residentAtStart = 0;
    long residentAtEnd = 0;
    // ... and at each minute between, for the soak's limits.
    Clock::time_point walkStart = Clock::now();
    std::vector<zephal::soak::MemorySample> memory;
    // The transcript's entries before checkedSeq have been through the write-order check.
    zephal::soak::WriteOrderCheck writeOrder{GetParam(), ROUTING_READ_PACKETS};
    uint64_t checkedSeq = 0;
    bool readAfterClean = false;
    bool inStep = false;
    zephal::soak::Packed finalPacked;
};

TEST_P(Soak, ConsoleSurvivesRandomInputAndLinkFaultsAndEndsInStep)
{
    Run();
    Summary();
    EXPECT_TRUE(readAfterClean) << "no full read after the clean phase's reconnection (seed " << seed << ")";
    const auto state = sim->state();
    const Bytes simOutput(state.output.begin(), state.output.end());
    const Bytes simRouting(state.routing.begin(), state.routing.end());
    EXPECT_TRUE(inStep) << "seed " << seed << ": console and processor apart after the clean phase; output"
                        << zephal::soak::Differences(finalPacked.output, simOutput) << " routing"
                        << zephal::soak::Differences(finalPacked.routing, simRouting) << " (log " << logPath << ")";
    if (HasFailure())
        WriteTranscript();
    CheckWriteOrder();
    const auto& order = writeOrder.Seen();
    EXPECT_GE(order.connections, 2);
    EXPECT_GT(order.writes, 0);
    for (const auto& early : order.early)
        ADD_FAILURE() << "seed " << seed << ": block written before both blocks were read back: " << early;
    const auto errors = sim->protocolErrors();
    for (const auto& error : errors)
        ADD_FAILURE() << "seed " << seed << ": protocol error: " << error;
    EXPECT_EQ(refusalFailures, 0);
    // The console's resident memory, sampled each minute, against the soak's limits.
    if (!kSanitized)
        for (const auto& over : zephal::soak::MemoryOverLimits(memory))
            ADD_FAILURE() << "seed " << seed << ": " << over;
}

INSTANTIATE_TEST_SUITE_P(Links, Soak, testing::Values(Link::Hid, Link::Tcp), zephal::test::LinkName);

}  // namespace
