// One synchronisation tick's block work: both blocks rebuilt from the model and compared, over the chunk
// tables the tick itself uses, with what the processor holds. The main window is constructed without its
// window: the packers read only the model, the delay fields' counts and the response display's curve
// selection.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/zephal_consoledlg.h"
#include "model/block_chunks.h"
#include "model/parameter_model.h"

namespace {

void FillModel(CZephal_ConsoleDlg& dlg)
{
    for (int c = 0; c < kChannelCount; ++c) {
        g_ChannelGain[c] = 10 * c;
        dlg.DelayField(c)->SetDelay(40 * c);
        for (int b = 0; b < kBandCount; ++b) {
            g_BandFreq[c][b] = kEqFreqTable[b];
            g_BandGain[c][b] = kFlatGainCode + b - 15;
            g_BandQ[c][b] = kDefaultQ;
        }
        g_HighPassFreq[c] = 20;
        g_LowPassFreq[c] = 20000;
        g_HighPassSlope[c] = g_LowPassSlope[c] = kSlopeOff;
        g_MixMask[c] = 0x00541 << (c % 2);
        g_LinkMask[c] = 0;
    }
    g_SystemVolume = 10;
}

// The work of one tick: both packers, then the search for the chunk to send in each block.
int Tick(CZephal_ConsoleDlg& dlg)
{
    dlg.PackOutputBlock();
    dlg.PackRoutingBlock();
    const ChangedChunk output = FindChangedChunk(g_OutputBlock, g_OutputBlockShadow, kOutputSyncChunks);
    const ChangedChunk routing = FindChangedChunk(g_RoutingBlock, g_RoutingBlockShadow, kRoutingSyncChunks);
    return output.index * 8 + routing.index;
}

void PrepareInStep(CZephal_ConsoleDlg& dlg)
{
    FillModel(dlg);
    dlg.PackOutputBlock();
    dlg.PackRoutingBlock();
    std::memcpy(g_OutputBlockShadow, g_OutputBlock, sizeof g_OutputBlock);
    std::memcpy(g_RoutingBlockShadow, g_RoutingBlock, sizeof g_RoutingBlock);
}

// The usual tick: nothing changed, every chunk of both blocks is compared.
void BM_SyncTickIdle(benchmark::State& state)
{
    CZephal_ConsoleDlg dlg;
    PrepareInStep(dlg);
    for (auto _ : state)
        benchmark::DoNotOptimize(Tick(dlg));
}
BENCHMARK(BM_SyncTickIdle);

// A change in CH12's last band: the output comparison stops in one of the last chunks.
void BM_SyncTickChangedLate(benchmark::State& state)
{
    CZephal_ConsoleDlg dlg;
    PrepareInStep(dlg);
    g_BandGain[11][30] = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Tick(dlg));
}
BENCHMARK(BM_SyncTickChangedLate);

void BM_PackOutputBlock(benchmark::State& state)
{
    CZephal_ConsoleDlg dlg;
    PrepareInStep(dlg);
    for (auto _ : state) {
        dlg.PackOutputBlock();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PackOutputBlock);

void BM_PackRoutingBlock(benchmark::State& state)
{
    CZephal_ConsoleDlg dlg;
    PrepareInStep(dlg);
    for (auto _ : state) {
        dlg.PackRoutingBlock();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PackRoutingBlock);

void BM_CompareBothBlocks(benchmark::State& state)
{
    CZephal_ConsoleDlg dlg;
    PrepareInStep(dlg);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindChangedChunk(g_OutputBlock, g_OutputBlockShadow, kOutputSyncChunks));
        benchmark::DoNotOptimize(FindChangedChunk(g_RoutingBlock, g_RoutingBlockShadow, kRoutingSyncChunks));
    }
}
BENCHMARK(BM_CompareBothBlocks);

}  // namespace
