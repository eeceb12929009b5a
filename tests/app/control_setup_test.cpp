// The main window's control set-up and captions as the user meets them after start-up: the combo
// lists in each language, the captions from the string table, the column of input names, the fonts that
// depend on the DPI and the model, and level fields that step their own channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::test::DlgItemText;
using zephal::test::RunMainWindow;

class ControlSetup : public testing::Test {
protected:
    void SetUp() override { zephal::test::ResetModelToStartValues(); }
    void TearDown() override
    {
        zephal::test::ResetScripts();
        zephal::test::SetDpiOverride(0);
        SetThreadUILanguage(1033);
    }
};

std::vector<std::u16string> Items(CMyComboBox& combo)
{
    std::vector<std::u16string> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        items.emplace_back(text.GetString());
    }
    return items;
}

struct ComboCase {
    LANGID language;
    std::vector<std::u16string> bridge12, bridge34, bridge56, groupMode, bridge78, filterType, slope, source;
};

const std::vector<std::u16string> kSlopesEn = {u"6dB/Oct",  u"12dB/Oct", u"18dB/Oct",
                                               u"24dB/Oct", u"30dB/Oct", u"36dB/Oct",
                                               u"42dB/Oct", u"48dB/Oct", u"   OFF"};
const std::vector<std::u16string> kSlopesZh = {u"6dB/Oct",  u"12dB/Oct", u"18dB/Oct",
                                               u"24dB/Oct", u"30dB/Oct", u"36dB/Oct",
                                               u"42dB/Oct", u"48dB/Oct", u"    关"};

class ComboLists : public ControlSetup, public testing::WithParamInterface<ComboCase> {};

TEST_P(ComboLists, HoldTheirItemsInOrderWithBridgesAndGroupModeOff)
{
    const ComboCase& c = GetParam();
    SetThreadUILanguage(c.language);
    g_BridgeFlag56 = 2;
    g_GroupMode = 3;
    g_BridgeFlag78 = 1;
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        EXPECT_EQ(Items(dlg.m_comboBridge12), c.bridge12);
        EXPECT_EQ(Items(dlg.m_comboBridge34), c.bridge34);
        EXPECT_EQ(Items(dlg.m_comboBridge56), c.bridge56);
        EXPECT_EQ(Items(dlg.m_comboGroupMode), c.groupMode);
        EXPECT_EQ(Items(dlg.m_comboBridge78), c.bridge78);
        EXPECT_EQ(Items(dlg.m_comboHighPassType), c.filterType);
        EXPECT_EQ(Items(dlg.m_comboLowPassType), c.filterType);
        EXPECT_EQ(Items(dlg.m_comboHighPassSlope), c.slope);
        EXPECT_EQ(Items(dlg.m_comboLowPassSlope), c.slope);
        EXPECT_EQ(Items(dlg.m_comboSource), c.source);
        // Every combo's items are records of its own, so the owner-drawn list can paint them.
        EXPECT_EQ(dlg.m_comboSource.GetItemRecordCount(), 5);
        EXPECT_TRUE(dlg.m_comboSource.HasArrowImages());
        EXPECT_TRUE(dlg.m_comboLowPassSlope.HasArrowImages());
    });
    EXPECT_EQ(g_BridgeFlag12, 0);
    EXPECT_EQ(g_BridgeFlag34, 0);
    EXPECT_EQ(g_BridgeFlag56, 0);
    EXPECT_EQ(g_GroupMode, 0);
    EXPECT_EQ(g_BridgeFlag78, 0);
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguages, ComboLists,
    testing::Values(ComboCase{1033,
                              {u"     OFF", u"Basis of CH1", u"Basis of CH2"},
                              {u"     OFF", u"Basis of CH3", u"Basis of CH4"},
                              {u"     OFF", u"Basis of CH5", u"Basis of CH6"},
                              {u"     OFF", u"Basis of CH1", u"Basis of CH2", u"Basis of CH3",
                               u"Basis of CH4"},
                              {u"     OFF", u"Basis of CH7", u"Basis of CH8"},
                              {u"Butterworth", u"Bessel"},
                              kSlopesEn,
                              {u"High Level", u"Low Level", u"Bluetooth", u"Optical/coaxial", u"USB"}},
                    ComboCase{2052,
                              {u"      关", u"以CH1为基准", u"以CH2为基准"},
                              {u"      关", u"以CH3为基准", u"以CH4为基准"},
                              {u"      关", u"以CH5为基准", u"以CH6为基准"},
                              {u"      关", u"以CH1为基准", u"以CH2为基准", u"以CH3为基准", u"以CH4为基准"},
                              {u"      关", u"以CH7为基准", u"以CH8为基准"},
                              {u"巴特沃斯", u"贝塞尔"},
                              kSlopesZh,
                              {u"高电平", u"低电平", u"蓝牙", u"光纤/同轴", u"USB"}}),
    [](const testing::TestParamInfo<ComboCase>& info) {
        return info.param.language == 1033 ? std::string("English") : std::string("Chinese");
    });

// At start-up the source is high level: the first item. A source the list has no item for (analog BT/AUX2,
// AUX1&AUX2) selects nothing rather than a wrong neighbour.
TEST_F(ControlSetup, SourceSelectorStartsOnTheItemOfTheSourceOrOnNone)
{
    struct Case {
        int source;
        int item;
    };
    for (const Case c : {Case{1, 0}, Case{5, 3}, Case{9, 4}, Case{4, -1}, Case{6, -1}, Case{7, -1}}) {
        g_AudioSource = c.source;
        g_OpenMainWindowBare = true;
        RunMainWindow(
            [&](CZephal_ConsoleDlg& dlg) { EXPECT_EQ(dlg.m_comboSource.GetCurSel(), c.item) << c.source; });
        g_OpenMainWindowBare = false;
    }
}

class Captions : public ControlSetup, public testing::WithParamInterface<LANGID> {};

TEST_P(Captions, ComeFromTheStringTableAndOnlyTheFirstSourceRowShows)
{
    const LANGID language = GetParam();
    SetThreadUILanguage(language);
    const bool en = language == 1033;
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        const std::vector<std::pair<int, std::string>> expected = {
            {1453, en ? "BTL" : "桥接"},
            {1454, en ? "Link" : "联 调"},
            {1451, en ? "Source: " : "音源: "},
            {1452, en ? "HighLevelMix" : "高电平混入"},
            {1413, en ? "ID" : "音区"},
            {1412, en ? "Freq" : "频率"},
            {1445, en ? "Q" : "Q值"},
            {1446, en ? "Gain" : "增益"},
            {1450, en ? "Bypass" : "直通"},
            {1464, en ? "Volume" : "总 音 量"},
            {1737, en ? "Ch Name" : "通 道 名 称"},
            {1736, en ? "Phase" : "相 位"},
            {1455, en ? "Delay" : "延      时"},
            {1473, en ? "Delay" : "延      时"},
            // Source labels by mask bit: Hi.1, AUX-1, Opt-R, Hi.7, AUX-3, AUX-4, Hi.9, Hi.12.
            {1552, en ? " Hi.1" : "高电平1"},
            {1558, en ? " AUX-1" : "低电平1"},
            {1561, en ? " Opt-R" : "光纤右"},
            {1696, en ? " Hi.7" : "高电平7"},
            {1815, en ? " AUX-3" : "低电平3"},
            {1816, en ? " AUX-4" : "低电平4"},
            {1749, en ? "Hi.9" : "高电平9"},
            {1852, en ? "Hi.12" : "高电平12"},
        };
        for (const auto& [id, text] : expected)
            EXPECT_EQ(DlgItemText(dlg, id), text) << id;
        // The status label starts disconnected (the status tick rewrites it once a link is up).
        EXPECT_EQ(DlgItemText(dlg, 1463), en ? "Disconnect" : "未连接");
        // The crossover labels keep the template's texts of the language.
        EXPECT_EQ(DlgItemText(dlg, 1746), en ? "High-Pass" : "高通");

        for (int c = 1; c < 12; ++c) {
            for (int k = 0; k < 20; ++k) {
                CWnd* label = dlg.GetDlgItem(kSourceLabelIds[c][k]);
                ASSERT_NE(label, nullptr);
                EXPECT_FALSE(label->IsWindowVisible()) << "row " << c << " bit " << k;
                EXPECT_FALSE(label->IsWindowEnabled()) << "row " << c << " bit " << k;
            }
        }
        // Model 4 at start-up: every input of the first row but Hi.7..Hi.12 is offered.
        EXPECT_TRUE(dlg.GetDlgItem(kSourceLabelIds[0][0])->IsWindowVisible());
        EXPECT_TRUE(dlg.GetDlgItem(kSourceLabelIds[0][0])->IsWindowEnabled());
    });
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Captions, testing::Values(LANGID{1033}, LANGID{2052}),
                         [](const testing::TestParamInfo<LANGID>& info) {
                             return info.param == 1033 ? std::string("English") : std::string("Chinese");
                         });

int FontHeight(CWnd* control)
{
    LOGFONT lf{};
    if (control != nullptr && control->GetFont() != nullptr)
        control->GetFont()->GetLogFont(&lf);
    return lf.lfHeight;
}

// The band fields take a font of -ScaleByDpi(10) from 132 DPI on; the narrow strips of model 9 take a
// smaller "Delay" label, chosen once at start-up. Texts are drawn at the screen's DPI up to the one their
// tier is drawn for and no larger above it (109 DPI as 96, 240 as 192): the tier's places and widths are
// the same at every DPI of the tier.
TEST_F(ControlSetup, FontsFollowTheDpiAndTheModel)
{
    struct Case {
        int dpi;
        int model;
        int bandFont;
        int delayFont;
        int captionFont;
    };
    for (const Case c : {Case{96, 4, -10, 12, 12}, Case{120, 2, -11, 15, 15}, Case{144, 9, -15, 16, 18},
                         Case{109, 1, -10, 12, 12}, Case{240, 1, -20, 24, 24}}) {
        zephal::test::SetDpiOverride(c.dpi);
        g_ModelCode = c.model;
        g_OpenMainWindowBare = true;
        RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
            EXPECT_EQ(FontHeight(dlg.GetDlgItem(kBandFreqEditIds[30])), c.bandFont) << c.dpi;
            EXPECT_EQ(FontHeight(dlg.GetDlgItem(kBandQEditIds[0])), c.bandFont) << c.dpi;
            EXPECT_EQ(FontHeight(dlg.GetDlgItem(kDelayLabelIds[0])), c.delayFont) << c.dpi;
            EXPECT_EQ(FontHeight(dlg.GetDlgItem(1412)), c.captionFont) << c.dpi;
            EXPECT_EQ(FontHeight(dlg.GetDlgItem(kBandLabelIds[0])), c.captionFont) << c.dpi;
        });
        g_OpenMainWindowBare = false;
    }
}

// The twelve-channel strips are narrow: in the template's font "-50.0dB" showed as "-50.0d". Every level
// field, at every tier and for every strip width, holds the widest level text inside its text margins,
// in a font as tall as the template's; the wider strips keep the template's font itself, also after a
// switch back from twelve channels.
TEST_F(ControlSetup, TheWidestLevelTextFitsEveryLevelField)
{
    constexpr int kTextMargins = 2 * 2;
    for (const int dpi : {96, 120, 144, 168, 192}) {
        zephal::test::SetDpiOverride(dpi);
        g_OpenMainWindowBare = true;
        RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
            LOGFONT dialogFont{};
            dlg.GetFont()->GetLogFont(&dialogFont);
            for (const int model : {4, 2, 1, 4, 8}) {
                g_ModelCode = model;
                dlg.RelayoutAll();
                const int channels = ChannelCountOf(model);
                for (int c = 0; c < 12; ++c) {
                    SCOPED_TRACE(testing::Message() << dpi << " dpi, model " << model << ", CH" << c + 1);
                    CWnd* field = dlg.GetDlgItem(kGainEditIds[c]);
                    ASSERT_NE(field, nullptr);
                    CRect client;
                    field->GetClientRect(&client);
                    const int border = (field->GetStyle() & WS_BORDER) != 0 ? 2 : 0;
                    CClientDC dc(field);
                    CFont* old = dc.SelectObject(field->GetFont());
                    const int width = dc.GetTextExtent(CString(u"-59.9dB")).cx;
                    dc.SelectObject(old);
                    if (c < channels)
                        EXPECT_LE(width, client.Width() - kTextMargins - border);
                    LOGFONT font{};
                    field->GetFont()->GetLogFont(&font);
                    EXPECT_EQ(font.lfHeight, dialogFont.lfHeight);
                    if (channels < 12)
                        EXPECT_EQ(font.lfWidth, dialogFont.lfWidth);
                }
            }
            dlg.SetDlgItemText(kGainEditIds[0], u"-59.9dB");
            zephal::test::SaveScreenshot(dlg.GetSafeHwnd(), "control_setup",
                                         "level_fields_model8_" + std::to_string(dpi) + "dpi.png");
        });
        g_OpenMainWindowBare = false;
    }
    zephal::test::SetDpiOverride(0);
}

// Each of the twelve level fields steps its own channel: before the set-up gave CH9..CH12 their channel,
// an arrow key in CH9's field stepped CH1, and the synchronisation sent it.
TEST_F(ControlSetup, EveryLevelFieldStepsItsOwnChannel)
{
    // A twelve-channel model, so that every field is shown and can take the focus.
    zephal::test::SetStartPicker(2);
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (int c = 0; c < 12; ++c) {
            int before[12];
            for (int k = 0; k < 12; ++k)
                before[k] = g_ChannelGain[k];
            CWnd* field = dlg.GetDlgItem(kGainEditIds[c]);
            ASSERT_NE(field, nullptr);
            field->SetFocus();
            zephal::test::SimulateKey(VK_DOWN);
            EXPECT_EQ(g_ChannelGain[c], before[c] + 1) << "CH" << c + 1;
            for (int k = 0; k < 12; ++k)
                if (k != c)
                    EXPECT_EQ(g_ChannelGain[k], before[k]) << "CH" << c + 1 << " stepped CH" << k + 1;
        }
    });
}

// The band sliders run over the 301 gain codes, the level sliders over 0..600, the system volume over 0..60.
TEST_F(ControlSetup, SlidersRunOverTheirCodes)
{
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (CNewSliderCtrl& slider : dlg.m_sliderBand) {
            EXPECT_EQ(slider.GetRangeMin(), 0);
            EXPECT_EQ(slider.GetRangeMax(), 300);
            EXPECT_EQ(slider.GetLineSize(), 1);
        }
        for (CNewSliderCtrl& slider : dlg.m_sliderGain)
            EXPECT_EQ(slider.GetRangeMax(), 600);
        EXPECT_EQ(dlg.m_sliderSystemVol.GetRangeMax(), 60);
    });
}

}  // namespace
