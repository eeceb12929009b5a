// Channel coupling: the precedence of link groups, group mode and bridged pairs, the copies that follow
// an edit of the channel being edited, and the band bypass of the coupled set. The main window's
// operations that build and break couplings are app/channel_coupling_ui.cpp.
#include "model/channel_coupling.h"

#include "model/parameter_model.h"

namespace {

constexpr int kAllChannels = (1 << kChannelCount) - 1;
constexpr int kGroupModeChannels = 0xF;  // CH1..CH4
constexpr int kPairCount = kChannelCount / 2;

bool GroupModeOn()
{
    return g_GroupMode >= 1 && g_GroupMode <= 4;
}

// Which coupling decided the set; the band bypass needs to know, because its deciding channel differs.
enum class CouplingKind { Alone, LinkGroup, GroupMode, Bridge };

struct Coupling {
    CouplingKind kind = CouplingKind::Alone;
    int mask = 0;
};

Coupling CouplingOf(int channel, bool withLinkGroups = true)
{
    if (!IsChannelIndex(channel))
        return {};
    if (const int owner = withLinkGroups ? LinkOwnerOf(channel) : -1; owner >= 0)
        return {CouplingKind::LinkGroup, g_LinkMask[owner] & kAllChannels};
    if (GroupModeOn() && channel < 4)
        return {CouplingKind::GroupMode, kGroupModeChannels};
    if (*BridgeFlagOfChannel(channel) == 1)
        return {CouplingKind::Bridge, 3 << (channel & ~1)};
    return {CouplingKind::Alone, 1 << channel};
}

// Copies entry `c` of `values` to every channel an edit of that channel reaches.
template <typename T>
void CopyFromChannel(T* values, int c)
{
    const int mask = CoupledChannelMask(c);
    for (int x = 0; x < kChannelCount; ++x) {
        if ((mask & (1 << x)) != 0)
            values[x] = values[c];
    }
}

template <typename T>
void CopyBandFromCurrent(T (*values)[kBandCount], int band)
{
    if (!IsBandIndex(band))
        return;
    const int c = g_CurChannel;
    const int mask = CoupledChannelMask(c);
    for (int x = 0; x < kChannelCount; ++x) {
        if ((mask & (1 << x)) != 0)
            values[x][band] = values[c][band];
    }
}

// The channel whose band gain decides the band bypass of a bridged pair: the odd channel for CH1+CH2 and
// CH3+CH4, the even one for the later pairs.
constexpr int kBypassDecider[kPairCount] = {0, 2, 5, 7, 9, 11};

void CopyFrequency(int* freq, int* curveFreq, int from, int to, CurveCopy curve)
{
    if (curve == CurveCopy::Always || freq[to] != freq[from])
        curveFreq[to] = curveFreq[from];
    freq[to] = freq[from];
}

}  // namespace

int LinkOwnerOf(int channel)
{
    if (!IsChannelIndex(channel))
        return -1;
    for (int o = 0; o < kChannelCount; ++o) {
        if (g_LinkMask[o] != 0 && (g_LinkMask[o] & (1 << channel)) != 0)
            return o;
    }
    return -1;
}

int CoupledChannelMask(int channel)
{
    return CouplingOf(channel).mask;
}

int LevelCoupledChannelMask(int channel)
{
    return CouplingOf(channel, false).mask;
}

void CopyFiltersAndBands(int from, int to, CurveCopy curve)
{
    if (!IsChannelIndex(from) || !IsChannelIndex(to))
        return;
    CopyFrequency(g_HighPassFreq, g_CurveHighPassFreq, from, to, curve);
    g_HighPassType[to] = g_HighPassType[from];
    g_HighPassSlope[to] = g_HighPassSlope[from];
    CopyFrequency(g_LowPassFreq, g_CurveLowPassFreq, from, to, curve);
    g_LowPassType[to] = g_LowPassType[from];
    g_LowPassSlope[to] = g_LowPassSlope[from];
    for (int b = 0; b < kBandCount; ++b) {
        g_BandGain[to][b] = g_BandGain[from][b];
        g_CurveBandGain[to][b] = g_CurveBandGain[from][b];
        g_BandFreq[to][b] = g_BandFreq[from][b];
        g_CurveBandFreq[to][b] = g_CurveBandFreq[from][b];
        g_BandQ[to][b] = g_BandQ[from][b];
        g_CurveBandQ[to][b] = g_CurveBandQ[from][b];
    }
}

void PropagateBandFreq(int band)
{
    if (IsChannelIndex(g_CurChannel))
        CopyBandFromCurrent(g_BandFreq, band);
}

void PropagateBandGain(int band)
{
    if (IsChannelIndex(g_CurChannel))
        CopyBandFromCurrent(g_BandGain, band);
}

void PropagateBandQ(int band)
{
    if (IsChannelIndex(g_CurChannel))
        CopyBandFromCurrent(g_BandQ, band);
}

void PropagateLowPassFreq()
{
    PropagateLowPassFreq(g_CurChannel);
}

void PropagateLowPassFreq(int channel)
{
    if (IsChannelIndex(channel))
        CopyFromChannel(g_LowPassFreq, channel);
}

void PropagateHighPassFreq()
{
    PropagateHighPassFreq(g_CurChannel);
}

void PropagateHighPassFreq(int channel)
{
    if (IsChannelIndex(channel))
        CopyFromChannel(g_HighPassFreq, channel);
}

// ---- band bypass ----

// Gain code 150 (0 dB) marks a bypassed band, so a band typed to 0 dB counts as bypassed too and its
// button brings back whatever the last bypass of that band saved.
void ToggleCoupledBandBypass(int band)
{
    const int c = g_CurChannel;
    if (!IsBandIndex(band) || !IsChannelIndex(c))
        return;
    const Coupling coupling = CouplingOf(c);
    int decider = c;
    if (coupling.kind == CouplingKind::GroupMode)
        decider = 0;
    else if (coupling.kind == CouplingKind::Bridge)
        decider = kBypassDecider[c / 2];

    const bool bypass = g_BandGain[decider][band] != kFlatGainCode;
    for (int x = 0; x < kChannelCount; ++x) {
        if ((coupling.mask & (1 << x)) == 0)
            continue;
        if (bypass) {
            g_SavedBandGain[x][band] = g_BandGain[x][band];
            g_BandGain[x][band] = kFlatGainCode;
        } else {
            g_BandGain[x][band] = g_SavedBandGain[x][band];
        }
    }
}
