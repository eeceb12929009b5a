#include "tests/dialogs/support/dialog_fixture.h"

#include <set>
#include <string>

#include "app/ui_state.h"
#include "test/test_hooks.h"
#include "win/template_dpi.h"

namespace dialogtest {

UiScope::UiScope(LANGID language, int dpi)
    : m_savedLanguage(g_LanguageId),
      m_savedThreadLanguage(GetThreadUILanguage()),
      m_savedDpi(g_Dpi),
      m_savedFitTier(g_ScreenFitTier)
{
    g_LanguageId = language;
    SetThreadUILanguage(language);
    g_Dpi = dpi;
    g_ScreenFitTier = 5;
    zephal::test::SetDpiOverride(dpi);
    // The dialogs' templates and the boxes at the tier the console's main window would take.
    zephal::win::SetWindowDpiRule(LayoutDpi);
}

UiScope::~UiScope()
{
    g_LanguageId = m_savedLanguage;
    SetThreadUILanguage(m_savedThreadLanguage);
    g_Dpi = m_savedDpi;
    g_ScreenFitTier = m_savedFitTier;
    zephal::test::SetDpiOverride(0);
}

StandInMainWindow::StandInMainWindow(const char16_t* className, WNDPROC proc)
{
    static std::set<std::u16string> registered;
    if (registered.insert(className).second) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = className;
        ::RegisterClassW(&wc);
    }
    m_hwnd = ::CreateWindowExW(0, className, u"main", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                               nullptr, nullptr);
    m_saved = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = CWnd::FromHandle(m_hwnd);
}

StandInMainWindow::~StandInMainWindow()
{
    AfxGetApp()->m_pMainWnd = m_saved;
    ::DestroyWindow(m_hwnd);
}

ColourAnswer AskColours(HWND dlg, UINT message, HWND control)
{
    HDC dc = ::GetDC(control);
    ::SetTextColor(dc, RGB(7, 7, 7));
    ::SetBkMode(dc, OPAQUE);
    ColourAnswer answer{};
    answer.brush = reinterpret_cast<HBRUSH>(
        ::SendMessageW(dlg, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    answer.text = ::GetTextColor(dc);
    answer.backgroundMode = ::GetBkMode(dc);
    answer.background = ::GetBkColor(dc);
    ::ReleaseDC(control, dc);
    return answer;
}

COLORREF BrushColour(HBRUSH brush)
{
    LOGBRUSH lb{};
    ::GetObjectW(brush, sizeof lb, &lb);
    return lb.lbColor;
}

std::string ControlText(HWND dlg, int id)
{
    HWND target = id == 0 ? dlg : ::GetDlgItem(dlg, id);
    if (target == nullptr)
        return {};
    const int length = ::GetWindowTextLengthW(target);
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const int copied = ::GetWindowTextW(target, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return CString(text).ToUtf8();
}

RECT ControlRect(HWND dlg, int id)
{
    RECT r{};
    HWND control = ::GetDlgItem(dlg, id);
    if (control == nullptr)
        return r;
    ::GetWindowRect(control, &r);
    POINT topLeft{r.left, r.top};
    POINT bottomRight{r.right, r.bottom};
    ::ScreenToClient(dlg, &topLeft);
    ::ScreenToClient(dlg, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

bool SaveScreenshot(HWND hwnd, const std::string& name)
{
    return zephal::test::SaveScreenshot(hwnd, "dialogs", name + ".png");
}

}  // namespace dialogtest
