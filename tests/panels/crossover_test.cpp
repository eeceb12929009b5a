// The crossover controls of the main window: each list stores its item for the channel being edited and
// the channels coupled to it, and shows that filter on the response display; the two frequency fields
// commit on losing the focus; the filter-setup dialog's reports are applied without reading the lists;
// the hidden launcher opens that dialog.
#include <gtest/gtest.h>

#include <string>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/filter_setup.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/model/support/model_fixture.h"

namespace {

using zephal::test::Bits;
using zephal::test::DlgItemText;
using zephal::test::RunMainWindow;

constexpr int kAll = (1 << kChannelCount) - 1;

class Crossover : public zephal::test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        zephal::test::ResetScripts();
        m_savedBare = g_OpenMainWindowBare;
        // The model is set by hand: no defaults, links or ticks of the window may write over it.
        g_OpenMainWindowBare = true;
        zephal::test::SetFlatModel();
    }
    void TearDown() override
    {
        g_OpenMainWindowBare = m_savedBare;
        zephal::test::ResetScripts();
    }

private:
    bool m_savedBare = false;
};

// The user's choice in a list of the main window: the list takes the focus and the key picks the item.
void Choose(CZephal_ConsoleDlg& dlg, int comboId, UINT key)
{
    dlg.GetDlgItem(comboId)->SetFocus();
    zephal::test::SimulateKey(key);
}

// Text typed into a frequency field that then loses the focus to a label.
void TypeAndLeave(CZephal_ConsoleDlg& dlg, int fieldId, const std::u16string& text)
{
    CWnd* field = dlg.GetDlgItem(fieldId);
    field->SetFocus();
    field->SetWindowText(CString(text));
    dlg.GetDlgItem(IDC_FREQ_CAPTION)->SetFocus();
}

int ChannelsHolding(const int values[kChannelCount], int value)
{
    int mask = 0;
    for (int c = 0; c < kChannelCount; ++c)
        if (values[c] == value)
            mask |= 1 << c;
    return mask;
}

struct ListCase {
    const char* what;
    int comboId;
    UINT key;
    int* changed;
    int expected;
    int* untouched;  // the other value of the same filter
    int marker;
};

TEST_F(Crossover, EachListStoresItsItemKeepsTheOtherValueAndShowsItsFilter)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        const ListCase cases[] = {
            {"high-pass type", IDC_HIGH_PASS_TYPE, VK_DOWN, g_HighPassType, 1, g_HighPassSlope, 0},
            {"high-pass slope OFF", IDC_HIGH_PASS_SLOPE, VK_END, g_HighPassSlope, 8, g_HighPassType, 0},
            {"low-pass type", IDC_LOW_PASS_TYPE, VK_DOWN, g_LowPassType, 1, g_LowPassSlope, 1},
            {"low-pass slope OFF", IDC_LOW_PASS_SLOPE, VK_END, g_LowPassSlope, 8, g_LowPassType, 1},
        };
        for (const ListCase& c : cases) {
            SCOPED_TRACE(c.what);
            g_CurChannel = 4;
            for (int ch = 0; ch < kChannelCount; ++ch) {
                g_HighPassType[ch] = g_LowPassType[ch] = 0;
                g_HighPassSlope[ch] = g_LowPassSlope[ch] = 3;
            }
            c.untouched[4] = c.changed == g_HighPassType || c.changed == g_LowPassType ? 5 : 1;
            const int kept = c.untouched[4];
            dlg.RefreshBandTexts();
            dlg.m_spectrum.SelectBand(7);

            Choose(dlg, c.comboId, c.key);

            EXPECT_EQ(c.changed[4], c.expected);
            EXPECT_EQ(ChannelsHolding(c.changed, c.expected), Bits({4})) << "CH5 is coupled to nothing";
            EXPECT_EQ(c.untouched[4], kept);
            EXPECT_EQ(dlg.m_spectrum.GetSelectedFilter(), c.marker);
            EXPECT_EQ(dlg.m_spectrum.GetSelectedBand(), -1);
        }
    });
}

struct CouplingCase {
    const char* what;
    int current;
    int linkOwner;  // -1: no link group
    int linkMask;
    int groupMode;
    int* bridge;
    int reached;
};

TEST_F(Crossover, ChoicesAndTypedFrequenciesReachTheCoupledChannels)
{
    const CouplingCase cases[] = {
        {"CH11 with CH11+CH12 bridged", 10, -1, 0, 0, &g_BridgeFlag1112, Bits({10, 11})},
        {"link group CH2+CH9 wins over group mode", 1, 1, Bits({1, 8}), 1, nullptr, Bits({1, 8})},
        {"group mode 3 with CH4", 3, -1, 0, 3, nullptr, Bits({0, 1, 2, 3})},
        {"group mode does not reach CH5", 4, -1, 0, 2, nullptr, Bits({4})},
        {"member CH7 of CH3's group", 6, 2, Bits({2, 6}), 0, &g_BridgeFlag78, Bits({2, 6})},
        {"bridge CH5+CH6 from CH6", 5, -1, 0, 0, &g_BridgeFlag56, Bits({4, 5})},
    };
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const CouplingCase& c : cases) {
            SCOPED_TRACE(c.what);
            zephal::test::ResetModelToStartValues();
            zephal::test::SetFlatModel();
            g_CurChannel = c.current;
            if (c.linkOwner >= 0)
                g_LinkMask[c.linkOwner] = c.linkMask;
            g_GroupMode = c.groupMode;
            if (c.bridge != nullptr)
                *c.bridge = 1;
            for (int ch = 0; ch < kChannelCount; ++ch)
                g_LowPassSlope[ch] = 8;
            dlg.RefreshBandTexts();

            Choose(dlg, IDC_LOW_PASS_SLOPE, VK_HOME);  // 6dB/Oct
            TypeAndLeave(dlg, IDC_HIGH_CUT_FREQ, u"8000");

            EXPECT_EQ(ChannelsHolding(g_LowPassSlope, 0), c.reached);
            EXPECT_EQ(ChannelsHolding(g_LowPassSlope, 8), kAll & ~c.reached);
            EXPECT_EQ(ChannelsHolding(g_LowPassFreq, 8000), c.reached);
            EXPECT_EQ(ChannelsHolding(g_LowPassFreq, 20000), kAll & ~c.reached);
        }
    });
}

TEST_F(Crossover, TypedHighPassFrequencyIsKeptAsTypedOnlyWhenItChangedTheModel)
{
    struct Case {
        std::u16string typed;
        int stored;
        std::string shown;
    };
    const std::u16string longText(200, u'5');
    const Case cases[] = {
        {u"80", 80, "80"},        {u"00080", 80, "00080"},
        {u"5000", 5000, "5000"},  // above the low-pass frequency: accepted all the same
        {u"20", 20, "20"},        {u"20000", 20000, "20000"},
        {u"1000", 1000, "1000"},  // unchanged: rewritten
        {u"10", 1000, "1000"},    {u"19", 1000, "1000"},
        {u"25000", 1000, "1000"}, {u"20001", 1000, "1000"},
        {u"80Hz", 1000, "1000"},  {u"", 1000, "1000"},
        {u"-80", 1000, "1000"},   {u" 80", 1000, "1000"},
        {u"八十", 1000, "1000"},  {u"8\t0", 1000, "1000"},
        {u"nan", 1000, "1000"},   {u"1e9", 1000, "1000"},
        {longText, 1000, "1000"},
    };
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(CString(c.typed).ToUtf8());
            g_CurChannel = 0;
            g_HighPassFreq[0] = 1000;
            g_LowPassFreq[0] = 2000;
            TypeAndLeave(dlg, IDC_LOW_CUT_FREQ, c.typed);
            EXPECT_EQ(g_HighPassFreq[0], c.stored);
            EXPECT_EQ(g_LowPassFreq[0], 2000);
            EXPECT_EQ(DlgItemText(dlg, IDC_LOW_CUT_FREQ), c.shown);
        }
    });
}

TEST_F(Crossover, DialogReportsAreAppliedWithoutReadingTheMainWindowsLists)
{
    struct Case {
        WPARAM kind;
        LPARAM index;
        int* values;
        int comboId;
        int marker;
    };
    const Case cases[] = {
        {0, 1, g_HighPassType, IDC_HIGH_PASS_TYPE, 0},
        {1, 8, g_HighPassSlope, IDC_HIGH_PASS_SLOPE, 0},
        {2, 1, g_LowPassType, IDC_LOW_PASS_TYPE, 1},
        {3, 5, g_LowPassSlope, IDC_LOW_PASS_SLOPE, 1},
    };
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind);
            zephal::test::ResetModelToStartValues();
            zephal::test::SetFlatModel();
            g_CurChannel = 2;
            g_BridgeFlag34 = 1;
            for (int ch = 0; ch < kChannelCount; ++ch) {
                g_HighPassType[ch] = g_LowPassType[ch] = 0;
                g_HighPassSlope[ch] = g_LowPassSlope[ch] = 2;
            }
            dlg.RefreshBandTexts();
            const int shownItem =
                static_cast<int>(dlg.GetDlgItem(c.comboId)->SendMessage(CB_GETCURSEL, 0, 0));
            dlg.m_spectrum.SelectBand(3);

            dlg.SendMessage(WM_FILTER_PARAM_CHANGED, c.kind, c.index);

            EXPECT_EQ(ChannelsHolding(c.values, static_cast<int>(c.index)), Bits({2, 3}));
            EXPECT_EQ(dlg.GetDlgItem(c.comboId)->SendMessage(CB_GETCURSEL, 0, 0), shownItem)
                << "the main window's list keeps its item";
            EXPECT_EQ(dlg.m_spectrum.GetSelectedFilter(), c.marker);
            EXPECT_EQ(dlg.m_spectrum.GetSelectedBand(), -1);
        }

        // Other kinds, and items no list has, change nothing.
        struct Ignored {
            WPARAM kind;
            LPARAM index;
        };
        const Ignored ignored[] = {{4, 1},      {static_cast<WPARAM>(-1), 1}, {0, 2}, {1, 9}, {3, -1},
                                   {FilterParamWParam(0, 12), 1},  // no such channel
                                   {0x10000, 1}};
        for (const Ignored& i : ignored) {
            SCOPED_TRACE(testing::Message() << "kind " << i.kind << " index " << i.index);
            zephal::test::ResetModelToStartValues();
            zephal::test::SetFlatModel();
            g_CurChannel = 2;
            dlg.SendMessage(WM_FILTER_PARAM_CHANGED, i.kind, i.index);
            for (int ch = 0; ch < kChannelCount; ++ch) {
                EXPECT_EQ(g_HighPassType[ch], 0);
                EXPECT_EQ(g_LowPassType[ch], 0);
                EXPECT_EQ(g_HighPassSlope[ch], 8);
                EXPECT_EQ(g_LowPassSlope[ch], 8);
            }
        }
    });
}

TEST_F(Crossover, HiddenLauncherOpensTheFilterSetupDialog)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        UINT opened = 0;
        zephal::test::SetModalResponder([&](HWND hwnd, UINT templateId) {
            opened = templateId;
            ::EndDialog(hwnd, IDOK);
            return true;
        });
        CWnd* launcher = dlg.GetDlgItem(IDC_FILTER_SETUP);
        ASSERT_NE(launcher, nullptr);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILTER_SETUP, BN_CLICKED),
                        reinterpret_cast<LPARAM>(launcher->GetSafeHwnd()));
        zephal::test::SetModalResponder(nullptr);
        EXPECT_EQ(opened, 297u);
    });
}

}  // namespace
