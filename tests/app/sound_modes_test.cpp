// Sound modes and channel names with the real main window: the check on silenced outputs before a store,
// and, against the simulator over the virtual USB device, storing a mode under a name, recalling a mode
// and renaming a channel, with the exact commands that reach the processor. The link threads run until
// the process ends, so each simulator case leaves its window object alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/import_mode_dsp.h"
#include "dialogs/save_channel_name.h"
#include "dialogs/save_mode_to_dsp.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/name_records.h"
#include "model/parameter_model.h"
#include "platform/hid/hid_virtual.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/harness/main_window.h"
#include "tests/harness/request_grants.h"

namespace {

namespace hooks = zephal::test;
using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::TranscriptEntry;
using Bytes = std::vector<uint8_t>;

constexpr UINT kMenuSaveToDevice = 32801;

// Lets the dialogs that close by themselves run: the progress dialog of a read, the model picker once
// the processor has answered.
bool SelfClosing(UINT templateId)
{
    return templateId == 157 || templateId == 556;
}

// Answers the dialogs of one operation: `answer` gets each one that does not close by itself and returns
// whether it took charge; every template that opened is noted.
class DialogScript {
public:
    explicit DialogScript(std::function<bool(HWND, UINT)> answer) : m_answer(std::move(answer))
    {
        hooks::SetModalResponder([this](HWND dlg, UINT templateId) {
            m_opened.push_back(templateId);
            return SelfClosing(templateId) || m_answer(dlg, templateId);
        });
    }
    ~DialogScript()
    {
        hooks::SetModalResponder([](HWND, UINT templateId) { return SelfClosing(templateId); });
    }
    bool Opened(UINT templateId) const
    {
        for (UINT id : m_opened)
            if (id == templateId)
                return true;
        return false;
    }

private:
    std::function<bool(HWND, UINT)> m_answer;
    std::vector<UINT> m_opened;
};

std::u16string Repeat(const std::u16string& piece, int times)
{
    std::u16string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

Bytes Record(const char* bytes)
{
    return Bytes(bytes, bytes + kNameBytes);
}

Bytes ModeNameRecord(int slot)
{
    std::lock_guard lock(g_LinkLock);
    return Record(g_ModeNames[slot]);
}

Bytes ChannelNameRecord(int channel)
{
    std::lock_guard lock(g_LinkLock);
    return Record(g_ChannelNames[channel]);
}

Bytes Padded(const std::string& text)
{
    Bytes out(text.begin(), text.end());
    out.resize(kNameBytes, 0);
    return out;
}

// ---- the check before a store, without a processor ----

struct ConfirmCase {
    const char* what;
    int systemVolume;
    std::vector<int> silencedChannels;  // level 600
    std::vector<std::pair<std::u16string, int>> answers;
    std::vector<std::u16string> boxes;  // the texts shown, in order
    BYTE result;
};

void PrintTo(const ConfirmCase& k, std::ostream* os) { *os << k.what; }

class ConfirmSaveOutputs : public testing::TestWithParam<ConfirmCase> {
protected:
    void SetUp() override
    {
        hooks::ResetModelToStartValues();
        SetThreadUILanguage(1033);
        // The save needs a processor: one on USB, as far as the window can tell.
        g_HidConnected = 1;
    }
    void TearDown() override
    {
        hooks::ResetScripts();
        g_HidConnected = 0;
    }
};

TEST_P(ConfirmSaveOutputs, AsksForSilencedSpeakersAndRefusesASilencedSystem)
{
    const ConfirmCase& k = GetParam();
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_SystemVolume = k.systemVolume;
        for (int c : k.silencedChannels)
            g_ChannelGain[c] = kMutedLevel;
        for (const auto& [text, button] : k.answers)
            hooks::AnswerMessageBoxes(text, button);

        hooks::ClearMessageBoxLog();
        EXPECT_EQ(dlg.ConfirmSaveOutputs(), k.result);
        std::vector<hooks::BoxRecord> log = hooks::MessageBoxLog();
        ASSERT_EQ(log.size(), k.boxes.size());
        for (size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].text, k.boxes[i]);
            EXPECT_EQ(log[i].caption, std::u16string(g_MsgCaption.GetString()));
            const bool question = k.systemVolume != kMutedVolume;
            EXPECT_EQ(log[i].type, question ? MB_YESNO | MB_ICONEXCLAMATION : MB_OK | MB_ICONEXCLAMATION);
        }

        // The save itself opens its dialog only when the check let it go on.
        hooks::ClearMessageBoxLog();
        DialogScript script([](HWND dlgWnd, UINT templateId) {
            if (templateId != IDD_SAVE_MODE_TO_DSP)
                return false;
            ::EndDialog(dlgWnd, IDCANCEL);
            return true;
        });
        dlg.SendMessage(WM_COMMAND, kMenuSaveToDevice, 0);
        EXPECT_EQ(script.Opened(IDD_SAVE_MODE_TO_DSP), k.result == 1);
        EXPECT_EQ(hooks::MessageBoxLog().size(), k.boxes.size()) << "the menu command asks the same";
    });
}

const std::u16string kSystemOff = u"Save failed! The \"system volume\" can not be set to silence.";
const std::u16string kFrontLeft = u"The front left speaker is set to silence. Is it saved?";
const std::u16string kRearLeft = u"The rear left speaker is set to silence. Is it saved?";
const std::u16string kSubwoofer = u"The subwoofer speaker is set to silence. Is it saved?";

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmSaveOutputs,
    testing::Values(
        ConfirmCase{"system volume off whatever the channels", 60, {0, 2}, {{u"", IDYES}}, {kSystemOff}, 0},
        ConfirmCase{"CH1 first, No ends without CH3", 0, {2, 0}, {{u"front left", IDNO}}, {kFrontLeft}, 0},
        ConfirmCase{"Yes to CH1 and CH3", 0, {0, 2}, {{u"", IDYES}}, {kFrontLeft, kRearLeft}, 1},
        ConfirmCase{"Yes to CH1, No to CH3", 0, {0, 2},
                    {{u"front left", IDYES}, {u"rear left", IDNO}}, {kFrontLeft, kRearLeft}, 0},
        ConfirmCase{"CH6 is the subwoofer", 0, {5}, {{u"", IDYES}}, {kSubwoofer}, 1},
        ConfirmCase{"CH7 and CH12 are not asked about", 0, {6, 11}, {}, {}, 1},
        ConfirmCase{"nothing silenced", 59, {}, {}, {}, 1}),
    [](const testing::TestParamInfo<ConfirmCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p != 0; ++p)
            name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
        return name;
    });

// ---- against the simulator ----

class SoundModesOnDevice : public testing::Test {
protected:
    void SetUp() override
    {
        hooks::ResetModelToStartValues();
        SetThreadUILanguage(1033);
        setenv("ZEPHAL_HID_BACKEND", "sim", 1);
        setenv("ZEPHAL_HID_POLL_MS", "50", 1);
        setenv("ZEPHAL_DEVICE_PORT", "1", 1);  // nobody listens: the processor is on USB
        hooks::AnswerMessageBoxes(u"", IDOK);  // "Save the data successfully!" from the reply thread
        zephal::sim::SimOptions options;
        options.hidAttached = true;
        sim = new zephal::sim::Simulator(options);  // outlives the test with the link threads
        sim->updateState([](zephal::sim::DeviceState& s) {
            s.modeNames[3] = zephal::sim::MakeName("Rock");
            s.modeNames[5] = zephal::sim::MakeName("Jazz");
            s.channelNames[9] = zephal::sim::MakeName("Door R");
        });
        zephal::hid::SetInProcessEndpoint(&sim->hidEndpoint());
    }
    void TearDown() override { hooks::ResetScripts(); }

    // Waits until the connection the window made when it opened has been read in full, both blocks and
    // the mode names, so the synchronisation tick runs.
    void Connect(CZephal_ConsoleDlg& dlg)
    {
        hooks::SetModalResponder([](HWND, UINT templateId) { return SelfClosing(templateId); });
        // The window started both links when it opened.
        ASSERT_TRUE(hooks::PumpUntil([] { return g_HidConnected.load() == 1; }, 8000));
        ASSERT_TRUE(hooks::PumpUntil([] { return ModeNameRecord(5) == Padded("Jazz"); }, 15000));
        ASSERT_TRUE(WaitForCommand(CMD_GET_ROUTING_BLOCK, 0, 8000)) << "no full read";
        ASSERT_TRUE(hooks::PumpUntil(
            [&] {
                const auto routing = sim->state().routing;
                std::lock_guard lock(g_LinkLock);
                return std::memcmp(g_RoutingBlockShadow, routing.data(), ROUTING_BLOCK_SIZE) == 0;
            },
            5000));
        hooks::PumpFor(500);  // the first ticks write back what the console keeps of its own
    }

    // Connects, keeps the text of every box shown in `boxes`, and changes every band of every channel, as
    // a file load does, so that a store asked now waits behind a long synchronisation.
    void ConnectWithEveryBandChanged(CZephal_ConsoleDlg& dlg, std::vector<std::u16string>& boxes)
    {
        Connect(dlg);
        hooks::SetMessageBoxResponder([&boxes](const std::u16string& text, const std::u16string&, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
        for (auto& channel : g_BandGain)
            for (int& gain : channel)
                gain = gain == 100 ? 101 : 100;
    }

    // The console's well-formed commands with code `code`, in order.
    std::vector<Bytes> Commands(uint8_t code, uint64_t fromSeq = 0) const
    {
        std::vector<Bytes> out;
        for (const TranscriptEntry& e : sim->transcript().since(fromSeq))
            if (e.direction == Direction::ToDevice && e.kind == EntryKind::Frame && e.code() == code)
                out.push_back(e.payload());
        return out;
    }
    bool WaitForCommand(uint8_t code, uint64_t fromSeq, int timeoutMs = 3000) const
    {
        return hooks::PumpUntil([&] { return !Commands(code, fromSeq).empty(); }, timeoutMs);
    }

    zephal::sim::Simulator* sim = nullptr;
};

// Selects a slot in a mode dialog's list and tells the dialog, as a choice in the list does.
void ChooseSlot(HWND dlg, int slot)
{
    HWND list = ::GetDlgItem(dlg, IDC_MODE_SLOT_LIST);
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(slot), 0);
    ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_MODE_SLOT_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

Bytes Payload(std::initializer_list<uint8_t> head, const Bytes& name)
{
    Bytes out(head);
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

TEST_F(SoundModesOnDevice, StoreSendsTheNameAndStoresToTheChosenSlotEvenAfterTheCurrentModeChanged)
{
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            Connect(dlg);
            const Bytes nextName = ModeNameRecord(5);
            const uint64_t from = sim->transcript().nextSeq();
            // Ten double-byte characters: 20 bytes in the ANSI code page, no room for a terminator.
            const std::u16string name = Repeat(u"音", 10);
            DialogScript script([&](HWND dlgWnd, UINT templateId) {
                if (templateId != IDD_SAVE_MODE_TO_DSP)
                    return false;
                ChooseSlot(dlgWnd, 4);
                ::SetDlgItemTextW(dlgWnd, IDC_MODE_NAME, name.c_str());
                ::SendMessageW(::GetDlgItem(dlgWnd, IDC_MODE_NAME), EM_SETMODIFY, TRUE, 0);  // as typed
                hooks::ClickDialogItem(dlgWnd, IDOK);
                return true;
            });
            dlg.SendMessage(WM_COMMAND, kMenuSaveToDevice, 0);
            ASSERT_TRUE(script.Opened(IDD_SAVE_MODE_TO_DSP));
            EXPECT_EQ(g_CurrentMode.load(), 4);
            Bytes gbk;
            for (int i = 0; i < 10; ++i)
                gbk.insert(gbk.end(), {0xD2, 0xF4});

            // A device-information answer rewrites the current mode before the tick sends the store.
            g_CurrentMode = 0;
            ASSERT_TRUE(WaitForCommand(CMD_STORE_MODE, from));
            hooks::PumpFor(300);
            EXPECT_EQ(ModeNameRecord(4), gbk);
            EXPECT_EQ(ModeNameRecord(5), nextName) << "the next mode's name is untouched";

            const std::vector<Bytes> names = Commands(CMD_SET_MODE_NAME, from);
            ASSERT_EQ(names.size(), 1u);
            EXPECT_EQ(names[0], Payload({CMD_SET_MODE_NAME, 4}, gbk));
            const std::vector<Bytes> stores = Commands(CMD_STORE_MODE, from);
            ASSERT_EQ(stores.size(), 1u);
            EXPECT_EQ(stores[0], (Bytes{CMD_STORE_MODE, 4}));
            EXPECT_TRUE(sim->waitUntil(
                [&](const zephal::sim::DeviceState& s, zephal::sim::UpgradeState) {
                    return Bytes(s.modeNames[4].begin(), s.modeNames[4].end()) == gbk && s.savedMode == 4;
                },
                std::chrono::milliseconds(2000)));
        },
        true);
}

// The processor's mode names are read again while the save dialog is open (slot 3 is now "Pop"), and the
// name field still shows the one of the opening ("Rock"). OK on a name left as shown stores the mode and
// keeps the name read; a name typed over it is sent.
TEST_F(SoundModesOnDevice, StoreWithTheNameLeftAsShownKeepsTheNameReadMeanwhile)
{
    struct Case {
        const char* what;
        const char16_t* typed;  // null: the name is left as shown
        const char* name;       // slot 3's name afterwards
        bool nameSent;
    };
    const Case cases[] = {
        {"left as shown", nullptr, "Pop", false},
        {"typed", u"Club", "Club", true},
        {"typed as the model holds it", u"Pop", "Pop", false},
    };
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            Connect(dlg);
            for (const Case& c : cases) {
                SCOPED_TRACE(c.what);
                g_CurrentMode = 3;
                sim->updateState([](zephal::sim::DeviceState& s) { s.modeNames[3] = zephal::sim::MakeName("Rock"); });
                {
                    std::lock_guard lock(g_LinkLock);
                    StringToAnsiRecord(u"Rock", g_ModeNames[3]);
                }
                const uint64_t from = sim->transcript().nextSeq();
                std::string shown;
                DialogScript script([&](HWND dlgWnd, UINT templateId) {
                    if (templateId != IDD_SAVE_MODE_TO_DSP)
                        return false;
                    char16_t text[32] = {};
                    ::GetDlgItemTextW(dlgWnd, IDC_MODE_NAME, text, 32);
                    shown = CString(text).ToUtf8();
                    // What a mode-name reply of a reconnection loads.
                    sim->updateState([](zephal::sim::DeviceState& s) { s.modeNames[3] = zephal::sim::MakeName("Pop"); });
                    {
                        std::lock_guard lock(g_LinkLock);
                        StringToAnsiRecord(u"Pop", g_ModeNames[3]);
                    }
                    if (c.typed != nullptr) {
                        ::SetDlgItemTextW(dlgWnd, IDC_MODE_NAME, c.typed);
                        ::SendMessageW(::GetDlgItem(dlgWnd, IDC_MODE_NAME), EM_SETMODIFY, TRUE, 0);
                    }
                    hooks::ClickDialogItem(dlgWnd, IDOK);
                    return true;
                });
                dlg.SendMessage(WM_COMMAND, kMenuSaveToDevice, 0);
                ASSERT_TRUE(script.Opened(IDD_SAVE_MODE_TO_DSP));
                EXPECT_EQ(shown, "Rock");
                ASSERT_TRUE(WaitForCommand(CMD_STORE_MODE, from));
                hooks::PumpFor(300);
                EXPECT_EQ(ModeNameRecord(3), Padded(c.name));
                EXPECT_EQ(Commands(CMD_SET_MODE_NAME, from).size(), c.nameSent ? 1u : 0u);
                EXPECT_EQ(Commands(CMD_STORE_MODE, from), std::vector<Bytes>{(Bytes{CMD_STORE_MODE, 3})});
                EXPECT_TRUE(sim->waitUntil(
                    [&](const zephal::sim::DeviceState& s, zephal::sim::UpgradeState) {
                        return zephal::sim::NameText(s.modeNames[3]) == c.name;
                    },
                    std::chrono::milliseconds(2000)));
            }
        },
        true);
}

// A store waiting behind a long synchronisation (every band of every channel changed, as a file load
// does) when the user recalls a mode: it goes first, with every chunk before it, and the recall follows.
// It used to be dropped and told "Disconnect", a word that does not fit.
TEST_F(SoundModesOnDevice, RecallReadsItsOwnSlotAfterAPendingStoreIsCarriedOutAndLoadsTheMode)
{
    std::vector<std::u16string> boxes;
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            ConnectWithEveryBandChanged(dlg, boxes);
            dlg.RequestStoreMode(zephal::test::GrantFor(UserRequest::StoreMode), 6);
            const uint64_t from = sim->transcript().nextSeq();
            DialogScript script([&](HWND dlgWnd, UINT templateId) {
                if (templateId != IDD_IMPORT_MODE_DSP)
                    return false;
                ChooseSlot(dlgWnd, 3);
                hooks::ClickDialogItem(dlgWnd, IDOK);
                return true;
            });
            dlg.SendMessage(WM_MODE_FILE_COMMAND, 0, 0);
            ASSERT_TRUE(script.Opened(IDD_IMPORT_MODE_DSP));
            EXPECT_EQ(g_CurrentMode.load(), 3);
            EXPECT_EQ(g_StoreModeRequest.load(), 0) << "the store is still due";

            ASSERT_TRUE(WaitForCommand(CMD_READ_DEVICE, from));
            // The store went, to its own slot, before the recall.
            ASSERT_EQ(Commands(CMD_STORE_MODE, from).size(), 1u);
            EXPECT_EQ(Commands(CMD_STORE_MODE, from)[0], (Bytes{CMD_STORE_MODE, 6}));
            uint64_t storeAt = 0;
            uint64_t recallAt = 0;
            for (const auto& e : sim->transcript().since(from)) {
                if (e.direction != zephal::sim::Direction::ToDevice)
                    continue;
                if (e.code() == CMD_STORE_MODE && storeAt == 0)
                    storeAt = e.seq;
                if (e.code() == CMD_READ_DEVICE && recallAt == 0)
                    recallAt = e.seq;
            }
            EXPECT_LT(storeAt, recallAt);
            EXPECT_EQ(Commands(CMD_READ_DEVICE, from)[0], (Bytes{CMD_READ_DEVICE, READ_TAG, 3}));
            // The processor switches to mode 3 and the window reads its blocks back.
            const auto stored = sim->state().storedOutput[3];
            ASSERT_TRUE(hooks::PumpUntil(
                [&] {
                    std::lock_guard lock(g_LinkLock);
                    return std::memcmp(g_OutputBlockShadow, stored.data(), OUTPUT_BLOCK_SIZE) == 0;
                },
                5000));
            EXPECT_TRUE(WaitForCommand(CMD_GET_ROUTING_BLOCK, from));
            hooks::PumpFor(800);  // the routing read restarts the synchronisation tick
            EXPECT_EQ(Commands(CMD_STORE_MODE, from).size(), 1u) << "the store went out again";
            EXPECT_EQ(std::count(boxes.begin(), boxes.end(), u"Disconnect"), 0) << "the store was dropped";
        },
        true);
}

// The user stores slot 4 while an earlier store, to slot 6, still waits behind a long synchronisation:
// the earlier one goes out as asked and the later one is refused with a box, its name sent nowhere. The
// later store used to take the earlier one's place in silence: slot 6 was never stored and nothing said so.
TEST_F(SoundModesOnDevice, StoreAskedWhileAnotherIsDueIsToldAndTheEarlierGoesOut)
{
    std::vector<std::u16string> boxes;
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            ConnectWithEveryBandChanged(dlg, boxes);
            const uint64_t from = sim->transcript().nextSeq();
            dlg.RequestStoreMode(zephal::test::GrantFor(UserRequest::StoreMode), 6);
            DialogScript script([&](HWND dlgWnd, UINT templateId) {
                if (templateId != IDD_SAVE_MODE_TO_DSP)
                    return false;
                ChooseSlot(dlgWnd, 4);
                ::SetDlgItemTextW(dlgWnd, IDC_MODE_NAME, u"Probe");
                ::SendMessageW(::GetDlgItem(dlgWnd, IDC_MODE_NAME), EM_SETMODIFY, TRUE, 0);
                hooks::ClickDialogItem(dlgWnd, IDOK);
                return true;
            });
            dlg.SendMessage(WM_COMMAND, kMenuSaveToDevice, 0);
            ASSERT_TRUE(script.Opened(IDD_SAVE_MODE_TO_DSP));
            ASSERT_TRUE(WaitForCommand(CMD_STORE_MODE, from, 8000));
            hooks::PumpFor(500);
            EXPECT_EQ(Commands(CMD_STORE_MODE, from), std::vector<Bytes>{(Bytes{CMD_STORE_MODE, 6})});
            EXPECT_TRUE(Commands(CMD_SET_MODE_NAME, from).empty()) << "a name without its store";
            EXPECT_EQ(std::count(boxes.begin(), boxes.end(), u"Disconnect"), 1)
                << "the later store was not told";
            EXPECT_NE(g_CurrentMode.load(), 4);
        },
        true);
}

struct RenameCase {
    const char* what;
    int channel;
    std::u16string typed;
    Bytes record;
};

void PrintTo(const RenameCase& k, std::ostream* os) { *os << k.what; }

class RenameOnDevice : public SoundModesOnDevice, public testing::WithParamInterface<RenameCase> {};

TEST_P(RenameOnDevice, DoubleClickRenamesTheChannelAndSendsItsRecord)
{
    const RenameCase& k = GetParam();
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            Connect(dlg);
            const Bytes neighbour = ChannelNameRecord(k.channel == 11 ? 10 : k.channel + 1);
            const uint64_t from = sim->transcript().nextSeq();
            DialogScript script([&](HWND dlgWnd, UINT templateId) {
                if (templateId != CSaveChannelName::IDD)
                    return false;
                ::SetDlgItemTextW(dlgWnd, CSaveChannelName::kNewNameEdit, k.typed.c_str());
                hooks::ClickDialogItem(dlgWnd, IDOK);
                return true;
            });
            const int button = kChannelButtonIds[k.channel];
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_DOUBLECLICKED),
                            reinterpret_cast<LPARAM>(::GetDlgItem(dlg.GetSafeHwnd(), button)));
            ASSERT_TRUE(script.Opened(CSaveChannelName::IDD));
            EXPECT_EQ(ChannelNameRecord(k.channel), k.record);
            EXPECT_EQ(ChannelNameRecord(k.channel == 11 ? 10 : k.channel + 1), neighbour);

            ASSERT_TRUE(WaitForCommand(CMD_SET_CHANNEL_NAME, from));
            const std::vector<Bytes> sent = Commands(CMD_SET_CHANNEL_NAME, from);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], Payload({CMD_SET_CHANNEL_NAME, static_cast<uint8_t>(k.channel)}, k.record));
            EXPECT_TRUE(sim->waitUntil(
                [&](const zephal::sim::DeviceState& s, zephal::sim::UpgradeState) {
                    return Bytes(s.channelNames[k.channel].begin(), s.channelNames[k.channel].end()) == k.record;
                },
                std::chrono::milliseconds(2000)));
        },
        true);
}

Bytes Ascii(const char* text, size_t count)
{
    Bytes out(text, text + count);
    out.resize(kNameBytes, 0);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Names, RenameOnDevice,
    testing::Values(RenameCase{"CH9 goes out as channel byte 8", 8, u"Sub left", Ascii("Sub left", 8)},
                    RenameCase{"a long name fills 20 bytes without a terminator", 11,
                               u"Rear fill speaker left", Ascii("Rear fill speaker le", 20)}),
    [](const testing::TestParamInfo<RenameCase>& info) { return "channel" + std::to_string(info.param.channel); });

// Cancel, and OK with nothing typed or with the name the channel has, change and send nothing: CH10's
// name ("Door R") was read from the processor, and an empty field is no name for it.
TEST_F(SoundModesOnDevice, RenameThatNamesNothingNewChangesAndSendsNothing)
{
    struct Case {
        const char* what;
        const char16_t* typed;
        int button;
    };
    const Case cases[] = {
        {"Cancel", u"Never", IDCANCEL},
        {"OK on an empty field", u"", IDOK},
        {"OK on the name it has", u"Door R", IDOK},
    };
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            Connect(dlg);
            ASSERT_TRUE(hooks::PumpUntil([] { return ChannelNameRecord(9) == Padded("Door R"); }, 5000));
            for (const Case& c : cases) {
                SCOPED_TRACE(c.what);
                const Bytes before = ChannelNameRecord(9);
                const uint64_t from = sim->transcript().nextSeq();
                DialogScript script([&](HWND dlgWnd, UINT templateId) {
                    if (templateId != CSaveChannelName::IDD)
                        return false;
                    ::SetDlgItemTextW(dlgWnd, CSaveChannelName::kNewNameEdit, c.typed);
                    hooks::ClickDialogItem(dlgWnd, c.button);
                    return true;
                });
                dlg.EditChannelName(9);
                ASSERT_TRUE(script.Opened(CSaveChannelName::IDD));
                hooks::PumpFor(300);
                EXPECT_EQ(ChannelNameRecord(9), before);
                EXPECT_TRUE(Commands(CMD_SET_CHANNEL_NAME, from).empty());
                EXPECT_EQ(zephal::sim::NameText(sim->state().channelNames[9]), "Door R");
            }
        },
        true);
}

}  // namespace
