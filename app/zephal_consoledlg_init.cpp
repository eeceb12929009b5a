// Start-up of the main window: the single-instance guard, the screen DPI and OnInitDialog.
#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "app/layout_model.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"

int g_Dpi = 96;
int g_ScreenFitTier = 5;
// Tests that drive the model and the link by hand set it.
bool g_OpenMainWindowBare = false;

namespace {
// Held, owned, for the life of the first instance.
HANDLE g_hSingleInstanceMutex = nullptr;
// One fixed name for every instance: the application title would differ between two starts under
// different system languages, and both must find the same guard.
constexpr const char16_t* kSingleInstanceName = u"Zephal_Console";
}  // namespace

BOOL CZephal_ConsoleDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();

    CMenu* sysMenu = GetSystemMenu(FALSE);
    if (sysMenu != nullptr) {
        CString aboutText;
        aboutText.LoadString(IDS_ABOUTBOX);
        if (!aboutText.IsEmpty()) {
            sysMenu->AppendMenu(MF_SEPARATOR);
            sysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, aboutText);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // Every size below depends on it, the box of a second instance's included.
    CaptureScreenDpi();
    // Before any brush, font, thread or timer exists.
    CheckSingleInstance();
    g_MsgCaption.LoadString(IDS_APP_TITLE);

    m_dlgBrush.CreateSolidBrush(RGB(0x21, 0x2C, 0x3D));
    m_editBrush.CreateSolidBrush(RGB(0x21, 0x2C, 0x3D));
    m_editLowCut.SubclassDlgItem(IDC_LOW_CUT_FREQ, this);
    m_editHighCut.SubclassDlgItem(IDC_HIGH_CUT_FREQ, this);
    SizeWindowForTier();
    FitResponseDisplay();

    SetupGainSliders();
    SetupChannelGainEdits();
    FillComboBoxes();
    SetupSystemVolume();
    SetupBandSliders();
    SetupBandFreqEdits();
    SetupBandGainEdits();
    SetupBandQEdits();
    LayoutPanelButtons();
    SetupDelayEdits();
    LayoutTopBarButtons();
    ApplyCaptions();
    UpdateCurrentModeCaption();
    UpdateSavedModeCaption();
    UpdateSourceCaption();

    // Tests that set up the model and the link by hand get the bare window: no defaults written over
    // their values, no link, no timers, no model picker and no layout by model.
    if (!g_OpenMainWindowBare) {
        // The controls exist: the defaults go into them before anything is read from a processor.
        ResetAllToDefaults();
        StartNetLink();
        StartHidLink();
    }
    LayoutLinkIndicators();
    // Makes them pictures; every paint draws them again from the link state of the moment.
    DrawUsbLinkIndicator();
    DrawNetLinkIndicator();
    if (!g_OpenMainWindowBare) {
        // The links run before the keep-alive can find one up.
        StartTimerLoop();
    }

    SetDlgItemText(IDC_VERSION_TEXT, kAppVersionText);

    if (!g_OpenMainWindowBare) {
        // The picker's loop goes on dispatching this window's timers, so it closes by itself as soon as
        // a processor answers; the layout then follows the model it reported or the one picked by hand.
        RunModelPicker();
        RelayoutAll();
    }

    // A static label takes the default id and the focus, so that no value field holds the focus.
    SetDefID(IDC_FREQ_CAPTION);
    if (CWnd* label = GetDlgItem(IDC_FREQ_CAPTION))
        label->SetFocus();
    return FALSE;
}

void CZephal_ConsoleDlg::CheckSingleInstance()
{
    g_hSingleInstanceMutex = CreateMutexW(nullptr, TRUE, kSingleInstanceName);
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return;
    AfxMessageBox(IDS_ALREADY_RUNNING, MB_OK);
    if (g_hSingleInstanceMutex != nullptr)
        ReleaseMutex(g_hSingleInstanceMutex);
    ExitProcess(0);
}

int MainWindowFitTier(int dpi)
{
    CRect work;
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) || work.IsRectEmpty())
        return DpiTier(dpi);
    return ScreenFitTier(dpi, Size2{work.Width(), work.Height()});
}

void CZephal_ConsoleDlg::CaptureScreenDpi()
{
    CDC* dc = GetDC();
    if (dc != nullptr) {
        g_Dpi = dc->GetDeviceCaps(LOGPIXELSX);
        ReleaseDC(dc);
    } else {
        g_Dpi = 96;
    }
    // Held only where it lowers the tier: a tier of 5 leaves every DPI its own.
    const int fit = MainWindowFitTier(g_Dpi);
    g_ScreenFitTier = fit < DpiTier(g_Dpi) ? fit : 5;
}
