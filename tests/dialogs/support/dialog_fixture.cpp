#include "tests/dialogs/support/dialog_fixture.h"

#include <filesystem>

#include "app/ui_state.h"
#include "test/test_hooks.h"

namespace dialogtest {

INT_PTR RunModal(CDialog& dlg, const std::function<void(HWND)>& body, bool* bodyRan)
{
    bool ran = false;
    // Only the first loop is this dialog's: nested ones (message boxes, dialogs it opens) are left to
    // the test's own scripts.
    zephal::test::SetModalResponder([&](HWND h, UINT) {
        if (ran)
            return false;
        ran = true;
        Settle();
        body(h);
        if (::IsWindow(h) && !zephal::win::IsDialogEnded(h))
            ::EndDialog(h, kClosedByFixture);
        return true;
    });
    const INT_PTR result = dlg.DoModal();
    zephal::test::SetModalResponder(nullptr);
    if (bodyRan != nullptr)
        *bodyRan = ran;
    return result;
}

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

std::string ScreenshotPath(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(ZEPHAL_BINARY_DIR) / "screenshots" / "dialogs";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return (dir / (name + ".png")).string();
}

bool SaveScreenshot(HWND hwnd, const std::string& name)
{
    Settle();
    return zephal::test::SaveWindowImage(hwnd, ScreenshotPath(name));
}

void Settle()
{
    // A paint may move a child, which asks for another paint: a few rounds let it come to rest.
    for (int i = 0; i < 4; ++i)
        zephal::win::PumpPending();
}

}  // namespace dialogtest
