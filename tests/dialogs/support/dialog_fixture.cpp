#include "tests/dialogs/support/dialog_fixture.h"

#include "app/ui_state.h"
#include "test/test_hooks.h"

namespace dialogtest {

UiScope::UiScope(LANGID language, int dpi)
    : m_savedLanguage(g_LanguageId), m_savedThreadLanguage(GetThreadUILanguage()), m_savedDpi(g_Dpi)
{
    g_LanguageId = language;
    SetThreadUILanguage(language);
    g_Dpi = dpi;
    zephal::test::SetDpiOverride(dpi);
}

UiScope::~UiScope()
{
    g_LanguageId = m_savedLanguage;
    SetThreadUILanguage(m_savedThreadLanguage);
    g_Dpi = m_savedDpi;
    zephal::test::SetDpiOverride(0);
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
