// The delay fields of the strips on losing the focus, the one delay unit of all twelve fields, and the
// Left/Right rings along the strips' delay and level fields. The fields step and commit on Enter by
// themselves; what the window adds is the commit when the user leaves a field, with the copy into a
// bridged partner. The delays live in the fields, where the synchronisation tick reads them.
#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

namespace {

// A stop of a ring: a field the user can see and type into. Channels the model's layout hides are
// skipped, so the focus never lands in a field nobody sees.
bool IsRingStop(CWnd* field)
{
    return field != nullptr && field->GetSafeHwnd() != nullptr && (field->GetStyle() & WS_VISIBLE) != 0 &&
           field->IsWindowEnabled();
}

}  // namespace

// A refused text only snaps back; a typed value beyond the last step is clamped by the parser. A field
// the user only passed through stores nothing: its delay may have been loaded above the limit of the
// processor connected now, and a bridged partner that differs is not the user's doing either.
void CZephal_ConsoleDlg::CommitDelayField(int channel)
{
    CChannelDelayEdit* field = DelayField(channel);
    if (field == nullptr || !field->GetModify())
        return;
    CString text;
    GetDlgItemText(kDelayEditIds[channel], text);
    if (ParseDelayText(field->GetDelayPtr(), text, FALSE) == 1) {
        if (*BridgeFlagOfChannel(channel) == 1) {
            CChannelDelayEdit* partner = DelayField(channel ^ 1);
            if (partner->GetDelay() != field->GetDelay())
                partner->SetDelay(field->GetDelay());
        }
    } else {
        FormatDelayText(field->GetDelayPtr(), text, FALSE);
    }
    SetDlgItemText(kDelayEditIds[channel], text);
}

void CZephal_ConsoleDlg::OnKillFocusDelayCh1()
{
    CommitDelayField(0);
}
void CZephal_ConsoleDlg::OnKillFocusDelayCh2()
{
    CommitDelayField(1);
}
void CZephal_ConsoleDlg::OnKillFocusDelayCh3()
{
    CommitDelayField(2);
}
void CZephal_ConsoleDlg::OnKillFocusDelayCh4()
{
    CommitDelayField(3);
}
void CZephal_ConsoleDlg::OnKillFocusDelayCh5()
{
    CommitDelayField(4);
}
void CZephal_ConsoleDlg::OnKillFocusDelayCh6()
{
    CommitDelayField(5);
}
void CZephal_ConsoleDlg::OnKillFocusDelayCh7()
{
    CommitDelayField(6);
}
void CZephal_ConsoleDlg::OnKillFocusDelayCh8()
{
    CommitDelayField(7);
}
void CZephal_ConsoleDlg::OnKillFocusDelayCh9()
{
    CommitDelayField(8);
}
void CZephal_ConsoleDlg::OnKillFocusDelayCh10()
{
    CommitDelayField(9);
}
void CZephal_ConsoleDlg::OnKillFocusDelayCh11()
{
    CommitDelayField(10);
}
void CZephal_ConsoleDlg::OnKillFocusDelayCh12()
{
    CommitDelayField(11);
}

// Only the display changes: the sample counts stay, so toggling twice gives back every text.
void CZephal_ConsoleDlg::OnToggleDelayUnit()
{
    g_DelayInCm = 1 - g_DelayInCm;
    for (int c = 0; c < kChannelCount; ++c)
        DelayField(c)->RefreshText();
    InvalidateControls(*this, kDelayUnitButtonIds);
}

void CZephal_ConsoleDlg::OnDelayUnitButtonCh2()
{
    OnToggleDelayUnit();
}
void CZephal_ConsoleDlg::OnDelayUnitButtonCh3()
{
    OnToggleDelayUnit();
}
void CZephal_ConsoleDlg::OnDelayUnitButtonCh4()
{
    OnToggleDelayUnit();
}
void CZephal_ConsoleDlg::OnDelayUnitButtonCh5()
{
    OnToggleDelayUnit();
}
void CZephal_ConsoleDlg::OnDelayUnitButtonCh6()
{
    OnToggleDelayUnit();
}
void CZephal_ConsoleDlg::OnDelayUnitButtonCh7()
{
    OnToggleDelayUnit();
}
void CZephal_ConsoleDlg::OnDelayUnitButtonCh8()
{
    OnToggleDelayUnit();
}
void CZephal_ConsoleDlg::OnDelayUnitButtonCh9()
{
    OnToggleDelayUnit();
}
void CZephal_ConsoleDlg::OnDelayUnitButtonCh10()
{
    OnToggleDelayUnit();
}
void CZephal_ConsoleDlg::OnDelayUnitButtonCh11()
{
    OnToggleDelayUnit();
}
void CZephal_ConsoleDlg::OnDelayUnitButtonCh12()
{
    OnToggleDelayUnit();
}

// Left and Right from a delay or level field of the strips: the next shown field of the same row in that
// direction, wrapping at both ends. With no other shown field the focus stays.
LRESULT CZephal_ConsoleDlg::OnEditNavigate(WPARAM wParam, LPARAM)
{
    if (wParam != VK_LEFT && wParam != VK_RIGHT)
        return 0;
    const HWND focus = ::GetFocus();
    if (focus == nullptr)
        return 0;
    const int step = wParam == VK_RIGHT ? 1 : kChannelCount - 1;
    for (const auto* ring : {&kDelayEditIds, &kGainEditIds}) {
        for (int c = 0; c < kChannelCount; ++c) {
            CWnd* field = GetDlgItem((*ring)[c]);
            if (field == nullptr || field->GetSafeHwnd() != focus)
                continue;
            for (int k = 1; k < kChannelCount; ++k) {
                CWnd* target = GetDlgItem((*ring)[(c + k * step) % kChannelCount]);
                if (IsRingStop(target)) {
                    target->SendMessage(WM_EDIT_NAVIGATE, 0, 0);
                    return 0;
                }
            }
            return 0;
        }
    }
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, delays)
    ON_EN_KILLFOCUS(kDelayEditIds[0], &CZephal_ConsoleDlg::OnKillFocusDelayCh1)
    ON_EN_KILLFOCUS(kDelayEditIds[1], &CZephal_ConsoleDlg::OnKillFocusDelayCh2)
    ON_EN_KILLFOCUS(kDelayEditIds[2], &CZephal_ConsoleDlg::OnKillFocusDelayCh3)
    ON_EN_KILLFOCUS(kDelayEditIds[3], &CZephal_ConsoleDlg::OnKillFocusDelayCh4)
    ON_EN_KILLFOCUS(kDelayEditIds[4], &CZephal_ConsoleDlg::OnKillFocusDelayCh5)
    ON_EN_KILLFOCUS(kDelayEditIds[5], &CZephal_ConsoleDlg::OnKillFocusDelayCh6)
    ON_EN_KILLFOCUS(kDelayEditIds[6], &CZephal_ConsoleDlg::OnKillFocusDelayCh7)
    ON_EN_KILLFOCUS(kDelayEditIds[7], &CZephal_ConsoleDlg::OnKillFocusDelayCh8)
    ON_EN_KILLFOCUS(kDelayEditIds[8], &CZephal_ConsoleDlg::OnKillFocusDelayCh9)
    ON_EN_KILLFOCUS(kDelayEditIds[9], &CZephal_ConsoleDlg::OnKillFocusDelayCh10)
    ON_EN_KILLFOCUS(kDelayEditIds[10], &CZephal_ConsoleDlg::OnKillFocusDelayCh11)
    ON_EN_KILLFOCUS(kDelayEditIds[11], &CZephal_ConsoleDlg::OnKillFocusDelayCh12)
    ON_BN_CLICKED(kDelayUnitButtonIds[0], &CZephal_ConsoleDlg::OnToggleDelayUnit)
    ON_BN_CLICKED(kDelayUnitButtonIds[1], &CZephal_ConsoleDlg::OnDelayUnitButtonCh2)
    ON_BN_CLICKED(kDelayUnitButtonIds[2], &CZephal_ConsoleDlg::OnDelayUnitButtonCh3)
    ON_BN_CLICKED(kDelayUnitButtonIds[3], &CZephal_ConsoleDlg::OnDelayUnitButtonCh4)
    ON_BN_CLICKED(kDelayUnitButtonIds[4], &CZephal_ConsoleDlg::OnDelayUnitButtonCh5)
    ON_BN_CLICKED(kDelayUnitButtonIds[5], &CZephal_ConsoleDlg::OnDelayUnitButtonCh6)
    ON_BN_CLICKED(kDelayUnitButtonIds[6], &CZephal_ConsoleDlg::OnDelayUnitButtonCh7)
    ON_BN_CLICKED(kDelayUnitButtonIds[7], &CZephal_ConsoleDlg::OnDelayUnitButtonCh8)
    ON_BN_CLICKED(kDelayUnitButtonIds[8], &CZephal_ConsoleDlg::OnDelayUnitButtonCh9)
    ON_BN_CLICKED(kDelayUnitButtonIds[9], &CZephal_ConsoleDlg::OnDelayUnitButtonCh10)
    ON_BN_CLICKED(kDelayUnitButtonIds[10], &CZephal_ConsoleDlg::OnDelayUnitButtonCh11)
    ON_BN_CLICKED(kDelayUnitButtonIds[11], &CZephal_ConsoleDlg::OnDelayUnitButtonCh12)
    ON_MESSAGE(WM_EDIT_NAVIGATE, &CZephal_ConsoleDlg::OnEditNavigate)
END_MESSAGE_MAP_PART()
// clang-format on
