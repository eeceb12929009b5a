// The reply table through the two dispatch functions, one frame at a time and without the threads:
// what each reply stores, which frames are dropped, when a block read completes, and the console's
// side of the firmware transfer as it shows in the send rings.
#include "link/reply_dispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/load_percent.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/harness/request_grants.h"
#include "tests/link/support/firmware_image.h"
#include "tests/link/support/hid_report.h"
#include "tests/link/support/recorded_messages.h"
#include "tests/link/support/send_rings.h"

namespace {

using zephal::test::DrainSendRings;
using zephal::test::FirmwareImage;
using zephal::test::HidReport;
using zephal::test::MessageRecorder;
using zephal::test::QueuedHidReports;
using zephal::test::QueuedNetFrames;
using zephal::test::RunMainWindow;
using Bytes = std::vector<uint8_t>;

enum class Via { Hid, Net };
const char* Name(Via via)
{
    return via == Via::Hid ? "USB" : "network";
}

void Deliver(Via via, CZephal_ConsoleDlg* dlg, const Bytes& payload)
{
    if (via == Via::Hid)
        DispatchHidReport(dlg, HidReport(payload, 0xEE).data());
    else
        DispatchNetPayload(dlg, payload.data(), static_cast<int>(payload.size()));
}

std::string Version(const char* model, const char* date)
{
    return std::string(model) + date + "V1";
}

Bytes DeviceInfo(const std::string& version, uint8_t saved, uint8_t source, uint8_t mode, int flags = -1)
{
    Bytes p = {REPLY_DEVICE_INFO, INFO_TAG, saved};
    std::string field = version;
    field.resize(14, '\0');  // the version field is 14 bytes whatever the text's length
    p.insert(p.end(), field.begin(), field.end());
    p.push_back(source);
    p.push_back(mode);
    if (flags >= 0)
        p.push_back(static_cast<uint8_t>(flags));
    return p;
}

Bytes Named(uint8_t code, uint8_t index, const char* name)
{
    Bytes p = {code, index};
    p.resize(22, 0);
    std::memcpy(p.data() + 2, name, std::min<size_t>(std::strlen(name), 20));
    return p;
}

// Block bytes that differ from packet to packet, so a packet copied to the wrong place shows.
uint8_t BlockByte(int offset)
{
    return static_cast<uint8_t>(offset * 7 + 3);
}

Bytes OutputPacket(int index, int blockSize)
{
    const int begin = index * 32;
    const int length = std::min(32, blockSize - begin);
    Bytes p = {REPLY_OUTPUT_PACKET, static_cast<uint8_t>(index)};
    for (int i = 0; i < length; ++i)
        p.push_back(BlockByte(begin + i));
    return p;
}

Bytes RoutingPacket(int index)
{
    const int length = index == 7 ? 13 : 56;
    Bytes p = {REPLY_ROUTING_PACKET, static_cast<uint8_t>(index)};
    for (int i = 0; i < length; ++i)
        p.push_back(BlockByte(index * 56 + i) ^ 0x5A);
    return p;
}

// Everything a reply may write, to show that a dropped one wrote nothing.
struct DeviceSnapshot {
    std::string bytes;
    std::vector<int> scalars;
    bool operator==(const DeviceSnapshot&) const = default;
};
DeviceSnapshot Snapshot()
{
    DeviceSnapshot s;
    s.bytes.append(g_DeviceVersion, sizeof g_DeviceVersion);
    s.bytes.append(g_MediaVersion, sizeof g_MediaVersion);
    s.bytes.append(&g_ModeNames[0][0], sizeof g_ModeNames);
    s.bytes.append(&g_ChannelNames[0][0], sizeof g_ChannelNames);
    s.bytes.append(reinterpret_cast<const char*>(g_OutputBlock), sizeof g_OutputBlock);
    s.bytes.append(reinterpret_cast<const char*>(g_RoutingBlock), sizeof g_RoutingBlock);
    s.scalars = {g_SavedMode.load(),
                 g_AudioSource.load(),
                 g_CurrentMode.load(),
                 g_DeviceFlags.load(),
                 g_NoSignalMute.load(),
                 g_DeviceInfoReceived.load(),
                 g_MediaVersionReceived.load(),
                 g_ModelCode.load(),
                 g_FirmwareNumber.load(),
                 static_cast<int>(g_TransferProgress.load()),
                 g_UpgradeMode.load(),
                 g_LastBlockSent.load(),
                 g_HidTxWrite.load(),
                 g_NetTxWrite.load(),
                 g_NetFirmwarePending.load()};
    return s;
}

class ReplyDispatch : public testing::Test {
protected:
    void SetUp() override
    {
        zephal::test::ResetModelToStartValues();
        zephal::test::ResetScripts();
        DrainSendRings();
        EndFirmwareTransfer(TransferEnd::LinkLost);
        EndFirmwareTransfer(TransferEnd::Abandoned);
        g_UpgradeMode = 0;
        g_LastBlockSent = 0;
        g_NetFirmwarePending = 0;
        {
            std::lock_guard lock(g_LinkLock);
            delete[] g_FirmwareImage;
            g_FirmwareImage = nullptr;
            g_FirmwareSize = 0;
            g_FirmwarePath.Empty();
        }
        ClearOutputPacketsReceived();
        ClearRoutingPacketsReceived();
    }
    void TearDown() override { g_HidConnected = 0; }

    // Runs `body` against the main window with the link's messages recorded and stopped there.
    static void WithWindow(const std::function<void(CZephal_ConsoleDlg&, MessageRecorder&)>& body)
    {
        RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
            MessageRecorder recorder(dlg.GetSafeHwnd(), /*swallow=*/true);
            body(dlg, recorder);
        });
    }
};

// ---- device information ------------------------------------------------------------------------------

TEST_F(ReplyDispatch, FirstDeviceInformationStoresShowsDecodesAndIsSentOnce)
{
    for (Via via : {Via::Hid, Via::Net}) {
        SCOPED_TRACE(Name(via));
        zephal::test::ResetModelToStartValues();
        WithWindow([&](CZephal_ConsoleDlg& dlg, MessageRecorder& recorder) {
            Deliver(via, &dlg, DeviceInfo(Version("068XYZ", "190820"), 3, 5, 9, 0x40));
            // Sent, not posted: it is there before any message is pumped.
            EXPECT_EQ(recorder.Count(WM_DEVICE_INFO), 1);
            EXPECT_EQ(std::string(g_DeviceVersion, 14), Version("068XYZ", "190820"));
            EXPECT_EQ(zephal::test::DlgItemText(dlg, IDC_DEVICE_VERSION), Version("068XYZ", "190820"));
            EXPECT_EQ(g_SavedMode.load(), 3);
            EXPECT_EQ(g_AudioSource.load(), 5);
            EXPECT_EQ(g_CurrentMode.load(), 0);  // 9 is no mode
            EXPECT_EQ(g_DeviceFlags.load(), 0x40);
            EXPECT_EQ(g_ModelCode.load(), 1);
            EXPECT_EQ(g_FirmwareNumber.load(), 190820);
            EXPECT_EQ(g_DeviceInfoReceived.load(), 1);

            // The keep-alive's answers refresh the values but are no new connection.
            Deliver(via, &dlg, DeviceInfo(Version("06AXYZ", "221217"), 8, 2, 7, 0));
            EXPECT_EQ(recorder.Count(WM_DEVICE_INFO), 1);
            EXPECT_EQ(g_SavedMode.load(), 0);
            EXPECT_EQ(g_CurrentMode.load(), 7);
            EXPECT_EQ(g_AudioSource.load(), 2);
            EXPECT_EQ(g_ModelCode.load(), 1);  // decoded at the first answer only
            EXPECT_EQ(zephal::test::DlgItemText(dlg, IDC_DEVICE_VERSION), Version("068XYZ", "190820"));
        });
    }
}

TEST_F(ReplyDispatch, VersionLabelStopsAtAZeroByte)
{
    WithWindow([&](CZephal_ConsoleDlg& dlg, MessageRecorder&) {
        std::string version = Version("08CABC", "211118");
        version[9] = '\0';
        Deliver(Via::Hid, &dlg, DeviceInfo(version, 0, 1, 0, 0));
        EXPECT_EQ(zephal::test::DlgItemText(dlg, IDC_DEVICE_VERSION), "08CABC211");
        EXPECT_EQ(g_FirmwareNumber.load(), 211);
    });
}

// Both links follow the processor's no-signal mute: the network used to leave it where it was, so the
// switch, which sends the opposite of what the processor reported, could only ever switch it on.
TEST_F(ReplyDispatch, BothLinksFollowTheNoSignalMute)
{
    for (Via via : {Via::Hid, Via::Net}) {
        SCOPED_TRACE(Name(via));
        g_NoSignalMute = 0;
        WithWindow([&](CZephal_ConsoleDlg& dlg, MessageRecorder& recorder) {
            const std::string v = Version("06AXYZ", "221217");
            Deliver(via, &dlg, DeviceInfo(v, 0, 1, 0, 0x01));
            EXPECT_EQ(g_NoSignalMute.load(), 1);
            Deliver(via, &dlg, DeviceInfo(v, 0, 1, 0, 0x01));  // unchanged: nothing posted
            Deliver(via, &dlg, DeviceInfo(v, 0, 1, 0, 0x00));
            EXPECT_EQ(g_NoSignalMute.load(), 0);
            EXPECT_EQ(g_DeviceFlags.load(), 0);
            Deliver(via, &dlg, DeviceInfo(v, 0, 1, 0, 0x01));
            // The short form without the flags byte turns it off.
            Deliver(via, &dlg, DeviceInfo(v, 0, 1, 0));
            EXPECT_EQ(g_NoSignalMute.load(), 0);
            EXPECT_EQ(g_DeviceFlags.load(), 0);
            EXPECT_TRUE(
                zephal::test::PumpUntil([&] { return recorder.Count(WM_NO_SIGNAL_MUTE_CHANGED) == 4; }, 2000));
            zephal::test::PumpFor(100);
            EXPECT_EQ(recorder.Count(WM_NO_SIGNAL_MUTE_CHANGED), 4);
        });
    }
}

TEST_F(ReplyDispatch, MediaVersionIsTakenOncePerConnection)
{
    const auto media = [](const char* text) {
        Bytes p = {REPLY_MEDIA_VERSION, INFO_TAG, 0};
        p.insert(p.end(), text, text + 11);
        return p;
    };
    Deliver(Via::Net, nullptr, media("MV1.04.0217"));
    Deliver(Via::Hid, nullptr, media("MV9.99.9999"));
    EXPECT_EQ(std::string(g_MediaVersion, 11), "MV1.04.0217");
    g_MediaVersionReceived = 0;
    Bytes wrongTag = media("MV2.00.0000");
    wrongTag[1] = 0x14;
    Deliver(Via::Hid, nullptr, wrongTag);
    EXPECT_EQ(std::string(g_MediaVersion, 11), "MV1.04.0217");
}

// ---- frames that are dropped -----------------------------------------------------------------------

TEST_F(ReplyDispatch, FramesShorterThanTheirFieldsOrWithTheWrongTagChangeNothing)
{
    const std::string v = Version("06AXYZ", "221217");
    Bytes info18 = DeviceInfo(v, 1, 2, 3);
    info18.pop_back();
    Bytes wrongTag = DeviceInfo(v, 1, 2, 3, 1);
    wrongTag[1] = 0x12;
    Bytes media13 = {REPLY_MEDIA_VERSION, INFO_TAG, 0, 'M', 'V', '1', '.', '0', '4', '.', '0', '2', '1'};
    Bytes mode21 = Named(REPLY_MODE_NAME, 1, "Club");
    mode21.pop_back();
    Bytes channel21 = Named(REPLY_CHANNEL_NAME, 1, "Tweeter");
    channel21.pop_back();
    Bytes packet31 = OutputPacket(5, OUTPUT_BLOCK_SIZE);
    packet31.pop_back();
    Bytes lastPacket26 = OutputPacket(98, OUTPUT_BLOCK_SIZE);
    lastPacket26.pop_back();
    Bytes routing55 = RoutingPacket(0);
    routing55.pop_back();
    Bytes routingLast12 = RoutingPacket(7);
    routingLast12.pop_back();
    const FirmwareImage image(200);
    g_UpgradeMode = 1;

    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"device information of 18 bytes", info18},
        {"device information with another tag", wrongTag},
        {"second version of 13 bytes", media13},
        {"mode name of 21 bytes", mode21},
        {"mode name for mode 8", Named(REPLY_MODE_NAME, 8, "Club")},
        {"channel name of 21 bytes", channel21},
        {"channel name for channel 12", Named(REPLY_CHANNEL_NAME, 12, "Tweeter")},
        {"channel name for channel 255", Named(REPLY_CHANNEL_NAME, 255, "Tweeter")},
        {"output packet with 31 bytes", packet31},
        {"last output packet with 26 bytes", lastPacket26},
        {"output packet without an index", {REPLY_OUTPUT_PACKET}},
        {"output packet index 99", OutputPacket(99, 99 * 32 + 32)},
        {"routing packet with 55 bytes", routing55},
        {"last routing packet with 12 bytes", routingLast12},
        {"routing packet index 8", RoutingPacket(8)},
        {"block request of 2 bytes", {REPLY_FIRMWARE_REQUEST, 0}},
        {"unknown code 0", {0, 1, 2, 3}},
        {"unknown code 3", {3, INFO_TAG, 1, 2, 3}},
        {"unknown code 5", {5, 0, 1, 2}},
        {"unknown code 16", {16, 1}},
        {"unknown code 253", {253}},
    };
    WithWindow([&](CZephal_ConsoleDlg& dlg, MessageRecorder& recorder) {
        for (const auto& [what, payload] : cases) {
            for (Via via : {Via::Hid, Via::Net}) {
                SCOPED_TRACE(std::string(what) + " over " + Name(via));
                const DeviceSnapshot before = Snapshot();
                Deliver(via, &dlg, payload);
                EXPECT_EQ(Snapshot(), before);
            }
        }
        zephal::test::PumpFor(200);
        EXPECT_TRUE(recorder.All().empty());
    });
}

TEST_F(ReplyDispatch, UsbReportsWithABadLengthOrSumAreDropped)
{
    const Bytes info = DeviceInfo(Version("06AXYZ", "221217"), 1, 2, 3, 0);
    struct Case {
        const char* what;
        int length;  // the length byte, -1 as built
        int sumDelta;
    };
    const Case cases[] = {
        {"length 0", 0, 0},
        {"length 63", 63, 0},
        {"length 255", 255, 0},
        {"sum off by one", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> report = HidReport(info, 0xEE);
        if (c.length >= 0)
            report[1] = static_cast<uint8_t>(c.length);
        report[2 + info.size()] = static_cast<uint8_t>(report[2 + info.size()] + c.sumDelta);
        // The report is exactly 65 bytes: a sum looked for past it is a read outside (the sanitizer
        // builds see it).
        const DeviceSnapshot before = Snapshot();
        DispatchHidReport(nullptr, report.data());
        EXPECT_EQ(Snapshot(), before);
    }
    // The longest payload a report carries, with the sum in the report's last byte, is taken.
    Bytes longest = info;
    longest.resize(HID_MAX_PAYLOAD, 0x11);
    std::vector<uint8_t> report = HidReport(longest, 0xEE);
    ASSERT_EQ(report.size(), 65u);
    DispatchHidReport(nullptr, report.data());
    EXPECT_EQ(g_DeviceInfoReceived.load(), 1);
    EXPECT_EQ(g_DeviceFlags.load(), 0);
}

// ---- names ----------------------------------------------------------------------------------------

TEST_F(ReplyDispatch, NamesAreStoredWholeAndChannelNamesArePosted)
{
    WithWindow([&](CZephal_ConsoleDlg& dlg, MessageRecorder& recorder) {
        Bytes full = Named(REPLY_CHANNEL_NAME, 11, "12345678901234567890");
        Deliver(Via::Hid, &dlg, full);
        Deliver(Via::Net, &dlg, Named(REPLY_CHANNEL_NAME, 0, "Sub"));
        Deliver(Via::Hid, &dlg, Named(REPLY_MODE_NAME, 7, "Night drive"));
        EXPECT_EQ(std::string(g_ChannelNames[11], 20), "12345678901234567890");
        EXPECT_EQ(std::string(g_ChannelNames[0], 20), std::string("Sub") + std::string(17, '\0'));
        EXPECT_EQ(std::string(g_ModeNames[7]), "Night drive");
        EXPECT_TRUE(zephal::test::PumpUntil([&] { return recorder.All().size() >= 2; }, 2000));
        zephal::test::PumpFor(100);
        const auto messages = recorder.All();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].message, static_cast<UINT>(WM_CHANNEL_NAME));
        EXPECT_EQ(messages[0].wParam, 11u);
        EXPECT_EQ(messages[0].lParam, 11);
        EXPECT_EQ(messages[1].wParam, 0u);
    });
}

// ---- block reads ------------------------------------------------------------------------------------

struct ReadCase {
    const char* what;
    std::vector<int> order;  // packet indices as they arrive
    bool completes;
};

std::vector<int> Range(int from, int to)
{
    std::vector<int> v(to - from);
    std::iota(v.begin(), v.end(), from);
    return v;
}
std::vector<int> Without(std::vector<int> v, int index)
{
    v.erase(std::find(v.begin(), v.end(), index));
    return v;
}
std::vector<int> Reversed(std::vector<int> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}
std::vector<int> Twice(const std::vector<int>& v)
{
    std::vector<int> out;
    for (int i : v) {
        out.push_back(i);
        out.push_back(i);
    }
    return out;
}

TEST_F(ReplyDispatch, OutputReadCompletesOnceWhenEveryPacketArrivedOnBothLinks)
{
    const std::vector<int> all = Range(0, 99);
    const ReadCase cases[] = {
        {"in order", all, true},
        {"packet 50 missing", Without(all, 50), false},
        {"packet 0 missing", Without(all, 0), false},
        {"last packet first",
         [&] {
             auto v = Without(all, 98);
             v.insert(v.begin(), 98);
             return v;
         }(),
         true},
        {"in reverse", Reversed(all), true},
        {"every packet twice", Twice(all), true},
        {"packet 98 alone", {98}, false},
    };
    for (Via via : {Via::Hid, Via::Net}) {
        for (const ReadCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " over " + Name(via));
            zephal::test::ResetModelToStartValues();
            ClearOutputPacketsReceived();
            WithWindow([&](CZephal_ConsoleDlg& dlg, MessageRecorder& recorder) {
                uint64_t lastProgress = 0;
                std::vector<bool> held(99, false);
                for (size_t k = 0; k < c.order.size(); ++k) {
                    g_ReadWatchdogTicks = 5;
                    g_OutputPacketAddedIndex = 0;
                    Deliver(via, &dlg, OutputPacket(c.order[k], OUTPUT_BLOCK_SIZE));
                    EXPECT_EQ(g_ReadWatchdogTicks.load(), 0);
                    // Only a packet the read did not hold yet takes it further.
                    EXPECT_EQ(g_OutputPacketAddedIndex.load(), held[c.order[k]] ? 0 : 1) << "packet " << c.order[k];
                    held[c.order[k]] = true;
                    // The block is complete only with its last missing packet: no message, no 1000, before.
                    if (recorder.Count(WM_OUTPUT_BLOCK_READ) == 0) {
                        EXPECT_LT(g_TransferProgress.load(), 1000u);
                        EXPECT_GE(g_TransferProgress.load(), lastProgress);
                    }
                    lastProgress = g_TransferProgress.load();
                }
                EXPECT_EQ(recorder.Count(WM_OUTPUT_BLOCK_READ), c.completes ? 1 : 0);
                EXPECT_EQ(g_TransferProgress.load() == 1000, c.completes);
                for (int index : c.order) {
                    const int offset = index * 32 + (index == 98 ? 26 : 31);
                    ASSERT_EQ(g_OutputBlock[offset], BlockByte(offset)) << "packet " << index;
                    ASSERT_EQ(g_OutputBlockShadow[offset], BlockByte(offset)) << "packet " << index;
                }
            });
        }
    }
}

TEST_F(ReplyDispatch, ARepeatedReadCompletesAfterOneWithAHole)
{
    WithWindow([&](CZephal_ConsoleDlg& dlg, MessageRecorder& recorder) {
        for (int index : Without(Range(0, 99), 50))
            Deliver(Via::Hid, &dlg, OutputPacket(index, OUTPUT_BLOCK_SIZE));
        EXPECT_EQ(recorder.Count(WM_OUTPUT_BLOCK_READ), 0);
        // The watchdog asks again: the request clears the set, and the repeat must bring all 99.
        ClearOutputPacketsReceived();
        Deliver(Via::Hid, &dlg, OutputPacket(50, OUTPUT_BLOCK_SIZE));
        EXPECT_EQ(recorder.Count(WM_OUTPUT_BLOCK_READ), 0);
        for (int index : Without(Range(0, 99), 50))
            Deliver(Via::Hid, &dlg, OutputPacket(index, OUTPUT_BLOCK_SIZE));
        EXPECT_EQ(recorder.Count(WM_OUTPUT_BLOCK_READ), 1);
        EXPECT_EQ(g_TransferProgress.load(), 1000u);
    });
}

// A removal closes the progress window while packets of the read it cut off are still in the receive
// ring: the dispatcher that takes them afterwards must leave the window closed.
TEST_F(ReplyDispatch, PacketsOfAReadWhoseWindowWasClosedLeaveItClosed)
{
    for (Via via : {Via::Hid, Via::Net}) {
        SCOPED_TRACE(Name(via));
        ClearOutputPacketsReceived();
        WithWindow([&](CZephal_ConsoleDlg& dlg, MessageRecorder& recorder) {
            g_TransferProgress = 0;
            for (int index : Range(0, 20))
                Deliver(via, &dlg, OutputPacket(index, OUTPUT_BLOCK_SIZE));
            EXPECT_EQ(g_TransferProgress.load(), 20u * 1000 / 99);
            CloseProgressWindow();
            for (int index : Range(20, 40))
                Deliver(via, &dlg, OutputPacket(index, OUTPUT_BLOCK_SIZE));
            EXPECT_EQ(g_TransferProgress.load(), 1000u);
            EXPECT_EQ(recorder.Count(WM_OUTPUT_BLOCK_READ), 0);
            // The next read counts from 0 again.
            ClearOutputPacketsReceived();
            g_TransferProgress = 0;
            Deliver(via, &dlg, OutputPacket(0, OUTPUT_BLOCK_SIZE));
            EXPECT_EQ(g_TransferProgress.load(), 1000u / 99);
        });
    }
}

TEST_F(ReplyDispatch, OldModelOneFirmwareReadsTheShortBlock)
{
    struct Case {
        int firmware;
        int packets;  // the read the processor sends
        bool completes;
    };
    const Case cases[] = {{190820, 50, true}, {190821, 50, false}, {190821, 99, true}};
    for (Via via : {Via::Hid, Via::Net}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Name(via)) + " firmware " + std::to_string(c.firmware));
            zephal::test::ResetModelToStartValues();
            ClearOutputPacketsReceived();
            g_ModelCode = 1;
            g_FirmwareNumber = c.firmware;
            const int size = c.packets == 50 ? OUTPUT_BLOCK_SIZE_SHORT : OUTPUT_BLOCK_SIZE;
            WithWindow([&](CZephal_ConsoleDlg& dlg, MessageRecorder& recorder) {
                for (int index = 0; index < c.packets; ++index)
                    Deliver(via, &dlg, OutputPacket(index, size));
                EXPECT_EQ(recorder.Count(WM_OUTPUT_BLOCK_READ), c.completes ? 1 : 0);
            });
            if (c.packets == 50 && c.completes) {
                EXPECT_EQ(g_OutputBlock[1578], BlockByte(1578));  // the last packet's 11th byte
                EXPECT_EQ(g_OutputBlock[1579], 0);
            }
        }
    }
}

TEST_F(ReplyDispatch, RoutingReadCompletesWithAllEightPacketsAndLeavesTheProgressAlone)
{
    const ReadCase cases[] = {
        {"in order", Range(0, 8), true},
        {"packet 3 missing", Without(Range(0, 8), 3), false},
        {"in reverse, twice", Twice(Reversed(Range(0, 8))), true},
    };
    for (Via via : {Via::Hid, Via::Net}) {
        for (const ReadCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " over " + Name(via));
            zephal::test::ResetModelToStartValues();
            ClearRoutingPacketsReceived();
            g_TransferProgress = 123;
            WithWindow([&](CZephal_ConsoleDlg& dlg, MessageRecorder& recorder) {
                for (int index : c.order)
                    Deliver(via, &dlg, RoutingPacket(index));
                EXPECT_EQ(recorder.Count(WM_ROUTING_BLOCK_READ), c.completes ? 1 : 0);
            });
            EXPECT_EQ(g_TransferProgress.load(), 123u);
            EXPECT_EQ(g_RoutingBlock[404], BlockByte(7 * 56 + 12) ^ 0x5A);
            EXPECT_EQ(g_RoutingBlockShadow[404], g_RoutingBlock[404]);
        }
    }
}

// ---- save confirmation ------------------------------------------------------------------------------

TEST_F(ReplyDispatch, SaveConfirmationIsShownInTheUserInterfaceLanguage)
{
    struct Case {
        LANGID language;
        std::u16string text;
    };
    const Case cases[] = {{1033, u"Save the data successfully!"}, {2052, u"恭喜，保存数据成功！"}};
    const LANGID saved = g_LanguageId;
    for (const Case& c : cases) {
        zephal::test::ResetScripts();
        zephal::test::AnswerMessageBoxes(u"", IDOK);
        g_LanguageId = c.language;
        WithWindow([&](CZephal_ConsoleDlg& dlg, MessageRecorder&) {
            for (int store = 0; store < 2; ++store) {
                dlg.RequestStoreMode(zephal::test::GrantFor(UserRequest::StoreMode), 1);
                ASSERT_TRUE(SendStoreMode());
            }
            Deliver(Via::Hid, &dlg, {REPLY_SAVE_DONE});
            Deliver(Via::Net, &dlg, {REPLY_SAVE_DONE});
        });
        const auto boxes = zephal::test::MessageBoxLog();
        ASSERT_EQ(boxes.size(), 2u);
        for (const auto& box : boxes) {
            EXPECT_EQ(box.text, c.text);
            EXPECT_EQ(box.caption, std::u16string(g_MsgCaption.GetString()));
        }
    }
    g_LanguageId = saved;
    ::SetThreadUILanguage(0);
}

// The box stands on the reply thread and holds that link's dispatch until it is answered: only a store
// the console sent, and not yet seen confirmed, on the connection the confirmation comes over, is
// confirmed to the user. Stores are counted: two sent, two confirmed.
TEST_F(ReplyDispatch, SaveConfirmationOpensTheBoxOnlyForAStoreSentAndNotYetConfirmed)
{
    struct Case {
        const char* what;
        int stores;          // stores sent before the replies
        bool newConnection;  // a connection came up between the stores and the replies
        int replies;         // replies 10 delivered
        size_t boxes;
    };
    const Case cases[] = {
        {"no store sent", 0, false, 3, 0},
        {"one store, confirmed three times", 1, false, 3, 1},
        {"two stores", 2, false, 2, 2},
        {"a store sent to the connection before", 1, true, 1, 0},
    };
    zephal::test::AnswerMessageBoxes(u"", IDOK);
    for (const Via via : {Via::Hid, Via::Net}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << Name(via) << ": " << c.what);
            zephal::test::ClearMessageBoxLog();
            g_HidConnected = via == Via::Hid ? 1 : 0;
            // A confirmation left over from the case before belongs to another connection.
            g_LinkGeneration.fetch_add(1);
            WithWindow([&](CZephal_ConsoleDlg& dlg, MessageRecorder&) {
                for (int store = 0; store < c.stores; ++store) {
                    dlg.RequestStoreMode(zephal::test::GrantFor(UserRequest::StoreMode), 2);
                    ASSERT_TRUE(SendStoreMode());
                }
                DrainSendRings();
                if (c.newConnection)
                    g_LinkGeneration.fetch_add(1);
                for (int reply = 0; reply < c.replies; ++reply)
                    Deliver(via, &dlg, {REPLY_SAVE_DONE});
            });
            EXPECT_EQ(zephal::test::MessageBoxLog().size(), c.boxes);
        }
    }
}

// ---- firmware transfer ------------------------------------------------------------------------------

Bytes Request(int high, int low)
{
    return {REPLY_FIRMWARE_REQUEST, static_cast<uint8_t>(high), static_cast<uint8_t>(low)};
}

TEST_F(ReplyDispatch, UsbTransferSendsEachBlockThenTheTrailerThenEnds)
{
    // S = 2 + 56 * 2: three blocks, the last with one image byte.
    const FirmwareImage firmware(114);
    const Bytes& image = firmware.bytes();
    g_FirmwarePath = u"/tmp/image.bin";
    g_HidConnected = 1;
    ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);

    for (int block = 0; block < 3; ++block) {
        SCOPED_TRACE(block);
        DrainSendRings();
        Deliver(Via::Hid, nullptr, Request(0, block));
        const auto sent = QueuedHidReports();
        ASSERT_EQ(sent.size(), 1u);
        const Bytes& r = sent[0];
        EXPECT_EQ(r[1], 59);
        EXPECT_EQ(r[2], CMD_FIRMWARE_BLOCK);
        EXPECT_EQ(r[4], block);
        const int count = block < 2 ? 56 : 1;
        for (int i = 0; i < 56; ++i)
            ASSERT_EQ(r[5 + i], i < count ? image[block * 56 + i] : 0xFF) << "byte " << i;
        EXPECT_EQ(g_TransferProgress.load(), static_cast<uint64_t>(block * 1000 / 3));
    }
    // Whatever the next request names, the trailer answers it; then FF FF ends the transfer.
    DrainSendRings();
    Deliver(Via::Hid, nullptr, Request(0xFF, 0xFF));
    ASSERT_EQ(QueuedHidReports().size(), 1u);
    EXPECT_EQ(QueuedHidReports()[0][2], CMD_FIRMWARE_TRAILER);
    EXPECT_EQ(QueuedHidReports()[0][3], image.back());
    EXPECT_EQ(g_UpgradeMode.load(), 1);

    DrainSendRings();
    Deliver(Via::Hid, nullptr, Request(0xFF, 0xFF));
    ASSERT_EQ(QueuedHidReports().size(), 1u);
    EXPECT_EQ(QueuedHidReports()[0][1], 1);
    EXPECT_EQ(QueuedHidReports()[0][2], CMD_FIRMWARE_DONE);
    EXPECT_EQ(g_UpgradeMode.load(), 0);
    EXPECT_EQ(g_TransferProgress.load(), 1000u);
    EXPECT_EQ(g_FirmwareImage, nullptr);
    EXPECT_TRUE(g_FirmwarePath.IsEmpty());

    // No image: a late request sends nothing.
    DrainSendRings();
    Deliver(Via::Hid, nullptr, Request(0, 0));
    EXPECT_TRUE(QueuedHidReports().empty());
}

TEST_F(ReplyDispatch, NetworkTransferFillsTheFirmwareFrameAndFreesItAtTheEnd)
{
    const FirmwareImage firmware(1025);  // two blocks: 0..511 and 512..1023
    const Bytes& image = firmware.bytes();
    ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
    DrainSendRings();

    Deliver(Via::Net, nullptr, Request(0, 1));
    ASSERT_EQ(g_NetFirmwarePending.load(), 1);
    {
        std::lock_guard lock(g_LinkLock);
        ASSERT_NE(g_NetFirmwareFrame, nullptr);
        EXPECT_EQ(g_NetFirmwareFrame[4], 1);
        EXPECT_EQ(Bytes(g_NetFirmwareFrame + 5, g_NetFirmwareFrame + 517),
                  Bytes(image.begin() + 512, image.end() - 1));
    }
    EXPECT_TRUE(QueuedNetFrames().empty());  // the frame takes no ring slot
    g_NetFirmwarePending = 0;

    Deliver(Via::Net, nullptr, Request(0, 0));  // the trailer, whatever is named
    ASSERT_EQ(QueuedNetFrames().size(), 1u);
    EXPECT_EQ(QueuedNetFrames()[0], (Bytes{NET_TX_SYNC, 2, CMD_FIRMWARE_TRAILER, image.back(),
                                           static_cast<uint8_t>(CMD_FIRMWARE_TRAILER + image.back())}));
    DrainSendRings();
    Deliver(Via::Net, nullptr, Request(0xFF, 0xFF));
    EXPECT_EQ(QueuedNetFrames(),
              (std::vector<Bytes>{{NET_TX_SYNC, 1, CMD_FIRMWARE_DONE, CMD_FIRMWARE_DONE}}));
    EXPECT_EQ(g_UpgradeMode.load(), 0);
    std::lock_guard lock(g_LinkLock);
    EXPECT_EQ(g_NetFirmwareFrame, nullptr);
    EXPECT_EQ(g_FirmwareImage, nullptr);
}

TEST_F(ReplyDispatch, BlockRequestsPastTheImageAndAnImageWithoutBlocksStayInsideIt)
{
    struct Case {
        const char* what;
        size_t size;
        int block;
    };
    const Case cases[] = {
        {"one-byte image, block 0", 1, 0},
        {"three blocks, block 9 asked", 114, 9},
        {"three blocks, block 0xFFFE asked", 114, 0xFFFE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_HidConnected = 1;
        EndFirmwareTransfer(TransferEnd::LinkLost);  // the case before's, which gives up its image
        const FirmwareImage firmware(c.size);
        ASSERT_EQ(BeginFirmwareTransfer(), TransferBegin::Started);
        DrainSendRings();
        Deliver(Via::Hid, nullptr, Request(c.block >> 8, c.block & 0xFF));
        ASSERT_EQ(QueuedHidReports().size(), 1u);
        for (int i = 0; i < 56; ++i)
            ASSERT_EQ(QueuedHidReports()[0][5 + i], 0xFF) << "byte " << i;
        EXPECT_LE(g_TransferProgress.load(), 1000u);
        if (c.size == 1)
            EXPECT_EQ(g_TransferProgress.load(), 1000u);
        // Taken as the last block: the trailer follows.
        DrainSendRings();
        Deliver(Via::Hid, nullptr, Request(0, 0));
        ASSERT_EQ(QueuedHidReports().size(), 1u);
        EXPECT_EQ(QueuedHidReports()[0][2], CMD_FIRMWARE_TRAILER);
    }
}

// Over USB, reply 254 answers the request to enter the upgrade mode that the user's choice of an image
// sent: it starts the transfer of that image, once. Without an image (none chosen, or its transfer over,
// however it ended) it is nobody's answer: no transfer, no upgrade mode, nothing told to the window, whose
// upgrade start would ask the user for an image and end the console when none is chosen. Over the network
// the reply is how the processor reports its upgrade mode: it goes to the window.
TEST_F(ReplyDispatch, UsbUpgradeReadyStartsOneTransferPerChosenImage)
{
    WithWindow([&](CZephal_ConsoleDlg& dlg, MessageRecorder& recorder) {
        g_HidConnected = 1;
        auto unasked = [&](const char* what) {
            SCOPED_TRACE(what);
            for (int reply = 0; reply < 4; ++reply)
                Deliver(Via::Hid, &dlg, {REPLY_UPGRADE_READY});
            EXPECT_EQ(g_UpgradeMode.load(), 0);
            EXPECT_TRUE(QueuedHidReports().empty());
            zephal::test::PumpFor(100);
            EXPECT_EQ(recorder.Count(WM_DEVICE_UPGRADE_MODE), 0);
        };
        unasked("no image chosen");

        struct End {
            const char* what;
            std::function<void()> end;
        };
        const End ends[] = {
            {"done", [] { Deliver(Via::Hid, nullptr, Request(0xFF, 0xFF)); }},
            {"stalled", [] { EndFirmwareTransfer(TransferEnd::Stalled); }},
            {"link lost", [] { EndFirmwareTransfer(TransferEnd::LinkLost); }},
        };
        for (const End& e : ends) {
            SCOPED_TRACE(e.what);
            const FirmwareImage image(114);
            Deliver(Via::Hid, &dlg, {REPLY_UPGRADE_READY});
            EXPECT_EQ(g_UpgradeMode.load(), 1);
            ASSERT_EQ(QueuedHidReports().size(), 1u);
            EXPECT_EQ(QueuedHidReports()[0][2], CMD_FIRMWARE_START);
            DrainSendRings();
            Deliver(Via::Hid, &dlg, {REPLY_UPGRADE_READY});
            EXPECT_TRUE(QueuedHidReports().empty()) << "a second start while the transfer runs";
            e.end();
            DrainSendRings();
            TakeTransferStallReport();
            unasked("after the transfer's end");
        }

        // The network link leaves the start to the window.
        g_HidConnected = 0;
        g_NetFirmwarePending = 1;
        Deliver(Via::Net, &dlg, {REPLY_UPGRADE_READY});
        EXPECT_EQ(g_NetFirmwarePending.load(), 0);
        EXPECT_EQ(g_UpgradeMode.load(), 0);
        EXPECT_TRUE(QueuedNetFrames().empty());
        EXPECT_TRUE(
            zephal::test::PumpUntil([&] { return recorder.Count(WM_DEVICE_UPGRADE_MODE) == 1; }, 2000));
    });
}

}  // namespace
