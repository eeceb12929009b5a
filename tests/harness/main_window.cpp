#include "tests/harness/main_window.h"

#include <cstring>
#include <memory>
#include <string>

#include "app/zephal_consoledlg.h"
#include "dialogs/dialog_logo.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/temp_dir.h"
#include "tests/platform/support/scoped_env.h"

namespace zephal::test {

namespace {

int g_startPick = kStartPickerDismiss;

// Answers the processor-model picker that the main window opens at start-up.
void AnswerStartPicker(HWND picker, int choice)
{
    if (choice == kStartPickerDismiss) {
        ::EndDialog(picker, IDCANCEL);
        return;
    }
    const int pick = LogoModelCodeToPick(choice);
    for (const LogoModelRow& row : kLogoModelRows) {
        if (row.pick == pick) {
            ClickDialogItem(picker, row.button);
            break;
        }
    }
    ClickDialogItem(picker, IDC_LOGO_ENTER);
}

}  // namespace

void SetStartPicker(int choice)
{
    g_startPick = choice;
}

void RunMainWindow(const std::function<void(CZephal_ConsoleDlg& dlg)>& body, bool keepObject)
{
    // The single-instance guard stays held for the life of the process: each dialog gets its own
    // lock folder so a second one in the same test program is not taken for a second instance.
    ScopedTempDir lockDir("zephal-model");
    ScopedEnv lockEnv("ZEPHAL_LOCK_DIR", lockDir.path().c_str());
    auto dlg = std::make_unique<CZephal_ConsoleDlg>();
    bool linksStarted = false;
    const int startPick = g_startPick;
    g_startPick = kStartPickerDismiss;
    bool pickerAnswered = false;
    SetModalResponder([&](HWND hwnd, UINT templateId) {
        // The picker of the start-up opens inside the window's initialisation, before its loop runs.
        if (templateId == IDD_DIALOG_LOGO && !pickerAnswered) {
            pickerAnswered = true;
            if (startPick == kStartPickerSelfClosing)
                return true;
            AnswerStartPicker(hwnd, startPick);
            return true;
        }
        if (templateId != 102)
            return false;
        linksStarted = g_LinkWindow.load() == hwnd;
        body(*dlg);
        ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return true;
    });
    dlg->DoModal();
    SetModalResponder(nullptr);
    // The link threads a window started run until the process ends and keep using the object.
    if (keepObject || linksStarted)
        (void)dlg.release();
}

void ResetModelToStartValues()
{
    std::memset(g_ChannelGain, 0, sizeof g_ChannelGain);
    std::memset(g_SavedGain, 0, sizeof g_SavedGain);
    g_PhaseBits = g_MuteBits = g_SystemVolume = g_SavedSystemVolume = 0;
    std::memset(g_BandFreq, 0, sizeof g_BandFreq);
    std::memset(g_BandGain, 0, sizeof g_BandGain);
    std::memset(g_BandQ, 0, sizeof g_BandQ);
    std::memset(g_BandQIndex, 0, sizeof g_BandQIndex);
    std::memset(g_SavedBandGain, 0, sizeof g_SavedBandGain);
    for (int* a : {g_HighPassFreq, g_LowPassFreq, g_HighPassType, g_LowPassType, g_HighPassSlope, g_LowPassSlope,
                   g_MixMask, g_LinkMask, g_CurveHighPassFreq, g_CurveLowPassFreq})
        std::memset(a, 0, sizeof(int) * kChannelCount);
    std::memset(g_InputVolume, 0, sizeof g_InputVolume);
    g_HighLevelMixVolume = 0;
    g_HighLevelMixOn = 0;
    g_BridgeFlag12 = g_BridgeFlag34 = g_BridgeFlag56 = g_BridgeFlag78 = g_BridgeFlag910 = g_BridgeFlag1112 = 0;
    g_GroupMode = g_CurChannel = 0;
    std::memset(g_CurveBandGain, 0, sizeof g_CurveBandGain);
    std::memset(g_CurveBandFreq, 0, sizeof g_CurveBandFreq);
    std::memset(g_CurveBandQ, 0, sizeof g_CurveBandQ);
    std::memset(g_OutputBlock, 0, sizeof g_OutputBlock);
    std::memset(g_OutputBlockShadow, 0, sizeof g_OutputBlockShadow);
    std::memset(g_RoutingBlock, 0, sizeof g_RoutingBlock);
    std::memset(g_RoutingBlockShadow, 0, sizeof g_RoutingBlockShadow);
    g_DelayInCm = 0;
    g_ShownAudioSource = 1;
    g_NamesRequested = 0;
    g_ModelPicked = 0;
    g_Aux34Hidden = 0;
    std::memset(g_DeviceVersion, 0, sizeof g_DeviceVersion);
    std::memset(g_MediaVersion, 0, sizeof g_MediaVersion);
    std::memset(g_ModeNames, 0, sizeof g_ModeNames);
    std::memset(g_ChannelNames, 0, sizeof g_ChannelNames);
    g_FirmwareNumber = 222222;
    g_ModelCode = 4;
    g_AudioSource = 1;
    g_CurrentMode = 0;
    g_SavedMode = 0;
    g_DeviceFlags = 0;
    g_NoSignalMute = 0;
    g_HidConnected = 0;
    g_DeviceInfoReceived = 0;
    g_MediaVersionReceived = 0;
    g_TransferProgress = 0;
    g_ReadWatchdogTicks = 0;
}

std::string DlgItemText(CZephal_ConsoleDlg& dlg, int id)
{
    CString text;
    dlg.GetDlgItemText(id, text);
    return text.ToUtf8();
}

}  // namespace zephal::test
