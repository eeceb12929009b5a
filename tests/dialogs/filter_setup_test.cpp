// The filter-setup dialog: it opens on the crossover of the channel being edited, each list's choice
// reaches the main window which stores it for that channel and its partners, its lists and fields are
// sized for the screen's DPI, the frequency fields step the model and move the focus between each other
// only, and only Escape and the close button end it.
#include "dialogs/filter_setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/layout_geometry.h"
#include "app/zephal_consoledlg.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "test/test_hooks.h"
#include "tests/dialogs/support/dialog_fixture.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"
#include "tests/model/support/model_fixture.h"

namespace {

using dialogtest::ControlRect;
using dialogtest::ControlText;
using dialogtest::RunModal;
using zephal::test::Bits;
using zephal::test::SimulateClick;
using zephal::test::SimulateKey;

constexpr int kHpFreq = CDialogFilterSetup::kHighPassFreq;
constexpr int kLpFreq = CDialogFilterSetup::kLowPassFreq;

class FilterSetup : public zephal::test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        zephal::test::SetFlatModel();
    }
    void TearDown() override { zephal::test::ResetScripts(); }
    dialogtest::UiScope m_ui{1033, 96};
};

// Runs the dialog in front of a (bare) main window that is the application's main window, so the
// dialog's reports reach its handler.
INT_PTR RunInFrontOfMainWindow(const std::function<void(CZephal_ConsoleDlg& main, HWND dlg)>& body)
{
    INT_PTR result = 0;
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& main) {
        CWnd* previous = AfxGetApp()->m_pMainWnd;
        AfxGetApp()->m_pMainWnd = &main;
        CDialogFilterSetup dlg;
        result = RunModal(dlg, [&](HWND h) { body(main, h); });
        AfxGetApp()->m_pMainWnd = previous;
    });
    return result;
}

void ClickCentre(HWND dlg, int id)
{
    const RECT r = ControlRect(dlg, id);
    const HWND control = ::GetDlgItem(dlg, id);
    SimulateClick(control, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
}

int ChannelsHolding(const int values[kChannelCount], int value)
{
    int mask = 0;
    for (int c = 0; c < kChannelCount; ++c)
        if (values[c] == value)
            mask |= 1 << c;
    return mask;
}

TEST_F(FilterSetup, OpensOnTheCrossoverOfTheChannelBeingEdited)
{
    struct Case {
        LANGID language;
        const char* off;
        const char* bessel;
    };
    const Case cases[] = {{1033, "   OFF", "Bessel"}, {2052, "    关", "贝塞尔"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        dialogtest::UiScope ui(c.language, 96);
        g_CurChannel = 2;
        g_HighPassSlope[2] = 8;
        g_HighPassType[2] = 1;
        g_HighPassFreq[2] = 80;
        g_LowPassSlope[2] = 3;
        g_LowPassType[2] = 0;
        g_LowPassFreq[2] = 8000;
        g_HighPassFreq[0] = 55;  // another channel's values are not shown
        CDialogFilterSetup dlg;
        RunModal(dlg, [&](HWND h) {
            EXPECT_EQ(ControlText(h, CDialogFilterSetup::kHighPassSlope), c.off);
            EXPECT_EQ(ControlText(h, CDialogFilterSetup::kHighPassType), c.bessel);
            EXPECT_EQ(ControlText(h, kHpFreq), "80");
            EXPECT_EQ(ControlText(h, CDialogFilterSetup::kLowPassSlope), "24dB/Oct");
            EXPECT_EQ(dlg.m_comboLowPassType.GetCurSel(), 0);
            EXPECT_EQ(ControlText(h, kLpFreq), "8000");
            EXPECT_EQ(dlg.m_comboHighPassSlope.GetCount(), 9);
            EXPECT_EQ(dlg.m_comboLowPassType.GetCount(), 2);
        });
    }
}

TEST_F(FilterSetup, EachChoiceIsStoredByTheMainWindowForTheChannelAndItsPartner)
{
    struct Case {
        int comboId;
        UINT key;
        int* values;
        int expected;
        int mainComboId;
    };
    const Case cases[] = {
        {CDialogFilterSetup::kLowPassType, VK_DOWN, g_LowPassType, 1, 1055},  // "Bessel": kind 2, index 1
        {CDialogFilterSetup::kHighPassType, VK_DOWN, g_HighPassType, 1, 1054},
        {CDialogFilterSetup::kHighPassSlope, VK_END, g_HighPassSlope, 8, 1056},
        {CDialogFilterSetup::kLowPassSlope, VK_HOME, g_LowPassSlope, 0, 1057},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comboId);
        zephal::test::ResetModelToStartValues();
        zephal::test::SetFlatModel();
        for (int ch = 0; ch < kChannelCount; ++ch)
            g_HighPassSlope[ch] = g_LowPassSlope[ch] = 2;
        g_CurChannel = 2;
        RunInFrontOfMainWindow([&](CZephal_ConsoleDlg& main, HWND h) {
            g_BridgeFlag34 = 1;  // the window's set-up clears the bridges
            main.RefreshBandTexts();
            const LRESULT mainItem = main.GetDlgItem(c.mainComboId)->SendMessage(CB_GETCURSEL, 0, 0);
            ::SetFocus(::GetDlgItem(h, c.comboId));
            SimulateKey(c.key);
            EXPECT_EQ(ChannelsHolding(c.values, c.expected), Bits({2, 3}));
            EXPECT_EQ(main.GetDlgItem(c.mainComboId)->SendMessage(CB_GETCURSEL, 0, 0), mainItem);
        });
    }
}

// The dialog takes the main window's tier: at a DPI between the tiers' it is what it is at its tier's own
// DPI (150 as 144, 160 and 170 as 168, 190 as 192).
TEST_F(FilterSetup, ListsFieldsAndCloseButtonFollowTheTier)
{
    constexpr UINT kArrowTier3 = 690;
    constexpr UINT kArrowWide = 689;
    constexpr COLORREF kTier3Colour = RGB(200, 0, 0);
    constexpr COLORREF kWideColour = RGB(0, 200, 0);
    zephal::test::RegisterSolid(kArrowTier3, 20, 17, kTier3Colour, u"PNG");
    zephal::test::RegisterSolid(kArrowWide, 20, 17, kWideColour, u"PNG");
    struct Case {
        int dpi;
        int fieldHeight;
        COLORREF arrow;
        int freqWidth, freqHeight;
        int closeWidth, closeHeight;
    };
    const Case cases[] = {
        // The frequency fields are ScaleByDpi(13) high, or the field font's line and its top margin
        // where that is a pixel more.
        {150, 30, kTier3Colour, 105, 20, 63, 33},
        {160, 30, kWideColour, 122, 23, 73, 38},
        {170, 30, kWideColour, 122, 23, 73, 38},
        {190, 40, kWideColour, 140, 26, 84, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        dialogtest::UiScope ui(1033, c.dpi);
        CDialogFilterSetup dlg;
        RunModal(dlg, [&](HWND h) {
            for (int id : {1054, 1055, 1056, 1057}) {
                SCOPED_TRACE(id);
                const HWND combo = ::GetDlgItem(h, id);
                EXPECT_EQ(::SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), c.fieldHeight);
                RECT client{};
                ::GetClientRect(combo, &client);
                EXPECT_EQ(zephal::test::PixelAt(combo, client.right - 11, client.bottom / 2), c.arrow);
            }
            for (int id : {kHpFreq, kLpFreq}) {
                const RECT r = ControlRect(h, id);
                EXPECT_EQ(r.right - r.left, c.freqWidth);
                EXPECT_EQ(r.bottom - r.top, c.freqHeight);
            }
            dialogtest::SaveScreenshot(h, "filter_setup_" + std::to_string(c.dpi));
            const RECT close = ControlRect(h, IDCANCEL);
            EXPECT_EQ(close.right - close.left, c.closeWidth);
            EXPECT_EQ(close.bottom - close.top, c.closeHeight);
        });
    }
}

TEST_F(FilterSetup, FrequencyFieldsStepTheModelAndMoveTheFocusOnlyBetweenEachOther)
{
    g_CurChannel = 1;
    g_HighPassFreq[0] = g_HighPassFreq[1] = 100;
    g_LowPassFreq[0] = g_LowPassFreq[1] = 9000;
    RunInFrontOfMainWindow([&](CZephal_ConsoleDlg& main, HWND h) {
        g_BridgeFlag12 = 1;  // the window's set-up clears the bridges
        const HWND hp = ::GetDlgItem(h, kHpFreq);
        const HWND lp = ::GetDlgItem(h, kLpFreq);
        for (HWND field : {hp, lp})
            EXPECT_EQ(::GetWindowLongPtrW(field, GWL_STYLE) & WS_TABSTOP, 0)
                << "value fields are no tab stops";

        ClickCentre(h, kHpFreq);
        ASSERT_EQ(::GetFocus(), hp);
        SimulateKey(VK_UP);
        EXPECT_EQ(g_HighPassFreq[1], 101);
        EXPECT_EQ(g_HighPassFreq[0], 101) << "the bridged partner follows";
        EXPECT_EQ(ControlText(h, kHpFreq), "101");
        SimulateKey(VK_DOWN);
        SimulateKey(VK_DOWN);
        EXPECT_EQ(g_HighPassFreq[1], 99);

        SimulateKey(VK_RIGHT);
        EXPECT_EQ(::GetFocus(), lp);
        SimulateKey(VK_RIGHT);
        EXPECT_EQ(::GetFocus(), hp);
        SimulateKey(VK_LEFT);
        EXPECT_EQ(::GetFocus(), lp);
        SimulateKey(VK_LEFT);
        EXPECT_EQ(::GetFocus(), hp);
        EXPECT_NE(::GetFocus(), main.GetDlgItem(kHpFreq)->GetSafeHwnd());

        // Enter commits the typed text and leaves the dialog open.
        SimulateKey(VK_END);
        zephal::test::SimulateText(u"0");
        EXPECT_EQ(ControlText(h, kHpFreq), "990");
        SimulateKey(VK_RETURN);
        EXPECT_EQ(g_HighPassFreq[1], 990);
        EXPECT_EQ(g_HighPassFreq[0], 990);
        EXPECT_TRUE(::IsWindowVisible(h));
    });
}

// The main window's timers run under the dialog: a reconnection reads the crossover again, and a processor
// of another model lays the main window out anew, which makes CH1 the channel being edited when the old one
// is beyond the new model's channels. The fields keep the texts of their opening meanwhile: Enter without
// typing stores nothing, and what is typed or stepped goes to the channel the dialog opened for.
TEST_F(FilterSetup, FrequencyFieldsCommitOnlyTypedTextsAndOnlyToTheChannelTheyOpenedFor)
{
    constexpr int kTwelveChannels = 2;
    constexpr int kEightChannels = 1;
    ASSERT_EQ(ChannelCountOf(kTwelveChannels), 12);
    ASSERT_EQ(ChannelCountOf(kEightChannels), 8);
    g_ModelCode = kTwelveChannels;
    g_CurChannel = 9;
    g_HighPassFreq[9] = 100;
    g_LowPassFreq[9] = 9000;
    g_HighPassFreq[0] = 60;
    g_LowPassFreq[0] = 18000;
    RunInFrontOfMainWindow([&](CZephal_ConsoleDlg& main, HWND h) {
        ASSERT_EQ(ControlText(h, kHpFreq), "100");
        ASSERT_EQ(ControlText(h, kLpFreq), "9000");
        // What a read loads meanwhile.
        g_HighPassFreq[9] = 250;
        g_LowPassFreq[9] = 5000;

        for (int id : {kHpFreq, kLpFreq}) {
            ClickCentre(h, id);
            SimulateKey(VK_RETURN);
        }
        EXPECT_EQ(g_HighPassFreq[9], 250);
        EXPECT_EQ(g_LowPassFreq[9], 5000);
        // A field passed through shows what the model holds.
        EXPECT_EQ(ControlText(h, kHpFreq), "250");
        EXPECT_EQ(ControlText(h, kLpFreq), "5000");

        g_ModelCode = kEightChannels;
        main.SendMessage(WM_APPLY_MODEL_LAYOUT, 0, 0);
        ASSERT_EQ(g_CurChannel, 0);
        g_BridgeFlag910 = 1;
        for (int id : {kHpFreq, kLpFreq}) {
            ClickCentre(h, id);
            SimulateKey(VK_RETURN);
        }
        ClickCentre(h, kLpFreq);
        zephal::test::SimulateText(u"4000");
        SimulateKey(VK_RETURN);
        ClickCentre(h, kHpFreq);
        SimulateKey(VK_UP);
        EXPECT_EQ(g_LowPassFreq[9], 4000);
        EXPECT_EQ(g_HighPassFreq[9], 251);
        EXPECT_EQ(ControlText(h, kHpFreq), "251");
        EXPECT_EQ(g_LowPassFreq[8], 4000) << "the bridged partner of the dialog's channel follows";
        EXPECT_EQ(g_HighPassFreq[8], 251);
        EXPECT_EQ(g_HighPassFreq[0], 60) << "CH1 is not the dialog's channel";
        EXPECT_EQ(g_LowPassFreq[0], 18000);
        EXPECT_TRUE(::IsWindowVisible(h));
    });
}

// The lists follow the same rule as the fields: a relayout for a processor of fewer channels makes CH1 the
// channel being edited under the dialog, and a type or slope picked afterwards still goes to the channel
// the dialog opened for (and its bridged partner), never to CH1.
TEST_F(FilterSetup, ListsStoreForTheChannelTheyOpenedForAfterARelayoutChangedTheCurrentOne)
{
    struct Case {
        int comboId;
        UINT key;
        int* values;
        int expected;
    };
    const Case cases[] = {
        {CDialogFilterSetup::kHighPassType, VK_DOWN, g_HighPassType, 1},
        {CDialogFilterSetup::kHighPassSlope, VK_END, g_HighPassSlope, 8},
        {CDialogFilterSetup::kLowPassType, VK_DOWN, g_LowPassType, 1},
        {CDialogFilterSetup::kLowPassSlope, VK_HOME, g_LowPassSlope, 0},
    };
    g_ModelCode = 2;  // twelve channels
    g_CurChannel = 9;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        g_HighPassType[ch] = g_LowPassType[ch] = 0;
        g_HighPassSlope[ch] = g_LowPassSlope[ch] = 2;
    }
    RunInFrontOfMainWindow([&](CZephal_ConsoleDlg& main, HWND h) {
        g_ModelCode = 1;  // eight channels
        main.SendMessage(WM_APPLY_MODEL_LAYOUT, 0, 0);
        ASSERT_EQ(g_CurChannel, 0);
        g_BridgeFlag910 = 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.comboId);
            ::SetFocus(::GetDlgItem(h, c.comboId));
            SimulateKey(c.key);
            EXPECT_EQ(ChannelsHolding(c.values, c.expected), Bits({8, 9}));
        }
        EXPECT_TRUE(::IsWindowVisible(h));
    });
}

TEST_F(FilterSetup, HeadingsLabelsFieldsAndTheDialogTakeTheirOwnColours)
{
    CDialogFilterSetup dlg;
    RunModal(dlg, [&](HWND h) {
        const HBRUSH nullBrush = reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
        struct Case {
            const char* what;
            UINT message;
            int id;  // 0: the dialog itself
            bool transparent;
            COLORREF text;   // checked when not 0
            COLORREF brush;  // colour of the brush answered, when not transparent
        };
        const Case cases[] = {
            {"high-pass heading", WM_CTLCOLORSTATIC, 1480, true, 0xFEFEFE, 0},
            {"low-pass heading", WM_CTLCOLORSTATIC, 1481, true, 0xFEFEFE, 0},
            {"type label", WM_CTLCOLORSTATIC, 1482, true, 0x999999, 0},
            {"slope label", WM_CTLCOLORSTATIC, 1487, true, 0x999999, 0},
            {"close button", WM_CTLCOLORBTN, IDCANCEL, true, 0x999999, 0},
            {"high-pass frequency", WM_CTLCOLOREDIT, kHpFreq, false, 0xEEB700, 0x000000},
            {"low-pass frequency", WM_CTLCOLOREDIT, kLpFreq, false, 0xEEB700, 0x000000},
            {"dialog", WM_CTLCOLORDLG, 0, false, 0, 0x332C28},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const auto answer = dialogtest::AskColours(h, c.message, c.id == 0 ? h : ::GetDlgItem(h, c.id));
            if (c.text != 0)
                EXPECT_EQ(answer.text, c.text);
            if (c.transparent) {
                EXPECT_EQ(answer.backgroundMode, TRANSPARENT);
                EXPECT_EQ(answer.brush, nullBrush);
            } else {
                ASSERT_NE(answer.brush, nullptr);
                ASSERT_NE(answer.brush, nullBrush);
                EXPECT_EQ(dialogtest::BrushColour(answer.brush), c.brush);
            }
        }
        // On the screen: the frequency field is black around its text.
        EXPECT_EQ(zephal::test::PixelAt(::GetDlgItem(h, kHpFreq), 1, 1), RGB(0, 0, 0));
        dialogtest::SaveScreenshot(h, "filter_setup_96");
    });
}

TEST_F(FilterSetup, EnterDoesNothingWhileEscapeAndTheCloseButtonCloseIt)
{
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        INT_PTR result;
    };
    const Case cases[] = {
        {"Enter on a list",
         [](HWND h) {
             ::SetFocus(::GetDlgItem(h, CDialogFilterSetup::kLowPassType));
             SimulateKey(VK_RETURN);
         },
         dialogtest::kClosedByFixture},
        {"Escape", [](HWND) { SimulateKey(VK_ESCAPE); }, IDCANCEL},
        {"close button", [](HWND h) { ClickCentre(h, IDCANCEL); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_CurChannel = 0;
        g_LowPassType[0] = 0;
        CDialogFilterSetup dlg;
        EXPECT_EQ(RunModal(dlg, c.act), c.result);
        EXPECT_EQ(g_LowPassType[0], 0);
    }
}

}  // namespace
