// The application object and the class library's global calls: CWinApp, AfxGetApp/AfxGetMainWnd,
// AfxMessageBox, AfxRegisterWndClass, the diagnostic macros, and the start-up calls of the original
// platform that have nothing to do here (common controls, control containers, shell and visual
// managers), kept so the application's start-up reads as written.
#pragma once

#include "win/afx_wnd.h"
#include "win/cstring.h"
#include "win/wintypes.h"

// ---- diagnostics ------------------------------------------------------------------------------------
// TRACE is silent. ASSERT checks only in debug builds; VERIFY always evaluates its expression.
#define TRACE(...) ((void)0)
#define TRACE0(s) ((void)0)
#ifndef ASSERT
#ifdef NDEBUG
#define ASSERT(e) ((void)0)
#else
#include <cassert>
#define ASSERT(e) assert(e)
#endif
#endif
#ifndef VERIFY
#ifdef NDEBUG
#define VERIFY(e) ((void)(e))
#else
#define VERIFY(e) assert(e)
#endif
#endif
#define ASSERT_VALID(p) ((void)0)

#ifndef ID_HELP
#define ID_HELP 0xE146
#endif
#ifndef AFX_IDS_APP_TITLE
#define AFX_IDS_APP_TITLE 0xE000  // 57344: the string the application title comes from
#endif
#define AFX_RESTART_MANAGER_SUPPORT_RESTART 0x01

#if __has_include("sys/sysapi.h")
#include "sys/sysapi.h"
#define ZEPHAL_AFX_APP_THREAD , public CWinThread
#else
#define ZEPHAL_AFX_APP_THREAD
#endif

// The application is also the UI thread's thread object, as on the original platform.
class CWinApp : public CCmdTarget ZEPHAL_AFX_APP_THREAD {
public:
    // lpszAppName null: the title is string 57344, loaded when the program starts (before the
    // application applies its UI language), or the program's name when the string is missing.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop, for an application whose InitInstance returns TRUE: runs until WM_QUIT.
    virtual int Run();

    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    void SetRegistryKey(LPCTSTR) {}
    void SetRegistryKey(UINT) {}

    CWnd* m_pMainWnd = nullptr;
    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    DWORD m_dwRestartManagerSupportFlags = 0;

    // Called once by the entry point before InitInstance.
    void ZephalLoadAppTitle();

protected:
    afx_msg void OnHelp() {}

    DECLARE_DYNAMIC(CWinApp)
    DECLARE_MESSAGE_MAP()

private:
    CString m_title;
    bool m_titleGiven = false;
};

CWinApp* AfxGetApp();
// The application's main window; any thread may ask (workers use it as the owner of their boxes).
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The application title, the caption of AfxMessageBox (empty before the application exists).
LPCTSTR AfxGetAppName();

// Registers (once per combination) a window class whose procedure is AfxWndProc and returns its name,
// valid for the life of the process.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);

// A box owned by the main window with the application title as caption. Any thread: off the UI
// thread the caller waits while the UI keeps running.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// ---- start-up calls that have nothing to do here ------------------------------------------------
#ifndef ICC_WIN95_CLASSES
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_HOTKEY_CLASS 0x00000040
#define ICC_ANIMATE_CLASS 0x00000080
#define ICC_WIN95_CLASSES 0x000000FF
#endif
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
BOOL AfxEnableControlContainer();
void ControlBarCleanUp();

class CShellManager : public CObject {
public:
    CShellManager() = default;
};

class CMFCVisualManager : public CObject {
public:
    static void SetDefaultManager(const CRuntimeClass*) {}
    DECLARE_DYNAMIC(CMFCVisualManager)
};

class CMFCVisualManagerWindows : public CMFCVisualManager {
public:
    DECLARE_DYNAMIC(CMFCVisualManagerWindows)
};
