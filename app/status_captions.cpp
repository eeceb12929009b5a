// The main window's three status captions: the audio source the processor plays and the current and saved
// sound modes, each a string-table prefix with the name or number after it.
#include <cstring>
#include <mutex>

#include "app/control_ids.h"
#include "app/resource.h"
#include "app/zephal_consoledlg.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/parameter_model.h"

namespace {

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

void CZephal_ConsoleDlg::UpdateVersionLabel(bool givenUp)
{
    CString disconnected;
    disconnected.LoadString(IDS_DISCONNECTED);
    CString shown;
    GetDlgItemText(IDC_DEVICE_VERSION, shown);
    CString text;
    if (givenUp) {
        text = disconnected;
    } else {
        // A new connection's first device information has written its own version already.
        if (shown != disconnected)
            return;
        char version[sizeof g_DeviceVersion];
        {
            std::lock_guard lock(g_LinkLock);
            std::memcpy(version, g_DeviceVersion, sizeof version);
        }
        text = CString(version, static_cast<int>(strnlen(version, sizeof version)));
    }
    if (text == shown)
        return;
    SetDlgItemText(IDC_DEVICE_VERSION, text);
    InvalidateControlArea(IDC_DEVICE_VERSION);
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
