#include "dialogs/input_audio_source.h"

#include "app/ui_state.h"

namespace {

constexpr UINT IDB_AUDIO_SOURCE_BACKGROUND = 589;
constexpr ButtonBitmaps kOkCancelBitmaps = {590, 591};
constexpr COLORREF kTextColour = RGB(0xFA, 0xFA, 0xFA);
constexpr UINT IDS_HIGH_LEVEL_MIX = 177;
constexpr UINT IDS_OK = 203;
constexpr UINT IDS_CANCEL = 204;

}  // namespace

IMPLEMENT_DYNAMIC(CInputAudioSource, CSkinnedDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CInputAudioSource, CSkinnedDialog)
    ON_CBN_SELCHANGE(IDC_AUDIO_SOURCE_LIST, &CInputAudioSource::OnSelchangeSource)
    ON_BN_CLICKED(IDC_AUDIO_SOURCE_MIX_SWITCH, &CInputAudioSource::OnClickedHighLevelMix)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()
// clang-format on

CInputAudioSource::CInputAudioSource(int sourceIndex, bool highLevelMix, CWnd* pParent)
    : CSkinnedDialog(IDD_INPUT_AUDIO_SOURCE, pParent),
      m_sourceIndex(sourceIndex),
      m_highLevelMix(highLevelMix)
{
}

CInputAudioSource::~CInputAudioSource() = default;

BOOL CInputAudioSource::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    LoadBackground(IDB_AUDIO_SOURCE_BACKGROUND);
    SetTextColour(kTextColour);

    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_AUDIO_SOURCE_LIST))) {
        list->ResetContent();
        for (UINT id : kAudioSourceItemStrings) {
            CString item;
            item.LoadString(id);
            list->AddString(item);
        }
        // A source the list has no item for shows no item at all rather than a neighbour's.
        list->SetCurSel(m_sourceIndex >= 0 && m_sourceIndex < 5 ? m_sourceIndex : -1);
    }

    CString label;
    label.LoadString(IDS_HIGH_LEVEL_MIX);
    SetDlgItemText(IDC_AUDIO_SOURCE_MIX_LABEL, label);
    SizeControl(IDC_AUDIO_SOURCE_MIX_SWITCH, ScaleByDpi(12), ScaleByDpi(12));
    if (CWnd* note = GetDlgItem(IDC_AUDIO_SOURCE_NOTE))
        note->ShowWindow(SW_SHOW);
    if (CWnd* note = GetDlgItem(IDC_AUDIO_SOURCE_NOTE_OPTICAL))
        note->ShowWindow(SW_HIDE);
    return TRUE;
}

void CInputAudioSource::OnSelchangeSource()
{
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_AUDIO_SOURCE_LIST))) {
        m_sourceIndex = list->GetCurSel();
        m_sourceChosen = true;
    }
    if (CWnd* button = GetDlgItem(IDC_AUDIO_SOURCE_MIX_SWITCH))
        button->Invalidate(TRUE);
}

void CInputAudioSource::OnClickedHighLevelMix()
{
    // With the high-level inputs as the source there is nothing to mix in; the switch keeps its value.
    if (m_sourceIndex == 0)
        return;
    m_highLevelMix = !m_highLevelMix;
    m_highLevelMixChosen = true;
    if (CWnd* button = GetDlgItem(IDC_AUDIO_SOURCE_MIX_SWITCH))
        button->Invalidate(TRUE);
}

void CInputAudioSource::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct != nullptr) {
        if (nIDCtl == IDC_AUDIO_SOURCE_MIX_SWITCH) {
            const UINT face = m_sourceIndex == 0 ? IDB_MIX_SWITCH_UNAVAILABLE
                              : m_highLevelMix   ? IDB_MIX_SWITCH_ON
                                                 : IDB_MIX_SWITCH_OFF;
            DrawBitmapButton(lpDrawItemStruct, face);
        } else if (nIDCtl == IDOK || nIDCtl == IDCANCEL) {
            const bool pressed = IsPressed(lpDrawItemStruct);
            DrawBitmapButton(lpDrawItemStruct, pressed ? kOkCancelBitmaps.pressed : kOkCancelBitmaps.normal);
            // The caption in the button's own font, over the face.
            CDC dc;
            dc.Attach(lpDrawItemStruct->hDC);
            CString caption;
            caption.LoadString(nIDCtl == IDOK ? IDS_OK : IDS_CANCEL);
            CFont* oldFont = nullptr;
            if (CWnd* button = GetDlgItem(nIDCtl))
                if (CFont* font = button->GetFont())
                    oldFont = dc.SelectObject(font);
            const int oldMode = dc.SetBkMode(TRANSPARENT);
            const COLORREF oldColour = dc.SetTextColor(kTextColour);
            CRect text(lpDrawItemStruct->rcItem);
            dc.DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            dc.SetTextColor(oldColour);
            dc.SetBkMode(oldMode);
            if (oldFont != nullptr)
                dc.SelectObject(oldFont);
            dc.Detach();
        }
    }
    CSkinnedDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}
