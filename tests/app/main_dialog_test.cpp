// The main dialog as the application runs it: modal on template 102, members bound to their controls,
// the start-up steps of the shell, Escape and Enter ignored, WM_CLOSE ending it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/ui_helpers.h"
#include "tests/platform/support/scoped_env.h"

namespace {

using zephal::test::ScopedEnv;

// Each dialog gets its own single-instance name space: the guard stays held for the life of the
// process, so a second main dialog under the same one would be taken for a second instance.
class MainDialog : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_lockDir.path().empty());
        m_lockEnv = std::make_unique<ScopedEnv>("ZEPHAL_LOCK_DIR", m_lockDir.path().c_str());
        // The dialogs here live on the test's stack: a window that started the links would leave their
        // threads using an object that is gone. The start-up steps these tests check do not need them.
        g_OpenMainWindowBare = true;
    }
    void TearDown() override
    {
        g_OpenMainWindowBare = false;
        zephal::test::ResetScripts();
        zephal::test::SetDpiOverride(0);
        SetThreadUILanguage(1033);
        m_lockEnv.reset();
    }

    // Runs the dialog modally; `inside` runs once its loop has started, then WM_CLOSE ends it.
    INT_PTR RunDialog(CZephal_ConsoleDlg& dlg, const std::function<void(HWND)>& inside)
    {
        zephal::test::SetModalResponder([&](HWND hwnd, UINT templateId) {
            // The model picker of the start-up: dismissed without a pick.
            if (templateId == 556) {
                ::EndDialog(hwnd, IDCANCEL);
                return true;
            }
            if (templateId != 102)
                return false;
            inside(hwnd);
            ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
            return true;
        });
        return dlg.DoModal();
    }

    zephal::test::ScopedTempDir m_lockDir{"zephal-main"};
    std::unique_ptr<ScopedEnv> m_lockEnv;
};

int IdOf(CWnd& w) { return w.GetSafeHwnd() ? w.GetDlgCtrlID() : -1; }

TEST_F(MainDialog, DataExchangeBindsEachMemberToItsControl)
{
    CZephal_ConsoleDlg dlg;
    bool ran = false;
    RunDialog(dlg, [&](HWND) {
        ran = true;
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(IdOf(dlg.m_sliderGain[c]), kGainSliderIds[c]) << "level slider CH" << c + 1;
        for (int i = 0; i < 31; ++i)
            EXPECT_EQ(IdOf(dlg.m_sliderBand[i]), kBandSliderIds[i]) << "band slider " << i + 1;
        // The irregular band slider ids, written out.
        EXPECT_EQ(IdOf(dlg.m_sliderBand[10]), 1213);
        EXPECT_EQ(IdOf(dlg.m_sliderBand[11]), 1211);
        EXPECT_EQ(IdOf(dlg.m_sliderBand[20]), 1223);
        EXPECT_EQ(IdOf(dlg.m_sliderBand[26]), 1229);
        EXPECT_EQ(IdOf(dlg.m_sliderSystemVol), 1200);
        EXPECT_EQ(IdOf(dlg.m_spectrum), 1233);
        EXPECT_EQ(IdOf(dlg.m_staticSavedMode), 1259);
        EXPECT_EQ(IdOf(dlg.m_staticCurrentMode), 1260);
        EXPECT_EQ(IdOf(dlg.m_staticSource), 1261);
        const std::pair<CMyComboBox*, int> combos[] = {
            {&dlg.m_comboBridge12, 1058},      {&dlg.m_comboBridge34, 1198},
            {&dlg.m_comboBridge56, 1248},      {&dlg.m_comboGroupMode, 1199},
            {&dlg.m_comboBridge78, 1278},      {&dlg.m_comboHighPassType, 1054},
            {&dlg.m_comboHighPassSlope, 1056}, {&dlg.m_comboLowPassType, 1055},
            {&dlg.m_comboLowPassSlope, 1057},  {&dlg.m_comboSource, 1286}};
        for (const auto& [combo, id] : combos)
            EXPECT_EQ(IdOf(*combo), id);
        const int levelIds[] = {1241, 1242, 1243, 1245};
        const int delayIds[] = {1246, 1247, 1249, 1250};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(IdOf(dlg.m_editGain[2 + k]), levelIds[k]);
            EXPECT_EQ(IdOf(dlg.m_editDelay[2 + k]), delayIds[k]);
        }
        // The cut-frequency fields are subclassed by the initialisation itself.
        EXPECT_EQ(IdOf(dlg.m_editLowCut), 1051);
        EXPECT_EQ(IdOf(dlg.m_editHighCut), 1052);
        // The set-up binds the fields that data exchange leaves alone.
        EXPECT_EQ(IdOf(dlg.m_editGain[0]), 1239);
        EXPECT_EQ(IdOf(dlg.m_editGain[1]), 1240);
        EXPECT_EQ(IdOf(dlg.m_editGainFL), 1014);
        EXPECT_EQ(IdOf(dlg.m_editGainSubwoofer), 1019);
        EXPECT_EQ(IdOf(dlg.m_editDelayFL), 1002);
        EXPECT_EQ(IdOf(dlg.m_editDelayCenter), 1007);
        EXPECT_EQ(IdOf(dlg.m_editDelaySubwoofer), 1006);
        EXPECT_EQ(IdOf(dlg.m_editDelay[1]), 1238);
        EXPECT_EQ(IdOf(dlg.m_editFre21), 1087);
        EXPECT_EQ(IdOf(dlg.m_editQ30), 1143);
        EXPECT_EQ(IdOf(dlg.m_editFreqGain31), 1128);
        EXPECT_EQ(IdOf(dlg.m_editSystemVol), 1059);
    });
    EXPECT_TRUE(ran);
}

TEST_F(MainDialog, ConstructorGivesTheDocumentedStartValues)
{
    CZephal_ConsoleDlg dlg;
    EXPECT_EQ(dlg.m_readPhase, 0);
    EXPECT_EQ(dlg.m_rxState, 0);
    EXPECT_EQ(dlg.m_rxBusy, 0);
    EXPECT_EQ(dlg.m_bParametricEq, 1);
    EXPECT_EQ(dlg.m_pHidWriteThread, nullptr);
    EXPECT_EQ(dlg.m_pHidReplyThread, nullptr);
    EXPECT_EQ(dlg.m_pHidDiscoveryThread, nullptr);
    EXPECT_EQ(dlg.m_tcpClient.GetState(), 0);
    for (int d : dlg.m_channelDistance)
        EXPECT_EQ(d, 0);
    EXPECT_NE(dlg.m_hIcon, nullptr) << "icon 128";
}

struct LanguageRun {
    LANGID language;
    const char16_t* caption;
    const char* shot;
};

void PrintTo(const LanguageRun& run, std::ostream* os) { *os << run.language; }

class MainDialogLanguages : public MainDialog, public testing::WithParamInterface<LanguageRun> {};

// The start-up steps of the shell in each language, with a screenshot of the bare window at 96 DPI.
TEST_P(MainDialogLanguages, StartsInTheUiLanguageAndIgnoresEscapeAndEnter)
{
    const LanguageRun& run = GetParam();
    SetThreadUILanguage(run.language);
    zephal::test::SetDpiOverride(96);
    g_Dpi = 0;

    CZephal_ConsoleDlg dlg;
    bool ran = false;
    INT_PTR result = RunDialog(dlg, [&](HWND hwnd) {
        ran = true;
        EXPECT_EQ(g_Dpi, 96);
        EXPECT_EQ(std::u16string(g_MsgCaption.GetString()), run.caption);
        CString version;
        dlg.GetDlgItemText(1276, version);
        EXPECT_EQ(std::u16string(version.GetString()), u"TarskL_221217V1");
        // No value field holds the focus after start-up.
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(hwnd, 1412));

        zephal::test::SimulateKey(VK_ESCAPE);
        zephal::test::SimulateKey(VK_RETURN);
        zephal::test::PumpFor(50);
        EXPECT_TRUE(::IsWindowVisible(hwnd)) << "Escape or Enter closed the main window";

        EXPECT_TRUE(zephal::test::SaveWindowImage(hwnd, zephal::test::ScreenshotPath("", run.shot)));
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(result, IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, MainDialogLanguages,
                         testing::Values(LanguageRun{1033, u"Alert", "main_window_96dpi_en.png"},
                                         LanguageRun{2052, u"提示", "main_window_96dpi_zh.png"}),
                         [](const testing::TestParamInfo<LanguageRun>& info) {
                             return info.param.language == 1033 ? std::string("English")
                                                                : std::string("Chinese");
                         });

TEST_F(MainDialog, CapturesTheLayersDpi)
{
    zephal::test::SetDpiOverride(120);
    CZephal_ConsoleDlg dlg;
    RunDialog(dlg, [&](HWND) {});
    EXPECT_EQ(g_Dpi, 120);
    EXPECT_EQ(DpiTier(g_Dpi), 2);
}

}  // namespace
