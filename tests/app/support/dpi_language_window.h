// What the tests that lay the main window out at many DPIs in both interface languages share: the
// fixture that puts the window system back after each case, and the rectangles of controls in the
// window's client area.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/zephal_consoledlg.h"
#include "platform/test/test_hooks.h"
#include "tests/app/support/dpi_language_cases.h"
#include "tests/harness/main_window.h"
#include "tests/harness/model_start_values.h"

namespace zephal::test {

// A case (a DPI or tier, a language) starts from the model's start values and leaves the DPI, the
// language and the scripts as the program's start has them.
template <class Case>
class WindowLayoutTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { ResetModelToStartValues(); }
    void TearDown() override
    {
        g_OpenMainWindowBare = false;
        ResetScripts();
        SetDpiOverride(0);
        SetThreadUILanguage(1033);
        ResetModelToStartValues();
    }
};

// "(x,y wxh)"
inline std::string Describe(const CRect& r)
{
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << " " << r.Width() << "x" << r.Height() << ")";
    return s.str();
}

// A control's rectangle in the main window's client area.
inline CRect RectOf(CZephal_ConsoleDlg& dlg, CWnd* control)
{
    CRect r;
    control->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return r;
}

}  // namespace zephal::test
