// Channel coupling: the precedence of link groups, group mode and bridged pairs, the copies that follow
// an edit of the channel being edited, and the main window's operations that build and break couplings.
// Everything runs on the user-interface thread and only changes the model and the window; the
// synchronisation tick uploads what changed.
#include "model/channel_coupling.h"

#include "app/control_ids.h"
#include "app/messages.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

namespace {

constexpr int kAllChannels = (1 << kChannelCount) - 1;
constexpr int kGroupModeChannels = 0xF;  // CH1..CH4
constexpr int kPairCount = kChannelCount / 2;
constexpr int kRoutingBits = kSourceCount;

bool GroupModeOn() { return g_GroupMode >= 1 && g_GroupMode <= 4; }

// Which coupling decided the set; the band bypass needs to know, because its deciding channel differs.
enum class CouplingKind { Alone, LinkGroup, GroupMode, Bridge };

struct Coupling {
    CouplingKind kind = CouplingKind::Alone;
    int mask = 0;
};

// The owner of the link group holding `channel`: the lowest entry that is non-zero and has its bit, so
// that overlapping masks loaded from a block or a file resolve the same way everywhere. -1 for none.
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

// Copies entry g_CurChannel of `values` to every channel the current channel's edit reaches.
template <typename T>
void CopyFromCurrent(T* values)
{
    const int c = g_CurChannel;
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

// The bridge flag of pair p (channels 2p and 2p + 1).
int& BridgeFlagOfPair(int pair) { return *BridgeFlagOfChannel(2 * pair); }

// The channel whose band gain decides the band bypass of a bridged pair: the odd channel for CH1+CH2 and
// CH3+CH4, the even one for the later pairs.
constexpr int kBypassDecider[kPairCount] = {0, 2, 5, 7, 9, 11};

HWND ControlWindow(CZephal_ConsoleDlg& dlg, int id)
{
    CWnd* item = dlg.GetDlgItem(id);
    return item != nullptr ? item->GetSafeHwnd() : nullptr;
}

void CopyFrequency(int* freq, int* curveFreq, int from, int to, CurveCopy curve)
{
    if (curve == CurveCopy::Always || freq[to] != freq[from])
        curveFreq[to] = curveFreq[from];
    freq[to] = freq[from];
}

void CopyPhase(CZephal_ConsoleDlg& dlg, int from, int to)
{
    if ((g_PhaseBits & (1 << from)) != 0)
        g_PhaseBits |= 1 << to;
    else
        g_PhaseBits &= ~(1 << to);
    dlg.ShowChannelPhase(to);
    dlg.InvalidateControl(kPhaseButtonIds[to]);
}

// Only the matrix cells whose source actually changes are repainted; the mask is taken whole, bits
// beyond the twenty sources included, as the odd channel holds it.
void CopyRouting(CZephal_ConsoleDlg& dlg, int from, int to)
{
    const int differing = g_MixMask[from] ^ g_MixMask[to];
    if (differing == 0)
        return;
    for (int k = 0; k < kRoutingBits; ++k) {
        if ((differing & (1 << k)) != 0)
            dlg.InvalidateControl(kMixButtonIds[to][k]);
    }
    g_MixMask[to] = g_MixMask[from];
}

// The copy that makes a freshly bridged pair start equal: everything the pair then edits together.
void CopyOddOntoEven(CZephal_ConsoleDlg& dlg, int o, int e)
{
    const int level = dlg.m_sliderGain[o].GetPos();
    SetChannelGainSlider(o, level, nullptr);
    SetChannelGainSlider(e, level, &dlg.m_sliderGain[e]);
    dlg.SetChannelGainText(o, kGainEditIds[o]);
    dlg.SetChannelGainText(e, kGainEditIds[e]);
    // Addressed by id: the CH1..CH8 fields are subclassed late in the window's set-up.
    if (CWnd* field = dlg.GetDlgItem(kGainEditIds[o])) {
        field->SendMessage(EM_SETSEL, 0, -1);
        field->SetFocus();
    }

    dlg.SyncChannelMute(e);
    CopyPhase(dlg, o, e);
    CopyRouting(dlg, o, e);

    CChannelDelayEdit* from = dlg.DelayField(o);
    CChannelDelayEdit* to = dlg.DelayField(e);
    if (from->GetDelay() != to->GetDelay())
        to->SetDelay(from->GetDelay());

    g_CurChannel = o;
    CopyFiltersAndBands(o, e, CurveCopy::WithChangedFrequency);
    dlg.RefreshBandTexts();
    dlg.RefreshEqCurve(TRUE);
}

bool AskLinkCopy(CZephal_ConsoleDlg& dlg, int current, int pressed)
{
    CString question;
    question.Format(IDS_LINK_QUESTION, static_cast<const char16_t*>(g_ChannelLabel[current]),
                    static_cast<const char16_t*>(g_ChannelLabel[pressed]));
    return MessageBoxExW(dlg.GetSafeHwnd(), question, g_MsgCaption, MB_YESNO | MB_ICONEXCLAMATION,
                         g_LanguageId) != IDNO;
}

}  // namespace

int CoupledChannelMask(int channel) { return CouplingOf(channel).mask; }

int LevelCoupledChannelMask(int channel) { return CouplingOf(channel, false).mask; }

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
    if (IsChannelIndex(g_CurChannel))
        CopyFromCurrent(g_LowPassFreq);
}

void PropagateHighPassFreq()
{
    if (IsChannelIndex(g_CurChannel))
        CopyFromCurrent(g_HighPassFreq);
}

// ---- bridges ----

void CZephal_ConsoleDlg::ToggleBridgePair(int pair)
{
    if (pair < 0 || pair >= kPairCount)
        return;
    int& flag = BridgeFlagOfPair(pair);
    flag = flag == 0 ? 1 : 0;
    if (flag == 1)
        CopyOddOntoEven(*this, 2 * pair, 2 * pair + 1);
    RedrawChannelButtons();
}

void CZephal_ConsoleDlg::ToggleBridge12() { ToggleBridgePair(0); }
void CZephal_ConsoleDlg::ToggleBridge34() { ToggleBridgePair(1); }
void CZephal_ConsoleDlg::ToggleBridge56() { ToggleBridgePair(2); }
void CZephal_ConsoleDlg::ToggleBridge78() { ToggleBridgePair(3); }
void CZephal_ConsoleDlg::ToggleBridge910() { ToggleBridgePair(4); }
void CZephal_ConsoleDlg::ToggleBridge1112() { ToggleBridgePair(5); }

void CZephal_ConsoleDlg::OnBridgeButton12() { ToggleBridge12(); }
void CZephal_ConsoleDlg::OnBridgeButton34() { ToggleBridge34(); }
void CZephal_ConsoleDlg::OnBridgeButton56() { ToggleBridge56(); }
void CZephal_ConsoleDlg::OnBridgeButton78() { ToggleBridge78(); }
void CZephal_ConsoleDlg::OnBridgeButton910() { ToggleBridge910(); }
void CZephal_ConsoleDlg::OnBridgeButton1112() { ToggleBridge1112(); }

// ---- group mode ----

// A list without a selection answers -1, which the propagation treats as off like 0.
void CZephal_ConsoleDlg::OnSelchangeGroupMode() { g_GroupMode = m_comboGroupMode.GetCurSel(); }

// ---- link groups ----

void CZephal_ConsoleDlg::ToggleChannelLink(unsigned channelBit)
{
    if (channelBit == 0 || (channelBit & (channelBit - 1)) != 0 || channelBit > (1u << (kChannelCount - 1)))
        return;
    int p = 0;
    while ((channelBit >> p) != 1u)
        ++p;
    const int a = static_cast<int>(channelBit);

    const int holder = LinkOwnerOf(p);
    if (holder == p) {
        // The owner's own button dissolves its whole group; nothing is copied back.
        for (int j = 0; j < kChannelCount; ++j) {
            if ((g_LinkMask[holder] & (1 << j)) != 0) {
                g_LinkMask[holder] &= ~(1 << j);
                InvalidateControl(kLinkButtonIds[j]);
            }
        }
    } else if (holder >= 0) {
        g_LinkMask[holder] &= ~a;
        InvalidateControl(kLinkButtonIds[p]);
    } else {
        const int current = g_CurChannel;
        if (!IsChannelIndex(current))
            return;
        if (const int owner = LinkOwnerOf(current); owner >= 0) {
            // The question names the current channel as the source even though the copy comes from the
            // owner, which holds the same settings as every member.
            if (!AskLinkCopy(*this, current, p))
                return;
            InvalidateControl(kLinkButtonIds[p]);
            g_LinkMask[owner] |= a;
            CopyToLinkedChannels(owner);
        } else {
            if (p != current && !AskLinkCopy(*this, current, p))
                return;
            g_LinkMask[current] |= (1 << current) | a;
            InvalidateControl(kLinkButtonIds[p]);
            InvalidateControl(kLinkButtonIds[current]);
            CopyToLinkedChannels(current);
        }
    }
    RedrawChannelButtons();
}

void CZephal_ConsoleDlg::OnLinkButtonCh1() { ToggleChannelLink(1u << 0); }
void CZephal_ConsoleDlg::OnLinkButtonCh2() { ToggleChannelLink(1u << 1); }
void CZephal_ConsoleDlg::OnLinkButtonCh3() { ToggleChannelLink(1u << 2); }
void CZephal_ConsoleDlg::OnLinkButtonCh4() { ToggleChannelLink(1u << 3); }
void CZephal_ConsoleDlg::OnLinkButtonCh5() { ToggleChannelLink(1u << 4); }
void CZephal_ConsoleDlg::OnLinkButtonCh6() { ToggleChannelLink(1u << 5); }
void CZephal_ConsoleDlg::OnLinkButtonCh7() { ToggleChannelLink(1u << 6); }
void CZephal_ConsoleDlg::OnLinkButtonCh8() { ToggleChannelLink(1u << 7); }
void CZephal_ConsoleDlg::OnLinkButtonCh9() { ToggleChannelLink(1u << 8); }
void CZephal_ConsoleDlg::OnLinkButtonCh10() { ToggleChannelLink(1u << 9); }
void CZephal_ConsoleDlg::OnLinkButtonCh11() { ToggleChannelLink(1u << 10); }
void CZephal_ConsoleDlg::OnLinkButtonCh12() { ToggleChannelLink(1u << 11); }

// ---- band bypass ----

// Gain code 150 (0 dB) marks a bypassed band, so a band typed to 0 dB counts as bypassed too and its
// button brings back whatever the last bypass of that band saved.
void CZephal_ConsoleDlg::ToggleEqBandBypass(int band)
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

// ---- delay mirror ----

// A stepped or entered delay of a bridged channel goes to its partner. Only the field that has the focus
// is the one the user changed, so the focus decides the direction.
LRESULT CZephal_ConsoleDlg::OnMirrorPairDelay(WPARAM, LPARAM)
{
    const HWND focus = ::GetFocus();
    if (focus == nullptr)
        return 0;
    for (int pair = 0; pair < kPairCount; ++pair) {
        if (BridgeFlagOfPair(pair) != 1)
            continue;
        const int o = 2 * pair;
        const int e = o + 1;
        CChannelDelayEdit* odd = DelayField(o);
        CChannelDelayEdit* even = DelayField(e);
        if (odd->GetDelay() == even->GetDelay())
            continue;
        // The controls by id are the fields' windows once bound, and also before the late subclassing.
        if (focus == ControlWindow(*this, kDelayEditIds[o])) {
            even->SetDelay(odd->GetDelay());
            return 0;
        }
        if (focus == ControlWindow(*this, kDelayEditIds[e])) {
            odd->SetDelay(even->GetDelay());
            return 0;
        }
    }
    return 0;
}

BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, channelCoupling)
    ON_BN_CLICKED(kBridgeButtonIds[0], &CZephal_ConsoleDlg::OnBridgeButton12)
    ON_BN_CLICKED(kBridgeButtonIds[1], &CZephal_ConsoleDlg::OnBridgeButton34)
    ON_BN_CLICKED(kBridgeButtonIds[2], &CZephal_ConsoleDlg::OnBridgeButton56)
    ON_BN_CLICKED(kBridgeButtonIds[3], &CZephal_ConsoleDlg::OnBridgeButton78)
    ON_BN_CLICKED(kBridgeButtonIds[4], &CZephal_ConsoleDlg::OnBridgeButton910)
    ON_BN_CLICKED(kBridgeButtonIds[5], &CZephal_ConsoleDlg::OnBridgeButton1112)
    ON_CBN_SELCHANGE(IDC_BRIDGE12_SELECT, &CZephal_ConsoleDlg::ToggleBridge12)
    ON_CBN_SELCHANGE(IDC_BRIDGE34_SELECT, &CZephal_ConsoleDlg::ToggleBridge34)
    ON_CBN_SELCHANGE(IDC_BRIDGE56_SELECT, &CZephal_ConsoleDlg::ToggleBridge56)
    ON_CBN_SELCHANGE(IDC_BRIDGE78_SELECT, &CZephal_ConsoleDlg::ToggleBridge78)
    ON_CBN_SELCHANGE(IDC_GROUP_MODE_SELECT, &CZephal_ConsoleDlg::OnSelchangeGroupMode)
    ON_BN_CLICKED(kLinkButtonIds[0], &CZephal_ConsoleDlg::OnLinkButtonCh1)
    ON_BN_CLICKED(kLinkButtonIds[1], &CZephal_ConsoleDlg::OnLinkButtonCh2)
    ON_BN_CLICKED(kLinkButtonIds[2], &CZephal_ConsoleDlg::OnLinkButtonCh3)
    ON_BN_CLICKED(kLinkButtonIds[3], &CZephal_ConsoleDlg::OnLinkButtonCh4)
    ON_BN_CLICKED(kLinkButtonIds[4], &CZephal_ConsoleDlg::OnLinkButtonCh5)
    ON_BN_CLICKED(kLinkButtonIds[5], &CZephal_ConsoleDlg::OnLinkButtonCh6)
    ON_BN_CLICKED(kLinkButtonIds[6], &CZephal_ConsoleDlg::OnLinkButtonCh7)
    ON_BN_CLICKED(kLinkButtonIds[7], &CZephal_ConsoleDlg::OnLinkButtonCh8)
    ON_BN_CLICKED(kLinkButtonIds[8], &CZephal_ConsoleDlg::OnLinkButtonCh9)
    ON_BN_CLICKED(kLinkButtonIds[9], &CZephal_ConsoleDlg::OnLinkButtonCh10)
    ON_BN_CLICKED(kLinkButtonIds[10], &CZephal_ConsoleDlg::OnLinkButtonCh11)
    ON_BN_CLICKED(kLinkButtonIds[11], &CZephal_ConsoleDlg::OnLinkButtonCh12)
    ON_MESSAGE(WM_DELAY_CHANGED, &CZephal_ConsoleDlg::OnMirrorPairDelay)
END_MESSAGE_MAP_PART()
