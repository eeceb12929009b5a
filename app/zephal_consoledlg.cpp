// The main dialog object: construction, data exchange and the few handlers of the shell itself.
#include "app/zephal_consoledlg.h"

#include <mutex>

#include "app/control_ids.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "win/template_dpi.h"

namespace {

// The main window's geometry is drawn for the tiers' own DPIs: its template is built, units and font, at
// the own DPI of the tier it is laid out in (the screen's, or a lower one whose window fits the screen),
// so that the controls the template places stand with the ones the layout places at every DPI of the tier.
zephal::win::TemplateDpi MainWindowTemplateDpi(int dpi)
{
    const int tierDpi = TierDpi(MainWindowFitTier(dpi));
    return {tierDpi, tierDpi};
}

}  // namespace

CZephal_ConsoleDlg::CZephal_ConsoleDlg(CWnd* pParent)
    : CDialogEx(IDD, pParent),
      m_hIcon(nullptr),
      m_readPhase(0),
      m_rxState(0),
      m_rxBusy(0),
      m_backgroundInfo{},
      m_bParametricEq(1),
      m_pHidWriteThread(nullptr),
      m_pHidReplyThread(nullptr),
      m_pHidDiscoveryThread(nullptr),
      m_channelDistance{}
{
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
    zephal::win::SetTemplateDpiRule(IDD, MainWindowTemplateDpi);
    // Every other window it opens, dialogs and message boxes, takes the tier it is laid out in.
    zephal::win::SetWindowDpiRule(LayoutDpi);
}

void CZephal_ConsoleDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    for (int c = 0; c < 12; ++c)
        DDX_Control(pDX, kGainSliderIds[c], m_sliderGain[c]);
    DDX_Control(pDX, IDC_SYSTEM_VOLUME_SLIDER, m_sliderSystemVol);
    for (int i = 0; i < 31; ++i)
        DDX_Control(pDX, kBandSliderIds[i], m_sliderBand[i]);
    DDX_Control(pDX, IDC_SPECTRUM, m_spectrum);
    DDX_Control(pDX, IDC_SAVED_MODE, m_staticSavedMode);
    DDX_Control(pDX, IDC_CURRENT_MODE, m_staticCurrentMode);
    DDX_Control(pDX, IDC_AUDIO_SOURCE, m_staticSource);
    DDX_Control(pDX, IDC_BRIDGE12_SELECT, m_comboBridge12);
    DDX_Control(pDX, IDC_BRIDGE34_SELECT, m_comboBridge34);
    DDX_Control(pDX, IDC_BRIDGE56_SELECT, m_comboBridge56);
    DDX_Control(pDX, IDC_GROUP_MODE_SELECT, m_comboGroupMode);
    DDX_Control(pDX, IDC_BRIDGE78_SELECT, m_comboBridge78);
    DDX_Control(pDX, IDC_HIGH_PASS_TYPE, m_comboHighPassType);
    DDX_Control(pDX, IDC_HIGH_PASS_SLOPE, m_comboHighPassSlope);
    DDX_Control(pDX, IDC_LOW_PASS_TYPE, m_comboLowPassType);
    DDX_Control(pDX, IDC_LOW_PASS_SLOPE, m_comboLowPassSlope);
    DDX_Control(pDX, IDC_SOURCE_SELECT, m_comboSource);
    // CH1..CH8 level and delay fields are subclassed during the initialisation; CH9..CH12 bind here.
    for (int c = 8; c < 12; ++c) {
        DDX_Control(pDX, kGainEditIds[c], m_editGain[c - 6]);
        DDX_Control(pDX, kDelayEditIds[c], m_editDelay[c - 6]);
    }
}

BEGIN_MESSAGE_MAP(CZephal_ConsoleDlg, CDialogEx)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

void CZephal_ConsoleDlg::OnCancel()
{
}

// WM_CLOSE (the system's close command, the close button) is the one way the main window ends. The link's
// threads are not stopped: they end with the process, and a reply thread may still look at the firmware
// buffers, which is why they go under the lock.
//
// Nothing the window shows may be lost with it: a field that still holds the focus commits what was typed
// into it, as leaving it does (the system's close moves no focus), and the synchronisation then sends
// every change it still owes before the window ends.
void CZephal_ConsoleDlg::OnClose()
{
    const HWND focus = ::GetFocus();
    if (focus != nullptr && focus != GetSafeHwnd() && ::GetAncestorTopLevel(focus) == GetSafeHwnd()) {
        if (CWnd* label = GetDlgItem(IDC_FREQ_CAPTION))
            label->SetFocus();
    }
    FlushParamSync();
    RemoveDragMouseHook(m_spectrum.GetSafeHwnd());
    ReleaseFirmwareTransfer();
    CDialogEx::OnCancel();
}
