// The equaliser grid of the real main window driven through the window system's input path: what a key,
// an auto-repeated key or a wheel notch steps, stores and rewrites in each row and where it stops; what
// Enter stores, rewrites and selects; where the arrow and page keys send the focus; the gain row moving
// its band slider; coupled channels following; and the Q row's table of steps after a typed Q.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"
#include "platform/test/test_hooks.h"
#include "tests/controls/support/eq_grid_fixture.h"
#include "tests/harness/main_window.h"

namespace {

using eqgrid::kFreq;
using eqgrid::kGain;
using eqgrid::kQ;
using eqgrid::Row;
using zephal::test::SimulateKey;
using zephal::test::SimulateKeyDown;
using zephal::test::SimulateKeyUp;

class EqFields : public testing::Test {
protected:
    void SetUp() override
    {
        zephal::test::ResetModelToStartValues();
        zephal::test::ResetScripts();
        SetThreadUILanguage(1033);
    }
    void TearDown() override
    {
        AfxGetApp()->m_pMainWnd = nullptr;
        zephal::test::ResetScripts();
    }

    static void Run(const std::function<void(CZephal_ConsoleDlg&)>& body)
    {
        zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
            eqgrid::BindEqGrid(dlg);
            body(dlg);
        });
    }
};

// The stored value of a row for channel c: Hz, gain code, or the Q step index.
int Stored(Row row, int band, int c = 0)
{
    switch (row) {
    case kFreq: return g_BandFreq[c][band];
    case kGain: return g_BandGain[c][band];
    default: return g_BandQIndex[c][band];
    }
}

void Store(Row row, int band, int value, int c = 0)
{
    switch (row) {
    case kFreq: g_BandFreq[c][band] = value; break;
    case kGain: g_BandGain[c][band] = value; break;
    default:
        g_BandQIndex[c][band] = value;
        g_BandQ[c][band] = kQTable[value];
        break;
    }
}

enum class Input { KeyUp, KeyDown, HeldUp, Wheel, WheelUnfocused };

struct StepCase {
    const char* what;
    Row row;
    int band;  // index
    int start;
    Input input;
    int delta;  // wheel only
    int expected;
    const char* text;  // the field afterwards; "typed" when the typed text must stay
};

// Each case with the focus in the field first types "777" there without committing it: a step replaces it
// with the stepped stored value, a step at a limit (or an ignored wheel) leaves it. For the wheel without
// the focus a neighbour holds the focus and the field shows its stored value.
const StepCase kStepCases[] = {
    {"band 18 up from its default", kFreq, 17, 1000, Input::KeyUp, 0, 1001, "1001"},
    {"20000 is the top", kFreq, 30, 20000, Input::KeyUp, 0, 20000, "typed"},
    {"down from the top", kFreq, 30, 20000, Input::KeyDown, 0, 19999, "19999"},
    {"20 is the bottom", kFreq, 0, 20, Input::KeyDown, 0, 20, "typed"},
    {"up from the bottom", kFreq, 0, 20, Input::KeyUp, 0, 21, "21"},
    {"held up: one step per key down", kFreq, 5, 63, Input::HeldUp, 0, 67, "67"},
    {"wheel +120", kFreq, 9, 160, Input::Wheel, 120, 161, "161"},
    {"wheel -120", kFreq, 9, 160, Input::Wheel, -120, 159, "159"},
    {"wheel +240", kFreq, 9, 160, Input::Wheel, 240, 160, "typed"},
    {"wheel +60", kFreq, 9, 160, Input::Wheel, 60, 160, "typed"},
    {"wheel without the focus", kFreq, 9, 160, Input::WheelUnfocused, 120, 160, "160"},

    {"0.0 dB up", kGain, 4, 150, Input::KeyUp, 0, 149, "0.1"},
    {"0.0 dB down", kGain, 4, 150, Input::KeyDown, 0, 151, "-0.1"},
    {"+15.0 dB is the top", kGain, 4, 0, Input::KeyUp, 0, 0, "typed"},
    {"-15.0 dB is the bottom", kGain, 4, 300, Input::KeyDown, 0, 300, "typed"},
    {"wheel +120 raises the gain", kGain, 20, 120, Input::Wheel, 120, 119, "3.1"},
    {"wheel -120 at the bottom", kGain, 20, 300, Input::Wheel, -120, 300, "typed"},
    {"wheel -60", kGain, 20, 150, Input::Wheel, -60, 150, "typed"},
    {"held down", kGain, 30, 150, Input::HeldUp, 0, 154, "-0.4"},
    {"wheel without the focus", kGain, 20, 150, Input::WheelUnfocused, 120, 150, "0.0"},

    {"default Q up", kQ, 12, 87, Input::KeyUp, 0, 88, "4.42"},
    {"default Q down", kQ, 12, 87, Input::KeyDown, 0, 86, "4.18"},
    {"10.00 is the top", kQ, 12, 111, Input::KeyUp, 0, 111, "typed"},
    {"down from the top", kQ, 12, 111, Input::KeyDown, 0, 110, "9.50"},
    {"0.10 is the bottom", kQ, 12, 0, Input::KeyDown, 0, 0, "typed"},
    {"up from the bottom", kQ, 12, 0, Input::KeyUp, 0, 1, "0.11"},
    {"wheel +120", kQ, 12, 87, Input::Wheel, 120, 88, "4.42"},
    {"wheel +120 at the top", kQ, 12, 111, Input::Wheel, 120, 111, "typed"},
    {"wheel -240", kQ, 12, 87, Input::Wheel, -240, 87, "typed"},
    {"wheel without the focus", kQ, 12, 87, Input::WheelUnfocused, -120, 87, "4.32"},
};

TEST_F(EqFields, StepsMoveTheStoredValueByOneUnitWithinTheRowsLimits)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        for (const StepCase& c : kStepCases) {
            SCOPED_TRACE(testing::Message() << "row " << c.row << " band " << c.band + 1 << ": " << c.what);
            eqgrid::FlatEqualiser(dlg);
            Store(c.row, c.band, c.start);
            dlg.RefreshBandTexts();
            if (c.input == Input::WheelUnfocused) {
                eqgrid::ClickField(dlg, c.row, (c.band + 1) % kBandCount);
            } else {
                eqgrid::ClickField(dlg, c.row, c.band);
                ASSERT_EQ(eqgrid::FocusedId(), eqgrid::FieldId(c.row, c.band));
                eqgrid::TypeText(u"777");
            }

            switch (c.input) {
            case Input::KeyUp: SimulateKey(VK_UP); break;
            case Input::KeyDown: SimulateKey(VK_DOWN); break;
            case Input::HeldUp: {
                const UINT key = c.row == kGain ? VK_DOWN : VK_UP;
                SimulateKeyDown(key);
                for (int i = 0; i < 3; ++i)
                    SimulateKeyDown(key, 0, true);
                SimulateKeyUp(key);
                break;
            }
            case Input::Wheel:
            case Input::WheelUnfocused: eqgrid::WheelOver(dlg, c.row, c.band, c.delta); break;
            }

            EXPECT_EQ(Stored(c.row, c.band), c.expected);
            const std::string expectedText = std::string(c.text) == "typed" ? "777" : c.text;
            EXPECT_EQ(eqgrid::Text(dlg, c.row, c.band), expectedText);
            if (c.row == kGain)
                EXPECT_EQ(dlg.m_sliderBand[c.band].GetPos(), c.expected) << "the band slider follows";
            // The key up selects everything; a wheel step rewrites without selecting.
            if (c.input == Input::KeyUp || c.input == Input::KeyDown || c.input == Input::HeldUp)
                EXPECT_TRUE(eqgrid::AllSelected(dlg, c.row, c.band));
            else if (c.input == Input::Wheel && c.expected != c.start)
                EXPECT_FALSE(eqgrid::AllSelected(dlg, c.row, c.band));
        }
    });
}

struct CommitCase {
    const char* what;
    Row row;
    int band;
    int start;
    const char16_t* typed;
    int expected;      // Hz, gain code, or Q step index
    double expectedQ;  // the stored Q (Q row only)
    const char* text;  // after Enter
};

const CommitCase kCommitCases[] = {
    {"the stored value again, with a leading zero", kFreq, 7, 100, u"0100", 100, 0, "100"},
    {"leading zeros of a new value stay", kFreq, 7, 1000, u"0100", 100, 0, "0100"},
    {"both ends are valid (20)", kFreq, 7, 100, u"20", 20, 0, "20"},
    {"both ends are valid (20000)", kFreq, 7, 100, u"20000", 20000, 0, "20000"},
    {"below the range", kFreq, 7, 100, u"19", 100, 0, "100"},
    {"above the range", kFreq, 7, 100, u"20001", 100, 0, "100"},
    {"letters", kFreq, 7, 100, u"abc", 100, 0, "100"},
    {"empty", kFreq, 7, 100, u"", 100, 0, "100"},
    {"leading blank", kFreq, 7, 100, u" 200", 100, 0, "100"},
    {"too long, though its value is in range", kFreq, 7, 100, u"000000200", 100, 0, "100"},

    {"3 dB", kGain, 2, 150, u"3", 120, 0, "3.0"},
    {"extra decimals cut toward flat", kGain, 2, 150, u"-1.25", 162, 0, "-1.2"},
    {"+15 is the top", kGain, 2, 150, u"15", 0, 0, "15.0"},
    {"-15 is the bottom", kGain, 2, 150, u"-15", 300, 0, "-15.0"},
    {"beyond +15", kGain, 2, 140, u"15.1", 140, 0, "1.0"},
    {"letters", kGain, 2, 140, u"x", 140, 0, "1.0"},
    {"the stored value in another form", kGain, 2, 120, u"3.00", 120, 0, "3.0"},
    {"empty reads as flat", kGain, 2, 120, u"", 150, 0, "0.0"},

    {"typed Q kept as typed", kQ, 25, 87, u"1.23", 47, 1.23, "1.23"},
    {"9.8 takes the 10.00 step", kQ, 25, 87, u"9.8", 111, 9.8, "9.80"},
    {"letters", kQ, 25, 87, u"q", 87, kQTable[87], "4.32"},
    {"below 0.1", kQ, 25, 87, u"0.05", 87, kQTable[87], "4.32"},
    {"above 10", kQ, 25, 87, u"11", 87, kQTable[87], "4.32"},
};

TEST_F(EqFields, EnterStoresAcceptedTextAndSnapsRejectedTextBack)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        for (const CommitCase& c : kCommitCases) {
            SCOPED_TRACE(testing::Message() << "row " << c.row << ": " << c.what);
            eqgrid::FlatEqualiser(dlg);
            Store(c.row, c.band, c.start);
            dlg.RefreshBandTexts();
            eqgrid::ClickField(dlg, c.row, c.band);
            if (*c.typed != 0)
                eqgrid::TypeText(c.typed);
            else
                SimulateKey(VK_DELETE);

            SimulateKeyDown(VK_RETURN);
            // The frequency row selects on the key up only; the others at once.
            EXPECT_EQ(eqgrid::AllSelected(dlg, c.row, c.band), c.row != kFreq);
            SimulateKeyUp(VK_RETURN);

            EXPECT_EQ(Stored(c.row, c.band), c.expected);
            if (c.row == kQ)
                EXPECT_DOUBLE_EQ(g_BandQ[0][c.band], c.expectedQ);
            if (c.row == kGain)
                EXPECT_EQ(dlg.m_sliderBand[c.band].GetPos(), c.expected);
            EXPECT_EQ(eqgrid::Text(dlg, c.row, c.band), c.text);
            EXPECT_TRUE(eqgrid::AllSelected(dlg, c.row, c.band));
            EXPECT_EQ(eqgrid::FocusedId(), eqgrid::FieldId(c.row, c.band));
            EXPECT_TRUE(dlg.IsWindowVisible()) << "Enter leaves the main window open";
        }
    });
}

TEST_F(EqFields, QStepsWalkTheTableFromTheStoredIndexAfterATypedQ)
{
    struct Case {
        const char16_t* typed;
        UINT key;
        int index;
        const char* text;
    };
    const Case cases[] = {
        {u"1.23", VK_UP, 48, "1.30"},   // the entry 1.25 at the typed Q's index is skipped
        {u"1.23", VK_DOWN, 46, "1.20"},
        {u"9.8", VK_UP, 111, "9.80"},   // already at the last step: nothing changes
        {u"9.8", VK_DOWN, 110, "9.50"},
    };
    Run([&](CZephal_ConsoleDlg& dlg) {
        const int band = 3;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "key " << c.key << ", expected index " << c.index);
            eqgrid::FlatEqualiser(dlg);
            eqgrid::ClickField(dlg, kQ, band);
            eqgrid::TypeText(c.typed);
            SimulateKey(VK_RETURN);
            SimulateKey(c.key);
            EXPECT_EQ(g_BandQIndex[0][band], c.index);
            EXPECT_EQ(eqgrid::Text(dlg, kQ, band), c.text);
        }
    });
}

TEST_F(EqFields, ArrowAndPageKeysWalkTheGridWrappingBetweenBand31AndBand1)
{
    struct Case {
        Row from;
        int band;
        UINT key;
        Row to;
        int toBand;
    };
    const Case cases[] = {
        {kFreq, 0, VK_LEFT, kFreq, 30},   {kFreq, 30, VK_RIGHT, kFreq, 0}, {kFreq, 16, VK_RIGHT, kFreq, 17},
        {kFreq, 16, VK_NEXT, kQ, 16},     {kFreq, 16, VK_PRIOR, kGain, 16},
        {kQ, 0, VK_LEFT, kQ, 30},         {kQ, 30, VK_RIGHT, kQ, 0},       {kQ, 28, VK_RIGHT, kQ, 29},
        {kQ, 16, VK_NEXT, kGain, 16},     {kQ, 16, VK_PRIOR, kFreq, 16},
        {kGain, 0, VK_LEFT, kGain, 30},   {kGain, 30, VK_RIGHT, kGain, 0}, {kGain, 16, VK_NEXT, kFreq, 16},
        {kGain, 16, VK_PRIOR, kQ, 16},
    };
    Run([&](CZephal_ConsoleDlg& dlg) {
        eqgrid::FlatEqualiser(dlg);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "row " << c.from << " b" << c.band + 1 << " key " << c.key);
            eqgrid::ClickField(dlg, c.from, c.band);
            eqgrid::Field(dlg, c.to, c.toBand).SetSel(0, 0);
            SimulateKey(c.key);
            EXPECT_EQ(eqgrid::FocusedId(), eqgrid::FieldId(c.to, c.toBand));
            EXPECT_TRUE(eqgrid::AllSelected(dlg, c.to, c.toBand));
        }

        // Held Right: one band per auto-repeated key down.
        eqgrid::ClickField(dlg, kGain, 0);
        SimulateKeyDown(VK_RIGHT);
        for (int i = 0; i < 3; ++i)
            SimulateKeyDown(VK_RIGHT, 0, true);
        SimulateKeyUp(VK_RIGHT);
        EXPECT_EQ(eqgrid::FocusedId(), kBandGainEditIds[4]);
    });
}

TEST_F(EqFields, GainFieldsMoveTheirOwnBandSlider)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        eqgrid::FlatEqualiser(dlg);
        // Bands 11 and 12 have the sliders 1213 and 1211: the field moves the slider it was handed.
        for (int band : {10, 11, 26}) {
            SCOPED_TRACE(band + 1);
            CBandGainEdit& field = static_cast<CBandGainEdit&>(eqgrid::Field(dlg, kGain, band));
            ASSERT_EQ(field.GetSlider()->GetDlgCtrlID(), kBandSliderIds[band]);
            eqgrid::ClickField(dlg, kGain, band);
            SimulateKey(VK_UP);
            EXPECT_EQ(dlg.m_sliderBand[band].GetPos(), 149);
            eqgrid::TypeText(u"-3");
            SimulateKey(VK_RETURN);
            EXPECT_EQ(dlg.m_sliderBand[band].GetPos(), 180);
            for (int other : {9, 12}) {
                EXPECT_EQ(dlg.m_sliderBand[other].GetPos(), 150) << "band " << other + 1 << " stays";
            }
        }

        // Without a slider a gain field still steps and commits.
        CBandGainEdit& field = static_cast<CBandGainEdit&>(eqgrid::Field(dlg, kGain, 5));
        CNewSliderCtrl* slider = field.GetSlider();
        field.SetSlider(nullptr);
        eqgrid::ClickField(dlg, kGain, 5);
        SimulateKey(VK_DOWN);
        eqgrid::TypeText(u"1");
        SimulateKey(VK_RETURN);
        EXPECT_EQ(g_BandGain[0][5], 140);
        EXPECT_EQ(dlg.m_sliderBand[5].GetPos(), 150);
        field.SetSlider(slider);
    });
}

TEST_F(EqFields, CoupledChannelsFollowEveryChangeOfTheEditedChannel)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        eqgrid::FlatEqualiser(dlg);
        // CH2 owns a link group with CH4 and CH7; CH5 stays alone.
        g_LinkMask[1] = (1 << 1) | (1 << 3) | (1 << 6);
        g_CurChannel = 1;
        dlg.RefreshBandTexts();
        const int band = 17;
        auto expectGroup = [&](auto value, const char* what) {
            for (int c : {1, 3, 6})
                EXPECT_EQ(value(c), value(1)) << what << " reaches CH" << c + 1;
            EXPECT_NE(value(4), value(1)) << what << " stays away from CH5";
        };

        eqgrid::ClickField(dlg, kFreq, band);
        SimulateKey(VK_UP);
        expectGroup([&](int c) { return g_BandFreq[c][band]; }, "a frequency step");
        eqgrid::TypeText(u"1500");
        SimulateKey(VK_RETURN);
        EXPECT_EQ(g_BandFreq[3][band], 1500);

        eqgrid::ClickField(dlg, kGain, band);
        eqgrid::WheelOver(dlg, kGain, band, -120);
        expectGroup([&](int c) { return g_BandGain[c][band]; }, "a gain notch");
        eqgrid::ClickField(dlg, kGain, band);  // the notch left the text unselected
        eqgrid::TypeText(u"6");
        SimulateKey(VK_RETURN);
        EXPECT_EQ(g_BandGain[6][band], 90);

        // The Q is copied, the step index is not: CH4 keeps its own index.
        g_BandQIndex[3][band] = 20;
        eqgrid::ClickField(dlg, kQ, band);
        eqgrid::TypeText(u"1.23");
        SimulateKey(VK_RETURN);
        expectGroup([&](int c) { return g_BandQ[c][band]; }, "a typed Q");
        EXPECT_EQ(g_BandQIndex[1][band], 47);
        EXPECT_EQ(g_BandQIndex[3][band], 20);

        // Enter with the text unchanged copies the band's Q once more.
        g_BandQ[6][band] = 7.0;
        SimulateKey(VK_RETURN);
        EXPECT_DOUBLE_EQ(g_BandQ[6][band], 1.23);

        // On CH4 the next step starts from CH4's own index, not from the copied value.
        g_CurChannel = 3;
        dlg.RefreshBandTexts();
        eqgrid::ClickField(dlg, kQ, band);
        SimulateKey(VK_UP);
        EXPECT_EQ(g_BandQIndex[3][band], 21);
        EXPECT_DOUBLE_EQ(g_BandQ[3][band], kQTable[21]);
        EXPECT_DOUBLE_EQ(g_BandQ[1][band], kQTable[21]) << "and the step reaches the group again";
    });
}

}  // namespace
