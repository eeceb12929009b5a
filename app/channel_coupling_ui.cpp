// Channel coupling in the main window: the bridge, group-mode and link buttons that build and break
// couplings, the copies that make a new pair or group start equal, and the delay mirror of bridged pairs.
// Everything runs on the user-interface thread; the synchronisation tick uploads what changed.
#include "app/control_ids.h"
#include "model/messages.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/value_codes_ui.h"
#include "app/zephal_consoledlg.h"
#include "model/channel_coupling.h"
#include "model/parameter_model.h"

namespace {

constexpr int kPairCount = kChannelCount / 2;
constexpr int kRoutingBits = kSourceCount;

// The bridge flag of pair p (channels 2p and 2p + 1).
int& BridgeFlagOfPair(int pair)
{
    return *BridgeFlagOfChannel(2 * pair);
}

HWND ControlWindow(CZephal_ConsoleDlg& dlg, int id)
{
    CWnd* item = dlg.GetDlgItem(id);
    return item != nullptr ? item->GetSafeHwnd() : nullptr;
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

// Only the matrix cells whose source actually changes are repainted; the mask is taken whole, as the odd
// channel holds it.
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

void CZephal_ConsoleDlg::ToggleBridge12()
{
    ToggleBridgePair(0);
}
void CZephal_ConsoleDlg::ToggleBridge34()
{
    ToggleBridgePair(1);
}
void CZephal_ConsoleDlg::ToggleBridge56()
{
    ToggleBridgePair(2);
}
void CZephal_ConsoleDlg::ToggleBridge78()
{
    ToggleBridgePair(3);
}
void CZephal_ConsoleDlg::ToggleBridge910()
{
    ToggleBridgePair(4);
}
void CZephal_ConsoleDlg::ToggleBridge1112()
{
    ToggleBridgePair(5);
}

void CZephal_ConsoleDlg::OnBridgeButton12()
{
    ToggleBridge12();
}
void CZephal_ConsoleDlg::OnBridgeButton34()
{
    ToggleBridge34();
}
void CZephal_ConsoleDlg::OnBridgeButton56()
{
    ToggleBridge56();
}
void CZephal_ConsoleDlg::OnBridgeButton78()
{
    ToggleBridge78();
}
void CZephal_ConsoleDlg::OnBridgeButton910()
{
    ToggleBridge910();
}
void CZephal_ConsoleDlg::OnBridgeButton1112()
{
    ToggleBridge1112();
}

// ---- group mode ----

// A list without a selection answers -1, which the propagation treats as off like 0.
void CZephal_ConsoleDlg::OnSelchangeGroupMode()
{
    g_GroupMode = m_comboGroupMode.GetCurSel();
}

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
        // A group of one needs no question: nothing is copied.
        if (p != current) {
            // The question names the current channel as the source even when the copy comes from its
            // group's owner, which holds the same settings as every member.
            if (!AskLinkCopy(*this, current, p))
                return;
            // The timers run under the question: a read may have regrouped the channels and a relayout
            // may have changed the channel edited. The Yes answers the question asked, no other, and is
            // carried out on the groups as they are now.
            if (g_CurChannel != current || LinkOwnerOf(p) >= 0)
                return;
        }
        if (const int owner = LinkOwnerOf(current); owner >= 0) {
            InvalidateControl(kLinkButtonIds[p]);
            g_LinkMask[owner] |= a;
            CopyToLinkedChannels(owner);
        } else {
            // The new group is the current channel and the one pressed, nothing else: whatever its entry
            // held, the copy below reaches no channel outside the group the user is making.
            g_LinkMask[current] = (1 << current) | a;
            InvalidateControl(kLinkButtonIds[p]);
            InvalidateControl(kLinkButtonIds[current]);
            CopyToLinkedChannels(current);
        }
    }
    RedrawChannelButtons();
}

void CZephal_ConsoleDlg::OnLinkButtonCh1()
{
    ToggleChannelLink(1u << 0);
}
void CZephal_ConsoleDlg::OnLinkButtonCh2()
{
    ToggleChannelLink(1u << 1);
}
void CZephal_ConsoleDlg::OnLinkButtonCh3()
{
    ToggleChannelLink(1u << 2);
}
void CZephal_ConsoleDlg::OnLinkButtonCh4()
{
    ToggleChannelLink(1u << 3);
}
void CZephal_ConsoleDlg::OnLinkButtonCh5()
{
    ToggleChannelLink(1u << 4);
}
void CZephal_ConsoleDlg::OnLinkButtonCh6()
{
    ToggleChannelLink(1u << 5);
}
void CZephal_ConsoleDlg::OnLinkButtonCh7()
{
    ToggleChannelLink(1u << 6);
}
void CZephal_ConsoleDlg::OnLinkButtonCh8()
{
    ToggleChannelLink(1u << 7);
}
void CZephal_ConsoleDlg::OnLinkButtonCh9()
{
    ToggleChannelLink(1u << 8);
}
void CZephal_ConsoleDlg::OnLinkButtonCh10()
{
    ToggleChannelLink(1u << 9);
}
void CZephal_ConsoleDlg::OnLinkButtonCh11()
{
    ToggleChannelLink(1u << 10);
}
void CZephal_ConsoleDlg::OnLinkButtonCh12()
{
    ToggleChannelLink(1u << 11);
}

// ---- band bypass ----

void CZephal_ConsoleDlg::ToggleEqBandBypass(int band)
{
    ToggleCoupledBandBypass(band);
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
