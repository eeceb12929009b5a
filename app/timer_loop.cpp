// The main window's timer loop: keep-alive and the full read with its watchdog, the synchronisation tick
// that writes every model change to the processor, the two-way display tick and the status tick.
//
// The read itself (which block is awaited, what the watchdog repeats, when it gives up, what a lost link
// ends) is the read cycle's (model/read_cycle.h): the ticks and the block messages here hand it their
// events and carry out what it answers.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>

#include "app/control_ids.h"
#include "app/firmware_upgrade.h"
#include "app/layout_model.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/dialog_logo.h"
#include "dialogs/load_percent.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "link/waits.h"
#include "model/block_chunks.h"
#include "model/channel_coupling.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "model/read_cycle.h"
#include "model/value_codes.h"

namespace {

constexpr UINT kCurveSyncPeriodMs = 120;
constexpr UINT kStatusPeriodMs = 300;
constexpr UINT kParamSyncPeriodMs = 100;
// How long a close waits at most for the link to pass on what the synchronisation still owes: a dozen
// times what a whole reset takes on either link, and short enough for a processor that takes nothing.
constexpr auto kCloseFlushLimit = std::chrono::seconds(3);
constexpr DWORD kCloseFlushPollMs = 2;
constexpr int kKeepAliveCycle = 30;  // device information every 30 keep-alive ticks
// Requests for the device information left unanswered on a connection before a model picked by hand is
// taken as the processor's: one that answers a moment late still lays the window out itself.
constexpr int kUnansweredBeforeHandPick = 3;
constexpr int kUpdatedShownTicks = 13;

constexpr UINT IDS_UPDATING = 141;
constexpr UINT IDS_UPDATED = 142;
constexpr UINT IDS_IMPORT_FAILED = 143;
constexpr UINT IDS_CONNECTED = 184;

ReadCycle g_ReadCycle;
// The reply the window waits for outside the read (AwaitReply), with its bound.
AwaitedReply g_AwaitedReply;
bool g_TimerLoopRunning = false;
// The synchronisation ticks run, and on which link they started: a USB removal ends them without a word
// here, and a network link still up is not the processor they wrote to.
bool g_ParamSyncRunning = false;
bool g_ParamSyncOverUsb = false;
unsigned g_ConnectionSeen = 0;  // the link's connection count as the keep-alive tick last saw it
unsigned g_LinksSeen = 0;       // the links up (LinksUp) as the keep-alive tick last saw them

// The links that are up, as bits: which of them carries the commands (USB before the network) and which
// came or went since the keep-alive tick last looked tell the read cycle's link events apart.
constexpr unsigned kUsbLink = 1;
constexpr unsigned kNetworkLink = 2;

unsigned LinksUp(const CZephal_ConsoleDlg& dlg)
{
    return (g_HidConnected.load() == 1 ? kUsbLink : 0) | (dlg.m_tcpClient.GetState() != 0 ? kNetworkLink : 0);
}

// The carrier of the commands among `links`: USB when it is up, else the network, else none.
unsigned Carrier(unsigned links)
{
    return (links & kUsbLink) != 0 ? kUsbLink : links & kNetworkLink;
}

// The link event since the keep-alive tick last looked, if any.
std::optional<CopyEvent> LinkEventSince(unsigned connection, unsigned links)
{
    if (links == 0)
        return CopyEvent::LinkDown;
    if (g_LinksSeen == 0)
        return CopyEvent::LinkUp;
    if (Carrier(links) != Carrier(g_LinksSeen))
        return CopyEvent::LinkSwitched;
    if ((links & ~g_LinksSeen) != 0)
        return CopyEvent::LinkUp;
    if ((g_LinksSeen & ~links) != 0)
        return CopyEvent::LinkDown;
    // Dropped and back between two ticks: a new connection all the same.
    if (connection != g_ConnectionSeen)
        return CopyEvent::LinkUp;
    return std::nullopt;
}

// The ends of a firmware transfer the keep-alive tick hands to the read cycle, with the count of each as
// it last saw it. A transfer whose link was lost ends with the link's own event.
struct TransferEndSeen {
    TransferEnd end;
    CopyEvent event;
    unsigned seen;
};
TransferEndSeen g_TransferEndsSeen[] = {
    {TransferEnd::Done, CopyEvent::TransferDone, 0},
    {TransferEnd::Stalled, CopyEvent::TransferFailed, 0},
    {TransferEnd::Abandoned, CopyEvent::TransferFailed, 0},
};

int g_KeepAliveTick = 0;
int g_UnansweredDeviceInfo = 0;  // requests for the device information on this connection, none answered
int g_ShownSavedMode = 0;
int g_ShownCurrentMode = 0;
int g_ShownHidConnected = 0;
// g_HidConnections as the status tick last saw it.
unsigned g_ShownHidConnections = 0;
int g_ShownNetState = -1;     // none yet: the first status tick has the picture painted
bool g_ShownGivenUp = false;  // ProcessorGivenUp as the status tick last saw it
int g_UpgradeStatusTicks = 0;

// A firmware transfer ended since the keep-alive tick last looked: the read cycle has not been told yet.
bool TransferEndNotHandedOver()
{
    return std::any_of(std::begin(g_TransferEndsSeen), std::end(g_TransferEndsSeen),
                       [](const TransferEndSeen& e) { return FirmwareTransferEnds(e.end) != e.seen; });
}

// The synchronisation ticks stop: for a stage of the read cycle (Perform), or for a reply the window
// awaits (AwaitReply). Nothing else stops them.
void StopSyncTicks(CZephal_ConsoleDlg& dlg)
{
    g_ParamSyncRunning = false;
    dlg.KillTimer(TIMER_PARAM_SYNC);
}

// Whether the reply of a wait the window counts has come. Only rows counted by the console are begun
// (AwaitReply); the others are never asked about.
bool AwaitedReplyCame(Wait wait)
{
    switch (wait) {
        case Wait::UpgradeMode:
            return UpgradeModeReported();
        case Wait::QuietWait:
        case Wait::OutputRead:
        case Wait::Recall:
        case Wait::RoutingRead:
        case Wait::FirmwareTransfer:
        case Wait::UsbWrite:
        case Wait::NetworkSend:
            break;
    }
    return true;
}

// Carries out what the read cycle answered, in the order its actions are listed; `load` runs the loader
// of a block the cycle accepted. The modal ones come last: the ticks dispatched inside their loops find
// the cycle in its new state.
void Perform(CZephal_ConsoleDlg& dlg, ReadActions actions, int recallSlot = 0,
             const std::function<void()>& load = {})
{
    dlg.m_readPhase = g_ReadCycle.ReadStarted() ? 8 : 0;
    if (actions.none())
        return;
    if (actions.has(kStopWatchdog))
        dlg.KillTimer(TIMER_READ_WATCHDOG);
    if (actions.has(kStopSync))
        StopSyncTicks(dlg);
    if (actions.has(kDropStore))
        dlg.DropPendingStoreAndTell();
    if (actions.has(kCloseProgress))
        CloseProgressWindow();
    if (actions.has(kRestartProgress)) {
        // Before the request: a block complete before the reset would leave the window open.
        g_NamesRequested = 0;
        g_TransferProgress = 0;
    }
    if (actions.has(kSendReadRequest))
        RequestDeviceRead(false);
    if (actions.has(kSendRecallRequest))
        RequestDeviceRead(true, recallSlot);
    if (actions.has(kSendRoutingRequest))
        RequestRoutingBlock();
    if (actions.has(kLoadBlock) && load)
        load();
    if (actions.has(kStartWatchdog))
        dlg.SetTimer(TIMER_READ_WATCHDOG, ReadCycle::kWatchdogTickMs, nullptr);
    if (actions.has(kOpenProgress)) {
        CLoadPercent progress(&dlg);
        progress.DoModal();
    }
    if (actions.has(kShowImportFailed)) {
        dlg.ShowMessage(IDS_IMPORT_FAILED);
        // Answered: the read is tried again, or the processor counts as not connected.
        Perform(dlg, g_ReadCycle.FailureAnswered());
    }
}

// What a wait the window counts leaves behind when its reply never came.
void GiveUpAwaitedReply(CZephal_ConsoleDlg& dlg, Wait wait)
{
    if (wait != Wait::UpgradeMode)
        return;
    // The image goes: a report of the upgrade mode that comes after the user was told starts nothing
    // (over the network it asks the user for an image, as a processor that waits for one by itself does).
    DiscardFirmwareImage();
    // The processor may have gone into its upgrade mode all the same (its report lost), where it holds
    // nothing of the setting and answers no read: it counts as not connected until it answers.
    Perform(dlg, g_ReadCycle.CopyUntrusted(CopyEvent::UpgradeModeBound));
}

// The link sets g_ReadWatchdogTicks to 0 with every output-block packet, and g_OutputPacketAddedIndex with
// one that took the read further. The ticks take those marks, hand the packets to the read cycle, which
// does all the counting (one owner for "ticks since the last packet", whichever tick saw it), and carry
// out what it answers.
void HandOutputPacketsToReadCycle(CZephal_ConsoleDlg& dlg)
{
    if (g_ReadWatchdogTicks.exchange(1) != 0)
        return;
    const bool addsIndex = g_OutputPacketAddedIndex.exchange(0) != 0;
    Perform(dlg, g_ReadCycle.OutputPacket(addsIndex));
}

// Sends the first differing chunk of one block; the shadow takes it only once the link has queued it, so a
// refused chunk is found again by the next tick. True when the block matches its shadow afterwards.
template <typename Pack, typename Send>
bool SyncBlock(uint8_t* block, uint8_t* shadow, std::span<const BlockChunk> chunks, Pack pack, Send send)
{
    ChangedChunk changed;
    uint8_t bytes[MAX_CHUNK_BYTES];
    {
        std::lock_guard lock(g_LinkLock);
        pack();
        changed = FindChangedChunk(block, shadow, chunks);
        if (changed.index >= 0)
            std::memcpy(bytes, block + chunks[changed.index].offset, chunks[changed.index].length);
    }
    if (changed.index < 0)
        return true;
    const BlockChunk chunk = chunks[changed.index];
    // Outside the lock: the builder takes it itself.
    if (!send(chunk.offset, static_cast<unsigned>(chunk.length)))
        return false;
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(shadow + chunk.offset, bytes, chunk.length);
    }
    return !changed.more;
}

// Calls `differs(b)` for every band b whose value in `from` is not the one in `to`; whether any was.
// Doubles are compared exactly: a Q the display holds is the one it was given or the one a drag made.
template <typename T, typename F>
bool ForEachDifferingBand(const T* from, const T* to, F differs)
{
    bool any = false;
    for (int b = 0; b < kBandCount; ++b) {
        if (from[b] == to[b])
            continue;
        differs(b);
        any = true;
    }
    return any;
}

// Whose values a drag of channel c on the display writes.
int DragTargets(int c)
{
    const int mask = CoupledChannelMask(c);
    return mask != 0 ? mask : 1 << c;
}

// Model to display, for the channel being edited: only the first kind of band value that changed (Q,
// then frequency, then gain) goes to the display in one tick, else the crossover. True when a band value
// went: the display's band points were recomputed, and the display's values must not be read back in the
// same tick (they would undo the rest of the model's change).
bool ShowModelOnDisplay(CZephal_ConsoleDlg& dlg, int c)
{
    CSpectrum& display = dlg.m_spectrum;
    constexpr UINT kAllValues = kChannelCount * kBandCount;
    if (ForEachDifferingBand(g_BandQ[c], g_CurveBandQ[c],
                             [c](int b) { g_CurveBandQ[c][b] = g_BandQ[c][b]; })) {
        display.SetBandQs(g_BandQ[c], kBandCount);
        display.SetChannelQs(&g_BandQ[0][0], kAllValues);
    } else if (ForEachDifferingBand(g_BandFreq[c], g_CurveBandFreq[c],
                                    [c](int b) { g_CurveBandFreq[c][b] = g_BandFreq[c][b]; })) {
        display.SetBandFreqs(reinterpret_cast<const UINT*>(g_BandFreq[c]), kBandCount);
        display.SetChannelFreqs(reinterpret_cast<const UINT*>(&g_BandFreq[0][0]), kAllValues);
    } else if (ForEachDifferingBand(g_BandGain[c], g_CurveBandGain[c], [&dlg, c](int b) {
                   g_CurveBandGain[c][b] = g_BandGain[c][b];
                   dlg.InvalidateControl(kBandButtonIds[b]);
               })) {
        display.SetBandGains(reinterpret_cast<const UINT*>(g_BandGain[c]), kBandCount);
        display.SetChannelGains(reinterpret_cast<const UINT*>(&g_BandGain[0][0]), kAllValues);
    } else {
        // The crossover moves no band: the display's values may still be read back in this tick.
        if (g_HighPassFreq[c] != g_CurveHighPassFreq[c] || g_LowPassFreq[c] != g_CurveLowPassFreq[c]) {
            display.SelectFilter(g_HighPassFreq[c] != g_CurveHighPassFreq[c] ? 0 : 1);
            g_CurveHighPassFreq[c] = g_HighPassFreq[c];
            g_CurveLowPassFreq[c] = g_LowPassFreq[c];
            display.SetChannelFilters(reinterpret_cast<const UINT*>(g_HighPassFreq),
                                      reinterpret_cast<const UINT*>(g_LowPassFreq), g_HighPassSlope,
                                      g_LowPassSlope, g_HighPassType, g_LowPassType);
            display.SetFilters(g_HighPassFreq[c], g_LowPassFreq[c], g_HighPassSlope[c], g_LowPassSlope[c],
                               g_HighPassType[c], g_LowPassType[c], 1);
        }
        return false;
    }
    // Every band: a changed Q or frequency moves its neighbours' share of the curve too.
    display.CalcBandPoints(1, kBandCount);
    return true;
}

// Display to model: what a drag changed, written for every channel the edit reaches, into the model, the
// display copies (so the other direction does not send it back) and the band's fields.
void TakeDisplayIntoModel(CZephal_ConsoleDlg& dlg, int c)
{
    CSpectrum& display = dlg.m_spectrum;
    const int targets = DragTargets(c);
    auto forTargets = [targets](auto write) {
        for (int t = 0; t < kChannelCount; ++t)
            if (targets & (1 << t))
                write(t);
    };
    CString text;
    bool mark = false;

    const int lowPass = static_cast<int>(display.GetLowPassFreq());
    const int highPass = static_cast<int>(display.GetHighPassFreq());
    if (lowPass != g_LowPassFreq[c]) {
        mark = true;
        forTargets([&](int t) { g_LowPassFreq[t] = g_CurveLowPassFreq[t] = lowPass; });
        text.Format(u"%d", g_LowPassFreq[c]);
        dlg.SetDlgItemText(IDC_HIGH_CUT_FREQ, text);
    } else if (highPass != g_HighPassFreq[c]) {
        mark = true;
        forTargets([&](int t) { g_HighPassFreq[t] = g_CurveHighPassFreq[t] = highPass; });
        text.Format(u"%d", g_HighPassFreq[c]);
        dlg.SetDlgItemText(IDC_LOW_CUT_FREQ, text);
    }

    int freqs[kBandCount];
    int gains[kBandCount];
    for (int b = 0; b < kBandCount; ++b) {
        freqs[b] = static_cast<int>(display.GetBandFreqs()[b]);
        gains[b] = BandGainCodeFromDb(display.GetBandGains()[b]);
    }
    const double* qs = display.GetBandQs();
    mark |= ForEachDifferingBand(freqs, g_BandFreq[c], [&](int b) {
        forTargets([&](int t) { g_BandFreq[t][b] = g_CurveBandFreq[t][b] = freqs[b]; });
        text.Format(u"%d", freqs[b]);
        dlg.SetDlgItemText(kBandFreqEditIds[b], text);
    });
    mark |= ForEachDifferingBand(qs, g_BandQ[c], [&](int b) {
        forTargets([&](int t) { g_BandQ[t][b] = g_CurveBandQ[t][b] = qs[b]; });
        text.Format(u"%.2lf", qs[b]);
        dlg.SetDlgItemText(kBandQEditIds[b], text);
    });
    mark |= ForEachDifferingBand(gains, g_BandGain[c], [&](int b) {
        forTargets([&](int t) { g_BandGain[t][b] = g_CurveBandGain[t][b] = gains[b]; });
        FormatBandGain(text, b);
        dlg.SetDlgItemText(kBandGainEditIds[b], text);
        if (dlg.m_sliderBand[b].GetSafeHwnd() != nullptr) {
            dlg.m_sliderBand[b].SetPos(gains[b]);
            dlg.m_sliderBand[b].Invalidate();
        }
        dlg.InvalidateControl(kBandButtonIds[b]);
    });
    if (!mark)
        return;
    display.SetChannelQs(&g_BandQ[0][0], kChannelCount * kBandCount);
    display.SetChannelFreqs(reinterpret_cast<const UINT*>(&g_BandFreq[0][0]), kChannelCount * kBandCount);
    display.SetChannelGains(reinterpret_cast<const UINT*>(&g_BandGain[0][0]), kChannelCount * kBandCount);
    display.SetChannelFilters(reinterpret_cast<const UINT*>(g_HighPassFreq),
                              reinterpret_cast<const UINT*>(g_LowPassFreq), g_HighPassSlope, g_LowPassSlope,
                              g_HighPassType, g_LowPassType);
    if (display.GetSafeHwnd() != nullptr)
        display.Invalidate();
}

}  // namespace

void CZephal_ConsoleDlg::StartParamSync()
{
    g_ParamSyncRunning = true;
    g_ParamSyncOverUsb = g_HidConnected.load() == 1;
    SetTimer(TIMER_PARAM_SYNC, kParamSyncPeriodMs, nullptr);
}

bool CZephal_ConsoleDlg::ProcessorGivenUp() const
{
    return g_ReadCycle.GivenUp();
}

bool CZephal_ConsoleDlg::RequireProcessor()
{
    return SentOrTold(ProcessorReachable());
}

ReadState CZephal_ConsoleDlg::ReadStage() const
{
    return g_ReadCycle.state();
}

void CZephal_ConsoleDlg::AwaitReply(Wait wait)
{
    const WaitBound& row = WaitOf(wait);
    // The read's waits are its own stages, the link's its own deadlines.
    if (row.counter != WaitCounter::Console)
        return;
    StopSyncTicks(*this);
    g_AwaitedReply.Begin(row, GetMessageTime());
}

void CZephal_ConsoleDlg::EndAwaitedReply()
{
    g_AwaitedReply.End();
    if (g_ReadCycle.InStep())
        StartParamSync();
}

void CZephal_ConsoleDlg::WithdrawAwaitedReply(Wait wait)
{
    const WaitBound* row = g_AwaitedReply.Current();
    if (row != nullptr && row->wait == wait)
        EndAwaitedReply();
}

bool CZephal_ConsoleDlg::AwaitingReply(Wait wait) const
{
    const WaitBound* row = g_AwaitedReply.Current();
    return row != nullptr && row->wait == wait;
}

void CZephal_ConsoleDlg::WatchAwaitedReply(DWORD time)
{
    const WaitBound* row = g_AwaitedReply.Current();
    if (row == nullptr)
        return;
    if (AwaitedReplyCame(row->wait)) {
        // What the reply began (a transfer) holds the link, and its end, however it ends, is an event of
        // the read cycle's: the processor is read again, or counts as not connected until it answers. A
        // transfer that ended before this look may have had its read already: the synchronisation goes on
        // where the read allows it.
        EndAwaitedReply();
        return;
    }
    if (!g_AwaitedReply.Expired(time))
        return;
    GiveUpAwaitedReply(*this, row->wait);
    // What the read allows goes on: a processor whose read got through is written again.
    EndAwaitedReply();
    switch (row->end) {
        case WaitEnd::ImportFailedWindowClosed:
            CloseProgressWindow();
            [[fallthrough]];
        case WaitEnd::ImportFailed:
            ShowMessage(IDS_IMPORT_FAILED);
            break;
        case WaitEnd::Removal:
        case WaitEnd::LostLink:
            // The link's own ends: no row the window counts ends so.
            break;
    }
}

void CZephal_ConsoleDlg::StartTimerLoop()
{
    g_TimerLoopRunning = true;
    g_ConnectionSeen = g_LinkGeneration.load(std::memory_order_acquire);
    g_LinksSeen = LinksUp(*this);
    for (TransferEndSeen& e : g_TransferEndsSeen)
        e.seen = FirmwareTransferEnds(e.end);
    // A fresh program has no earlier read in flight: the first read starts at the first tick after the
    // first device information.
    g_ReadCycle.Reset();
    g_AwaitedReply.End();
    m_readPhase = 0;
    g_ReadWatchdogTicks = 1;  // no output packet taken yet
    g_OutputPacketAddedIndex = 0;
    g_KeepAliveTick = 0;
    g_UnansweredDeviceInfo = 0;
    g_ShownSavedMode = g_SavedMode.load();
    g_ShownCurrentMode = g_CurrentMode.load();
    g_ShownHidConnected = 0;
    g_ShownHidConnections = g_HidConnections.load(std::memory_order_acquire);
    g_ShownNetState = -1;
    g_ShownGivenUp = false;
    g_UpgradeStatusTicks = 0;
    SetTimer(TIMER_KEEP_ALIVE, ReadCycle::kKeepAliveTickMs, nullptr);
    SetTimer(TIMER_CURVE_SYNC, kCurveSyncPeriodMs, nullptr);
    SetTimer(TIMER_STATUS, kStatusPeriodMs, nullptr);
}

void CZephal_ConsoleDlg::OnKeepAliveTick()
{
    // A link that came, went or took over the commands from the other (and one that dropped and came
    // back between two ticks) is a new connection, perhaps to another processor: this tick treats it as
    // down, so everything of the old connection is forgotten before the new one is read.
    const unsigned connection = g_LinkGeneration.load(std::memory_order_acquire);
    const unsigned links = LinksUp(*this);
    const std::optional<CopyEvent> linkEvent = LinkEventSince(connection, links);
    g_ConnectionSeen = connection;
    g_LinksSeen = links;
    const bool up = !linkEvent;
    if (up) {
        if (g_KeepAliveTick == 0 && RequestDeviceInfo() && g_DeviceInfoReceived.load() == 0)
            g_UnansweredDeviceInfo = std::min(g_UnansweredDeviceInfo + 1, kUnansweredBeforeHandPick);
        g_KeepAliveTick = (g_KeepAliveTick + 1) % kKeepAliveCycle;
    } else {
        g_KeepAliveTick = 0;
        g_UnansweredDeviceInfo = 0;
        g_DeviceInfoReceived = 0;
        g_MediaVersionReceived = 0;
        Perform(*this, g_ReadCycle.CopyUntrusted(*linkEvent));
    }
    HandOutputPacketsToReadCycle(*this);
    // A transfer that ended on this connection changed what the processor holds: one that completed has
    // the processor read again, one that stalled left it in its upgrade mode, which answers no read (a
    // read waiting for it ends without a box beside the transfer's, and the processor counts as not
    // connected until it answers).
    for (TransferEndSeen& e : g_TransferEndsSeen) {
        const unsigned ends = FirmwareTransferEnds(e.end);
        if (ends == e.seen)
            continue;
        e.seen = ends;
        if (up)
            Perform(*this, g_ReadCycle.CopyUntrusted(e.event));
    }
    // The connection's read, once the processor has told what it is; the progress window it opens runs
    // modally inside this tick, and the other ticks go on inside its loop. Not while the model picker is
    // open: it closes on its own poll as soon as the processor has told its model, and a progress window
    // opened inside its loop would keep it (and the main window behind it) up until the whole read ended.
    // A processor whose device information never comes (under another tag, say) is read with the model
    // the user picked by hand, once it has left a few requests unanswered: otherwise nothing would read it
    // and every edit would stay in the window.
    // A read given up on this connection is tried again whether or not the device information came (a
    // recall needs none). Neither starts during a firmware transfer, which refuses the read's requests
    // (over USB the processor's reply 254 starts it without the upgrade mode the network reports).
    const bool linkFree = up && !ModelPickerOpen() && !FirmwareTransferRunning();
    const bool modelKnown = g_DeviceInfoReceived.load() == 1 ||
                            (g_ModelPicked == 1 && g_UnansweredDeviceInfo >= kUnansweredBeforeHandPick);
    Perform(*this, g_ReadCycle.KeepAliveTick(linkFree && modelKnown, linkFree && g_UpgradeMode.load() != 1));
}

void CZephal_ConsoleDlg::BeginRecallRead(const RequestGrant& grant, int slot)
{
    if (grant.request() != UserRequest::RecallMode)
        return;
    Perform(*this, g_ReadCycle.CopyUntrusted(CopyEvent::Recall), slot);
}

void CZephal_ConsoleDlg::CopyUntrusted(CopyEvent event)
{
    Perform(*this, g_ReadCycle.CopyUntrusted(event));
}

void CZephal_ConsoleDlg::OnReadWatchdogTick()
{
    // Counted whether or not the device information came: a recall needs none (the model may have been
    // picked by hand), and a read that waited for it would wait for ever. A lost link ends the read on the
    // keep-alive tick. A firmware transfer that began while the read waited holds the link: the read
    // neither asks again nor gives up until the transfer has ended (which has a bound of its own), nor
    // after a transfer's end that the keep-alive tick has not handed to the read cycle yet.
    HandOutputPacketsToReadCycle(*this);
    const bool held = FirmwareTransferRunning() || TransferEndNotHandedOver();
    Perform(*this, g_ReadCycle.WatchdogTick(held));
}

bool CZephal_ConsoleDlg::SyncAllowed() const
{
    // Only what this connection read back may be compared: a block completed by packets of a connection
    // that went away, or of a read that was given up, is no picture of what the processor holds.
    // Nor may it go to a link that is down or to a connection the keep-alive tick has not seen yet (a
    // link come, gone or taken over from the other, which may reach another processor): the frame would
    // wait in the queue for whatever connection comes next, or go to a processor never read.
    // Nor while a firmware transfer holds the processor, nor after its end until the read cycle has been
    // told: the processor's setting changed under the copy.
    const unsigned links = LinksUp(*this);
    return g_ReadCycle.InStep() && g_AwaitedReply.Current() == nullptr && links != 0 &&
           links == g_LinksSeen && g_LinkGeneration.load(std::memory_order_acquire) == g_ConnectionSeen &&
           !FirmwareTransferRunning() && !TransferEndNotHandedOver();
}

bool CZephal_ConsoleDlg::SyncStep()
{
    const bool outputClean = SyncBlock(
        g_OutputBlock, g_OutputBlockShadow, kOutputSyncChunks, [this] { PackOutputBlock(); },
        [](int offset, unsigned count) { return SendOutputChunk(offset, count); });
    const bool routingClean = SyncBlock(
        g_RoutingBlock, g_RoutingBlockShadow, kRoutingSyncChunks, [this] { PackRoutingBlock(); },
        [](int offset, unsigned count) { return SendRoutingChunk(offset, count); });
    // The processor stores what it holds: only once it holds everything the model says.
    return outputClean && routingClean && SendStoreMode();
}

void CZephal_ConsoleDlg::OnParamSyncTick()
{
    if (SyncAllowed())
        SyncStep();
}

void CZephal_ConsoleDlg::FlushParamSync()
{
    // Stopped ticks send nothing (a firmware image on its way, a recall), and a link other than the one
    // they wrote to is another processor.
    if (!g_ParamSyncRunning || g_UpgradeMode.load() == 1)
        return;
    const bool overUsb = g_ParamSyncOverUsb;
    auto sameLinkUp = [this, overUsb] {
        return overUsb ? g_HidConnected.load() == 1
                       : g_HidConnected.load() == 0 && m_tcpClient.GetState() != 0;
    };
    // Every chunk goes into the send ring as soon as it takes one, not one a tick: the link's own pace
    // is the limit. The window ends once the link has taken the last frame, or when the link goes down,
    // or at the bound.
    auto ringTaken = [overUsb] {
        std::lock_guard lock(g_TxRingLock);
        return overUsb ? HidTxRing().Empty() : NetTxRing().Empty();
    };
    const auto deadline = std::chrono::steady_clock::now() + kCloseFlushLimit;
    while (SyncAllowed() && sameLinkUp()) {
        if (SyncStep() && ringTaken())
            return;
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        ::Sleep(kCloseFlushPollMs);
    }
}

void CZephal_ConsoleDlg::OnCurveSyncTick()
{
    const int c = g_CurChannel;
    if (!IsChannelIndex(c))
        return;
    if (!ShowModelOnDisplay(*this, c))
        TakeDisplayIntoModel(*this, c);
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
    const int source = g_AudioSource.load();
    if (source != g_ShownAudioSource) {
        // The labels of the old group are found from the source still shown.
        RedrawSourceLabels();
        g_ShownAudioSource = source;
        UpdateSourceCaption();
        UpdateSourceCombo();
    }

    // The link pictures are drawn by the paint from the state of the moment: a change has it paint them.
    const int net = m_tcpClient.GetState();
    if (net != g_ShownNetState) {
        g_ShownNetState = net;
        InvalidateStatusPicture(IDC_NET_INDICATOR);
    }

    // A processor given up shows as none connected, on either picture and in the version label.
    const bool givenUp = ProcessorGivenUp();
    const bool givenUpChanged = givenUp != g_ShownGivenUp;
    g_ShownGivenUp = givenUp;
    if (givenUpChanged) {
        InvalidateStatusPicture(IDC_NET_INDICATOR);
        UpdateVersionLabel(givenUp);
    }

    // The count first: a device counted is marked connected already, so a count that moved while the
    // flag reads 0 is a device that came and went since the last tick, a loss like any other.
    const unsigned hidConnections = g_HidConnections.load(std::memory_order_acquire);
    const int hid = g_HidConnected.load();
    const bool lostBetweenTicks = hid == 0 && hidConnections != g_ShownHidConnections;
    g_ShownHidConnections = hidConnections;
    const bool hidChanged = hid != g_ShownHidConnected || lostBetweenTicks;
    if (hidChanged || givenUpChanged) {
        g_ShownHidConnected = hid;
        InvalidateStatusPicture(IDC_USB_INDICATOR);
        CString text;
        text.LoadString(hid == 1 && !givenUp ? IDS_CONNECTED : IDS_DISCONNECTED);
        SetDlgItemText(IDC_CONNECTION_STATUS, text);
        // Only a device that went away opens the model picker: a processor given up is still there.
        if (hidChanged && hid == 0)
            PostMessage(WM_LINK_LOST, 0, 0);
        InvalidateControlArea(IDC_CONNECTION_STATUS);
    }

    // A transfer the processor started by itself (USB reply 254) runs without a progress window; a dead
    // one is ended here.
    WatchFirmwareTransferWithoutWindow(*this, GetMessageTime());
    WatchAwaitedReply(GetMessageTime());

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
        case TIMER_KEEP_ALIVE:
            OnKeepAliveTick();
            break;
        case TIMER_READ_WATCHDOG:
            OnReadWatchdogTick();
            break;
        case TIMER_PARAM_SYNC:
            OnParamSyncTick();
            break;
        case TIMER_CURVE_SYNC:
            OnCurveSyncTick();
            break;
        case TIMER_STATUS:
            OnStatusTick();
            break;
        default:
            break;
    }
    CDialogEx::OnTimer(nIDEvent);
}

LRESULT CZephal_ConsoleDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!g_TimerLoopRunning || (message != WM_OUTPUT_BLOCK_READ && message != WM_ROUTING_BLOCK_READ))
        return CDialogEx::WindowProc(message, wParam, lParam);
    // Only a block the running read waits for reaches its loader.
    const ReadActions actions =
        message == WM_OUTPUT_BLOCK_READ ? g_ReadCycle.OutputBlockRead() : g_ReadCycle.RoutingBlockRead();
    LRESULT result = 0;
    Perform(*this, actions, 0, [&] { result = CDialogEx::WindowProc(message, wParam, lParam); });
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
    if (g_ModelPicked == 1) {
        g_ModelPicked = 0;
        RelayoutAll();
        return 0;
    }
    // An open picker closes on this answer, and whoever opened it lays the window out then.
    if (ModelPickerOpen())
        return 0;
    // Another processor on the same address (a network reconnection opens no picker): the window must not
    // keep offering channels and inputs this one does not have. This runs before the connection's read, so
    // nothing is sent for them.
    if (g_ModelCode.load() != g_LayoutModelCode)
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
    ON_MESSAGE(WM_STORE_DROPPED, &CZephal_ConsoleDlg::OnStoreDropped)
END_MESSAGE_MAP_PART()
// clang-format on
