// A fixture for panel tests that open the main window bare on every parameter's default, with no scripted
// answer left over from an earlier test.
#pragma once

#include "model/parameter_defaults.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/bare_window_test.h"

namespace zephal::test {

class DefaultsMainWindowTest : public BareMainWindowTest {
protected:
    void SetUp() override
    {
        BareMainWindowTest::SetUp();
        ResetScripts();
        ResetParametersToDefaults();
    }
};

}  // namespace zephal::test
