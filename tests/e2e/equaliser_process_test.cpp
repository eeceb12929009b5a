// The equaliser panel against the simulator, over TCP on loopback and over the virtual USB device: edits
// made with the mouse and the keys on the laid-out main window reach the processor through the
// synchronisation tick as exactly the chunks of the two blocks that the edit changed, lowest chunk first.
// The link threads run until the process ends: one case per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/block_chunks.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "sim/device_state.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::Link;
using zephal::sim::TranscriptEntry;
using zephal::test::PumpUntil;

constexpr uint8_t kWriteOutputBlock = 0x11;
constexpr uint8_t kWriteRoutingBlock = 0x16;

// Where the output block keeps band 10's gain of CH3 (record of CH1..CH6 at 19 + 194c, gains from record
// offset 62) and of CH7 (record of CH7..CH12 at 1183 + 198d, gains from 66), and the chunk holding each:
// output chunk i starts at 56i - 1.
constexpr int kCh3Band10Gain = 19 + 194 * 2 + 62 + 2 * 9;
constexpr int kCh7Band10Gain = 1183 + 66 + 2 * 9;
constexpr int kCh3Band10Chunk = 8;
constexpr int kCh7Band10Chunk = 22;
// The routing block's link masks sit at 306 + 2c, in chunk 5 (280..335); the curve mask at 338, chunk 6.
constexpr int kLinkChunk = 5;
constexpr int kCurveMaskOffset = 338;
constexpr int kCurveMaskChunk = 6;

struct Blocks {
    std::vector<uint8_t> output;
    std::vector<uint8_t> routing;
};

// The chunks, in the order they went out, of one block's writes.
struct Writes {
    std::vector<int> output;
    std::vector<int> routing;
};

int ChunkAt(std::span<const BlockChunk> chunks, int offset, int length)
{
    for (size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].offset == offset && chunks[i].length == length)
            return static_cast<int>(i);
    return -1;
}

// The chunks in which two copies of a block differ, in block order.
std::vector<int> DifferingChunks(std::span<const BlockChunk> chunks, const std::vector<uint8_t>& a,
                                 const std::vector<uint8_t>& b)
{
    std::vector<int> found;
    for (size_t i = 0; i < chunks.size(); ++i)
        if (!std::equal(a.begin() + chunks[i].offset, a.begin() + chunks[i].offset + chunks[i].length,
                        b.begin() + chunks[i].offset))
            found.push_back(static_cast<int>(i));
    return found;
}

class EqualiserProcess : public testing::TestWithParam<Link> {
protected:
    void SetUp() override { zephal::test::PrepareConsoleRun(20, IDYES); }

    void StartProcessor(int modelCode)
    {
        link = GetParam();
        zephal::sim::SimOptions options;
        options.modelCode = modelCode;
        options.hidAttached = link == Link::Hid;
        sim = zephal::test::StartSimulator(options, link);
    }

    // Runs the main window as the program does, and the body once the first read is done and the
    // synchronisation runs.
    void Run(const std::function<void(CZephal_ConsoleDlg&)>& body)
    {
        zephal::test::SetStartPicker(zephal::test::kStartPickerSelfClosing);
        zephal::test::RunInStep(*sim, body);
    }

    bool InStep(CZephal_ConsoleDlg& dlg) const { return zephal::test::InStep(*sim, dlg); }

    Blocks Processor() const
    {
        const auto state = sim->state();
        return {{state.output.begin(), state.output.end()}, {state.routing.begin(), state.routing.end()}};
    }

    Writes WritesSince(uint64_t fromSeq) const
    {
        Writes writes;
        for (const TranscriptEntry& e : sim->transcript().since(fromSeq)) {
            if (e.kind != EntryKind::Frame || e.direction != Direction::ToDevice)
                continue;
            const std::vector<uint8_t> p = e.payload();
            if (e.code() == kWriteOutputBlock)
                writes.output.push_back(ChunkAt(kOutputSyncChunks, p[1] << 8 | p[2], p[3]));
            else if (e.code() == kWriteRoutingBlock)
                writes.routing.push_back(ChunkAt(kRoutingSyncChunks, p[1] << 8 | p[2], p[3]));
        }
        return writes;
    }

    // Runs `edit`, waits until the processor is in step again, and checks that what went out is every
    // chunk whose bytes the edit changed, each once, lowest first, and no other. Returns the chunks.
    Writes EditReachesTheProcessor(CZephal_ConsoleDlg& dlg, const std::function<void()>& edit)
    {
        const Blocks before = Processor();
        const uint64_t from = sim->transcript().nextSeq();
        edit();
        EXPECT_TRUE(PumpUntil([&] { return InStep(dlg); }, 10000)) << "never in step after the edit";
        const Blocks after = Processor();
        const Writes writes = WritesSince(from);
        EXPECT_EQ(writes.output, DifferingChunks(kOutputSyncChunks, before.output, after.output));
        EXPECT_EQ(writes.routing, DifferingChunks(kRoutingSyncChunks, before.routing, after.routing));
        return writes;
    }

    Link link = Link::Tcp;
    zephal::sim::Simulator* sim = nullptr;
};

HWND Item(CZephal_ConsoleDlg& dlg, int id)
{
    return ::GetDlgItem(dlg.GetSafeHwnd(), id);
}

// Two clicks in a row on one control land half its width apart, so they are not a double click.
void ClickControl(CZephal_ConsoleDlg& dlg, int id)
{
    zephal::test::ClickAlternating(Item(dlg, id), 4);
}

int Word(const std::vector<uint8_t>& block, int offset)
{
    return block[offset] << 8 | block[offset + 1];
}

TEST_P(EqualiserProcess, BandEditsBypassesAndResetsSendTheChunksTheyChangedAndNoOther)
{
    StartProcessor(2);
    Run([&](CZephal_ConsoleDlg& dlg) {
        // CH3 selected and CH7 linked to it (the copy question answered Yes): the link masks go out.
        Writes writes = EditReachesTheProcessor(dlg, [&] {
            ClickControl(dlg, kChannelButtonIds[2]);
            ClickControl(dlg, kLinkButtonIds[6]);
        });
        ASSERT_EQ(g_CurChannel, 2);
        ASSERT_EQ(g_LinkMask[2], 0b1000100);
        EXPECT_EQ(writes.routing, std::vector<int>{kLinkChunk});

        // +3.5 dB typed into band 10 and the field left: CH3's and CH7's gains, in block order.
        writes = EditReachesTheProcessor(dlg, [&] {
            ClickControl(dlg, kBandGainEditIds[9]);
            for (char16_t ch : std::u16string(u"3.5"))
                zephal::test::SimulateChar(ch);
            ClickControl(dlg, kBandGainEditIds[20]);
        });
        EXPECT_EQ(writes.output, (std::vector<int>{kCh3Band10Chunk, kCh7Band10Chunk}));
        EXPECT_TRUE(writes.routing.empty());
        EXPECT_EQ(Word(Processor().output, kCh3Band10Gain), 115);
        EXPECT_EQ(Word(Processor().output, kCh7Band10Gain), 115);

        // Band 10's button flattens it on both linked channels.
        writes = EditReachesTheProcessor(dlg, [&] { ClickControl(dlg, kBandButtonIds[9]); });
        EXPECT_EQ(writes.output, (std::vector<int>{kCh3Band10Chunk, kCh7Band10Chunk}));
        EXPECT_EQ(Word(Processor().output, kCh3Band10Gain), 150);

        // The bypass of the whole equaliser: on the flat equaliser it brings back every parked gain, the
        // next press parks them all again, and the third brings them back.
        for (const int gain : {115, 150, 115}) {
            writes = EditReachesTheProcessor(dlg, [&] { ClickControl(dlg, IDC_BYPASS_EQ); });
            EXPECT_EQ(writes.output, (std::vector<int>{kCh3Band10Chunk, kCh7Band10Chunk}));
            EXPECT_EQ(Word(Processor().output, kCh3Band10Gain), gain);
            EXPECT_EQ(Word(Processor().output, kCh7Band10Gain), gain);
        }

        // Reset EQ answered No: nothing changes and nothing goes out in a dozen synchronisation ticks.
        zephal::test::AnswerMessageBoxes(u"", IDNO);
        const uint64_t refused = sim->transcript().nextSeq();
        ClickControl(dlg, IDC_RESET_EQ);
        zephal::test::PumpFor(1200);
        EXPECT_TRUE(WritesSince(refused).output.empty());
        EXPECT_TRUE(WritesSince(refused).routing.empty());
        EXPECT_EQ(g_BandGain[2][9], 115);

        // Answered Yes: every channel's equaliser flat, the links kept.
        zephal::test::AnswerMessageBoxes(u"", IDYES);
        writes = EditReachesTheProcessor(dlg, [&] { ClickControl(dlg, IDC_RESET_EQ); });
        EXPECT_FALSE(writes.output.empty());
        EXPECT_TRUE(writes.routing.empty());
        EXPECT_EQ(Word(Processor().output, kCh3Band10Gain), 150);
        EXPECT_EQ(Word(Processor().output, kCh7Band10Gain), 150);

        // Reset all answered Yes: whatever it changed goes out; the link group stays.
        EditReachesTheProcessor(dlg, [&] { ClickControl(dlg, IDC_RESET_ALL); });
        EXPECT_EQ(g_CurChannel, 0);
        EXPECT_EQ(Word(Processor().routing, 306 + 2 * 2), 0b1000100);

        // CH4's curve toggle: the curve mask, in routing chunk 6, alone.
        const int curves = Word(Processor().routing, kCurveMaskOffset);
        writes = EditReachesTheProcessor(dlg, [&] { ClickControl(dlg, kCurveButtonIds[3]); });
        EXPECT_TRUE(writes.output.empty());
        EXPECT_EQ(writes.routing, std::vector<int>{kCurveMaskChunk});
        EXPECT_EQ(Word(Processor().routing, kCurveMaskOffset), curves ^ 0b1000);
    });
}

INSTANTIATE_TEST_SUITE_P(BothLinks, EqualiserProcess, testing::Values(Link::Tcp, Link::Hid),
                         zephal::test::LinkName);

}  // namespace
