// The crossover frequency fields driven through the window system's input path: the model value of the
// channel being edited they step and parse, the copy to coupled channels, what is rewritten and selected
// when, and the focus move between the two fields of the same window, including a filter-setup dialog in
// front of the main window.
#include <gtest/gtest.h>

#include "model/messages.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"
#include "test/test_hooks.h"
#include "tests/controls/support/field_host.h"
#include "tests/harness/main_window.h"
#include "tests/platform/support/dialog_template.h"

namespace {

using fieldtest::AllSelected;
using fieldtest::CFieldHostDlg;
using fieldtest::ClickInto;
using fieldtest::HoldKey;
using fieldtest::RunHost;
using fieldtest::TextOf;
using fieldtest::TypeInto;
using zephal::test::SimulateKey;
using zephal::test::SimulateKeyDown;
using zephal::test::SimulateKeyUp;
using zephal::test::SimulateWheel;

TEST(CutFreqFields, StepOneHertzWithin20And20000AndLeaveTheTextAloneAtALimit)
{
    struct Case {
        int kind;  // 1 the high-pass field, 2 the low-pass field
        int start;
        UINT key;
        int expected;
        const char16_t* text;
    };
    const Case cases[] = {
        {1, 1000, VK_UP, 1001, u"1001"},    {1, 1000, VK_DOWN, 999, u"999"},
        {1, 20000, VK_UP, 20000, u"typed"}, {1, 20, VK_DOWN, 20, u"typed"},
        {2, 21, VK_DOWN, 20, u"20"},        {2, 19999, VK_UP, 20000, u"20000"},
        {2, 20000, VK_UP, 20000, u"typed"},
    };
    RunHost([&](CFieldHostDlg& dlg) {
        g_CurChannel = 4;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " from " << c.start << " key " << c.key);
            CWnd& field = c.kind == 1 ? static_cast<CWnd&>(dlg.m_highPass) : dlg.m_lowPass;
            int& stored = c.kind == 1 ? g_HighPassFreq[4] : g_LowPassFreq[4];
            stored = c.start;
            TypeInto(field, u"typed");
            SimulateKeyDown(c.key);
            EXPECT_EQ(stored, c.expected);
            EXPECT_EQ(TextOf(field), c.text);
            EXPECT_FALSE(AllSelected(field)) << "nothing is selected before the key comes up";
            SimulateKeyUp(c.key);
            EXPECT_TRUE(AllSelected(field));
        }
        EXPECT_TRUE(dlg.log.empty()) << "the fields tell no owner";
    });
}

TEST(CutFreqFields, AHeldKeyStepsOncePerRepeat)
{
    RunHost([](CFieldHostDlg& dlg) {
        g_HighPassFreq[0] = 22;
        ClickInto(dlg.m_highPass);
        HoldKey(VK_DOWN, 4);
        EXPECT_EQ(g_HighPassFreq[0], 20);
        EXPECT_EQ(TextOf(dlg.m_highPass), u"20");
    });
}

TEST(CutFreqFields, AStepReachesTheBridgedPartnerButOnlyThisFieldsText)
{
    RunHost([](CFieldHostDlg& dlg) {
        g_CurChannel = 0;
        g_BridgeFlag12 = 1;
        g_HighPassFreq[0] = g_HighPassFreq[1] = 80;
        g_LowPassFreq[0] = g_LowPassFreq[1] = 20000;
        dlg.m_lowPass.SetWindowText(u"20000");
        ClickInto(dlg.m_highPass);
        SimulateKey(VK_UP);
        SimulateWheel(dlg.m_highPass.m_hWnd, 4, 4, 120);
        EXPECT_EQ(g_HighPassFreq[0], 82);
        EXPECT_EQ(g_HighPassFreq[1], 82) << "CH2 follows through the bridge";
        EXPECT_EQ(g_HighPassFreq[2], 0);
        EXPECT_EQ(TextOf(dlg.m_highPass), u"82");
        EXPECT_EQ(TextOf(dlg.m_lowPass), u"20000");

        ClickInto(dlg.m_lowPass);
        TypeInto(dlg.m_lowPass, u"5000");
        SimulateKey(VK_RETURN);
        EXPECT_EQ(g_LowPassFreq[0], 5000);
        EXPECT_EQ(g_LowPassFreq[1], 5000);
    });
}

TEST(CutFreqFields, TheWheelStepsOnlyWithTheFocusByWholeNotchesAndSelectsNothing)
{
    RunHost([](CFieldHostDlg& dlg) {
        g_LowPassFreq[0] = 500;
        dlg.m_lowPass.SetWindowText(u"500");
        ClickInto(dlg.m_plainEdit);
        SimulateWheel(dlg.m_lowPass.m_hWnd, 4, 4, -120);
        EXPECT_EQ(g_LowPassFreq[0], 500);
        ClickInto(dlg.m_lowPass);
        for (int delta : {240, -240, 60, -1})
            SimulateWheel(dlg.m_lowPass.m_hWnd, 4, 4, delta);
        EXPECT_EQ(g_LowPassFreq[0], 500);
        SimulateWheel(dlg.m_lowPass.m_hWnd, 4, 4, -120);
        EXPECT_EQ(g_LowPassFreq[0], 499);
        EXPECT_EQ(TextOf(dlg.m_lowPass), u"499");
        EXPECT_FALSE(AllSelected(dlg.m_lowPass));
    });
}

TEST(CutFreqFields, EnterStoresANewValueAsTypedAndRestoresEverythingElseSelected)
{
    struct Case {
        const char16_t* typed;
        int expected;
        const char16_t* shown;  // right after the key down
        bool selectedOnKeyDown;
    };
    const Case cases[] = {
        {u"440", 440, u"440", false},        {u"0440", 440, u"0440", false},  // kept as typed
        {u"1000", 1000, u"1000", true},  // the stored value: rewritten and selected
        {u"19", 1000, u"1000", true},        {u"20001", 1000, u"1000", true},
        {u"-100", 1000, u"1000", true},      {u"100Hz", 1000, u"1000", true},
        {u"", 1000, u"1000", true},          {u" 440", 1000, u"1000", true},
        {u"000001000", 1000, u"1000", true},  // longer than the field allows
        {u"20", 20, u"20", false},           {u"20000", 20000, u"20000", false},
    };
    RunHost([&](CFieldHostDlg& dlg) {
        g_CurChannel = 2;
        for (const Case& c : cases) {
            SCOPED_TRACE(CString(c.typed).ToUtf8());
            g_HighPassFreq[2] = 1000;
            TypeInto(dlg.m_highPass, c.typed);
            if (*c.typed == 0)
                SimulateKey(VK_DELETE);
            dlg.log.clear();
            SimulateKeyDown(VK_RETURN);
            EXPECT_EQ(g_HighPassFreq[2], c.expected);
            EXPECT_EQ(TextOf(dlg.m_highPass), c.shown);
            EXPECT_EQ(AllSelected(dlg.m_highPass), c.selectedOnKeyDown);
            ASSERT_EQ(dlg.log.size(), 1u);
            EXPECT_EQ(dlg.log[0].message, static_cast<UINT>(IDOK)) << "Enter goes on as the default command";
            SimulateKeyUp(VK_RETURN);
            EXPECT_TRUE(AllSelected(dlg.m_highPass));
        }
        EXPECT_EQ(g_HighPassFreq[0], 0) << "only the channel being edited";
    });
}

// A text the user did not type may be older than the model (a read replaced the value under it): Enter
// stores nothing from it and shows the stored value.
TEST(CutFreqFields, EnterWithoutTypingStoresNothingAndShowsTheStoredValue)
{
    RunHost([](CFieldHostDlg& dlg) {
        g_CurChannel = 3;
        for (CWnd* field : {static_cast<CWnd*>(&dlg.m_highPass), static_cast<CWnd*>(&dlg.m_lowPass)}) {
            int& stored = field == &dlg.m_highPass ? g_HighPassFreq[3] : g_LowPassFreq[3];
            field->SetWindowText(u"1000");
            stored = 500;
            ClickInto(*field);
            SimulateKeyDown(VK_RETURN);
            EXPECT_EQ(stored, 500);
            EXPECT_EQ(TextOf(*field), u"500");
            EXPECT_TRUE(AllSelected(*field));
            SimulateKeyUp(VK_RETURN);
        }
    });
}

TEST(CutFreqFields, LeftAndRightToggleTheFocusBetweenTheTwoFields)
{
    RunHost([](CFieldHostDlg& dlg) {
        g_HighPassFreq[0] = 80;
        g_LowPassFreq[0] = 12000;
        dlg.m_highPass.SetWindowText(u"80");
        dlg.m_lowPass.SetWindowText(u"12000");
        ClickInto(dlg.m_highPass);
        SimulateKeyDown(VK_RIGHT);
        EXPECT_EQ(::GetFocus(), dlg.m_lowPass.m_hWnd);
        EXPECT_TRUE(AllSelected(dlg.m_lowPass));
        // Held down: each repeat moves once.
        SimulateKeyDown(VK_RIGHT, 0, true);
        EXPECT_EQ(::GetFocus(), dlg.m_highPass.m_hWnd);
        SimulateKeyDown(VK_LEFT, 0, true);
        EXPECT_EQ(::GetFocus(), dlg.m_lowPass.m_hWnd);
        SimulateKeyUp(VK_LEFT);
        SimulateKeyDown(VK_NEXT);
        EXPECT_EQ(::GetFocus(), dlg.m_lowPass.m_hWnd) << "Page Down leads nowhere";
        EXPECT_TRUE(dlg.Of(WM_EDIT_NAVIGATE).empty()) << "the owner is not asked";
        EXPECT_EQ(g_HighPassFreq[0], 80);
        EXPECT_EQ(g_LowPassFreq[0], 12000);
    });
}

// The filter-setup dialog's pair, in front of the main window whose own pair lies behind it.
constexpr UINT kFilterTemplate = 9522;

class CFilterPairDlg : public CDialogEx {
public:
    CFilterPairDlg() : CDialogEx(kFilterTemplate) {}
    CEidtLowCutFreq m_highPass;
    CEditHighCutFreq m_lowPass;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialogEx::DoDataExchange(pDX);
        DDX_Control(pDX, 1051, m_highPass);
        DDX_Control(pDX, 1052, m_lowPass);
    }
};

TEST(CutFreqFields, InAFilterDialogOverTheMainWindowTheFocusStaysInTheDialog)
{
    zephal::res::DialogTemplate t =
        zephal::test::EmptyTemplate(kFilterTemplate, WS_POPUP | WS_VISIBLE | DS_SETFONT, 160, 60, 9);
    const DWORD edit = WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL;
    t.controls = {{1051, u"Edit", u"", edit, 0, 10, 10, 50, 12},
                  {1052, u"Edit", u"", edit, 0, 80, 10, 50, 12}};
    zephal::res::RegisterDialogTemplate(t);

    zephal::test::ResetModelToStartValues();
    zephal::test::RunMainWindow([](CZephal_ConsoleDlg& main) {
        CWinApp* app = AfxGetApp();
        CWnd* previous = app->m_pMainWnd;
        app->m_pMainWnd = &main;
        // The main window's own pair first.
        CWnd* mainHigh = main.GetDlgItem(1051);
        CWnd* mainLow = main.GetDlgItem(1052);
        ASSERT_NE(mainHigh, nullptr);
        ClickInto(*mainHigh);
        SimulateKey(VK_RIGHT);
        EXPECT_EQ(::GetFocus(), mainLow->m_hWnd);
        SimulateKey(VK_LEFT);
        EXPECT_EQ(::GetFocus(), mainHigh->m_hWnd);

        CFilterPairDlg filter;
        ASSERT_TRUE(filter.Create(kFilterTemplate, &main));
        g_HighPassFreq[0] = 60;
        filter.m_highPass.SetWindowText(u"60");
        filter.m_lowPass.SetWindowText(u"20000");
        ClickInto(filter.m_highPass);
        SimulateKey(VK_RIGHT);
        EXPECT_EQ(::GetFocus(), filter.m_lowPass.m_hWnd);
        SimulateKey(VK_LEFT);
        EXPECT_EQ(::GetFocus(), filter.m_highPass.m_hWnd);
        SimulateKey(VK_UP);
        EXPECT_EQ(g_HighPassFreq[0], 61) << "it edits the same model value as the main window's field";
        filter.DestroyWindow();
        app->m_pMainWnd = previous;
    });
    zephal::test::ResetModelToStartValues();
}

}  // namespace
