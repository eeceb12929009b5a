// The channel strips of the main window driven through their controls: typed levels, system volumes and
// delays as the fields' grammars read them, the coupled channels that follow a level, mute, phase or
// delay edit, the delay unit, the Left/Right rings along the strips, the channel buttons and the bridge
// toggle's repaints.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"
#include "tests/model/support/model_fixture.h"
#include "tests/panels/support/settings_file_load.h"

namespace {

using zephal::test::Bits;
using zephal::test::DlgItemText;
using zephal::test::RunMainWindow;

constexpr const char* kMuted = "静音";
constexpr const char* kUnmuted = "非静音";

class ChannelStrips : public zephal::test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        zephal::test::ResetScripts();
        g_OpenMainWindowBare = true;
    }
    void TearDown() override
    {
        g_OpenMainWindowBare = false;
        zephal::test::ResetScripts();
    }
};

HWND Item(CZephal_ConsoleDlg& dlg, int id)
{
    return ::GetDlgItem(dlg.GetSafeHwnd(), id);
}

// The notification a control sends its owner, delivered at once.
void Notify(CZephal_ConsoleDlg& dlg, int id, UINT code)
{
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(dlg, id)));
}

// Clicks a control through the window's mouse input. Clicks alternate between two points a third of the
// width apart, so that two clicks in a row on one button are two clicks and not a double click.
void ClickControl(CZephal_ConsoleDlg& dlg, int id)
{
    zephal::test::ClickAlternating(Item(dlg, id), 3);
}

// The user puts the focus into field `id`, types `text` over what it held and moves on, so that the
// field's loss of focus commits what it holds.
void TypeAndLeave(CZephal_ConsoleDlg& dlg, int id, const std::u16string& text)
{
    ::SetFocus(Item(dlg, id));
    ASSERT_EQ(::GetFocus(), Item(dlg, id));
    dlg.SetDlgItemText(id, text.c_str());
    ::SendMessageW(Item(dlg, id), EM_SETMODIFY, TRUE, 0);
    ::SetFocus(Item(dlg, IDC_FREQ_CAPTION));
}

// A level slider moved by the user to `position`, as the slider reports it.
void DragLevelSlider(CZephal_ConsoleDlg& dlg, int channel, int position)
{
    dlg.m_sliderGain[channel].SetPos(position);
    dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(TB_THUMBTRACK, position),
                    reinterpret_cast<LPARAM>(Item(dlg, kGainSliderIds[channel])));
}

// Channels c of the strips shown from the model: levels, mute captions and bits, phase captions.
void ShowLevels(CZephal_ConsoleDlg& dlg, std::initializer_list<std::pair<int, int>> levels)
{
    for (const auto& [c, level] : levels)
        g_ChannelGain[c] = level;
    for (int c = 0; c < kChannelCount; ++c)
        dlg.ShowChannelStrip(c);
}

bool Muted(int channel)
{
    return (g_MuteBits & MuteBitOfChannel(channel)) != 0;
}

// ---- typed texts ----

struct LevelText {
    const char16_t* typed;
    int stored;  // -1: refused, the level stays 200
    const char* shown;
};

// Grammar of the level fields: "OFF" in any case; otherwise five characters count, a leading '-', digits
// and '.', and at most 60 dB.
const LevelText kLevelTexts[] = {
    {u"OFF", 600, "OFF"},
    {u"off", 600, "OFF"},
    {u"-60", 600, "OFF"},
    {u"-12.5", 125, "-12.5dB"},
    {u"-12.5dB", 125, "-12.5dB"},
    {u"-1.25", 12, "-1.2dB"},
    {u"0", 0, "0.0dB"},
    {u"0.0", 0, "0.0dB"},
    {u"-3", 30, "-3.0dB"},
    {u"5", -1, "-20.0dB"},
    {u"-61", -1, "-20.0dB"},
    {u"-.5", -1, "-20.0dB"},
    {u"-60.5", -1, "-20.0dB"},
    {u"-6.0dB", -1, "-20.0dB"},
    {u"OFFF", -1, "-20.0dB"},
    {u"静音", -1, "-20.0dB"},
    {u"-\t5", -1, "-20.0dB"},
    {u"-1\x01", -1, "-20.0dB"},
    {u"-99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
     u"9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999",
     -1, "-20.0dB"},
    {u"-1.5\x4E2D", -1, "-20.0dB"},
    {u"-12.5\x4E2D\x6587\x0007", 125, "-12.5dB"},
};

TEST_F(ChannelStrips, TypedLevelsAreStoredOrRefusedAsTheLevelGrammarSays)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        // CH1 has a field class of its own, CH12's field is the one whose id breaks the order.
        for (int c : {0, 6, 11}) {
            for (const LevelText& row : kLevelTexts) {
                SCOPED_TRACE(testing::Message()
                             << "CH" << c + 1 << " typed \"" << CString(row.typed).ToUtf8() << "\"");
                g_SavedGain[c] = 0;
                ShowLevels(dlg, {{c, 200}});
                TypeAndLeave(dlg, kGainEditIds[c], row.typed);
                const int stored = row.stored < 0 ? 200 : row.stored;
                EXPECT_EQ(g_ChannelGain[c], stored);
                EXPECT_EQ(DlgItemText(dlg, kGainEditIds[c]), row.shown);
                EXPECT_EQ(dlg.m_sliderGain[c].GetPos(), stored);
                EXPECT_EQ(Muted(c), stored == 600);
                EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[c]), stored == 600 ? kMuted : kUnmuted);
                EXPECT_EQ(g_SavedGain[c], stored == 600 ? 200 : 0) << "a typed OFF keeps the level it left";
            }
        }
    });
}

TEST_F(ChannelStrips, EnterThenLeavingCommitsOnceAndAChannelOutsideTheStripsDoesNothing)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        ShowLevels(dlg, {{1, 200}});
        ::SetFocus(Item(dlg, kGainEditIds[1]));
        dlg.SetDlgItemText(kGainEditIds[1], u"-12.5");
        zephal::test::SimulateKey(VK_RETURN);
        EXPECT_EQ(g_ChannelGain[1], 125);
        EXPECT_EQ(DlgItemText(dlg, kGainEditIds[1]), "-12.5dB");
        // Leaving commits the canonical text, which reads back as the same level.
        ::SetFocus(Item(dlg, IDC_FREQ_CAPTION));
        EXPECT_EQ(g_ChannelGain[1], 125);
        EXPECT_EQ(DlgItemText(dlg, kGainEditIds[1]), "-12.5dB");

        const std::vector<int> before(g_ChannelGain, g_ChannelGain + kChannelCount);
        for (WPARAM channel : {WPARAM{12}, WPARAM{255}, static_cast<WPARAM>(-1)}) {
            dlg.SendMessage(WM_LEVEL_STEPPED, channel, 0);
            dlg.SendMessage(WM_LEVEL_COMMIT, channel, 0);
        }
        EXPECT_EQ(std::vector<int>(g_ChannelGain, g_ChannelGain + kChannelCount), before);
    });
}

struct VolumeText {
    const char16_t* typed;
    int stored;  // -1: refused, the volume stays 20
    const char* shown;
};

const VolumeText kVolumeTexts[] = {
    {u"OFF", 60, "OFF"},       {u"oFf", 60, "OFF"},
    {u"-7", 7, "-7dB"},        {u"-59", 59, "-59dB"},
    {u"0dB", 0, "0dB"},        {u"0", 0, "0dB"},
    {u"-5d", 5, "-5dB"},       {u"-60", -1, "-20dB"},
    {u"-x", -1, "-20dB"},      {u"5", -1, "-20dB"},
    {u"-5dB", -1, "-20dB"},    {u"", -1, "-20dB"},
    {u"-", -1, "-20dB"},       {u"中", -1, "-20dB"},
    {u"-\x4E2D", -1, "-20dB"}, {u"-12345678901234567890123456789012345678901234567890", -1, "-20dB"},
};

TEST_F(ChannelStrips, TypedSystemVolumesAreStoredOrRefusedOnLeavingTheField)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        for (const VolumeText& row : kVolumeTexts) {
            SCOPED_TRACE(testing::Message() << "typed \"" << CString(row.typed).ToUtf8() << "\"");
            g_SystemVolume = 20;
            g_MuteBits = 0;
            dlg.ShowSystemVolume();
            dlg.SetDlgItemText(IDC_SYSTEM_MUTE, u"非静音");
            TypeAndLeave(dlg, IDC_SYSTEM_VOLUME_EDIT, row.typed);
            const int stored = row.stored < 0 ? 20 : row.stored;
            EXPECT_EQ(g_SystemVolume, stored);
            EXPECT_EQ(dlg.m_sliderSystemVol.GetPos(), stored);
            EXPECT_EQ(DlgItemText(dlg, IDC_SYSTEM_VOLUME_EDIT), row.shown);
            EXPECT_EQ((g_MuteBits & kSystemMuteBit) != 0, stored == 60);
            EXPECT_EQ(DlgItemText(dlg, IDC_SYSTEM_MUTE), stored == 60 ? kMuted : kUnmuted);
        }
    });
}

TEST_F(ChannelStrips, SystemMuteSavesAndRestoresAndFollowsAnOffReachedElsewhere)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_SystemVolume = 12;
        dlg.ShowSystemVolume();
        dlg.SetDlgItemText(IDC_SYSTEM_MUTE, u"非静音");
        ClickControl(dlg, IDC_SYSTEM_MUTE);
        EXPECT_EQ(g_SystemVolume, 60);
        EXPECT_EQ(g_SavedSystemVolume, 12);
        EXPECT_NE(g_MuteBits & kSystemMuteBit, 0);
        EXPECT_EQ(DlgItemText(dlg, IDC_SYSTEM_MUTE), kMuted);
        EXPECT_EQ(DlgItemText(dlg, IDC_SYSTEM_VOLUME_EDIT), "OFF");
        EXPECT_EQ(dlg.m_sliderSystemVol.GetPos(), 60);
        ClickControl(dlg, IDC_SYSTEM_MUTE);
        EXPECT_EQ(g_SystemVolume, 12);
        EXPECT_EQ(g_MuteBits & kSystemMuteBit, 0);
        EXPECT_EQ(DlgItemText(dlg, IDC_SYSTEM_MUTE), kUnmuted);
        EXPECT_EQ(DlgItemText(dlg, IDC_SYSTEM_VOLUME_EDIT), "-12dB");

        // The slider reaches OFF: the caption says muted, so the next press unmutes to the volume it left.
        g_SavedSystemVolume = 0;
        dlg.m_sliderSystemVol.SetPos(60);
        dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(TB_THUMBTRACK, 60),
                        reinterpret_cast<LPARAM>(Item(dlg, IDC_SYSTEM_VOLUME_SLIDER)));
        EXPECT_EQ(g_SystemVolume, 60);
        EXPECT_EQ(DlgItemText(dlg, IDC_SYSTEM_VOLUME_EDIT), "OFF");
        EXPECT_EQ(DlgItemText(dlg, IDC_SYSTEM_MUTE), kMuted);
        EXPECT_EQ(::GetFocus(), Item(dlg, IDC_SYSTEM_VOLUME_EDIT));
        ClickControl(dlg, IDC_SYSTEM_MUTE);
        EXPECT_EQ(g_SystemVolume, 12) << "not 0 dB, the loudest volume";
        EXPECT_EQ(DlgItemText(dlg, IDC_SYSTEM_VOLUME_EDIT), "-12dB");
    });
}

struct DelayText {
    int firmware;
    int inCm;
    const char16_t* typed;
    int stored;  // -1: refused, the delay stays 7
    const char* shown;
};

// 7 samples show as 0.146 ms or 4.964 cm.
const DelayText kDelayTexts[] = {
    {222222, 0, u"1", 48, "1.000"},
    {222222, 0, u"1.01", 49, "1.021"},
    {222222, 0, u"100", 960, "20.000"},
    {211117, 0, u"100", 599, "12.479"},
    {211118, 0, u"20", 960, "20.000"},
    {222222, 0, u"12.47912", 599, "12.479"},
    {222222, 0, u"0.021", 1, "0.021"},
    {222222, 0, u"", 0, "0.000"},
    {222222, 0, u".", 0, "0.000"},
    {222222, 0, u"1,5", -1, "0.146"},
    {222222, 0, u"2ms", -1, "0.146"},
    {222222, 0, u"-1", -1, "0.146"},
    {222222, 0, u"延时", -1, "0.146"},
    {222222, 0, u"1\t", -1, "0.146"},
    {222222, 0, u"1.0000x", 48, "1.000"},
    {222222, 0,
     u"99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
     u"99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999",
     960, "20.000"},
    {222222, 1, u"34", 48, "34.000"},
    {222222, 1, u"0.714", 1, "0.714"},
    {211117, 1, u"1000", 599, "424.286"},
    {222222, 1, u"1000", 960, "680.000"},
    {222222, 1, u"34cm", -1, "4.964"},
    {222222, 1, u"", 0, "0.000"},
};

TEST_F(ChannelStrips, TypedDelaysAreStoredClampedOrRefusedOnLeavingTheField)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        // CH3, and CH5 whose field has the id after CH6's.
        for (int c : {2, 4}) {
            for (const DelayText& row : kDelayTexts) {
                SCOPED_TRACE(testing::Message()
                             << "CH" << c + 1 << " fw " << row.firmware << (row.inCm ? " cm" : " ms")
                             << " typed \"" << CString(row.typed).ToUtf8() << "\"");
                g_FirmwareNumber = row.firmware;
                g_DelayInCm = row.inCm;
                dlg.DelayField(c)->SetDelay(7);
                dlg.DelayField(c ^ 1)->SetDelay(3);
                TypeAndLeave(dlg, kDelayEditIds[c], row.typed);
                EXPECT_EQ(dlg.DelayField(c)->GetDelay(), row.stored < 0 ? 7 : row.stored);
                EXPECT_EQ(DlgItemText(dlg, kDelayEditIds[c]), row.shown);
                EXPECT_EQ(dlg.DelayField(c ^ 1)->GetDelay(), 3) << "no bridge, no mirror";
            }
        }
    });
}

// A delay loaded from a newer processor may lie above the limit of the one connected now. A field the
// user only passes through stores nothing: no clamp into the field, no mirror into a bridged partner.
TEST_F(ChannelStrips, DelayFieldsPassedThroughKeepDelaysAboveTheLimit)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_FirmwareNumber = 211117;  // limit 599
        g_BridgeFlag34 = 1;
        dlg.DelayField(2)->SetDelay(700);
        dlg.DelayField(3)->SetDelay(650);
        const std::string shown[2] = {DlgItemText(dlg, kDelayEditIds[2]), DlgItemText(dlg, kDelayEditIds[3])};
        // Into CH3 with the mouse, on to CH4 and CH5 with Right, then away with the mouse.
        ClickControl(dlg, kDelayEditIds[2]);
        ASSERT_EQ(::GetFocus(), Item(dlg, kDelayEditIds[2]));
        zephal::test::SimulateKey(VK_RIGHT);
        ASSERT_EQ(::GetFocus(), Item(dlg, kDelayEditIds[3]));
        zephal::test::SimulateKey(VK_RIGHT);
        ClickControl(dlg, kGainEditIds[0]);
        zephal::test::Settle();
        EXPECT_EQ(dlg.DelayField(2)->GetDelay(), 700);
        EXPECT_EQ(dlg.DelayField(3)->GetDelay(), 650);
        EXPECT_EQ(DlgItemText(dlg, kDelayEditIds[2]), shown[0]);
        EXPECT_EQ(DlgItemText(dlg, kDelayEditIds[3]), shown[1]);

        // What the user types is still clamped to the limit, and the partner follows.
        TypeAndLeave(dlg, kDelayEditIds[2], u"14.583");
        EXPECT_EQ(dlg.DelayField(2)->GetDelay(), 599);
        EXPECT_EQ(dlg.DelayField(3)->GetDelay(), 599);
    });
}

// ---- coupled channels ----

TEST_F(ChannelStrips, ABridgedDragToOffMutesBothAndADragBackUnmutesBoth)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_BridgeFlag34 = 1;
        g_SavedGain[2] = 77;
        g_SavedGain[3] = 88;
        ShowLevels(dlg, {{2, 100}, {3, 150}, {6, 40}, {7, 50}});

        DragLevelSlider(dlg, 2, 600);
        for (int c : {2, 3}) {
            EXPECT_EQ(g_ChannelGain[c], 600);
            EXPECT_EQ(dlg.m_sliderGain[c].GetPos(), 600);
            EXPECT_EQ(DlgItemText(dlg, kGainEditIds[c]), "OFF");
            EXPECT_TRUE(Muted(c));
            EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[c]), kMuted);
        }
        EXPECT_EQ(::GetFocus(), Item(dlg, kGainEditIds[2]));

        DragLevelSlider(dlg, 2, 250);
        for (int c : {2, 3}) {
            EXPECT_EQ(g_ChannelGain[c], 250);
            EXPECT_EQ(DlgItemText(dlg, kGainEditIds[c]), "-25.0dB");
            EXPECT_FALSE(Muted(c));
            EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[c]), kUnmuted);
        }
        EXPECT_EQ(g_SavedGain[2], 100) << "each keeps the level it left";
        EXPECT_EQ(g_SavedGain[3], 150);

        // Unbridged, the partner stays where it was.
        DragLevelSlider(dlg, 6, 600);
        EXPECT_TRUE(Muted(6));
        EXPECT_EQ(g_ChannelGain[7], 50);
        EXPECT_FALSE(Muted(7));
        EXPECT_EQ(DlgItemText(dlg, kGainEditIds[6]), "OFF");
    });
}

// Group mode comes from the hidden selector: a settings-file load resets it, so nothing else sets it.
void ChooseGroupMode(CZephal_ConsoleDlg& dlg, int mode)
{
    dlg.m_comboGroupMode.SetCurSel(mode);
    Notify(dlg, IDC_GROUP_MODE_SELECT, CBN_SELCHANGE);
    ASSERT_EQ(g_GroupMode, mode);
}

TEST_F(ChannelStrips, GroupModeStepsMutesAndRefreshesTheFirstFourButNeverFromCh5)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        ChooseGroupMode(dlg, 2);
        ShowLevels(dlg, {{0, 599}, {1, 599}, {2, 599}, {3, 599}, {4, 300}, {5, 310}});

        ::SetFocus(Item(dlg, kGainEditIds[1]));
        zephal::test::SimulateKey(VK_DOWN);
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "CH" << c + 1);
            EXPECT_EQ(g_ChannelGain[c], 600);
            EXPECT_EQ(dlg.m_sliderGain[c].GetPos(), 600);
            EXPECT_EQ(DlgItemText(dlg, kGainEditIds[c]), "OFF");
            EXPECT_TRUE(Muted(c));
            EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[c]), kMuted);
        }
        zephal::test::SimulateKey(VK_UP);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(g_ChannelGain[c], 599);
            EXPECT_EQ(DlgItemText(dlg, kGainEditIds[c]), "-59.9dB");
            EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[c]), kUnmuted);
        }

        // A mute press of CH4 mutes the four whatever the bridges say; each keeps its own saved level.
        ShowLevels(dlg, {{0, 10}, {1, 20}, {2, 30}, {3, 40}});
        ClickControl(dlg, kMuteButtonIds[3]);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(g_ChannelGain[c], 600);
            EXPECT_EQ(g_SavedGain[c], 10 * (c + 1));
            EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[c]), kMuted);
            EXPECT_EQ(dlg.m_sliderGain[c].GetPos(), 600);
        }
        ClickControl(dlg, kMuteButtonIds[0]);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(g_ChannelGain[c], 10 * (c + 1));
            EXPECT_FALSE(Muted(c));
            EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[c]), kUnmuted);
        }

        // CH5's slider, keys and mute button never reach CH1..CH4.
        DragLevelSlider(dlg, 4, 600);
        ClickControl(dlg, kMuteButtonIds[4]);
        ::SetFocus(Item(dlg, kGainEditIds[4]));
        zephal::test::SimulateKey(VK_UP);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(g_ChannelGain[c], 10 * (c + 1));
            EXPECT_FALSE(Muted(c));
        }
        EXPECT_EQ(g_ChannelGain[5], 310);

        // A drag of CH3 to OFF mutes the four; a drag of CH2 back unmutes them only when CH2 was muted.
        DragLevelSlider(dlg, 2, 600);
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(Muted(c));
        g_MuteBits &= ~MuteBitOfChannel(1);
        DragLevelSlider(dlg, 1, 100);
        EXPECT_EQ(g_ChannelGain[0], 100);
        EXPECT_TRUE(Muted(0)) << "CH2's own bit was clear";
    });
}

// A settings file with CH1 and CH2 bridged, CH1 at OFF and CH2 at -20 dB. CH1's mute button unmutes:
// CH1 has no level from before its OFF and stays OFF, and CH2, which is not muted, keeps the -20 dB it
// has rather than taking the saved level no mute ever set (0 dB). Muted and unmuted through CH2 then,
// each channel comes back to what it had.
TEST_F(ChannelStrips, AMuteButtonNeverRaisesACoupledChannelAboveWhatItHad)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        dlg.ResetAllToDefaults();
        SettingsSnapshot file = zephal::test::WindowSetting(dlg);
        file.bridge[0] = 1;
        file.channelGain[0] = kMutedLevel;
        file.channelGain[1] = 200;
        zephal::test::LoadSettingsFile(dlg, file);
        ASSERT_EQ(DlgItemText(dlg, kMuteButtonIds[0]), kMuted);
        ASSERT_EQ(DlgItemText(dlg, kMuteButtonIds[1]), kUnmuted);

        ClickControl(dlg, kMuteButtonIds[0]);
        EXPECT_EQ(g_ChannelGain[0], 600);
        EXPECT_EQ(g_ChannelGain[1], 200) << "CH2 was raised";
        EXPECT_EQ(DlgItemText(dlg, kGainEditIds[1]), "-20.0dB");
        EXPECT_EQ(dlg.m_sliderGain[1].GetPos(), 200);
        EXPECT_FALSE(Muted(1));
        EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[1]), kUnmuted);
        EXPECT_TRUE(Muted(0));

        ClickControl(dlg, kMuteButtonIds[1]);
        ASSERT_EQ(g_ChannelGain[1], 600);
        ClickControl(dlg, kMuteButtonIds[1]);
        EXPECT_EQ(g_ChannelGain[1], 200);
        EXPECT_EQ(g_ChannelGain[0], 600);
    });
}

TEST_F(ChannelStrips, MuteAndUnmuteThroughThePartnerRestoreEachChannelsOwnLevel)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_BridgeFlag12 = 1;
        ShowLevels(dlg, {{0, 100}, {1, 250}, {2, 33}});
        ClickControl(dlg, kMuteButtonIds[0]);
        EXPECT_EQ(g_ChannelGain[0], 600);
        EXPECT_EQ(g_ChannelGain[1], 600);
        EXPECT_EQ(g_MuteBits, Bits({0, 1}));
        EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[1]), kMuted);
        EXPECT_EQ(DlgItemText(dlg, kGainEditIds[0]), "OFF");
        EXPECT_EQ(DlgItemText(dlg, kGainEditIds[1]), "OFF");
        EXPECT_EQ(g_ChannelGain[2], 33) << "CH3 is in no coupling with CH1";

        ClickControl(dlg, kMuteButtonIds[1]);
        EXPECT_EQ(g_ChannelGain[0], 100);
        EXPECT_EQ(g_ChannelGain[1], 250);
        EXPECT_EQ(g_MuteBits, 0);
        EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[0]), kUnmuted);
        EXPECT_EQ(DlgItemText(dlg, kGainEditIds[0]), "-10.0dB");
        EXPECT_EQ(DlgItemText(dlg, kGainEditIds[1]), "-25.0dB");
        EXPECT_EQ(dlg.m_sliderGain[0].GetPos(), 100);
        EXPECT_EQ(dlg.m_sliderGain[1].GetPos(), 250);

        // CH7..CH12 keep their mute bits above the system volume's bit 6.
        g_BridgeFlag1112 = 1;
        ShowLevels(dlg, {{10, 5}, {11, 6}});
        ClickControl(dlg, kMuteButtonIds[11]);
        EXPECT_EQ(g_MuteBits, (1 << 11) | (1 << 12));
        ClickControl(dlg, kMuteButtonIds[10]);
        EXPECT_EQ(g_ChannelGain[10], 5);
        EXPECT_EQ(g_ChannelGain[11], 6);
        EXPECT_EQ(g_MuteBits, 0);

        // A muted channel whose slider leaves OFF shows unmuted again, and its saved level stays.
        ClickControl(dlg, kMuteButtonIds[2]);
        ASSERT_EQ(g_SavedGain[2], 33);
        DragLevelSlider(dlg, 2, 90);
        EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[2]), kUnmuted);
        EXPECT_FALSE(Muted(2));
        EXPECT_EQ(g_SavedGain[2], 33);
    });
}

// ---- unmute after an OFF the mute button did not set ----

// The user's own ways to OFF other than the mute button; `before` is the level the channel has when the
// path starts and `left` the last level it had before OFF.
struct OffPath {
    const char* name;
    int before;
    int left;
    void (*reachOff)(CZephal_ConsoleDlg& dlg, int channel);
};

void FocusLevelField(CZephal_ConsoleDlg& dlg, int channel)
{
    ::SetFocus(Item(dlg, kGainEditIds[channel]));
    ASSERT_EQ(::GetFocus(), Item(dlg, kGainEditIds[channel]));
}

const OffPath kOffPaths[] = {
    {"slider", 250, 250, [](CZephal_ConsoleDlg& dlg, int c) { DragLevelSlider(dlg, c, 600); }},
    {"slider in steps", 250, 598,
     [](CZephal_ConsoleDlg& dlg, int c) {
         for (int position : {400, 598, 600})
             DragLevelSlider(dlg, c, position);
     }},
    {"typed OFF and Enter", 180, 180,
     [](CZephal_ConsoleDlg& dlg, int c) {
         FocusLevelField(dlg, c);
         dlg.GetDlgItem(kGainEditIds[c])->SendMessage(EM_SETSEL, 0, -1);
         zephal::test::SimulateText(u"off");
         zephal::test::SimulateKey(VK_RETURN);
     }},
    {"typed -60 and leaving", 90, 90,
     [](CZephal_ConsoleDlg& dlg, int c) { TypeAndLeave(dlg, kGainEditIds[c], u"-60"); }},
    {"Down key", 598, 599,
     [](CZephal_ConsoleDlg& dlg, int c) {
         FocusLevelField(dlg, c);
         zephal::test::SimulateKey(VK_DOWN);
         zephal::test::SimulateKey(VK_DOWN);
     }},
    {"wheel", 599, 599,
     [](CZephal_ConsoleDlg& dlg, int c) {
         FocusLevelField(dlg, c);
         zephal::test::SimulateWheel(Item(dlg, kGainEditIds[c]), 5, 5, -120);
     }},
};

TEST_F(ChannelStrips, AnUnmuteAfterAnOffReachedByTheUserBringsBackTheLevelLeftAndNoLouder)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        for (int c : {0, 7, 11}) {
            for (const OffPath& path : kOffPaths) {
                SCOPED_TRACE(testing::Message() << "CH" << c + 1 << " by " << path.name);
                ShowLevels(dlg, {{c, path.before}});
                path.reachOff(dlg, c);
                ASSERT_EQ(g_ChannelGain[c], 600);
                ASSERT_EQ(DlgItemText(dlg, kMuteButtonIds[c]), kMuted);

                ClickControl(dlg, kMuteButtonIds[c]);
                EXPECT_EQ(g_ChannelGain[c], path.left) << "not 0 dB, the loudest level";
                EXPECT_EQ(dlg.m_sliderGain[c].GetPos(), path.left);
                EXPECT_FALSE(Muted(c));
                EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[c]), kUnmuted);
            }
        }
    });
}

TEST_F(ChannelStrips, InGroupModeEachChannelDraggedToOffUnmutesToItsOwnEarlierLevel)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        ChooseGroupMode(dlg, 1);
        ShowLevels(dlg, {{0, 10}, {1, 20}, {2, 30}, {3, 40}});
        DragLevelSlider(dlg, 2, 600);
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(DlgItemText(dlg, kMuteButtonIds[c]), kMuted);
        // A follower's press unmutes the four.
        ClickControl(dlg, kMuteButtonIds[1]);
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "CH" << c + 1);
            EXPECT_EQ(g_ChannelGain[c], 10 * (c + 1));
            EXPECT_FALSE(Muted(c));
        }

        // A bridged partner typed to OFF together with its channel.
        ChooseGroupMode(dlg, 0);
        g_BridgeFlag56 = 1;
        ShowLevels(dlg, {{4, 70}, {5, 120}});
        TypeAndLeave(dlg, kGainEditIds[5], u"OFF");
        ASSERT_EQ(g_ChannelGain[4], 600);
        ClickControl(dlg, kMuteButtonIds[4]);
        EXPECT_EQ(g_ChannelGain[4], 70);
        EXPECT_EQ(g_ChannelGain[5], 120);
    });
}

TEST_F(ChannelStrips, AReadThatBringsOffLeavesNothingToUnmuteToAMutePressedBeforeItIncluded)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        // CH4 muted by its button before the read (a reconnection, a mode recall): the read may be of another
        // processor or mode, so the level saved then is gone and CH4 stays OFF. CH10 and the system volume
        // were at a level and the read brings OFF: nothing earlier is known of that OFF.
        ShowLevels(dlg, {{3, 150}});
        ClickControl(dlg, kMuteButtonIds[3]);
        ASSERT_EQ(g_SavedGain[3], 150);
        g_SavedGain[9] = 50;
        g_SystemVolume = 15;
        dlg.ShowSystemVolume();

        g_ChannelGain[3] = 600;
        g_ChannelGain[9] = 600;
        g_ChannelGain[10] = 80;
        g_SystemVolume = 60;
        dlg.PackOutputBlock();
        g_ChannelGain[9] = 0;
        g_SystemVolume = 15;
        ::SendMessageW(dlg.GetSafeHwnd(), WM_OUTPUT_BLOCK_READ, 0, 0);
        for (int c : {3, 9}) {
            ASSERT_EQ(g_ChannelGain[c], 600);
            ASSERT_EQ(DlgItemText(dlg, kMuteButtonIds[c]), kMuted);
        }
        ASSERT_EQ(g_SystemVolume, 60);
        dlg.SetDlgItemText(IDC_SYSTEM_MUTE, u"静音");

        ClickControl(dlg, kMuteButtonIds[9]);
        EXPECT_EQ(g_ChannelGain[9], 600);
        EXPECT_EQ(dlg.m_sliderGain[9].GetPos(), 600);
        EXPECT_EQ(DlgItemText(dlg, kGainEditIds[9]), "OFF");
        EXPECT_TRUE(Muted(9)) << "it stays OFF and shows it";
        EXPECT_EQ(DlgItemText(dlg, kMuteButtonIds[9]), kMuted);
        ClickControl(dlg, IDC_SYSTEM_MUTE);
        EXPECT_EQ(g_SystemVolume, 60);
        EXPECT_EQ(DlgItemText(dlg, IDC_SYSTEM_VOLUME_EDIT), "OFF");
        EXPECT_EQ(DlgItemText(dlg, IDC_SYSTEM_MUTE), kMuted);
        EXPECT_NE(g_MuteBits & kSystemMuteBit, 0);

        ClickControl(dlg, kMuteButtonIds[3]);
        EXPECT_EQ(g_ChannelGain[3], 600) << "the level saved before the read came back";
        EXPECT_TRUE(Muted(3));

        // A channel read at a level is muted and unmuted as ever.
        ClickControl(dlg, kMuteButtonIds[10]);
        ClickControl(dlg, kMuteButtonIds[10]);
        EXPECT_EQ(g_ChannelGain[10], 80);
        // Moved off OFF by the user and back by the slider, the channel unmutes to that level.
        DragLevelSlider(dlg, 9, 300);
        DragLevelSlider(dlg, 9, 600);
        ClickControl(dlg, kMuteButtonIds[9]);
        EXPECT_EQ(g_ChannelGain[9], 300);
    });
}

struct VolumeOffPath {
    const char* name;
    int before;
    int left;
    void (*reachOff)(CZephal_ConsoleDlg& dlg);
};

const VolumeOffPath kVolumeOffPaths[] = {
    {"slider", 12, 12,
     [](CZephal_ConsoleDlg& dlg) {
         dlg.m_sliderSystemVol.SetPos(60);
         dlg.SendMessage(WM_VSCROLL, MAKEWPARAM(TB_THUMBTRACK, 60),
                         reinterpret_cast<LPARAM>(Item(dlg, IDC_SYSTEM_VOLUME_SLIDER)));
     }},
    {"typed OFF and leaving", 25, 25,
     [](CZephal_ConsoleDlg& dlg) { TypeAndLeave(dlg, IDC_SYSTEM_VOLUME_EDIT, u"OFF"); }},
    {"typed OFF and Enter", 33, 33,
     [](CZephal_ConsoleDlg& dlg) {
         ::SetFocus(Item(dlg, IDC_SYSTEM_VOLUME_EDIT));
         dlg.GetDlgItem(IDC_SYSTEM_VOLUME_EDIT)->SendMessage(EM_SETSEL, 0, -1);
         zephal::test::SimulateText(u"OFF");
         zephal::test::SimulateKey(VK_RETURN);
     }},
    {"Down key", 59, 59,
     [](CZephal_ConsoleDlg& dlg) {
         ::SetFocus(Item(dlg, IDC_SYSTEM_VOLUME_EDIT));
         zephal::test::SimulateKey(VK_DOWN);
     }},
    {"wheel", 58, 59,
     [](CZephal_ConsoleDlg& dlg) {
         ::SetFocus(Item(dlg, IDC_SYSTEM_VOLUME_EDIT));
         for (int notch = 0; notch < 2; ++notch)
             zephal::test::SimulateWheel(Item(dlg, IDC_SYSTEM_VOLUME_EDIT), 5, 5, -120);
     }},
};

TEST_F(ChannelStrips, ASystemUnmuteAfterAnOffReachedByTheUserBringsBackTheVolumeLeft)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        for (const VolumeOffPath& path : kVolumeOffPaths) {
            SCOPED_TRACE(path.name);
            g_SystemVolume = path.before;
            g_MuteBits = 0;
            dlg.ShowSystemVolume();
            dlg.SetDlgItemText(IDC_SYSTEM_MUTE, u"非静音");
            path.reachOff(dlg);
            ASSERT_EQ(g_SystemVolume, 60);
            ASSERT_EQ(DlgItemText(dlg, IDC_SYSTEM_MUTE), kMuted);

            ClickControl(dlg, IDC_SYSTEM_MUTE);
            EXPECT_EQ(g_SystemVolume, path.left) << "not 0 dB, the loudest volume";
            EXPECT_EQ(dlg.m_sliderSystemVol.GetPos(), path.left);
            EXPECT_EQ(DlgItemText(dlg, IDC_SYSTEM_MUTE), kUnmuted);
            EXPECT_EQ(g_MuteBits & kSystemMuteBit, 0);
        }
    });
}

TEST_F(ChannelStrips, PhaseFollowsOnlyABridgedPartner)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        for (int c = 0; c < kChannelCount; ++c)
            dlg.ShowChannelPhase(c);
        g_BridgeFlag910 = 1;
        ClickControl(dlg, kPhaseButtonIds[8]);
        EXPECT_EQ(g_PhaseBits, Bits({8, 9}));
        EXPECT_EQ(DlgItemText(dlg, kPhaseButtonIds[8]), " 180°");
        EXPECT_EQ(DlgItemText(dlg, kPhaseButtonIds[9]), " 180°");
        ClickControl(dlg, kPhaseButtonIds[9]);
        EXPECT_EQ(g_PhaseBits, 0);
        EXPECT_EQ(DlgItemText(dlg, kPhaseButtonIds[8]), "  0°");

        // Group mode does not carry the phase: a bridged CH3 takes CH4 along and nobody else.
        ChooseGroupMode(dlg, 1);
        g_BridgeFlag34 = 1;
        ClickControl(dlg, kPhaseButtonIds[2]);
        EXPECT_EQ(g_PhaseBits, Bits({2, 3}));
        ClickControl(dlg, kPhaseButtonIds[0]);
        EXPECT_EQ(g_PhaseBits, Bits({0, 2, 3})) << "CH1 is not bridged";

        // Only the exact 0° caption inverts; any other caption sets 0°.
        dlg.SetDlgItemText(kPhaseButtonIds[5], u"0°");
        g_PhaseBits |= 1 << 5;
        ClickControl(dlg, kPhaseButtonIds[5]);
        EXPECT_EQ(g_PhaseBits & (1 << 5), 0);
        EXPECT_EQ(DlgItemText(dlg, kPhaseButtonIds[5]), "  0°");
    });
}

TEST_F(ChannelStrips, ATypedDelayOfABridgedChannelReachesItsPartner)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_BridgeFlag34 = 1;
        dlg.DelayField(2)->SetDelay(10);
        dlg.DelayField(3)->SetDelay(10);
        TypeAndLeave(dlg, kDelayEditIds[2], u"1");
        EXPECT_EQ(dlg.DelayField(2)->GetDelay(), 48);
        EXPECT_EQ(dlg.DelayField(3)->GetDelay(), 48);
        EXPECT_EQ(DlgItemText(dlg, kDelayEditIds[3]), "1.000");

        // The even channel mirrors to the odd one just as well, in the unit shown.
        g_DelayInCm = 1;
        TypeAndLeave(dlg, kDelayEditIds[3], u"68");
        EXPECT_EQ(dlg.DelayField(2)->GetDelay(), 96);
        EXPECT_EQ(DlgItemText(dlg, kDelayEditIds[2]), "68.000");

        // Left unchanged, a field still brings a partner that differs in line.
        dlg.DelayField(2)->SetDelay(5);
        TypeAndLeave(dlg, kDelayEditIds[3], u"68.000");
        EXPECT_EQ(dlg.DelayField(2)->GetDelay(), 96);

        // A refused text mirrors nothing.
        dlg.DelayField(2)->SetDelay(5);
        TypeAndLeave(dlg, kDelayEditIds[3], u"x");
        EXPECT_EQ(dlg.DelayField(2)->GetDelay(), 5);
        EXPECT_EQ(dlg.DelayField(3)->GetDelay(), 96);
    });
}

// ---- delay unit and the rings ----

TEST_F(ChannelStrips, TheUnitToggledTwiceRestoresEveryTextAndChangesNoCount)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        const int counts[kChannelCount] = {0, 1, 48, 599, 960, 7, 100, 333, 481, 2, 900, 47};
        std::vector<std::string> ms;
        for (int c = 0; c < kChannelCount; ++c) {
            dlg.DelayField(c)->SetDelay(counts[c]);
            ms.push_back(DlgItemText(dlg, kDelayEditIds[c]));
        }
        EXPECT_EQ(ms[3], "12.479");
        Notify(dlg, kDelayUnitButtonIds[7], BN_CLICKED);
        EXPECT_EQ(g_DelayInCm, 1);
        EXPECT_EQ(DlgItemText(dlg, kDelayEditIds[2]), "34.000");
        EXPECT_EQ(DlgItemText(dlg, kDelayEditIds[3]), "424.286");
        EXPECT_EQ(DlgItemText(dlg, kDelayEditIds[4]), "680.000");
        Notify(dlg, kDelayUnitButtonIds[0], BN_CLICKED);
        EXPECT_EQ(g_DelayInCm, 0);
        for (int c = 0; c < kChannelCount; ++c) {
            EXPECT_EQ(DlgItemText(dlg, kDelayEditIds[c]), ms[c]) << "CH" << c + 1;
            EXPECT_EQ(dlg.DelayField(c)->GetDelay(), counts[c]) << "CH" << c + 1;
        }
    });
}

// The field that has the focus after Left or Right pressed in field `from` of a row.
int FocusAfterKey(CZephal_ConsoleDlg& dlg, const int (&row)[kChannelCount], int from, UINT key)
{
    ::SetFocus(Item(dlg, row[from]));
    zephal::test::SimulateKey(key);
    for (int c = 0; c < kChannelCount; ++c)
        if (::GetFocus() == Item(dlg, row[c]))
            return c;
    return -1;
}

TEST_F(ChannelStrips, BothRingsWrapAtBothEndsAndSkipHiddenAndDisabledFields)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        for (const auto* row : {&kDelayEditIds, &kGainEditIds}) {
            EXPECT_EQ(FocusAfterKey(dlg, *row, 11, VK_RIGHT), 0);
            EXPECT_EQ(FocusAfterKey(dlg, *row, 0, VK_LEFT), 11);
            EXPECT_EQ(FocusAfterKey(dlg, *row, 4, VK_RIGHT), 5);
            EXPECT_EQ(FocusAfterKey(dlg, *row, 5, VK_LEFT), 4);
        }
        // The text of the field reached is selected whole.
        dlg.SetDlgItemText(kGainEditIds[1], u"-12.5dB");
        FocusAfterKey(dlg, kGainEditIds, 0, VK_RIGHT);
        DWORD start = 1;
        DWORD end = 0;
        ::SendMessageW(Item(dlg, kGainEditIds[1]), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 7u);

        ::EnableWindow(Item(dlg, kDelayEditIds[1]), FALSE);
        EXPECT_EQ(FocusAfterKey(dlg, kDelayEditIds, 0, VK_RIGHT), 2);
        EXPECT_EQ(FocusAfterKey(dlg, kDelayEditIds, 2, VK_LEFT), 0);
        ::EnableWindow(Item(dlg, kDelayEditIds[1]), TRUE);

        // An eight-channel processor: CH9..CH12 are hidden and never take the focus.
        g_ModelCode = 1;
        dlg.RelayoutAll();
        ASSERT_FALSE(::IsWindowVisible(Item(dlg, kDelayEditIds[8])));
        for (const auto* row : {&kDelayEditIds, &kGainEditIds}) {
            EXPECT_EQ(FocusAfterKey(dlg, *row, 7, VK_RIGHT), 0);
            EXPECT_EQ(FocusAfterKey(dlg, *row, 0, VK_LEFT), 7);
        }
    });
}

TEST_F(ChannelStrips, AClickOnAHiddenStripControlDoesNothing)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_ModelCode = 1;
        dlg.RelayoutAll();
        ShowLevels(dlg, {{8, 40}});
        for (int id : {kMuteButtonIds[8], kPhaseButtonIds[8], kChannelButtonIds[8], kDelayUnitButtonIds[8]}) {
            ASSERT_FALSE(::IsWindowVisible(Item(dlg, id)));
            ClickControl(dlg, id);
        }
        EXPECT_EQ(g_ChannelGain[8], 40);
        EXPECT_EQ(g_MuteBits, 0);
        EXPECT_EQ(g_PhaseBits, 0);
        EXPECT_EQ(g_CurChannel, 0);
        EXPECT_EQ(g_DelayInCm, 0);
    });
}

// ---- channel buttons ----

TEST_F(ChannelStrips, SelectingAChannelChangesNoParameterAndLoadsTheDisplayBeforeItsNextTick)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        zephal::test::FillDistinctEqualiser();
        // The display already shows what the model holds, so its tick takes the display into the model.
        std::memcpy(g_CurveBandGain, g_BandGain, sizeof g_BandGain);
        std::memcpy(g_CurveBandFreq, g_BandFreq, sizeof g_BandFreq);
        std::memcpy(g_CurveBandQ, g_BandQ, sizeof g_BandQ);
        std::memcpy(g_CurveHighPassFreq, g_HighPassFreq, sizeof g_HighPassFreq);
        std::memcpy(g_CurveLowPassFreq, g_LowPassFreq, sizeof g_LowPassFreq);
        g_CurChannel = 0;
        dlg.RefreshEqCurve(TRUE);
        dlg.PackOutputBlock();
        dlg.PackRoutingBlock();
        const std::vector<uint8_t> output(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE);
        const std::vector<uint8_t> routing(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE);

        for (int c : {4, 4, 11, 0, 7}) {
            SCOPED_TRACE(testing::Message() << "CH" << c + 1);
            ClickControl(dlg, kChannelButtonIds[c]);
            EXPECT_EQ(g_CurChannel, c);
            EXPECT_EQ(dlg.m_spectrum.GetCurrentChannel(), c);
            EXPECT_EQ(DlgItemText(dlg, kBandFreqEditIds[0]), std::to_string(g_BandFreq[c][0]));
            // The display tick that follows reads back the channel it was given.
            dlg.OnCurveSyncTick();
            dlg.PackOutputBlock();
            dlg.PackRoutingBlock();
            EXPECT_EQ(std::vector<uint8_t>(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE), output);
            EXPECT_EQ(std::vector<uint8_t>(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE), routing);
        }
    });
}

TEST_F(ChannelStrips, ADoubleClickSelectsAndOpensTheRenameWhoseCancelKeepsTheSelection)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        // The rename needs a processor: one on USB, as far as the window can tell.
        g_HidConnected = 1;
        std::memcpy(g_ChannelNames[2], "Door L", 7);
        int renameShown = 0;
        zephal::test::SetModalResponder([&](HWND box, UINT templateId) {
            if (templateId != 427)
                return false;
            ++renameShown;
            EXPECT_EQ(g_CurChannel, 2) << "the first click selected the channel";
            ::EndDialog(box, IDCANCEL);
            return true;
        });
        RECT r{};
        ::GetClientRect(Item(dlg, kChannelButtonIds[2]), &r);
        zephal::test::SimulateDoubleClick(Item(dlg, kChannelButtonIds[2]), r.right / 2, r.bottom / 2);
        zephal::test::Settle();
        EXPECT_EQ(renameShown, 1);
        EXPECT_EQ(g_CurChannel, 2);
        EXPECT_STREQ(g_ChannelNames[2], "Door L");
        g_HidConnected = 0;
    });
}

TEST_F(ChannelStrips, ANameMessageRepaintsOnlyTheButtonOfAChannelOfTheStrips)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        auto dirtyButtons = [&] {
            std::vector<int> dirty;
            for (int c = 0; c < kChannelCount; ++c)
                if (::GetUpdateRect(Item(dlg, kChannelButtonIds[c]), nullptr, FALSE))
                    dirty.push_back(c);
            return dirty;
        };
        zephal::test::Settle();
        for (WPARAM channel : {WPARAM{12}, WPARAM{13}, WPARAM{255}})
            dlg.SendMessage(WM_CHANNEL_NAME, channel, 0);
        EXPECT_EQ(dirtyButtons(), std::vector<int>{});
        dlg.SendMessage(WM_CHANNEL_NAME, 8, 0);
        EXPECT_EQ(dirtyButtons(), std::vector<int>{8});
    });
}

// ---- bridges ----

TEST_F(ChannelStrips, SwitchingABridgeOnRepaintsOnlyTheEvenChannelsMatrixCellsThatChange)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        constexpr int kHi1 = 0;
        constexpr int kHi2 = 1;
        constexpr int kAux3 = 14;
        g_MixMask[4] = (1 << kHi1) | (1 << kAux3);
        g_MixMask[5] = 1 << kHi2;
        zephal::test::Settle();
        Notify(dlg, kBridgeButtonIds[2], BN_CLICKED);
        std::vector<int> dirty;
        for (int k = 0; k < kSourceCount; ++k)
            if (::GetUpdateRect(Item(dlg, kMixButtonIds[5][k]), nullptr, FALSE))
                dirty.push_back(k);
        EXPECT_EQ(dirty, (std::vector<int>{kHi1, kHi2, kAux3}));
        EXPECT_EQ(g_MixMask[5], g_MixMask[4]);
    });
}

}  // namespace
