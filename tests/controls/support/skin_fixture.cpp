#include "tests/controls/support/skin_fixture.h"

#include "test/test_hooks.h"

namespace skintest {

COLORREF DialogBackground(HWND dlg)
{
    RECT rc{};
    ::GetClientRect(dlg, &rc);
    return PixelAt(dlg, rc.right - 4, rc.bottom - 4);
}

bool SaveScreenshot(HWND hwnd, const std::string& name)
{
    return zephal::test::SaveScreenshot(hwnd, "", name);
}

bool RunInDialog(CDialogEx& dlg, const std::function<void(HWND)>& body)
{
    bool ran = false;
    zephal::test::RunModal(dlg, body, &ran, IDOK);
    zephal::test::ResetScripts();
    return ran;
}

}  // namespace skintest
