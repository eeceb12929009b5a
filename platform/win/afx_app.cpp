// The application object, its global accessors, message boxes and window-class registration.
#include "win/afx_app.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "res/resources.h"
#if __has_include("gdi/gdi.h")
#include "gdi/gdi.h"
#define ZEPHAL_AFX_HAVE_GDI 1
#endif

namespace {

// Written by the application's constructor during static initialisation, read from any thread after.
CWinApp* g_app = nullptr;
char g_moduleTag;  // the program is one module: its handle is just a distinct non-null value

}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)
IMPLEMENT_DYNAMIC(CMFCVisualManager, CObject)
IMPLEMENT_DYNAMIC(CMFCVisualManagerWindows, CMFCVisualManager)

// clang-format off
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()
// clang-format on

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    if (lpszAppName) {
        m_title = lpszAppName;
        m_titleGiven = true;
    }
    m_pszAppName = m_title.GetString();
    m_hInstance = AfxGetInstanceHandle();
    g_app = this;
    if (m_titleGiven)
        zephal::win::SetApplicationName(m_title.str());
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::ZephalLoadAppTitle()
{
    if (m_titleGiven)
        return;
    CString title;
    if (!title.LoadString(AFX_IDS_APP_TITLE) || title.IsEmpty())
        title = u"zephal-console";
    m_title = title;
    m_pszAppName = m_title.GetString();
    // The window manager names the windows that have no caption (the main window) after the application.
    zephal::win::SetApplicationName(m_title.str());
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

int CWinApp::Run()
{
    MSG msg{};
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (zephal::afx::PreTranslateChain(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    const int exitCode = ExitInstance();
    return exitCode != 0 ? exitCode : static_cast<int>(msg.wParam);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return LoadIcon(MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
#ifdef ZEPHAL_AFX_HAVE_GDI
    return ::LoadIconW(AfxGetResourceHandle(), lpszResourceName);
#else
    (void)lpszResourceName;
    return nullptr;
#endif
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    return reinterpret_cast<HINSTANCE>(&g_moduleTag);
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

LPCTSTR AfxGetAppName()
{
    return g_app && g_app->m_pszAppName ? g_app->m_pszAppName : u"";
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex lock;
    static std::map<std::tuple<UINT, HCURSOR, HBRUSH, HICON>, std::u16string> names;
    std::lock_guard<std::mutex> g(lock);
    const auto key = std::make_tuple(nClassStyle, hCursor, hbrBackground, hIcon);
    auto it = names.find(key);
    if (it != names.end())
        return it->second.c_str();
    CString name;
    name.Format(u"Afx:%x:%x:%llx:%llx:%llx",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(AfxGetInstanceHandle()) & 0xFFFFF),
                nClassStyle, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hCursor)),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hbrBackground)),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hIcon)));
    WNDCLASSW wc{};
    if (!::GetClassInfoW(AfxGetInstanceHandle(), name, &wc)) {
        wc.style = nClassStyle;
        wc.lpfnWndProc = &AfxWndProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hIcon = hIcon;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.lpszClassName = name;
        if (!::RegisterClassW(&wc))
            return nullptr;
    }
    it = names.emplace(key, name.str()).first;
    return it->second.c_str();
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->GetSafeHwnd() : nullptr;
    if (owner && !::IsWindow(owner))
        owner = nullptr;
    // While a modal dialog has disabled the main window, the box belongs on top of that dialog (a
    // validation message shown from a dialog's OK).
    if (owner && !::IsWindowEnabled(owner)) {
        HWND active = ::GetActiveWindow();
        if (active && active != owner && ::IsWindowVisible(active) && ::IsWindowEnabled(active))
            owner = ::GetAncestorTopLevel(active);
    }
    return ::MessageBoxW(owner, lpszText ? lpszText : u"", AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text.GetString(), nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*)
{
    return TRUE;
}
BOOL AfxEnableControlContainer()
{
    return TRUE;
}
void ControlBarCleanUp() {}
