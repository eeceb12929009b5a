// The delay fields driven through the window system's input path: the count they hold, its limit by the
// processor's firmware, the text in ms or cm, what the main window is told and in which order, the focus
// moves they ask for, and the reduced distance field of the delay calculator.
#include <gtest/gtest.h>

#include "model/messages.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "test/test_hooks.h"
#include "tests/controls/support/field_host.h"
#include "tests/harness/main_window.h"

namespace {

using fieldtest::AllSelected;
using fieldtest::CFieldHostDlg;
using fieldtest::ClickInto;
using fieldtest::RunHost;
using fieldtest::TextOf;
using fieldtest::TypeInto;
using zephal::test::SimulateKey;
using zephal::test::SimulateKeyDown;
using zephal::test::SimulateKeyUp;
using zephal::test::SimulateWheel;

TEST(DelayFields, UpAndDownStepWithinTheLimitOfTheFirmware)
{
    struct Case {
        int firmware;
        int start;
        UINT key;
        int expected;
        const char16_t* text;  // after the key; the start's text when nothing changed
    };
    const Case cases[] = {
        {222222, 599, VK_UP, 600, u"12.500"},  // before any processor answered: 960
        {222222, 960, VK_UP, 960, u"20.000"},
        {211118, 599, VK_UP, 600, u"12.500"},
        {211117, 599, VK_UP, 599, u"12.479"},
        {211117, 700, VK_UP, 700, u"14.583"},  // loaded from a newer processor: only steps down
        {211117, 700, VK_DOWN, 699, u"14.563"},
        {211117, 0, VK_DOWN, 0, u"0.000"},
        {222222, 1, VK_DOWN, 0, u"0.000"},
    };
    RunHost([&](CFieldHostDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "firmware " << c.firmware << " from " << c.start << " key " << c.key);
            g_FirmwareNumber = c.firmware;
            dlg.m_delayCh1.SetDelay(c.start, 0);
            ClickInto(dlg.m_delayCh1);
            dlg.log.clear();
            SimulateKeyDown(c.key);
            EXPECT_EQ(dlg.m_delayCh1.GetDelay(), c.expected);
            EXPECT_EQ(TextOf(dlg.m_delayCh1), c.text);
            EXPECT_EQ(dlg.Of(WM_DELAY_CHANGED).size(), c.expected != c.start ? 1u : 0u);
            SimulateKeyUp(c.key);
            EXPECT_TRUE(AllSelected(dlg.m_delayCh1)) << "the released key selects the whole text";
        }
    });
}

TEST(DelayFields, AHeldKeyStepsOncePerRepeatUpToTheLimitAndSelectsOnceOnRelease)
{
    RunHost([](CFieldHostDlg& dlg) {
        dlg.m_delayCh7.SetDelay(957);
        ClickInto(dlg.m_delayCh7);
        dlg.m_delayCh7.SetSel(0, 0);
        SimulateKeyDown(VK_UP);
        for (int i = 0; i < 4; ++i)
            SimulateKeyDown(VK_UP, 0, true);
        EXPECT_EQ(dlg.m_delayCh7.GetDelay(), 960);
        EXPECT_EQ(dlg.Of(WM_DELAY_CHANGED).size(), 3u) << "the repeats at the limit tell nothing";
        EXPECT_FALSE(AllSelected(dlg.m_delayCh7));
        SimulateKeyUp(VK_UP);
        EXPECT_TRUE(AllSelected(dlg.m_delayCh7));
    });
}

TEST(DelayFields, AStepReplacesTypedTextButAStepAtTheLimitLeavesIt)
{
    RunHost([](CFieldHostDlg& dlg) {
        dlg.m_delayCh1.SetDelay(10, 0);
        TypeInto(dlg.m_delayCh1, u"5");
        SimulateKeyDown(VK_UP);
        EXPECT_EQ(dlg.m_delayCh1.GetDelay(), 11) << "the stored count steps, not the typed one";
        EXPECT_EQ(TextOf(dlg.m_delayCh1), u"0.229");

        dlg.m_delayCh1.SetDelay(960, 0);
        TypeInto(dlg.m_delayCh1, u"7");
        dlg.log.clear();
        SimulateKeyDown(VK_UP);
        EXPECT_EQ(TextOf(dlg.m_delayCh1), u"7") << "nothing changed, so nothing is rewritten";
        EXPECT_TRUE(dlg.log.empty());
    });
}

TEST(DelayFields, TheWheelStepsOnlyWithTheFocusAndOnlyByWholeNotches)
{
    RunHost([](CFieldHostDlg& dlg) {
        dlg.m_delayCh1.SetDelay(100, 0);
        ClickInto(dlg.m_plainEdit);
        SimulateWheel(dlg.m_delayCh1.m_hWnd, 4, 4, 120);
        EXPECT_EQ(dlg.m_delayCh1.GetDelay(), 100) << "a turn over a field without the focus";

        ClickInto(dlg.m_delayCh1);
        const struct {
            int delta;
            int expected;
        } turns[] = {{240, 100}, {60, 100}, {-60, 100}, {120, 101}, {-120, 100}, {-120, 99}};
        for (const auto& t : turns) {
            SCOPED_TRACE(t.delta);
            dlg.m_delayCh1.SetSel(1, 1);
            dlg.log.clear();
            SimulateWheel(dlg.m_delayCh1.m_hWnd, 4, 4, t.delta);
            EXPECT_EQ(dlg.m_delayCh1.GetDelay(), t.expected);
            if (t.delta == 120 || t.delta == -120) {
                // Already selected when the window is told, so its mirror may rewrite nothing else.
                ASSERT_EQ(dlg.log.size(), 1u);
                EXPECT_EQ(dlg.log[0].message, static_cast<UINT>(WM_DELAY_CHANGED));
                EXPECT_EQ(dlg.log[0].focus, dlg.m_delayCh1.m_hWnd);
                EXPECT_TRUE(dlg.log[0].focusAllSelected);
            } else {
                EXPECT_TRUE(dlg.log.empty());
            }
        }
        g_FirmwareNumber = 211117;
        dlg.m_delayCh1.SetDelay(599, 0);
        dlg.log.clear();
        SimulateWheel(dlg.m_delayCh1.m_hWnd, 4, 4, 120);
        EXPECT_EQ(dlg.m_delayCh1.GetDelay(), 599);
        EXPECT_TRUE(dlg.log.empty());
    });
}

TEST(DelayFields, EnterParsesTellsTheWindowWhileTheTypingShowsThenRewrites)
{
    struct Case {
        int unitCm;
        int start;
        const char16_t* typed;
        int expected;
        const char16_t* shown;
        bool told;
    };
    const Case cases[] = {
        {0, 0, u"1.5", 72, u"1.500", true},
        {0, 72, u"1.500", 72, u"1.500", true},  // the same count is reported too
        {0, 72, u"1.49", 72, u"1.500", true},   // the first count shown at or above the typing
        {0, 72, u"1.5a", 72, u"1.500", false},  // a letter: the stored count comes back
        {0, 72, u"-1", 72, u"1.500", false},
        {0, 0, u"30", 960, u"20.000", true},  // above the limit: the limit
        {1, 0, u"34", 48, u"34.000", true},   // centimetres while the window shows them
    };
    RunHost([&](CFieldHostDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(CString(c.typed).ToUtf8());
            g_DelayInCm = c.unitCm;
            dlg.m_delayCh7.SetDelay(c.start);
            TypeInto(dlg.m_delayCh7, c.typed);
            dlg.log.clear();
            SimulateKeyDown(VK_RETURN);
            EXPECT_EQ(dlg.m_delayCh7.GetDelay(), c.expected);
            EXPECT_EQ(TextOf(dlg.m_delayCh7), c.shown);
            EXPECT_TRUE(AllSelected(dlg.m_delayCh7));
            // The window hears of the count first, then gets Enter as its default command, and stays.
            ASSERT_EQ(dlg.log.size(), c.told ? 2u : 1u);
            if (c.told) {
                EXPECT_EQ(dlg.log[0].message, static_cast<UINT>(WM_DELAY_CHANGED));
                EXPECT_EQ(dlg.log[0].focusText, c.typed);
            }
            EXPECT_EQ(dlg.log.back().message, static_cast<UINT>(IDOK));
            SimulateKeyUp(VK_RETURN);
            EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
        }
    });
}

// A count the field cannot take from its own text: above the limit of the processor connected now (loaded
// from a newer one), or in centimetres between two shown figures. Enter with nothing typed keeps the count
// (never the limit, never the figure's first count); the window still hears of it, so that a bridged
// partner takes the stored count.
TEST(DelayFields, EnterWithNothingTypedKeepsTheStoredCount)
{
    struct Case {
        const char* name;
        int firmware;
        int unitCm;
        int count;
    };
    const Case cases[] = {
        {"above the old firmware's limit", 211117, 0, 700},
        {"above the old firmware's limit, in cm", 211117, 1, 700},
        {"at the new firmware's limit", 222222, 0, 960},
    };
    const int firmware = g_FirmwareNumber;
    const int unit = g_DelayInCm;
    RunHost([&](CFieldHostDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            g_FirmwareNumber = c.firmware;
            g_DelayInCm = c.unitCm;
            for (CDelayValueEdit* field : {static_cast<CDelayValueEdit*>(&dlg.m_delayCh1),
                                           static_cast<CDelayValueEdit*>(&dlg.m_delayCh7),
                                           static_cast<CDelayValueEdit*>(&dlg.m_distance)}) {
                SCOPED_TRACE(field->GetDlgCtrlID());
                field->SetDelay(c.count);
                const std::u16string shown = TextOf(*field);
                ClickInto(*field);
                dlg.log.clear();
                SimulateKey(VK_RETURN);
                EXPECT_EQ(field->GetDelay(), c.count);
                EXPECT_EQ(TextOf(*field), shown);
                const bool told = field != &dlg.m_distance;
                EXPECT_EQ(dlg.Of(WM_DELAY_CHANGED).size(), told ? 1u : 0u);
            }
        }
    });
    g_FirmwareNumber = firmware;
    g_DelayInCm = unit;
}

TEST(DelayFields, LeftAndRightAskTheWindowOncePerKeyDownAndNavigateTakesTheFocus)
{
    RunHost([](CFieldHostDlg& dlg) {
        dlg.m_delayCh1.SetDelay(5, 0);
        dlg.m_delayCh7.SetDelay(6);
        // As the main window answers: the neighbour of CH1 to the right, here CH7.
        dlg.onMessage = [&](const fieldtest::Received& r) {
            if (r.message == WM_EDIT_NAVIGATE && r.wParam == VK_RIGHT)
                dlg.m_delayCh7.SendMessage(WM_EDIT_NAVIGATE, 0, 0);
        };
        ClickInto(dlg.m_delayCh1);
        SimulateKeyDown(VK_LEFT);
        SimulateKeyDown(VK_LEFT, 0, true);
        SimulateKeyDown(VK_NEXT);
        SimulateKeyUp(VK_LEFT);
        ASSERT_EQ(dlg.log.size(), 2u) << "Page Down asks for nothing";
        for (const auto& r : dlg.log) {
            EXPECT_EQ(r.message, static_cast<UINT>(WM_EDIT_NAVIGATE));
            EXPECT_EQ(r.wParam, static_cast<WPARAM>(VK_LEFT));
            EXPECT_EQ(r.lParam, 0);
        }
        SimulateKeyDown(VK_RIGHT);
        EXPECT_EQ(::GetFocus(), dlg.m_delayCh7.m_hWnd);
        EXPECT_TRUE(AllSelected(dlg.m_delayCh7));
        EXPECT_EQ(dlg.m_delayCh1.GetDelay(), 5);
        EXPECT_EQ(dlg.m_delayCh7.GetDelay(), 6);
    });
}

TEST(DelayFields, SetDelayAndTheUnitToggleRewriteWithoutTellingAnyone)
{
    RunHost([](CFieldHostDlg& dlg) {
        g_FirmwareNumber = 211117;
        dlg.m_delayCh1.SetDelay(960, 1);
        dlg.m_delayCh7.SetDelay(48);
        dlg.m_distance.SetDelay(48);
        EXPECT_EQ(dlg.m_delayCh1.GetDelay(), 960) << "stored above the limit, unchecked";
        EXPECT_EQ(TextOf(dlg.m_delayCh1), u"20.000");
        EXPECT_EQ(TextOf(dlg.m_delayCh7), u"1.000");
        EXPECT_EQ(TextOf(dlg.m_distance), u"34.000") << "the calculator always shows centimetres";

        g_DelayInCm = 1;
        dlg.m_delayCh1.RefreshText();
        dlg.m_delayCh7.RefreshText();
        EXPECT_EQ(TextOf(dlg.m_delayCh1), u"680.000");
        EXPECT_EQ(TextOf(dlg.m_delayCh7), u"34.000");
        g_DelayInCm = 0;
        dlg.m_delayCh7.RefreshText();
        EXPECT_EQ(TextOf(dlg.m_delayCh7), u"1.000");
        EXPECT_EQ(dlg.m_delayCh7.GetDelay(), 48);
        EXPECT_EQ(TextOf(dlg.m_distance), u"34.000");
        EXPECT_TRUE(dlg.log.empty());
    });
}

TEST(DelayFields, TheCalculatorsDistanceStepsAndParsesInCentimetresAndTellsNobody)
{
    RunHost([](CFieldHostDlg& dlg) {
        g_DelayInCm = 0;
        dlg.m_distance.SetDelay(47);
        ClickInto(dlg.m_distance);
        SimulateKey(VK_UP);
        EXPECT_EQ(dlg.m_distance.GetDelay(), 48);
        EXPECT_EQ(TextOf(dlg.m_distance), u"34.000");
        SimulateWheel(dlg.m_distance.m_hWnd, 4, 4, -120);
        EXPECT_EQ(dlg.m_distance.GetDelay(), 47);

        TypeInto(dlg.m_distance, u"68");
        SimulateKeyDown(VK_RETURN);
        EXPECT_EQ(dlg.m_distance.GetDelay(), 96) << "typed in centimetres whatever the window's unit";
        EXPECT_EQ(TextOf(dlg.m_distance), u"68.000");
        SimulateKeyUp(VK_RETURN);

        // Left and Right only move the caret.
        dlg.m_distance.SetSel(3, 3);
        SimulateKey(VK_LEFT);
        int start = 0;
        int end = 0;
        dlg.m_distance.GetSel(start, end);
        EXPECT_EQ(start, 2);
        ClickInto(dlg.m_plainEdit);
        dlg.m_distance.SendMessage(WM_EDIT_NAVIGATE, 0, 0);
        EXPECT_NE(::GetFocus(), dlg.m_distance.m_hWnd) << "no focus move ever targets it";
        for (const auto& r : dlg.log)
            EXPECT_EQ(r.message, static_cast<UINT>(IDOK)) << "only Enter's default command reaches the owner";
    });
}

TEST(DelayFields, InTheMainWindowTheUpKeyStepsTheFieldOfItsChannel)
{
    zephal::test::ResetModelToStartValues();
    zephal::test::RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        CEditDelay& ch9 = dlg.m_editDelay[2];
        ASSERT_EQ(ch9.GetDlgCtrlID(), 1246);
        ch9.SetDelay(10);
        ClickInto(ch9);
        SimulateKey(VK_UP);
        EXPECT_EQ(ch9.GetDelay(), 11);
        EXPECT_EQ(zephal::test::DlgItemText(dlg, 1246), "0.229");
        EXPECT_EQ(dlg.m_editDelay[3].GetDelay(), 0);
    });
    zephal::test::ResetModelToStartValues();
}

}  // namespace
