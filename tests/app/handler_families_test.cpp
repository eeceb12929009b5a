// The main window binds one handler per control of each family (twelve per channel, one per bridged pair,
// and later 31 per band and 240 matrix cells). A family is bound by writing out one line per member, so
// a slip (two ids on one handler, a handler on its neighbour's id) compiles and runs: this walks every
// family that exists and checks that the control at each place reaches the handler of that place.
//
// Each family names its ids in place order, how to put the model back before a click, and how to read
// from the model which place the handler that ran stands for. Later families add a row to kFamilies.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <span>
#include <string>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"

namespace {

struct Family {
    const char* name;
    std::span<const int> ids;
    UINT notification;
    std::function<void()> reset;
    // The place whose handler ran, read from the model; -1 when nothing or more than one place changed.
    std::function<int()> placeReached;
};

int OnlyBit(unsigned bits)
{
    return std::popcount(bits) == 1 ? std::countr_zero(bits) : -1;
}

// The link buttons, with CH1 the channel being edited: CH1's own button starts a group of CH1 alone, any
// other joins CH1's group after the question (answered Yes).
int LinkPlace()
{
    const unsigned mask = static_cast<unsigned>(g_LinkMask[0]);
    for (int c = 1; c < kChannelCount; ++c)
        if (g_LinkMask[c] != 0)
            return -1;
    return mask == 1u ? 0 : OnlyBit(mask & ~1u);
}

int BridgePlace()
{
    const unsigned flags = (g_BridgeFlag12 ? 1u : 0u) | (g_BridgeFlag34 ? 2u : 0u) | (g_BridgeFlag56 ? 4u : 0u) |
                           (g_BridgeFlag78 ? 8u : 0u) | (g_BridgeFlag910 ? 16u : 0u) | (g_BridgeFlag1112 ? 32u : 0u);
    return OnlyBit(flags);
}

const Family kFamilies[] = {
    {"link buttons", kLinkButtonIds, BN_CLICKED,
     [] {
         for (int& m : g_LinkMask)
             m = 0;
         g_CurChannel = 0;
     },
     LinkPlace},
    {"bridge buttons", kBridgeButtonIds, BN_CLICKED,
     [] { g_BridgeFlag12 = g_BridgeFlag34 = g_BridgeFlag56 = g_BridgeFlag78 = g_BridgeFlag910 = g_BridgeFlag1112 = 0; },
     BridgePlace},
};

class HandlerFamilies : public testing::TestWithParam<Family> {
protected:
    void SetUp() override
    {
        zephal::test::ResetModelToStartValues();
        g_OpenMainWindowBare = true;
        zephal::test::AnswerMessageBoxes(u"", IDYES);
    }
    void TearDown() override
    {
        g_OpenMainWindowBare = false;
        zephal::test::ResetScripts();
    }
};

TEST_P(HandlerFamilies, EachControlReachesTheHandlerOfItsOwnPlace)
{
    const Family& family = GetParam();
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (size_t place = 0; place < family.ids.size(); ++place) {
            family.reset();
            const int id = family.ids[place];
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, family.notification),
                            reinterpret_cast<LPARAM>(::GetDlgItem(dlg.GetSafeHwnd(), id)));
            EXPECT_EQ(family.placeReached(), static_cast<int>(place)) << family.name << ": control " << id;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(MainWindow, HandlerFamilies, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<Family>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

}  // namespace
