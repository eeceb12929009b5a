// The delay calculator driven through the window system's input: the delays it reports for a set of
// distances (the farthest speaker gets none), typed distances stored as the first step that reaches them,
// texts that are no distance, the reset, the rows each processor model shows, and the distances it opens
// with. The main window here is a recording window standing in as the application's.
#include "dialogs/delay_calculator.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/device_state.h"
#include "model/messages.h"
#include "test/test_hooks.h"
#include "tests/dialogs/support/dialog_fixture.h"

namespace {

using dialogtest::ControlText;
using dialogtest::RunModal;
using dialogtest::UiScope;
namespace hooks = zephal::test;

constexpr const auto& kFields = CDialogDelayCale::kDistanceFieldIds;
constexpr const auto& kLabels = CDialogDelayCale::kChannelLabelIds;

struct Result {
    WPARAM channel;
    LPARAM value;
};
std::vector<Result> g_results;

LRESULT CALLBACK MainProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DELAY_CALC_RESULT) {
        g_results.push_back({wParam, lParam});
        return 0;
    }
    return ::DefWindowProcW(h, msg, wParam, lParam);
}

// A top-level window that records WM_DELAY_CALC_RESULT, installed as the application's main window.
class RecordingMainWindow : public dialogtest::StandInMainWindow {
public:
    RecordingMainWindow() : StandInMainWindow(u"DelayCaleMain", &MainProc) { g_results.clear(); }
};

void ClickControl(HWND dlg, int id)
{
    HWND control = ::GetDlgItem(dlg, id);
    ASSERT_NE(control, nullptr);
    RECT r{};
    ::GetClientRect(control, &r);
    hooks::SimulateClick(control, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
    dialogtest::Settle();
}

// Clicks field `channel` (which selects its whole text) and types `text` over it; an empty text erases it.
void TypeInto(HWND dlg, int channel, const std::u16string& text)
{
    ClickControl(dlg, kFields[channel]);
    ASSERT_EQ(::GetFocus(), ::GetDlgItem(dlg, kFields[channel]));
    hooks::SimulateKey('A', hooks::kCtrl);
    if (text.empty())
        hooks::SimulateKey(VK_DELETE);
    for (char16_t ch : text)
        hooks::SimulateChar(ch);
    dialogtest::Settle();
}

std::array<int, 12> Filled(int value)
{
    std::array<int, 12> d{};
    d.fill(value);
    return d;
}

class DelayCalculator : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedModel = g_ModelCode.load();
        m_savedFirmware = g_FirmwareNumber.load();
        g_ModelCode = 2;
        g_FirmwareNumber = 0;
    }
    void TearDown() override
    {
        g_ModelCode = m_savedModel;
        g_FirmwareNumber = m_savedFirmware;
        hooks::ResetScripts();
    }

    static void Load(CDialogDelayCale& dlg, const std::array<int, 12>& d)
    {
        dlg.SetDistances(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11]);
    }

    int m_savedModel = 0;
    int m_savedFirmware = 0;
};

TEST_F(DelayCalculator, CalculateReportsEachChannelsDistanceAndItsDelayBehindTheFarthest)
{
    struct Case {
        const char* name;
        int model;
        std::array<int, 12> distance;
        std::array<int, 12> delay;
    };
    const Case cases[] = {
        {"100/300/0",
         2,
         {100, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {200, 0, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300}},
        {"all equal", 2, Filled(250), Filled(0)},
        // CH12 is hidden under model 4, yet still the farthest and still reported.
        {"hidden row farthest",
         4,
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 500},
         {490, 480, 470, 460, 450, 440, 430, 420, 410, 400, 500, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ModelCode = c.model;
        UiScope ui(1033, 96);
        RecordingMainWindow main;
        CDialogDelayCale dlg;
        Load(dlg, c.distance);
        bool openAfter = false;
        RunModal(dlg, [&](HWND h) {
            ClickControl(h, CDialogDelayCale::kCalculateButton);
            openAfter = !zephal::win::IsDialogEnded(h);
        });
        EXPECT_TRUE(openAfter) << "calculating closed the dialog";
        ASSERT_EQ(g_results.size(), 12u);
        for (int ch = 0; ch < 12; ++ch) {
            SCOPED_TRACE("CH" + std::to_string(ch + 1));
            EXPECT_EQ(g_results[ch].channel, static_cast<WPARAM>(ch));
            EXPECT_EQ(g_results[ch].value, (static_cast<LPARAM>(c.distance[ch]) << 16) | c.delay[ch]);
        }
    }
}

TEST_F(DelayCalculator, TypedDistancesAreStoredOnLeavingTheFieldOrOnEnterAndNothingIsSent)
{
    struct Case {
        const char* name;
        int before;  // samples
        std::u16string typed;
        int stored;
        const char* shown;
    };
    const Case cases[] = {
        // 15 samples are 0.313 ms, 10.642 cm: the first step at or above 10 cm (14 samples show 9.928).
        {"10 cm", 0, u"10", 15, "10.642"},
        {"empty", 48, u"", 0, "0.000"},
        {"a letter", 48, u"1a", 48, "34.000"},
        {"letter first", 48, u"x", 48, "34.000"},
        {"a sign", 48, u"-5", 48, "34.000"},
        // 599 samples, the older firmware's limit, are 424.286 cm; more is cut to the limit.
        {"beyond the limit", 0, u"9999", 599, "424.286"},
    };
    for (const bool enter : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (enter ? " with Enter" : " leaving the field"));
            UiScope ui(1033, 96);
            RecordingMainWindow main;
            CDialogDelayCale dlg;
            std::array<int, 12> d{};
            d[4] = c.before;
            Load(dlg, d);
            std::string text;
            int stored = -1;
            bool open = false;
            RunModal(dlg, [&](HWND h) {
                TypeInto(h, 4, c.typed);
                if (enter)
                    hooks::SimulateKey(VK_RETURN);
                else
                    ClickControl(h, kFields[7]);  // the focus moves on: CH5 commits
                dialogtest::Settle();
                text = ControlText(h, kFields[4]);
                stored = dlg.FieldDistance(4);
                open = !zephal::win::IsDialogEnded(h);
            });
            EXPECT_EQ(stored, c.stored);
            EXPECT_EQ(text, c.shown);
            EXPECT_TRUE(open) << "the dialog ended";
            EXPECT_TRUE(g_results.empty()) << "a typed distance reported a result";
        }
    }
}

TEST_F(DelayCalculator, ATypedDistanceIsWhatCalculateReports)
{
    UiScope ui(1033, 96);
    RecordingMainWindow main;
    CDialogDelayCale dlg;
    Load(dlg, Filled(0));
    RunModal(dlg, [&](HWND h) {
        TypeInto(h, 0, u"10");
        // The click on the button takes the focus from the field first.
        ClickControl(h, CDialogDelayCale::kCalculateButton);
    });
    ASSERT_EQ(g_results.size(), 12u);
    EXPECT_EQ(g_results[0].value, LPARAM{15 << 16});
    EXPECT_EQ(g_results[1].value, LPARAM{15});
}

TEST_F(DelayCalculator, ResetZeroesEveryFieldAndReportsTwelveZeros)
{
    UiScope ui(2052, 96);
    RecordingMainWindow main;
    CDialogDelayCale dlg;
    Load(dlg, {100, 300, 5, 0, 960, 1, 2, 3, 4, 5, 6, 7});
    std::vector<std::string> texts;
    RunModal(dlg, [&](HWND h) {
        ClickControl(h, CDialogDelayCale::kResetButton);
        for (int id : kFields)
            texts.push_back(ControlText(h, id));
    });
    ASSERT_EQ(g_results.size(), 12u);
    for (int ch = 0; ch < 12; ++ch) {
        EXPECT_EQ(g_results[ch].channel, static_cast<WPARAM>(ch));
        EXPECT_EQ(g_results[ch].value, 0) << "CH" << ch + 1;
        EXPECT_EQ(texts[ch], "0.000") << "CH" << ch + 1;
    }
}

TEST_F(DelayCalculator, RowsShownByProcessorModel)
{
    struct Case {
        int model;
        int rows;
    };
    // Model 7 has ten channels, as model 3; unknown codes keep the template's twelve rows.
    const Case cases[] = {{1, 8},  {5, 8},  {6, 8},  {3, 10}, {4, 10},
                          {7, 10}, {2, 12}, {8, 12}, {9, 12}, {0, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        g_ModelCode = c.model;
        UiScope ui(1033, 96);
        RecordingMainWindow main;
        CDialogDelayCale dlg;
        RunModal(dlg, [&](HWND h) {
            for (int ch = 0; ch < 12; ++ch) {
                const bool shown = ch < c.rows;
                EXPECT_EQ(::IsWindowVisible(::GetDlgItem(h, kFields[ch])) != FALSE, shown) << "CH" << ch + 1;
                EXPECT_EQ(::IsWindowVisible(::GetDlgItem(h, kLabels[ch])) != FALSE, shown) << "CH" << ch + 1;
            }
        });
    }
}

TEST_F(DelayCalculator, OpensWithTheGivenDistancesInCentimetres)
{
    struct Case {
        int samples;
        const char* shown;
    };
    // ms rounded to the microsecond, times 34.
    const Case cases[] = {{0, "0.000"}, {48, "34.000"}, {100, "70.822"}, {599, "424.286"}, {960, "680.000"}};
    for (const LANGID language : {LANGID{1033}, LANGID{2052}}) {
        UiScope ui(language, 96);
        RecordingMainWindow main;
        CDialogDelayCale dlg;
        std::array<int, 12> d{};
        for (size_t i = 0; i < std::size(cases); ++i)
            d[i * 2] = cases[i].samples;
        Load(dlg, d);
        RunModal(dlg, [&](HWND h) {
            for (size_t i = 0; i < std::size(cases); ++i)
                EXPECT_EQ(ControlText(h, kFields[i * 2]), cases[i].shown) << cases[i].samples;
            EXPECT_EQ(ControlText(h, CDialogDelayCale::kUnitLabel),
                      language == 2052 ? "单位：厘米" : "Unit：CM");
            dialogtest::SaveScreenshot(h, "delay_calculator_" + std::to_string(language));
        });
        EXPECT_TRUE(g_results.empty()) << "opening reported a result";
    }
}

}  // namespace
