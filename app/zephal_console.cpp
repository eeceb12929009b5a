// The application object and the module-wide objects of the shell.
#include "app/zephal_console.h"

#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "controls/spectrum.h"

// Built at static initialisation in this order, before anything runs.
CZephal_ConsoleApp theApp;
CString g_ChannelLabel[12] = {u"CH1", u"CH2", u"CH3", u"CH4",  u"CH5",  u"CH6",
                              u"CH7", u"CH8", u"CH9", u"CH10", u"CH11", u"CH12"};
CString g_HidDevicePath;
CString g_FirmwarePath;
CString g_MsgCaption;
CRect g_DragHookRect(0, 0, 0, 0);

LANGID g_LanguageId = 0;
int g_LanguageChoice = 0;
BOOL g_PreVistaOs = FALSE;

BEGIN_MESSAGE_MAP(CZephal_ConsoleApp, CWinApp)
    ON_COMMAND(ID_HELP, &CZephal_ConsoleApp::OnHelp)
END_MESSAGE_MAP()

CZephal_ConsoleApp::CZephal_ConsoleApp()
{
    // No application name: the framework takes the title from string 57344.
    m_dwRestartManagerSupportFlags = 1;
}

BOOL CZephal_ConsoleApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinApp::InitInstance();

    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, nullptr);

    AfxEnableControlContainer();
    CShellManager* shellManager = new CShellManager;
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
    SetRegistryKey(u"应用程序向导生成的本地应用程序");

    DetectOsVersion();
    SelectUiLanguage();

    // The device-link threads run until the process ends and keep using the dialog after DoModal has
    // returned, so the dialog object outlives this function: it is never destroyed.
    CZephal_ConsoleDlg* dlg = new CZephal_ConsoleDlg;
    m_pMainWnd = dlg;
    INT_PTR result = dlg->DoModal();
    if (result == -1) {
        TRACE(u"Warning: dialog creation failed, so application is terminating unexpectedly.\n");
        TRACE(u"Warning: if you are using MFC controls on the dialog, you cannot #define "
              u"_AFX_NO_MFC_CONTROLS_IN_DIALOGS.\n");
    }

    delete shellManager;
    ControlBarCleanUp();
    m_pMainWnd = nullptr;
    // No message loop: the process ends through ExitInstance.
    return FALSE;
}

int CZephal_ConsoleApp::ExitInstance()
{
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
    return CWinApp::ExitInstance();
}

int CZephal_ConsoleApp::DetectOsVersion()
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    GetVersionExW(&info);
    g_PreVistaOs = info.dwMajorVersion < 6 ? TRUE : FALSE;
    return 1;
}

namespace {

// Reads the language id from the first language file that exists. A file that exists but cannot be
// opened, or holds fewer than two bytes, counts as no file: the next candidates are not tried.
bool ReadLanguageFile(LANGID& language)
{
    static const char16_t* const kCandidates[] = {u"C:\\DspLanguage.ini", u"D:\\DspLanguage.ini",
                                                  kLanguageFileName};
    for (const char16_t* path : kCandidates) {
        if (!PathFileExistsW(path))
            continue;
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
            return false;
        unsigned char bytes[2] = {0, 0};
        UINT got = 0;
        try {
            got = file.Read(bytes, 2);
        } catch (CFileException* e) {
            e->Delete();
            got = 0;
        }
        file.Close();
        if (got < 2)
            return false;
        language = static_cast<LANGID>(bytes[0] | (bytes[1] << 8));
        return true;
    }
    return false;
}

}  // namespace

void CZephal_ConsoleApp::SelectUiLanguage()
{
    LANGID fromFile = 0;
    if (ReadLanguageFile(fromFile)) {
        g_LanguageId = fromFile;
        g_LanguageChoice = fromFile == 1033 ? 2 : 1;
    } else {
        g_LanguageId = (GetSystemDefaultLangID() & 0x3FF) == LANG_CHINESE ? 2052 : 1033;
        g_LanguageChoice = 0;
    }
    ApplyUiLanguageToThread();
}

void ApplyUiLanguageToThread()
{
    if (g_PreVistaOs)
        SetThreadLocale(MAKELCID(g_LanguageId, SORT_DEFAULT));
    else
        SetThreadUILanguage(g_LanguageId);
}
