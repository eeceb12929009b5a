// Channel coupling in the main window: what switching a bridge copies, the link buttons' paths, the band
// bypass with its deciding channel, the delay mirror inside a bridged pair and the group-mode selector.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/channel_coupling.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/app/support/model_window.h"
#include "tests/harness/main_window.h"
#include "tests/model/support/model_fixture.h"

namespace {

using zephal::test::Bits;
using zephal::test::FillDistinctEqualiser;

using zephal::test::DlgItemText;
using zephal::test::RunMainWindow;

class ChannelCoupling : public zephal::test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        zephal::test::ResetScripts();
    }
    void TearDown() override { zephal::test::ResetScripts(); }
};

// The notification a control sends its owner, delivered at once (the click hook only posts it).
void Notify(CZephal_ConsoleDlg& dlg, int id, UINT code)
{
    CWnd* control = dlg.GetDlgItem(id);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, code),
                    reinterpret_cast<LPARAM>(control != nullptr ? control->GetSafeHwnd() : nullptr));
}

// ---- bridges ----

struct PairIds {
    int odd;
    int even;
    int bridgeButton;
    int* flag;
};

const PairIds kPairs[6] = {
    {0, 1, 1309, &g_BridgeFlag12}, {2, 3, 1396, &g_BridgeFlag34},  {4, 5, 1397, &g_BridgeFlag56},
    {6, 7, 1398, &g_BridgeFlag78}, {8, 9, 1534, &g_BridgeFlag910}, {10, 11, 1535, &g_BridgeFlag1112},
};

TEST_F(ChannelCoupling, SwitchingABridgeOnCopiesTheOddChannelOntoTheEven)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        zephal::test::GiveSlidersTheirRanges(dlg);
        for (const PairIds& pair : kPairs) {
            const int o = pair.odd;
            const int e = pair.even;
            SCOPED_TRACE(testing::Message() << "CH" << o + 1 << "+CH" << e + 1);
            zephal::test::ResetModelToStartValues();
            FillDistinctEqualiser();
            // The slider is what counts, not the stored level.
            g_ChannelGain[o] = 40;
            dlg.m_sliderGain[o].SetPos(123);
            g_ChannelGain[e] = 600;
            dlg.m_sliderGain[e].SetPos(600);
            g_MuteBits = MuteBitOfChannel(e);
            dlg.SetDlgItemText(kMuteButtonIds[e], u"静音");
            dlg.SetDlgItemText(kMuteButtonIds[o], u"unchanged");
            g_SavedGain[o] = 11;
            g_SavedGain[e] = 22;
            g_PhaseBits = 1 << o;
            g_MixMask[o] = 0x100000 | 0x4001;  // a stored bit beyond the twenty sources travels along
            g_MixMask[e] = 0x00002;
            g_InputVolume[o][3] = 5;
            g_InputVolume[e][3] = 9;
            g_LinkMask[e] = Bits({e});
            dlg.DelayField(o)->SetDelay(321);
            dlg.DelayField(e)->SetDelay(7);
            g_CurChannel = (e + 3) % kChannelCount;
            const int savedBandGainE = g_SavedBandGain[e][4];
            const int qIndexE = g_BandQIndex[e][4];

            Notify(dlg, pair.bridgeButton, BN_CLICKED);

            EXPECT_EQ(*pair.flag, 1);
            EXPECT_EQ(g_ChannelGain[o], 123);
            EXPECT_EQ(g_ChannelGain[e], 123);
            EXPECT_EQ(dlg.m_sliderGain[e].GetPos(), 123);
            EXPECT_EQ(DlgItemText(dlg, kGainEditIds[o]), "-12.3dB");
            EXPECT_EQ(DlgItemText(dlg, kGainEditIds[e]), "-12.3dB");
            EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(kGainEditIds[o])->GetSafeHwnd());
            EXPECT_EQ(g_MuteBits & MuteBitOfChannel(e), 0);
            EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[e]), "非静音");
            EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[o]), "unchanged");
            EXPECT_EQ(g_HighPassFreq[e], g_HighPassFreq[o]);
            EXPECT_EQ(g_CurveHighPassFreq[e], g_CurveHighPassFreq[o]);
            EXPECT_EQ(g_HighPassType[e], g_HighPassType[o]);
            EXPECT_EQ(g_HighPassSlope[e], g_HighPassSlope[o]);
            EXPECT_EQ(g_LowPassFreq[e], g_LowPassFreq[o]);
            EXPECT_EQ(g_CurveLowPassFreq[e], g_CurveLowPassFreq[o]);
            EXPECT_EQ(g_LowPassType[e], g_LowPassType[o]);
            EXPECT_EQ(g_LowPassSlope[e], g_LowPassSlope[o]);
            EXPECT_EQ(g_PhaseBits, (1 << o) | (1 << e));
            EXPECT_EQ(DlgItemText(dlg, kPhaseButtonIds[e]), " 180°");
            EXPECT_EQ(g_MixMask[e], 0x100000 | 0x4001);
            EXPECT_EQ(dlg.DelayField(e)->GetDelay(), 321);
            EXPECT_EQ(dlg.DelayField(o)->GetDelay(), 321);
            EXPECT_EQ(g_CurChannel, o);
            for (int b = 0; b < kBandCount; ++b) {
                EXPECT_EQ(g_BandGain[e][b], g_BandGain[o][b]);
                EXPECT_EQ(g_CurveBandGain[e][b], g_CurveBandGain[o][b]);
                EXPECT_EQ(g_BandFreq[e][b], g_BandFreq[o][b]);
                EXPECT_EQ(g_CurveBandFreq[e][b], g_CurveBandFreq[o][b]);
                EXPECT_DOUBLE_EQ(g_BandQ[e][b], g_BandQ[o][b]);
                EXPECT_DOUBLE_EQ(g_CurveBandQ[e][b], g_CurveBandQ[o][b]);
            }
            // The equaliser panel shows the odd channel.
            EXPECT_EQ(DlgItemText(dlg, kBandFreqEditIds[4]), std::to_string(g_BandFreq[o][4]));
            // Not copied.
            EXPECT_EQ(g_SavedBandGain[e][4], savedBandGainE);
            EXPECT_EQ(g_BandQIndex[e][4], qIndexE);
            EXPECT_EQ(g_SavedGain[e], 22);
            EXPECT_EQ(g_InputVolume[e][3], 9);
            EXPECT_EQ(g_LinkMask[e], Bits({e}));
            EXPECT_EQ(g_LinkMask[o], 0);
        }
    });
}

TEST_F(ChannelCoupling, BridgingAMutedChannelMutesThePartnerAndShowsOff)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        zephal::test::GiveSlidersTheirRanges(dlg);
        dlg.m_sliderGain[0].SetPos(600);
        g_PhaseBits = 1 << 1;  // CH2 inverted, CH1 not: the partner goes back to 0°
        dlg.SetDlgItemText(kMuteButtonIds[0], u"非静音");
        dlg.ToggleBridge12();
        EXPECT_EQ(g_ChannelGain[0], 600);
        EXPECT_EQ(g_ChannelGain[1], 600);
        EXPECT_EQ(DlgItemText(dlg, kGainEditIds[0]), "OFF");
        EXPECT_EQ(DlgItemText(dlg, kGainEditIds[1]), "OFF");
        EXPECT_NE(g_MuteBits & MuteBitOfChannel(1), 0);
        EXPECT_EQ(g_MuteBits & MuteBitOfChannel(0), 0);
        EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[1]), "静音");
        EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[0]), "非静音");
        EXPECT_EQ(g_PhaseBits, 0);
        EXPECT_EQ(DlgItemText(dlg, kPhaseButtonIds[1]), "  0°");

        // The level 0 has its own text form.
        dlg.ToggleBridge12();
        dlg.m_sliderGain[0].SetPos(0);
        dlg.ToggleBridge12();
        EXPECT_EQ(DlgItemText(dlg, kGainEditIds[1]), "0.0dB");
        EXPECT_EQ(g_MuteBits & MuteBitOfChannel(1), 0);
    });
}

TEST_F(ChannelCoupling, SwitchingABridgeOffCopiesNothing)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        zephal::test::GiveSlidersTheirRanges(dlg);
        for (const PairIds& pair : kPairs) {
            SCOPED_TRACE(testing::Message() << "CH" << pair.odd + 1);
            zephal::test::ResetModelToStartValues();
            FillDistinctEqualiser();
            *pair.flag = 1;
            g_ChannelGain[pair.even] = 250;
            dlg.m_sliderGain[pair.odd].SetPos(40);
            g_MixMask[pair.even] = 0x8;
            g_PhaseBits = 1 << pair.odd;
            dlg.DelayField(pair.odd)->SetDelay(100);
            dlg.DelayField(pair.even)->SetDelay(50);
            g_CurChannel = pair.even;
            const int evenFreq = g_BandFreq[pair.even][9];

            dlg.ToggleBridgePair(static_cast<int>(&pair - kPairs));

            EXPECT_EQ(*pair.flag, 0);
            EXPECT_EQ(g_ChannelGain[pair.even], 250);
            EXPECT_EQ(g_ChannelGain[pair.odd], 0);
            EXPECT_EQ(g_MixMask[pair.even], 0x8);
            EXPECT_EQ(g_PhaseBits, 1 << pair.odd);
            EXPECT_EQ(dlg.DelayField(pair.even)->GetDelay(), 50);
            EXPECT_EQ(g_CurChannel, pair.even);
            EXPECT_EQ(g_BandFreq[pair.even][9], evenFreq);
            EXPECT_NE(g_HighPassFreq[pair.even], g_HighPassFreq[pair.odd]);
        }
        // A flag holding anything but 0 counts as on and goes off.
        g_BridgeFlag78 = 2;
        dlg.ToggleBridge78();
        EXPECT_EQ(g_BridgeFlag78, 0);
    });
}

TEST_F(ChannelCoupling, SwitchingOnAgainCopiesAgain)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        zephal::test::GiveSlidersTheirRanges(dlg);
        g_BandGain[4][0] = 40;
        dlg.ToggleBridge56();
        dlg.ToggleBridge56();
        g_BandGain[5][0] = 260;
        g_CurChannel = 5;
        dlg.ToggleBridge56();
        EXPECT_EQ(g_BridgeFlag56, 1);
        EXPECT_EQ(g_BandGain[5][0], 40);
        EXPECT_EQ(g_CurChannel, 4);
    });
}

TEST_F(ChannelCoupling, ControlNotificationsReachTheirHandlers)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        zephal::test::GiveSlidersTheirRanges(dlg);
        for (const PairIds& pair : kPairs) {
            Notify(dlg, pair.bridgeButton, BN_CLICKED);
            EXPECT_EQ(*pair.flag, 1) << pair.bridgeButton;
        }
        // The four selector lists toggle; their selection is never read.
        const std::pair<int, int*> selectors[] = {
            {1058, &g_BridgeFlag12},
            {1198, &g_BridgeFlag34},
            {1248, &g_BridgeFlag56},
            {1278, &g_BridgeFlag78},
        };
        for (auto [id, flag] : selectors) {
            Notify(dlg, id, CBN_SELCHANGE);
            EXPECT_EQ(*flag, 0) << id;
        }
        EXPECT_EQ(g_BridgeFlag910, 1);
        EXPECT_EQ(g_BridgeFlag1112, 1);

        // Each link button presses its own channel: the current channel alone forms a group of one.
        for (int c = 0; c < kChannelCount; ++c) {
            g_CurChannel = c;
            Notify(dlg, kLinkButtonIds[c], BN_CLICKED);
            EXPECT_EQ(g_LinkMask[c], 1 << c) << "CH" << c + 1;
            Notify(dlg, kLinkButtonIds[c], BN_CLICKED);
            EXPECT_EQ(g_LinkMask[c], 0) << "CH" << c + 1;
        }
        EXPECT_TRUE(zephal::test::MessageBoxLog().empty());
    });
}

TEST_F(ChannelCoupling, GroupModeFollowsTheSelectorAndNoSelectionIsOff)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        CComboBox& selector = dlg.m_comboGroupMode;
        if (selector.GetCount() == 0) {
            for (const char16_t* item :
                 {u"     OFF", u"Basis of CH1", u"Basis of CH2", u"Basis of CH3", u"Basis of CH4"})
                selector.AddString(item);
        }
        auto selchange = [&] { Notify(dlg, 1199, CBN_SELCHANGE); };
        selector.SetCurSel(3);
        selchange();
        EXPECT_EQ(g_GroupMode, 3);
        EXPECT_EQ(CoupledChannelMask(1), 0xF);
        selector.SetCurSel(-1);
        selchange();
        EXPECT_EQ(g_GroupMode, -1);
        EXPECT_EQ(CoupledChannelMask(1), Bits({1}));
        selector.SetCurSel(0);
        selchange();
        EXPECT_EQ(g_GroupMode, 0);
    });
}

// ---- link groups ----

TEST_F(ChannelCoupling, OwnerDissolvesItsGroupAndAMemberLeavesWithoutAQuestion)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        FillDistinctEqualiser();
        g_LinkMask[0] = Bits({0, 1, 4});
        g_LinkMask[6] = Bits({6, 7});
        g_CurChannel = 6;
        const int ch1Freq = g_BandFreq[0][3];

        dlg.ToggleChannelLink(1u << 4);  // a member leaves; nothing is copied back
        EXPECT_EQ(g_LinkMask[0], Bits({0, 1}));
        EXPECT_EQ(g_LinkMask[4], 0);
        EXPECT_EQ(g_BandFreq[0][3], ch1Freq);
        EXPECT_NE(g_BandFreq[4][3], ch1Freq);

        dlg.ToggleChannelLink(1u << 0);  // the owner dissolves the rest
        EXPECT_EQ(g_LinkMask[0], 0);
        EXPECT_EQ(g_LinkMask[6], Bits({6, 7}));
        EXPECT_TRUE(zephal::test::MessageBoxLog().empty());
    });
}

TEST_F(ChannelCoupling, GroupOfOneForTheCurrentChannelNeedsNoQuestion)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_CurChannel = 9;
        dlg.ToggleChannelLink(1u << 9);
        EXPECT_EQ(g_LinkMask[9], Bits({9}));
        EXPECT_EQ(CoupledChannelMask(9), Bits({9}));
        dlg.ToggleChannelLink(1u << 9);
        EXPECT_EQ(g_LinkMask[9], 0);
        EXPECT_TRUE(zephal::test::MessageBoxLog().empty());
    });
}

// Whatever the current channel's entry held before (only a group's owner has one), the group its link
// button starts holds that channel and the one pressed: the copy reaches no other.
TEST_F(ChannelCoupling, ANewGroupHoldsOnlyTheChannelsItJoins)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        FillDistinctEqualiser();
        g_LinkMask[0] = Bits({2, 3});  // CH1's entry names CH3 and CH4 but not CH1
        const int tweeterHighPass = g_HighPassFreq[2];
        g_CurChannel = 0;
        dlg.ToggleChannelLink(1u << 0);
        EXPECT_EQ(g_LinkMask[0], Bits({0}));
        EXPECT_EQ(g_HighPassFreq[2], tweeterHighPass);
        EXPECT_NE(g_BandGain[3][12], g_BandGain[0][12]);
        EXPECT_TRUE(zephal::test::MessageBoxLog().empty());
    });
}

TEST_F(ChannelCoupling, YesStartsAGroupOwnedByTheCurrentChannelAndCopiesIt)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        FillDistinctEqualiser();
        g_CurChannel = 2;
        zephal::test::AnswerMessageBoxes(u"", IDYES);
        dlg.ToggleChannelLink(1u << 5);

        const auto log = zephal::test::MessageBoxLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, u"Are you sure to copy CH3 setting of EQ and Filter to CH6？");
        EXPECT_EQ(log[0].caption, std::u16string(g_MsgCaption.GetString()));
        EXPECT_EQ(log[0].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
        EXPECT_EQ(g_LinkMask[2], Bits({2, 5}));
        EXPECT_EQ(g_BandGain[5][12], g_BandGain[2][12]);
        EXPECT_EQ(g_LowPassSlope[5], g_LowPassSlope[2]);
    });
}

TEST_F(ChannelCoupling, YesJoinsTheCurrentChannelsGroupAndCopiesFromItsOwner)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        FillDistinctEqualiser();
        g_LinkMask[0] = Bits({0, 4});
        g_CurChannel = 4;  // a member is being edited; the question names it, the copy comes from CH1
        zephal::test::AnswerMessageBoxes(u"", IDYES);
        dlg.ToggleChannelLink(1u << 6);

        const auto log = zephal::test::MessageBoxLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, u"Are you sure to copy CH5 setting of EQ and Filter to CH7？");
        EXPECT_EQ(g_LinkMask[0], Bits({0, 4, 6}));
        EXPECT_EQ(g_LinkMask[4], 0);
        EXPECT_EQ(g_BandFreq[6][20], g_BandFreq[0][20]);
        EXPECT_EQ(g_HighPassFreq[6], g_HighPassFreq[0]);
    });
}

TEST_F(ChannelCoupling, NoChangesNothing)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        FillDistinctEqualiser();
        zephal::test::AnswerMessageBoxes(u"", IDNO);
        struct Case {
            const char* name;
            int ownerMask[kChannelCount];
            int current;
        };
        const Case cases[] = {
            {"joining the current channel's group", {Bits({0, 3})}, 3},
            {"starting a group", {0}, 3},
        };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.name);
            std::copy(std::begin(test.ownerMask), std::end(test.ownerMask), g_LinkMask);
            g_CurChannel = test.current;
            const auto masks = std::to_array(g_LinkMask);
            const int freq = g_BandFreq[8][2];
            const int highPass = g_HighPassFreq[8];
            const size_t boxes = zephal::test::MessageBoxLog().size();

            dlg.ToggleChannelLink(1u << 8);

            EXPECT_EQ(zephal::test::MessageBoxLog().size(), boxes + 1);
            EXPECT_EQ(std::to_array(g_LinkMask), masks);
            EXPECT_EQ(g_BandFreq[8][2], freq);
            EXPECT_EQ(g_HighPassFreq[8], highPass);
            EXPECT_EQ(g_CurChannel, test.current);
        }
    });
}

// The timers run while the link question is open: a read may regroup the channels, and a relayout may
// move the channel being edited. The Yes is carried out on the groups as they are after the question, and
// only for the question that was asked.
struct UnderTheQuestion {
    const char* name;
    int groupsBefore[kChannelCount];
    std::function<void()> during;  // what a read or a relayout changed while the question was open
    int groupsAfter[kChannelCount];
    int copiedFrom;  // whose equaliser the pressed channel holds afterwards; -1 for its own
};

TEST_F(ChannelCoupling, ALinkYesActsOnTheGroupsAsTheyAreAfterTheQuestion)
{
    constexpr int kCurrent = 2;  // CH3 edited
    constexpr int kPressed = 8;  // CH9's link button
    const std::vector<UnderTheQuestion> cases = {
        {"nothing changed: CH3 starts a group with CH9", {}, [] {}, {0, 0, Bits({2, 8})}, kCurrent},
        {"nothing changed: CH9 joins CH3's group in CH1's", {Bits({0, 2})}, [] {}, {Bits({0, 2, 8})}, 0},
        {"a read put CH3 into CH1's group: CH9 joins it",
         {},
         [] {
             g_LinkMask[0] = Bits({0, 2});
         },
         {Bits({0, 2, 8})},
         0},
        {"a read dissolved CH3's group: CH3 starts one with CH9",
         {Bits({0, 2})},
         [] { g_LinkMask[0] = 0; },
         {0, 0, Bits({2, 8})},
         kCurrent},
        {"a read moved CH3 to CH5's group: CH9 joins that one",
         {Bits({0, 2})},
         [] {
             g_LinkMask[0] = 0;
             g_LinkMask[4] = Bits({4, 2});
         },
         {0, 0, 0, 0, Bits({2, 4, 8})},
         4},
        {"a read put CH9 into CH7's group: nothing is done",
         {},
         [] {
             g_LinkMask[6] = Bits({6, 8});
         },
         {0, 0, 0, 0, 0, 0, Bits({6, 8})},
         -1},
        {"a relayout made CH1 the channel edited: nothing is done", {}, [] { g_CurChannel = 0; }, {}, -1},
    };
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const UnderTheQuestion& test : cases) {
            SCOPED_TRACE(test.name);
            FillDistinctEqualiser();
            std::copy(std::begin(test.groupsBefore), std::end(test.groupsBefore), g_LinkMask);
            g_CurChannel = kCurrent;
            int expectedGain = g_BandGain[kPressed][7];
            zephal::test::SetMessageBoxResponder([&](const std::u16string&, const std::u16string&, UINT) {
                test.during();
                if (test.copiedFrom >= 0)
                    expectedGain = g_BandGain[test.copiedFrom][7];
                return IDYES;
            });
            const size_t boxes = zephal::test::MessageBoxLog().size();

            dlg.ToggleChannelLink(1u << kPressed);

            EXPECT_EQ(zephal::test::MessageBoxLog().size(), boxes + 1);
            EXPECT_EQ(std::to_array(g_LinkMask), std::to_array(test.groupsAfter));
            EXPECT_EQ(g_BandGain[kPressed][7], expectedGain);
        }
    });
}

TEST_F(ChannelCoupling, ALinkArgumentThatIsNotOneChannelChangesNothing)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_LinkMask[0] = Bits({0, 1});
        g_CurChannel = 3;
        for (unsigned bit : {0u, 3u, 0x1001u, 1u << 12, 1u << 31}) {
            dlg.ToggleChannelLink(bit);
            EXPECT_EQ(g_LinkMask[0], Bits({0, 1})) << bit;
            EXPECT_EQ(g_LinkMask[3], 0) << bit;
        }
        // A current channel out of range cannot start or join a group.
        g_CurChannel = 12;
        dlg.ToggleChannelLink(1u << 5);
        EXPECT_EQ(g_LinkMask[5], 0);
        EXPECT_EQ(g_LinkMask[0], Bits({0, 1}));
        EXPECT_TRUE(zephal::test::MessageBoxLog().empty());
    });
}

// ---- band bypass ----

struct BypassCase {
    const char* name;
    std::function<void()> arrange;
    int current;
    int decider;
    int set;
};

TEST_F(ChannelCoupling, BandBypassFollowsItsDecidingChannel)
{
    const std::vector<BypassCase> cases = {
        {"single channel", [] {}, 6, 6, Bits({6})},
        {"link group: the current member decides",
         [] {
             g_LinkMask[1] = Bits({1, 7, 10});
         },
         7, 7, Bits({1, 7, 10})},
        {"group mode: CH1 decides", [] { g_GroupMode = 2; }, 2, 0, Bits({0, 1, 2, 3})},
        {"CH1+CH2: CH1 decides", [] { g_BridgeFlag12 = 1; }, 1, 0, Bits({0, 1})},
        {"CH3+CH4: CH3 decides", [] { g_BridgeFlag34 = 1; }, 3, 2, Bits({2, 3})},
        {"CH5+CH6: CH6 decides", [] { g_BridgeFlag56 = 1; }, 4, 5, Bits({4, 5})},
        {"CH7+CH8: CH8 decides", [] { g_BridgeFlag78 = 1; }, 6, 7, Bits({6, 7})},
        {"CH9+CH10: CH10 decides", [] { g_BridgeFlag910 = 1; }, 8, 9, Bits({8, 9})},
        {"CH11+CH12: CH12 decides", [] { g_BridgeFlag1112 = 1; }, 10, 11, Bits({10, 11})},
    };
    const int b = 13;
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const BypassCase& test : cases) {
            SCOPED_TRACE(test.name);
            // The deciding channel flat, every other channel boosted: the set takes its saved gains back.
            zephal::test::ResetModelToStartValues();
            test.arrange();
            g_CurChannel = test.current;
            for (int c = 0; c < kChannelCount; ++c) {
                g_BandGain[c][b] = c == test.decider ? kFlatGainCode : 100 + c;
                g_SavedBandGain[c][b] = 200 + c;
            }
            dlg.ToggleEqBandBypass(b);
            for (int c = 0; c < kChannelCount; ++c) {
                const bool inSet = (test.set & (1 << c)) != 0;
                const int before = c == test.decider ? kFlatGainCode : 100 + c;
                EXPECT_EQ(g_BandGain[c][b], inSet ? 200 + c : before) << "CH" << c + 1;
                EXPECT_EQ(g_SavedBandGain[c][b], 200 + c) << "CH" << c + 1;
            }

            // The deciding channel boosted, every other channel flat: the set saves and goes flat.
            for (int c = 0; c < kChannelCount; ++c) {
                g_BandGain[c][b] = c == test.decider ? 90 : kFlatGainCode;
                g_SavedBandGain[c][b] = 200 + c;
            }
            dlg.ToggleEqBandBypass(b);
            for (int c = 0; c < kChannelCount; ++c) {
                const bool inSet = (test.set & (1 << c)) != 0;
                const int before = c == test.decider ? 90 : kFlatGainCode;
                EXPECT_EQ(g_BandGain[c][b], inSet ? kFlatGainCode : before) << "CH" << c + 1;
                EXPECT_EQ(g_SavedBandGain[c][b], inSet ? before : 200 + c) << "CH" << c + 1;
            }
        }
    });
}

TEST_F(ChannelCoupling, BandTypedAsZeroDbRestoresTheLastBypassAndOutOfRangeDoesNothing)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_CurChannel = 0;
        g_BandGain[0][30] = 60;
        dlg.ToggleEqBandBypass(30);
        EXPECT_EQ(g_BandGain[0][30], kFlatGainCode);
        EXPECT_EQ(g_SavedBandGain[0][30], 60);
        dlg.ToggleEqBandBypass(30);
        EXPECT_EQ(g_BandGain[0][30], 60);
        // The user types 0 dB afterwards: the button now restores the gain the bypass saved.
        g_BandGain[0][30] = kFlatGainCode;
        dlg.ToggleEqBandBypass(30);
        EXPECT_EQ(g_BandGain[0][30], 60);

        g_BandGain[0][0] = 60;
        for (int band : {-1, kBandCount, 1000}) {
            dlg.ToggleEqBandBypass(band);
            EXPECT_EQ(g_BandGain[0][0], 60);
            EXPECT_EQ(g_SavedBandGain[0][0], 0);
        }
        g_CurChannel = kChannelCount;
        dlg.ToggleEqBandBypass(0);
        EXPECT_EQ(g_BandGain[0][0], 60);
    });
}

// ---- delay mirror ----

TEST_F(ChannelCoupling, DelayOfABridgedChannelFollowsTheFocusedField)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_BridgeFlag12 = 1;
        g_BridgeFlag34 = 1;
        g_BridgeFlag910 = 1;
        auto focusDelay = [&](int c) { dlg.GetDlgItem(kDelayEditIds[c])->SetFocus(); };
        auto delayChanged = [&] { return dlg.SendMessage(WM_DELAY_CHANGED, 0, 0); };

        // CH3 stepped: CH4 follows.
        dlg.DelayField(2)->SetDelay(100);
        dlg.DelayField(3)->SetDelay(50);
        focusDelay(2);
        EXPECT_EQ(delayChanged(), 0);
        EXPECT_EQ(dlg.DelayField(3)->GetDelay(), 100);
        EXPECT_EQ(dlg.DelayField(2)->GetDelay(), 100);

        // CH2 stepped: CH1 follows, the other direction of the pair.
        dlg.DelayField(1)->SetDelay(70);
        focusDelay(1);
        delayChanged();
        EXPECT_EQ(dlg.DelayField(0)->GetDelay(), 70);

        // The partner's text is rewritten too.
        dlg.DelayField(9)->SetDelay(480);
        focusDelay(9);
        delayChanged();
        EXPECT_EQ(dlg.DelayField(8)->GetDelay(), 480);
        EXPECT_EQ(DlgItemText(dlg, kDelayEditIds[8]), "10.000");

        // A pair that is not bridged is left alone, and so is a bridged pair whose fields lack the focus.
        dlg.DelayField(4)->SetDelay(30);
        focusDelay(4);
        delayChanged();
        EXPECT_EQ(dlg.DelayField(5)->GetDelay(), 0);
        dlg.DelayField(0)->SetDelay(5);
        dlg.GetDlgItem(kGainEditIds[0])->SetFocus();
        delayChanged();
        EXPECT_EQ(dlg.DelayField(1)->GetDelay(), 70);
        EXPECT_EQ(dlg.DelayField(0)->GetDelay(), 5);
    });
}

}  // namespace
