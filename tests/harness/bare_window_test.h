// A fixture for tests that open the main window bare (no defaults written, no links, no timers) on the
// model's process start values, and leave no scripted answer behind for the next test; and where a
// control of that window lies.
#pragma once

#include <gtest/gtest.h>

#include "app/zephal_consoledlg.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/model_start_values.h"

namespace zephal::test {

class BareMainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetModelToStartValues();
        g_OpenMainWindowBare = true;
    }
    void TearDown() override
    {
        g_OpenMainWindowBare = false;
        ResetScripts();
    }
};

// Control `id`'s rectangle in the client coordinates of `dlg`.
inline CRect ClientRectOf(CZephal_ConsoleDlg& dlg, int id)
{
    CRect r;
    dlg.GetDlgItem(id)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return r;
}

}  // namespace zephal::test
