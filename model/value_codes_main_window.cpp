// Value codes that write the main window: the level text of a channel's field, the band gain slider's echo
// into its field, the kind of an input-source label of the mix matrix, and the three status captions.
#include "app/control_ids.h"
#include "app/resource.h"
#include "app/zephal_consoledlg.h"
#include "controls/newsliderctrl.h"
#include "model/channel_coupling.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"

namespace {

// Kinds of input; 1, 2, 3 and 5 equal the audio-source codes of the same inputs, so the colour handler can
// compare a label's kind with the processor's source directly.
constexpr int kKindHighLevel = 1;
constexpr int kKindLowLevel = 2;
constexpr int kKindBluetooth = 3;
constexpr int kKindOptical = 5;
constexpr int kKindAbsent = 10;  // an input the processor model does not have
constexpr int kModelWithoutHi3ToHi8 = 7;

// String-table name of an audio-source code.
UINT SourceNameStringId(int source)
{
    switch (source) {
    case 1: return 129;
    case 2: return 130;
    case 3: return 131;
    case 4: return 132;
    case 5: return 133;
    case 6: return 134;
    case 9: return 240;
    default: return 135;
    }
}

// "<prefix><mode>", or "<prefix>Default" for mode 0.
CString ModeCaption(UINT prefixId, int mode)
{
    CString caption;
    caption.LoadString(prefixId);
    if (mode == 0) {
        CString name;
        name.LoadString(211);
        caption += name;
    } else {
        caption.AppendFormat(u"%d", mode);
    }
    return caption;
}

}  // namespace

void CZephal_ConsoleDlg::SetChannelGainText(int channel, int controlId)
{
    CString text;
    FormatChannelGain(text, channel);
    SetDlgItemText(controlId, text);
}

void CZephal_ConsoleDlg::ApplyBandGainSlider(int band, CNewSliderCtrl* slider, int editId)
{
    if (slider == nullptr || !IsBandIndex(band) || !IsChannelIndex(g_CurChannel))
        return;
    g_BandGain[g_CurChannel][band] = slider->GetPos();
    PropagateBandGain(band);
    // A code beyond the formatter's range leaves the prepared "0".
    CString text = u"0";
    FormatBandGain(text, band);
    SetDlgItemText(editId, text);
    CWnd* edit = GetDlgItem(editId);
    if (edit != nullptr) {
        edit->SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
        edit->SetFocus();
    }
}

int CZephal_ConsoleDlg::GetSourceLabelKind(int controlId)
{
    for (int channel = 0; channel < kChannelCount; ++channel) {
        for (int bit = 0; bit < kSourceCount; ++bit) {
            if (kSourceLabelIds[channel][bit] != controlId)
                continue;
            const bool reducedModel = g_ModelCode == kModelWithoutHi3ToHi8;
            switch (bit) {
            case 0: case 1: case 16: case 17: case 18: case 19:
                return kKindHighLevel;
            case 2: case 3: case 4: case 5: case 12: case 13:
                return reducedModel ? kKindAbsent : kKindHighLevel;
            case 6: case 7:
                return kKindLowLevel;
            case 14: case 15:
                return reducedModel ? kKindAbsent : kKindLowLevel;
            case 8: case 9:
                return kKindOptical;
            default:  // 10, 11
                return kKindBluetooth;
            }
        }
    }
    return 0;
}

void CZephal_ConsoleDlg::UpdateSourceCaption()
{
    CString caption;
    caption.LoadString(140);
    CString name;
    name.LoadString(SourceNameStringId(g_ShownAudioSource));
    caption += name;
    SetDlgItemText(IDC_AUDIO_SOURCE, caption);
    InvalidateControlArea(IDC_AUDIO_SOURCE);
}

void CZephal_ConsoleDlg::UpdateCurrentModeCaption()
{
    SetDlgItemText(IDC_CURRENT_MODE, ModeCaption(127, g_CurrentMode));
    InvalidateControlArea(IDC_CURRENT_MODE);
}

void CZephal_ConsoleDlg::UpdateSavedModeCaption()
{
    SetDlgItemText(IDC_SAVED_MODE, ModeCaption(128, g_SavedMode));
    InvalidateControlArea(IDC_SAVED_MODE);
}
