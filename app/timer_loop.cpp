// The main window's timer loop: keep-alive and the full read with its watchdog, the synchronisation tick
// that writes every model change to the processor, the two-way display tick and the status tick.
//
// A read passes through three stages that this file follows: the output block is asked for (the keep-alive
// tick starts the connection's read, a recall of a stored mode starts its own; the watchdog repeats the
// request), then the routing block (the output block's load asks for it, the watchdog repeats that request
// too), then both are in and the synchronisation tick runs. A block that completes outside its stage (a
// read that was given up, packets of a connection that went away, a block nobody asked for) is not loaded:
// the console never starts writing from a read it did not finish.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

#include "app/control_ids.h"
#include "app/layout_model.h"
#include "app/messages.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/dialog_logo.h"
#include "dialogs/load_percent.h"
#include "link/link_state.h"
#include "model/channel_coupling.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

namespace {

constexpr UINT kKeepAlivePeriodMs = 10;
constexpr UINT kCurveSyncPeriodMs = 120;
constexpr UINT kStatusPeriodMs = 300;
constexpr UINT kWatchdogPeriodMs = 100;
constexpr int kKeepAliveCycle = 30;          // device information every 30 keep-alive ticks
constexpr int kGiveUpTicks = 70;             // output read: fails above 7 s without a packet
constexpr int kRoutingRepeatTicks = 10;      // routing read: asked again after 1 s
constexpr int kRoutingRepeats = 3;
// Keep-alive ticks without an output packet before a read may be asked for: packets of an earlier read
// still on their way would otherwise count for the new one.
constexpr int kQuietTicksBeforeRead = 20;
constexpr int kUpdatedShownTicks = 13;

constexpr UINT IDS_UPDATING = 141;
constexpr UINT IDS_UPDATED = 142;
constexpr UINT IDS_IMPORT_FAILED = 143;
constexpr UINT IDS_CONNECTED = 184;
constexpr UINT IDS_DISCONNECTED = 185;

// One chunk of a block as the synchronisation tick compares and sends it.
struct BlockChunk {
    int offset;
    unsigned length;
};

// Output chunk 0 is one byte short of the others (bytes 0..54), so chunk i starts at 56 i - 1; the last
// one ends the 3163-byte block. The routing block splits evenly but for its 13-byte tail.
constexpr int OUTPUT_SYNC_CHUNKS = 57;
constexpr int ROUTING_SYNC_CHUNKS = 8;

constexpr auto kOutputSyncChunks = [] {
    std::array<BlockChunk, OUTPUT_SYNC_CHUNKS> chunks{};
    chunks[0] = {0, 55};
    for (int i = 1; i < OUTPUT_SYNC_CHUNKS; ++i) {
        const int offset = 56 * i - 1;
        chunks[i] = {offset, static_cast<unsigned>(std::min(56, OUTPUT_BLOCK_SIZE - offset))};
    }
    return chunks;
}();

constexpr auto kRoutingSyncChunks = [] {
    std::array<BlockChunk, ROUTING_SYNC_CHUNKS> chunks{};
    for (int i = 0; i < ROUTING_SYNC_CHUNKS; ++i)
        chunks[i] = {56 * i, static_cast<unsigned>(std::min(56, ROUTING_BLOCK_SIZE - 56 * i))};
    return chunks;
}();

static_assert(kOutputSyncChunks[56].offset == 3135 && kOutputSyncChunks[56].length == 28);
static_assert(kRoutingSyncChunks[7].offset == 392 && kRoutingSyncChunks[7].length == 13);

enum class ReadStage { None, Output, Routing, Done, Failed };

ReadStage g_ReadStage = ReadStage::None;
bool g_RecallRead = false;  // the running read is a recall's: no progress dialog follows it
bool g_TimerLoopRunning = false;
int g_RoutingWatchTicks = 0;
int g_RoutingRepeatsSent = 0;
int g_QuietTicks = 0;
bool g_FailureShown = false;  // the failure box is open: no read starts beneath it
unsigned g_ConnectionSeen = 0;  // the link's connection count as the keep-alive tick last saw it

int g_KeepAliveTick = 0;
int g_ShownSavedMode = 0;
int g_ShownCurrentMode = 0;
int g_ShownHidConnected = 0;
int g_UpgradeStatusTicks = 0;

// First chunk whose bytes differ between `block` and `shadow`, or -1; `more` tells whether another chunk
// after it differs too.
int FirstChangedChunk(const uint8_t* block, const uint8_t* shadow, const BlockChunk* chunks, int count,
                        bool& more)
{
    int first = -1;
    more = false;
    for (int i = 0; i < count; ++i) {
        if (std::memcmp(block + chunks[i].offset, shadow + chunks[i].offset, chunks[i].length) == 0)
            continue;
        if (first >= 0) {
            more = true;
            break;
        }
        first = i;
    }
    return first;
}

// Sends the first differing chunk of one block; the shadow takes it only once the link has queued it, so a
// refused chunk is found again by the next tick. True when the block matches its shadow afterwards.
template <typename Pack, typename Send>
bool SyncBlock(uint8_t* block, uint8_t* shadow, const BlockChunk* chunks, int count, Pack pack, Send send)
{
    int chunk = -1;
    bool more = false;
    uint8_t bytes[MAX_CHUNK_BYTES];
    {
        std::lock_guard lock(g_LinkLock);
        pack();
        chunk = FirstChangedChunk(block, shadow, chunks, count, more);
        if (chunk >= 0)
            std::memcpy(bytes, block + chunks[chunk].offset, chunks[chunk].length);
    }
    if (chunk < 0)
        return true;
    // Outside the lock: the builder takes it itself.
    if (!send(chunks[chunk].offset, chunks[chunk].length))
        return false;
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(shadow + chunks[chunk].offset, bytes, chunks[chunk].length);
    }
    return !more;
}

// Whose values a drag of channel c on the display writes.
int DragTargets(int c)
{
    const int mask = CoupledChannelMask(c);
    return mask != 0 ? mask : 1 << c;
}

}  // namespace

void CZephal_ConsoleDlg::StopParamSync()
{
    KillTimer(TIMER_PARAM_SYNC);
}

void CZephal_ConsoleDlg::StartTimerLoop()
{
    g_TimerLoopRunning = true;
    g_ConnectionSeen = g_LinkGeneration.load(std::memory_order_acquire);
    g_ReadStage = ReadStage::None;
    g_RecallRead = false;
    g_KeepAliveTick = 0;
    // A fresh program has no earlier read in flight: the first read starts at the first tick after the
    // first device information instead of waiting out the quiet time. The counter at 1 reads as "no output
    // packet since the last tick".
    g_QuietTicks = kQuietTicksBeforeRead;
    g_ReadWatchdogTicks = 1;
    g_ShownSavedMode = g_SavedMode.load();
    g_ShownCurrentMode = g_CurrentMode.load();
    g_ShownHidConnected = 0;
    g_UpgradeStatusTicks = 0;
    SetTimer(TIMER_KEEP_ALIVE, kKeepAlivePeriodMs, nullptr);
    SetTimer(TIMER_CURVE_SYNC, kCurveSyncPeriodMs, nullptr);
    SetTimer(TIMER_STATUS, kStatusPeriodMs, nullptr);
}

void CZephal_ConsoleDlg::FailRead()
{
    KillTimer(TIMER_READ_WATCHDOG);
    StopParamSync();
    g_ReadStage = ReadStage::Failed;
    g_ReadWatchdogTicks = 0;
    // The progress dialog closes before the box tells why.
    g_TransferProgress = 1000;
    CString text;
    text.LoadString(IDS_IMPORT_FAILED);
    g_FailureShown = true;
    MessageBoxExW(GetSafeHwnd(), text, g_MsgCaption, MB_OK, g_LanguageId);
    g_FailureShown = false;
}

void CZephal_ConsoleDlg::OnKeepAliveTick()
{
    // A link that dropped and came back between two ticks is a new connection all the same: this tick
    // treats it as down, so everything of the old connection is forgotten before the new one is read.
    const unsigned connection = g_LinkGeneration.load(std::memory_order_acquire);
    const bool newConnection = connection != g_ConnectionSeen;
    g_ConnectionSeen = connection;
    const bool up = AnyLinkUp() && !newConnection;
    if (up) {
        if (g_KeepAliveTick == 0)
            RequestDeviceInfo();
        g_KeepAliveTick = (g_KeepAliveTick + 1) % kKeepAliveCycle;
    } else {
        g_KeepAliveTick = 0;
        g_DeviceInfoReceived = 0;
        g_MediaVersionReceived = 0;
        m_readPhase = 0;
        // Nothing decided for the old connection may reach the next one.
        StopParamSync();
        DropPendingStore();
        const ReadStage stage = g_ReadStage;
        g_ReadStage = ReadStage::None;
        if (stage == ReadStage::Output || stage == ReadStage::Routing)
            FailRead();
        g_ReadStage = ReadStage::None;
    }

    // Outside a read nobody but an output packet writes the counter: finding it at 0 means one arrived.
    if (m_readPhase == 0) {
        if (g_ReadWatchdogTicks.exchange(1) == 0)
            g_QuietTicks = 0;
        else if (g_QuietTicks < kQuietTicksBeforeRead)
            ++g_QuietTicks;
    }

    if (m_readPhase != 0 || g_DeviceInfoReceived.load() != 1 || !up || g_FailureShown)
        return;
    if (g_QuietTicks < kQuietTicksBeforeRead)
        return;
    m_readPhase = 8;
    StopParamSync();
    DropPendingStore();
    g_ReadStage = ReadStage::Output;
    g_RecallRead = false;
    g_ReadWatchdogTicks = 0;
    RequestDeviceRead(false);
    g_NamesRequested = 0;
    g_TransferProgress = 0;
    SetTimer(TIMER_READ_WATCHDOG, kWatchdogPeriodMs, nullptr);
    CLoadPercent progress(this);
    progress.DoModal();
}

void CZephal_ConsoleDlg::BeginRecallRead(int slot)
{
    // Nothing may be uploaded while the mode's blocks are read back, and a store still due belongs to the
    // setting being replaced.
    StopParamSync();
    DropPendingStore();
    RequestDeviceRead(true, slot);
    // Watched like the connection's read, also after a read that was given up: the processor switches to
    // the mode whether or not the console follows, so the model must follow too or say that it could not.
    g_ReadStage = ReadStage::Output;
    g_RecallRead = true;
    g_ReadWatchdogTicks = 0;
    SetTimer(TIMER_READ_WATCHDOG, kWatchdogPeriodMs, nullptr);
}

void CZephal_ConsoleDlg::OnReadWatchdogTick()
{
    if (g_DeviceInfoReceived.load() != 1)
        return;
    if (g_ReadStage == ReadStage::Routing) {
        if (++g_RoutingWatchTicks < kRoutingRepeatTicks)
            return;
        g_RoutingWatchTicks = 0;
        if (g_RoutingRepeatsSent < kRoutingRepeats) {
            ++g_RoutingRepeatsSent;
            RequestRoutingBlock();
            return;
        }
        FailRead();
        return;
    }
    if (g_ReadStage != ReadStage::Output) {
        KillTimer(TIMER_READ_WATCHDOG);
        return;
    }
    const int ticks = ++g_ReadWatchdogTicks;
    if (ticks == 10 || ticks == 20 || ticks == 30) {
        // A recall's processor has switched already: asking for its current settings reads the mode.
        RequestDeviceRead(false);
        if (!g_RecallRead) {
            g_NamesRequested = 0;
            g_TransferProgress = 0;
        }
    }
    if (ticks > kGiveUpTicks)
        FailRead();
}

void CZephal_ConsoleDlg::OnParamSyncTick()
{
    // Only what this connection read back may be compared: a block completed by packets of a connection
    // that went away, or of a read that was given up, is no picture of what the processor holds.
    if (g_ReadStage != ReadStage::Done)
        return;
    // Nor may it go to a link that is down or to a connection the keep-alive tick has not seen yet: the
    // frame would wait in the queue for whatever connection comes next.
    if (!AnyLinkUp() || g_LinkGeneration.load(std::memory_order_acquire) != g_ConnectionSeen)
        return;
    const bool outputClean = SyncBlock(
        g_OutputBlock, g_OutputBlockShadow, kOutputSyncChunks.data(), OUTPUT_SYNC_CHUNKS, [this] { PackOutputBlock(); },
        [](int offset, unsigned count) { return SendOutputChunk(offset, count); });
    const bool routingClean = SyncBlock(
        g_RoutingBlock, g_RoutingBlockShadow, kRoutingSyncChunks.data(), ROUTING_SYNC_CHUNKS,
        [this] { PackRoutingBlock(); }, [](int offset, unsigned count) { return SendRoutingChunk(offset, count); });
    // The processor stores what it holds: only once it holds everything the model says.
    if (outputClean && routingClean)
        SendStoreMode();
}

void CZephal_ConsoleDlg::OnCurveSyncTick()
{
    const int c = g_CurChannel;
    if (!IsChannelIndex(c))
        return;
    bool mark = false;

    // Model to display: the first kind of value that differs.
    for (int b = 0; b < kBandCount; ++b) {
        if (g_CurveBandQ[c][b] != g_BandQ[c][b]) {
            g_CurveBandQ[c][b] = g_BandQ[c][b];
            mark = true;
        }
    }
    if (mark) {
        m_spectrum.SetBandQs(g_BandQ[c], kBandCount);
        m_spectrum.SetChannelQs(&g_BandQ[0][0], kChannelCount * kBandCount);
    } else {
        for (int b = 0; b < kBandCount; ++b) {
            if (g_CurveBandFreq[c][b] != g_BandFreq[c][b]) {
                g_CurveBandFreq[c][b] = g_BandFreq[c][b];
                mark = true;
            }
        }
        if (mark) {
            m_spectrum.SetBandFreqs(reinterpret_cast<const UINT*>(g_BandFreq[c]), kBandCount);
            m_spectrum.SetChannelFreqs(reinterpret_cast<const UINT*>(&g_BandFreq[0][0]), kChannelCount * kBandCount);
        }
    }
    if (!mark) {
        for (int b = 0; b < kBandCount; ++b) {
            if (g_CurveBandGain[c][b] != g_BandGain[c][b]) {
                g_CurveBandGain[c][b] = g_BandGain[c][b];
                InvalidateControl(kBandButtonIds[b]);
                mark = true;
            }
        }
        if (mark) {
            m_spectrum.SetBandGains(reinterpret_cast<const UINT*>(g_BandGain[c]), kBandCount);
            m_spectrum.SetChannelGains(reinterpret_cast<const UINT*>(&g_BandGain[0][0]), kChannelCount * kBandCount);
        }
    }
    if (!mark && (g_HighPassFreq[c] != g_CurveHighPassFreq[c] || g_LowPassFreq[c] != g_CurveLowPassFreq[c])) {
        m_spectrum.SelectFilter(g_HighPassFreq[c] != g_CurveHighPassFreq[c] ? 0 : 1);
        g_CurveHighPassFreq[c] = g_HighPassFreq[c];
        g_CurveLowPassFreq[c] = g_LowPassFreq[c];
        m_spectrum.SetChannelFilters(reinterpret_cast<const UINT*>(g_HighPassFreq),
                                     reinterpret_cast<const UINT*>(g_LowPassFreq), g_HighPassSlope, g_LowPassSlope,
                                     g_HighPassType, g_LowPassType);
        m_spectrum.SetFilters(g_HighPassFreq[c], g_LowPassFreq[c], g_HighPassSlope[c], g_LowPassSlope[c],
                              g_HighPassType[c], g_LowPassType[c], 1);
    }
    if (mark) {
        m_spectrum.CalcBandPoints(1, kBandCount);
        return;
    }

    // Display to model: what a drag changed, for every channel the edit reaches.
    const int targets = DragTargets(c);
    auto forTargets = [targets](auto write) {
        for (int t = 0; t < kChannelCount; ++t)
            if (targets & (1 << t))
                write(t);
    };
    CString text;
    const int lowPass = static_cast<int>(m_spectrum.GetLowPassFreq());
    const int highPass = static_cast<int>(m_spectrum.GetHighPassFreq());
    if (lowPass != g_LowPassFreq[c]) {
        mark = true;
        forTargets([&](int t) { g_LowPassFreq[t] = g_CurveLowPassFreq[t] = lowPass; });
        text.Format(u"%d", g_LowPassFreq[c]);
        SetDlgItemText(IDC_HIGH_CUT_FREQ, text);
    } else if (highPass != g_HighPassFreq[c]) {
        mark = true;
        forTargets([&](int t) { g_HighPassFreq[t] = g_CurveHighPassFreq[t] = highPass; });
        text.Format(u"%d", g_HighPassFreq[c]);
        SetDlgItemText(IDC_LOW_CUT_FREQ, text);
    }
    const UINT* freqs = m_spectrum.GetBandFreqs();
    const double* qs = m_spectrum.GetBandQs();
    const double* gains = m_spectrum.GetBandGains();
    for (int b = 0; b < kBandCount; ++b) {
        const int freq = static_cast<int>(freqs[b]);
        if (freq != g_BandFreq[c][b]) {
            mark = true;
            forTargets([&](int t) { g_BandFreq[t][b] = g_CurveBandFreq[t][b] = freq; });
            text.Format(u"%d", freq);
            SetDlgItemText(kBandFreqEditIds[b], text);
        }
        const double q = qs[b];
        if (q != g_BandQ[c][b]) {
            mark = true;
            forTargets([&](int t) { g_BandQ[t][b] = g_CurveBandQ[t][b] = q; });
            text.Format(u"%.2lf", q);
            SetDlgItemText(kBandQEditIds[b], text);
        }
        // A drag to the very top of the plot can report a little more than +15 dB.
        double code = std::trunc(150.0 - 10.0 * gains[b]);
        code = code < 0 ? 0 : code > 300 ? 300 : code;
        const int gain = static_cast<int>(code);
        if (gain != g_BandGain[c][b]) {
            mark = true;
            forTargets([&](int t) { g_BandGain[t][b] = g_CurveBandGain[t][b] = gain; });
            FormatBandGain(text, b);
            SetDlgItemText(kBandGainEditIds[b], text);
            if (m_sliderBand[b].GetSafeHwnd() != nullptr) {
                m_sliderBand[b].SetPos(gain);
                m_sliderBand[b].Invalidate();
            }
            InvalidateControl(kBandButtonIds[b]);
        }
    }
    if (!mark)
        return;
    m_spectrum.SetChannelQs(&g_BandQ[0][0], kChannelCount * kBandCount);
    m_spectrum.SetChannelFreqs(reinterpret_cast<const UINT*>(&g_BandFreq[0][0]), kChannelCount * kBandCount);
    m_spectrum.SetChannelGains(reinterpret_cast<const UINT*>(&g_BandGain[0][0]), kChannelCount * kBandCount);
    m_spectrum.SetChannelFilters(reinterpret_cast<const UINT*>(g_HighPassFreq),
                                 reinterpret_cast<const UINT*>(g_LowPassFreq), g_HighPassSlope, g_LowPassSlope,
                                 g_HighPassType, g_LowPassType);
    if (m_spectrum.GetSafeHwnd() != nullptr)
        m_spectrum.Invalidate();
}

void CZephal_ConsoleDlg::OnStatusTick()
{
    if (g_SavedMode.load() != g_ShownSavedMode) {
        g_ShownSavedMode = g_SavedMode.load();
        UpdateSavedModeCaption();
    }
    if (g_CurrentMode.load() != g_ShownCurrentMode) {
        g_ShownCurrentMode = g_CurrentMode.load();
        UpdateCurrentModeCaption();
    }
    if (g_AudioSource.load() != g_ShownAudioSource) {
        g_ShownAudioSource = g_AudioSource.load();
        UpdateSourceCaption();
    }

    const int hid = g_HidConnected.load();
    if (hid != g_ShownHidConnected) {
        g_ShownHidConnected = hid;
        CString text;
        text.LoadString(hid == 1 ? IDS_CONNECTED : IDS_DISCONNECTED);
        SetDlgItemText(IDC_CONNECTION_STATUS, text);
        if (hid == 0)
            PostMessage(WM_LINK_LOST, 0, 0);
        InvalidateControlArea(IDC_CONNECTION_STATUS);
    }

    CString updating;
    CString updated;
    updating.LoadString(IDS_UPDATING);
    updated.LoadString(IDS_UPDATED);
    CString shown;
    GetDlgItemText(IDC_UPGRADE_STATUS, shown);
    if (g_UpgradeMode.load() == 1) {
        if (shown != updating)
            SetDlgItemText(IDC_UPGRADE_STATUS, updating);
    } else if (shown == updating) {
        SetDlgItemText(IDC_UPGRADE_STATUS, updated);
        g_UpgradeStatusTicks = 0;
    } else if (shown == updated && ++g_UpgradeStatusTicks > kUpdatedShownTicks) {
        g_UpgradeStatusTicks = 0;
        SetDlgItemText(IDC_UPGRADE_STATUS, u"");
    }
}

void CZephal_ConsoleDlg::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_KEEP_ALIVE: OnKeepAliveTick(); break;
    case TIMER_READ_WATCHDOG: OnReadWatchdogTick(); break;
    case TIMER_PARAM_SYNC: OnParamSyncTick(); break;
    case TIMER_CURVE_SYNC: OnCurveSyncTick(); break;
    case TIMER_STATUS: OnStatusTick(); break;
    default: break;
    }
    CDialogEx::OnTimer(nIDEvent);
}

LRESULT CZephal_ConsoleDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!g_TimerLoopRunning || (message != WM_OUTPUT_BLOCK_READ && message != WM_ROUTING_BLOCK_READ))
        return CDialogEx::WindowProc(message, wParam, lParam);
    // Only the block the running read waits for is loaded. Late packets of a read that was given up, an
    // output block while none is asked for, a routing block before the output block of its read: none of
    // them is a picture of what this read asked for, and the routing load would start the synchronisation.
    if (message == WM_OUTPUT_BLOCK_READ ? g_ReadStage != ReadStage::Output : g_ReadStage != ReadStage::Routing)
        return 0;
    if (message == WM_ROUTING_BLOCK_READ) {
        KillTimer(TIMER_READ_WATCHDOG);
        g_ReadStage = ReadStage::Done;
        g_RecallRead = false;
        return CDialogEx::WindowProc(message, wParam, lParam);
    }
    const LRESULT result = CDialogEx::WindowProc(message, wParam, lParam);
    // The output block's load asked for the routing block: that request is watched now.
    g_ReadStage = ReadStage::Routing;
    g_RoutingWatchTicks = 0;
    g_RoutingRepeatsSent = 0;
    SetTimer(TIMER_READ_WATCHDOG, kWatchdogPeriodMs, nullptr);
    return result;
}

LRESULT CZephal_ConsoleDlg::OnLinkLost(WPARAM, LPARAM)
{
    // A picker that is open already decides the model, and whoever opened it lays the window out after
    // it: a second one on top would only ask again.
    if (ModelPickerOpen())
        return 0;
    RunModelPicker();
    // Cancelling the picker closes this window.
    if (!::IsWindow(GetSafeHwnd()))
        return 0;
    RelayoutAll();
    return 0;
}

LRESULT CZephal_ConsoleDlg::OnDeviceInfo(WPARAM, LPARAM)
{
    // A model picked by hand was laid out when the picker closed; the processor has now told its own, which
    // may differ.
    if (g_ModelPicked != 1)
        return 0;
    g_ModelPicked = 0;
    RelayoutAll();
    return 0;
}

LRESULT CZephal_ConsoleDlg::OnNoSignalMuteChanged(WPARAM, LPARAM)
{
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, timerLoop)
    ON_WM_TIMER()
    ON_MESSAGE(WM_LINK_LOST, &CZephal_ConsoleDlg::OnLinkLost)
    ON_MESSAGE(WM_DEVICE_INFO, &CZephal_ConsoleDlg::OnDeviceInfo)
    ON_MESSAGE(WM_NO_SIGNAL_MUTE_CHANGED, &CZephal_ConsoleDlg::OnNoSignalMuteChanged)
END_MESSAGE_MAP_PART()
// clang-format on
