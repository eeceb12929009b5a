// The level fields driven through the window system's input path: the model value each steps (channel
// level 0..600 with the muted marker, input level and system volume 0..60), the messages to the owner and
// their order against the selection, the focus moves they ask for, the commit on focus loss that only the
// input-volume cells and the mix volume make, and the system volume's own parser, slider and mute button.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/messages.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"
#include "test/test_hooks.h"
#include "tests/controls/support/field_host.h"
#include "tests/harness/main_window.h"

namespace {

using fieldtest::AllSelected;
using fieldtest::CFieldHostDlg;
using fieldtest::ClickInto;
using fieldtest::HoldKey;
using fieldtest::Received;
using fieldtest::RunHost;
using fieldtest::TextOf;
using fieldtest::TypeInto;
using zephal::test::SimulateKey;
using zephal::test::SimulateKeyDown;
using zephal::test::SimulateKeyUp;
using zephal::test::SimulateWheel;

constexpr int kCellChannel = 3;
constexpr int kCellBit = 1 << 13;  // Hi.8
constexpr int kCellSource = 7;

TEST(LevelFields, StepTheModelAndTellTheOwnerOnlyWhenTheValueChanged)
{
    enum Field { kCh1, kCh7, kCell };
    struct Case {
        Field field;
        int start;
        UINT key;
        int expected;
    };
    // Down means quieter: more attenuation, up to the muted marker.
    const Case cases[] = {
        {kCh1, 599, VK_DOWN, 600}, {kCh1, 600, VK_DOWN, 600}, {kCh1, 0, VK_UP, 0},
        {kCh1, 1, VK_UP, 0},       {kCh7, 10, VK_UP, 9},      {kCh7, 600, VK_DOWN, 600},
        {kCell, 59, VK_DOWN, 60},  {kCell, 60, VK_DOWN, 60},  {kCell, 0, VK_UP, 0},
        {kCell, 1, VK_UP, 0},
    };
    RunHost([&](CFieldHostDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "field " << c.field << " from " << c.start << " key " << c.key);
            CEdit* field = c.field == kCh1
                               ? static_cast<CEdit*>(&dlg.m_levelCh1)
                               : (c.field == kCh7 ? static_cast<CEdit*>(&dlg.m_levelCh7) : &dlg.m_cell);
            int& value = c.field == kCh1   ? g_ChannelGain[0]
                         : c.field == kCh7 ? g_ChannelGain[6]
                                           : g_InputVolume[kCellChannel][kCellSource];
            value = c.start;
            TypeInto(*field, u"typed");
            dlg.log.clear();
            SimulateKeyDown(c.key);
            EXPECT_EQ(value, c.expected);
            EXPECT_EQ(TextOf(*field), u"typed") << "the owner rewrites the text, not the field";
            if (c.expected == c.start) {
                EXPECT_TRUE(dlg.log.empty());
            } else {
                ASSERT_EQ(dlg.log.size(), 1u);
                EXPECT_EQ(dlg.log[0].message, static_cast<UINT>(WM_LEVEL_STEPPED));
                const int channel = c.field == kCh1 ? 0 : (c.field == kCh7 ? 6 : kCellChannel);
                EXPECT_EQ(dlg.log[0].wParam, static_cast<WPARAM>(channel));
                EXPECT_EQ(dlg.log[0].lParam, c.field == kCell ? kCellBit : 0);
            }
            SimulateKeyUp(c.key);
            EXPECT_TRUE(AllSelected(*field));
        }
    });
}

TEST(LevelFields, AHeldKeyStepsAndReportsOncePerRepeat)
{
    RunHost([](CFieldHostDlg& dlg) {
        g_ChannelGain[0] = 597;
        ClickInto(dlg.m_levelCh1);
        HoldKey(VK_DOWN, 4);
        EXPECT_EQ(g_ChannelGain[0], 600);
        EXPECT_EQ(dlg.Of(WM_LEVEL_STEPPED).size(), 3u);
    });
}

TEST(LevelFields, ACellStepsTheInputLevelOfItsOwnSourceBit)
{
    // Routing-mask bit k to the input-level index it edits.
    const struct {
        int channel;
        int bit;
        int source;
    } cells[] = {{0, 0, 0},  {11, 5, 5},  {2, 6, 8},   {5, 9, 13},
                 {7, 12, 6}, {9, 15, 11}, {1, 16, 16}, {4, 19, 19}};
    RunHost([&](CFieldHostDlg& dlg) {
        for (const auto& c : cells) {
            SCOPED_TRACE(testing::Message() << "channel " << c.channel << " bit " << c.bit);
            std::memset(g_InputVolume, 0, sizeof g_InputVolume);
            const int gainBefore = g_ChannelGain[c.channel];
            dlg.m_cell.Init(c.channel, 1 << c.bit);
            ClickInto(dlg.m_cell);
            dlg.log.clear();
            SimulateKey(VK_DOWN);
            for (int ch = 0; ch < kChannelCount; ++ch) {
                for (int s = 0; s < kSourceCount; ++s)
                    EXPECT_EQ(g_InputVolume[ch][s], ch == c.channel && s == c.source ? 1 : 0)
                        << ch << "/" << s;
            }
            EXPECT_EQ(g_ChannelGain[c.channel], gainBefore);
            ASSERT_EQ(dlg.log.size(), 1u);
            EXPECT_EQ(dlg.log[0].wParam, static_cast<WPARAM>(c.channel));
            EXPECT_EQ(dlg.log[0].lParam, 1 << c.bit);
        }
    });
}

TEST(LevelFields, ABridgedPartnerFollowsAndTheMessageNamesOnlyTheSteppedChannel)
{
    RunHost([](CFieldHostDlg& dlg) {
        g_BridgeFlag12 = 1;
        g_ChannelGain[0] = g_ChannelGain[1] = 100;
        ClickInto(dlg.m_levelCh2);
        SimulateKey(VK_DOWN);
        EXPECT_EQ(g_ChannelGain[1], 101);
        EXPECT_EQ(g_ChannelGain[0], 101);
        ASSERT_EQ(dlg.log.size(), 1u);
        EXPECT_EQ(dlg.log[0].wParam, 1u);
    });
}

TEST(LevelFields, AWheelNotchSelectsBeforeTheReportInCh1ToCh6AndAfterItInTheOthers)
{
    RunHost([](CFieldHostDlg& dlg) {
        const struct {
            CEdit* field;
            int* value;
            bool selectedWhenTold;
        } fields[] = {{&dlg.m_levelCh1, &g_ChannelGain[0], true},
                      {&dlg.m_levelCh7, &g_ChannelGain[6], false},
                      {&dlg.m_cell, &g_InputVolume[kCellChannel][kCellSource], false}};
        for (const auto& f : fields) {
            SCOPED_TRACE(f.field->GetDlgCtrlID());
            *f.value = 30;
            ClickInto(dlg.m_plainEdit);
            SimulateWheel(f.field->m_hWnd, 4, 4, 120);
            EXPECT_EQ(*f.value, 30) << "no focus, no step";
            TypeInto(*f.field, u"-3.0dB");
            for (int delta : {240, 60, -60, -240})
                SimulateWheel(f.field->m_hWnd, 4, 4, delta);
            EXPECT_EQ(*f.value, 30);
            dlg.log.clear();
            SimulateWheel(f.field->m_hWnd, 4, 4, -120);
            EXPECT_EQ(*f.value, 31);
            ASSERT_EQ(dlg.log.size(), 1u);
            EXPECT_EQ(dlg.log[0].message, static_cast<UINT>(WM_LEVEL_STEPPED));
            EXPECT_EQ(dlg.log[0].focusAllSelected, f.selectedWhenTold);
            EXPECT_TRUE(AllSelected(*f.field));
            SimulateWheel(f.field->m_hWnd, 4, 4, 120);
            EXPECT_EQ(*f.value, 30);
        }
    });
}

TEST(LevelFields, EnterAsksTheOwnerToCommitThenSelectsAndReachesTheOwnerAsItsDefaultCommand)
{
    RunHost([](CFieldHostDlg& dlg) {
        const struct {
            CEdit* field;
            WPARAM channel;
            LPARAM bit;
        } fields[] = {
            {&dlg.m_levelCh1, 0, 0}, {&dlg.m_levelCh7, 6, 0}, {&dlg.m_cell, kCellChannel, kCellBit}};
        for (const auto& f : fields) {
            SCOPED_TRACE(f.field->GetDlgCtrlID());
            TypeInto(*f.field, u"-12");
            dlg.log.clear();
            SimulateKeyDown(VK_RETURN);
            ASSERT_EQ(dlg.log.size(), 2u);
            EXPECT_EQ(dlg.log[0].message, static_cast<UINT>(WM_LEVEL_COMMIT));
            EXPECT_EQ(dlg.log[0].wParam, f.channel);
            EXPECT_EQ(dlg.log[0].lParam, f.bit);
            EXPECT_EQ(dlg.log[0].focusText, u"-12");
            EXPECT_FALSE(dlg.log[0].focusAllSelected) << "the owner reads the text before it is selected";
            EXPECT_EQ(dlg.log[1].message, static_cast<UINT>(IDOK));
            EXPECT_TRUE(AllSelected(*f.field));
            SimulateKeyUp(VK_RETURN);
        }
        EXPECT_EQ(g_ChannelGain[0], 0) << "the field itself parses nothing";
    });
}

TEST(LevelFields, FocusKeysGoToTheOwnerAndOnlyCellsMoveByPage)
{
    RunHost([](CFieldHostDlg& dlg) {
        const struct {
            CEdit* field;
            bool pages;
        } fields[] = {{&dlg.m_levelCh1, false}, {&dlg.m_levelCh7, false}, {&dlg.m_cell, true}};
        for (const auto& f : fields) {
            SCOPED_TRACE(f.field->GetDlgCtrlID());
            ClickInto(*f.field);
            dlg.log.clear();
            for (UINT key : {VK_LEFT, VK_RIGHT, VK_NEXT, VK_PRIOR, VK_HOME})
                SimulateKey(key);
            std::vector<WPARAM> asked;
            for (const Received& r : dlg.Of(WM_EDIT_NAVIGATE)) {
                asked.push_back(r.wParam);
                EXPECT_EQ(r.lParam, 0);
            }
            const std::vector<WPARAM> expected =
                f.pages ? std::vector<WPARAM>{VK_LEFT, VK_RIGHT, VK_NEXT, VK_PRIOR}
                        : std::vector<WPARAM>{VK_LEFT, VK_RIGHT};
            EXPECT_EQ(asked, expected);
        }
        // The owner's answer: WM_EDIT_NAVIGATE with 0 makes the neighbour take the focus with its text
        // selected.
        dlg.m_levelCh7.SetWindowText(u"-1.0dB");
        dlg.m_levelCh1.SendMessage(WM_EDIT_NAVIGATE, 0, 0);
        dlg.m_levelCh7.SendMessage(WM_EDIT_NAVIGATE, VK_RIGHT, 0);
        EXPECT_EQ(::GetFocus(), dlg.m_levelCh7.m_hWnd);
        EXPECT_TRUE(AllSelected(dlg.m_levelCh7));
    });
}

TEST(LevelFields, OnlyACellCommitsWhenItLosesTheFocus)
{
    RunHost([](CFieldHostDlg& dlg) {
        for (CEdit* field : {static_cast<CEdit*>(&dlg.m_levelCh1), static_cast<CEdit*>(&dlg.m_levelCh7)}) {
            TypeInto(*field, u"-5");
            dlg.log.clear();
            ClickInto(dlg.m_plainEdit);
            EXPECT_TRUE(dlg.log.empty()) << field->GetDlgCtrlID() << ": the main window commits these itself";
        }
        TypeInto(dlg.m_cell, u"-5");
        dlg.log.clear();
        ClickInto(dlg.m_plainEdit);
        ASSERT_EQ(dlg.log.size(), 1u);
        EXPECT_EQ(dlg.log[0].message, static_cast<UINT>(WM_LEVEL_COMMIT));
        EXPECT_EQ(dlg.log[0].wParam, static_cast<WPARAM>(kCellChannel));
        EXPECT_EQ(dlg.log[0].lParam, kCellBit);
        EXPECT_EQ(dlg.log[0].focus, dlg.m_plainEdit.m_hWnd) << "after the default processing of the loss";
    });
}

TEST(LevelFields, SystemVolumeStepsItsTextSliderMuteBitAndButton)
{
    RunHost([](CFieldHostDlg& dlg) {
        CEditSystemVol& field = dlg.m_systemVolume;
        g_SystemVolume = 59;
        dlg.m_systemMute.SetWindowText(kUnmutedCaption);
        ClickInto(field);
        SimulateWheel(field.m_hWnd, 4, 4, -120);
        EXPECT_EQ(g_SystemVolume, 60);
        EXPECT_EQ(TextOf(field), u"OFF");
        EXPECT_EQ(dlg.m_systemSlider.GetPos(), 60);
        EXPECT_TRUE(g_MuteBits & kSystemMuteBit);
        EXPECT_EQ(TextOf(dlg.m_systemMute), kMutedCaption);
        EXPECT_TRUE(AllSelected(field));
        SimulateWheel(field.m_hWnd, 4, 4, -120);
        EXPECT_EQ(g_SystemVolume, 60);
        SimulateWheel(field.m_hWnd, 4, 4, 120);
        EXPECT_EQ(g_SystemVolume, 59);
        EXPECT_EQ(TextOf(field), u"-59dB");
        EXPECT_EQ(dlg.m_systemSlider.GetPos(), 59);
        EXPECT_FALSE(g_MuteBits & kSystemMuteBit);
        EXPECT_EQ(TextOf(dlg.m_systemMute), kUnmutedCaption);

        // With a key the mute button follows on the release.
        SimulateKeyDown(VK_DOWN);
        EXPECT_EQ(g_SystemVolume, 60);
        EXPECT_EQ(TextOf(field), u"OFF");
        EXPECT_EQ(TextOf(dlg.m_systemMute), kUnmutedCaption);
        SimulateKeyUp(VK_DOWN);
        EXPECT_EQ(TextOf(dlg.m_systemMute), kMutedCaption);
        EXPECT_TRUE(AllSelected(field));

        g_SystemVolume = 0;
        field.SetWindowText(u"0dB");
        SimulateKey(VK_UP);
        EXPECT_EQ(g_SystemVolume, 0);
        EXPECT_EQ(TextOf(dlg.m_systemMute), kUnmutedCaption);
        EXPECT_FALSE(g_MuteBits & kSystemMuteBit);
        for (int delta : {240, 60})
            SimulateWheel(field.m_hWnd, 4, 4, -delta);
        EXPECT_EQ(g_SystemVolume, 0);
        EXPECT_TRUE(dlg.log.empty()) << "the field tells nobody";
    });
}

TEST(LevelFields, SystemVolumeParsesItsOwnGrammarOnEnter)
{
    const struct {
        const char16_t* typed;
        int expected;  // from 20
        const char16_t* shown;
    } cases[] = {
        {u"-5", 5, u"-5dB"},    {u"-59", 59, u"-59dB"},   {u"-05", 5, u"-5dB"},  {u"off", 60, u"OFF"},
        {u"oFf", 60, u"OFF"},   {u"0", 0, u"0dB"},        {u"-x", 20, u"-20dB"}, {u"5", 20, u"-20dB"},
        {u"-60", 20, u"-20dB"}, {u"-20dB", 20, u"-20dB"}, {u"00", 20, u"-20dB"}, {u"", 20, u"-20dB"},
        {u"-20", 20, u"-20dB"},
    };
    RunHost([&](CFieldHostDlg& dlg) {
        CEditSystemVol& field = dlg.m_systemVolume;
        for (const auto& c : cases) {
            SCOPED_TRACE(CString(c.typed).ToUtf8());
            g_SystemVolume = 20;
            g_MuteBits = 0;
            dlg.m_systemSlider.SetPos(0);
            dlg.m_systemMute.SetWindowText(kUnmutedCaption);
            TypeInto(field, c.typed);
            if (*c.typed == 0)
                SimulateKey(VK_DELETE);
            SimulateKeyDown(VK_RETURN);
            EXPECT_EQ(g_SystemVolume, c.expected);
            EXPECT_EQ(TextOf(field), c.shown);
            // The slider is moved for every accepted text, also an unchanged one.
            const bool accepted = c.expected != 20 || std::u16string(c.typed) == u"-20";
            EXPECT_EQ(dlg.m_systemSlider.GetPos(), accepted ? c.expected : 0);
            EXPECT_EQ(TextOf(dlg.m_systemMute), kUnmutedCaption) << "the mute button waits for the release";
            SimulateKeyUp(VK_RETURN);
            EXPECT_TRUE(AllSelected(field));
            EXPECT_EQ(TextOf(dlg.m_systemMute), c.expected == 60 ? kMutedCaption : kUnmutedCaption);
            EXPECT_EQ((g_MuteBits & kSystemMuteBit) != 0, c.expected == 60);
        }
    });
}

TEST(LevelFields, SystemVolumeWithoutSliderOrMuteButtonStillWorks)
{
    RunHost([](CFieldHostDlg& dlg) {
        CEditSystemVol& field = dlg.m_systemVolume;
        field.Init(nullptr, nullptr);
        g_SystemVolume = 59;
        ClickInto(field);
        SimulateKey(VK_DOWN);
        EXPECT_EQ(g_SystemVolume, 60);
        EXPECT_TRUE(g_MuteBits & kSystemMuteBit);
        SimulateWheel(field.m_hWnd, 4, 4, 120);
        EXPECT_EQ(g_SystemVolume, 59);
        EXPECT_FALSE(g_MuteBits & kSystemMuteBit);
        TypeInto(field, u"off");
        SimulateKey(VK_RETURN);
        EXPECT_EQ(g_SystemVolume, 60);
        EXPECT_EQ(TextOf(field), u"OFF");
        field.UpdateMuteButton();
        EXPECT_TRUE(g_MuteBits & kSystemMuteBit);

        CEditSystemVol unbound;
        unbound.UpdateMuteButton();
        EXPECT_EQ(dlg.m_systemSlider.GetPos(), 0) << "the host's slider was never touched";
    });
}

TEST(LevelFields, TheMixVolumeAsksItsDialogToStepAndCommit)
{
    RunHost([](CFieldHostDlg& dlg) {
        CEditVol& field = dlg.m_mixVolume;
        field.SetWindowText(u"-10dB");
        ClickInto(field);
        SimulateKey(VK_UP);
        SimulateKeyDown(VK_DOWN);
        SimulateKeyDown(VK_DOWN, 0, true);
        SimulateKeyUp(VK_DOWN);
        EXPECT_TRUE(AllSelected(field));
        field.SetSel(1, 1);
        SimulateWheel(field.m_hWnd, 4, 4, 120);
        SimulateWheel(field.m_hWnd, 4, 4, -120);
        SimulateWheel(field.m_hWnd, 4, 4, 240);
        EXPECT_FALSE(AllSelected(field)) << "the wheel leaves the text to the dialog";
        SimulateKey(VK_LEFT);
        SimulateKey(VK_NEXT);
        std::vector<WPARAM> steps;
        for (const Received& r : dlg.log) {
            ASSERT_EQ(r.message, static_cast<UINT>(WM_LEVEL_STEPPED)) << "no focus move is asked for";
            EXPECT_EQ(r.lParam, 0);
            steps.push_back(r.wParam);
        }
        EXPECT_EQ(steps, (std::vector<WPARAM>{VK_UP, VK_DOWN, VK_DOWN, VK_UP, VK_DOWN}));

        dlg.log.clear();
        SimulateKey(VK_RETURN);
        ClickInto(dlg.m_plainEdit);
        ASSERT_EQ(dlg.log.size(), 3u);
        EXPECT_EQ(dlg.log[0].message, static_cast<UINT>(WM_LEVEL_COMMIT));
        EXPECT_EQ(dlg.log[1].message, static_cast<UINT>(IDOK));
        EXPECT_EQ(dlg.log[2].message, static_cast<UINT>(WM_LEVEL_COMMIT))
            << "and again on the loss of the focus";
        for (const Received& r : {dlg.log[0], dlg.log[2]}) {
            EXPECT_EQ(r.wParam, 0u);
            EXPECT_EQ(r.lParam, 0);
        }
        field.SendMessage(WM_EDIT_NAVIGATE, 0, 0);
        EXPECT_EQ(::GetFocus(), dlg.m_plainEdit.m_hWnd) << "no field moves the focus into it";
    });
}

TEST(LevelFields, InTheMainWindowALevelFieldStepsItsChannel)
{
    zephal::test::ResetModelToStartValues();
    zephal::test::RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        CEditGain& ch9 = dlg.m_editGain[2];
        ASSERT_EQ(ch9.GetDlgCtrlID(), 1241);
        // The window's set-up gives the CH7..CH12 fields their channels.
        ch9.Init(8, 0);
        g_ChannelGain[8] = 300;
        ClickInto(ch9);
        SimulateKey(VK_DOWN);
        EXPECT_EQ(g_ChannelGain[8], 301);
        EXPECT_EQ(g_ChannelGain[7], 0);
    });
    zephal::test::ResetModelToStartValues();
}

}  // namespace
