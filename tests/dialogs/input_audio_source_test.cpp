// The audio-source dialog driven through the window system's input: the five items in both languages and
// the one selected at opening (none for an index outside the list), what OK, Enter and Cancel return,
// and the high-level mix switch that is inert while the high-level source is chosen.
#include "dialogs/input_audio_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test/test_hooks.h"
#include "tests/dialogs/support/dialog_fixture.h"

namespace {

namespace hooks = zephal::test;
using dialogtest::ControlText;
using dialogtest::RunModal;
using dialogtest::UiScope;

HWND Item(HWND dlg, int id)
{
    return ::GetDlgItem(dlg, id);
}

int Selection(HWND dlg)
{
    return static_cast<int>(::SendMessageW(Item(dlg, IDC_AUDIO_SOURCE_LIST), CB_GETCURSEL, 0, 0));
}

std::string ItemText(HWND dlg, int i)
{
    return hooks::ComboItemText(Item(dlg, IDC_AUDIO_SOURCE_LIST), i);
}

// What the platform's list does when the user picks item `index`: the selection, then the notification.
void Choose(HWND dlg, int index)
{
    HWND list = Item(dlg, IDC_AUDIO_SOURCE_LIST);
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_AUDIO_SOURCE_LIST, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
}

void ClickCentre(HWND dlg, int id)
{
    const RECT r = dialogtest::ControlRect(dlg, id);
    hooks::SimulateClick(Item(dlg, id), (r.right - r.left) / 2, (r.bottom - r.top) / 2);
}

class InputAudioSourceTest : public ::testing::Test {
protected:
    void TearDown() override { hooks::ResetScripts(); }
};

TEST_F(InputAudioSourceTest, ListsTheFiveSourcesAndSelectsTheGivenIndexOrNothing)
{
    struct Case {
        LANGID language;
        int index;
        int selection;
    };
    const Case cases[] = {
        {1033, 0, 0},
        {1033, 3, 3},
        {2052, 4, 4},
        {2052, 1, 1},
        // Codes 4 and 6 reach the dialog without an item of their own.
        {1033, -1, -1},
        {2052, 5, -1},
    };
    const std::vector<std::string> english = {"High Level", "Low Level", "Bluetooth", "Optical/coaxial",
                                              "USB"};
    const std::vector<std::string> chinese = {"高电平", "低电平", "蓝牙", "光纤/同轴", "USB"};
    for (const Case& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language) + " index " + std::to_string(c.index));
        UiScope ui(c.language, 96);
        CInputAudioSource dlg(c.index, false);
        RunModal(dlg, [&](HWND h) {
            EXPECT_EQ(Selection(h), c.selection);
            const auto& items = c.language == 2052 ? chinese : english;
            ASSERT_EQ(::SendMessageW(Item(h, IDC_AUDIO_SOURCE_LIST), CB_GETCOUNT, 0, 0), 5);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(ItemText(h, i), items[static_cast<size_t>(i)]);
            EXPECT_EQ(ControlText(h, IDC_AUDIO_SOURCE_MIX_LABEL),
                      c.language == 2052 ? "高电平混入" : "HighLevelMix");
            EXPECT_TRUE(::IsWindowVisible(Item(h, IDC_AUDIO_SOURCE_NOTE)));
            EXPECT_FALSE(::IsWindowVisible(Item(h, IDC_AUDIO_SOURCE_NOTE_OPTICAL)));
        });
    }
}

TEST_F(InputAudioSourceTest, OkReturnsTheChosenIndexOrTheOpeningOneAndCancelReturnsCancel)
{
    enum class End { OkButton, EnterKey, CancelButton, EscapeKey };
    struct Case {
        int opening;
        int choose;  // -2: no choice
        End end;
        INT_PTR result;
        int source;
    };
    const Case cases[] = {
        {4, 3, End::OkButton, IDOK, 3},  // USB, then "Optical/coaxial"
        {0, 4, End::EnterKey, IDOK, 4},         {2, -2, End::OkButton, IDOK, 2},
        {-1, -2, End::OkButton, IDOK, -1},  // no item: the caller keeps its code
        {5, -2, End::EnterKey, IDOK, 5},        {-1, 1, End::OkButton, IDOK, 1},
        {1, 3, End::CancelButton, IDCANCEL, 3}, {1, -2, End::EscapeKey, IDCANCEL, 1},
    };
    UiScope ui(1033, 96);
    for (const Case& c : cases) {
        SCOPED_TRACE("opening " + std::to_string(c.opening) + " choose " + std::to_string(c.choose) +
                     " end " + std::to_string(static_cast<int>(c.end)));
        CInputAudioSource dlg(c.opening, false);
        const INT_PTR result = RunModal(dlg, [&](HWND h) {
            if (c.choose != -2)
                Choose(h, c.choose);
            switch (c.end) {
                case End::OkButton:
                    ClickCentre(h, IDOK);
                    break;
                case End::EnterKey:
                    hooks::SimulateKey(VK_RETURN);
                    break;
                case End::CancelButton:
                    ClickCentre(h, IDCANCEL);
                    break;
                case End::EscapeKey:
                    hooks::SimulateKey(VK_ESCAPE);
                    break;
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dlg.GetSource(), c.source);
    }
}

TEST_F(InputAudioSourceTest, MixSwitchIsInertUnderHighLevelAndKeepsItsValueThrough)
{
    UiScope ui(1033, 96);
    CInputAudioSource dlg(0, true);
    std::vector<bool> seen;
    RunModal(dlg, [&](HWND h) {
        const RECT sw = dialogtest::ControlRect(h, IDC_AUDIO_SOURCE_MIX_SWITCH);
        EXPECT_EQ(sw.right - sw.left, 12);
        EXPECT_EQ(sw.bottom - sw.top, 12);
        const auto unavailable = hooks::Pixels(h, sw);
        ClickCentre(h, IDC_AUDIO_SOURCE_MIX_SWITCH);
        seen.push_back(dlg.GetHighLevelMix());  // still on: clicks do nothing under High Level

        Choose(h, 1);  // Low Level: the kept value shows
        const auto on = hooks::Pixels(h, sw);
        EXPECT_NE(on, unavailable);
        // Further clicks as posted notifications: two real ones on one spot would make a double click.
        hooks::ClickDialogItem(h, IDC_AUDIO_SOURCE_MIX_SWITCH);
        dialogtest::Settle();
        seen.push_back(dlg.GetHighLevelMix());
        const auto off = hooks::Pixels(h, sw);
        EXPECT_NE(off, on);
        EXPECT_NE(off, unavailable);

        Choose(h, 0);  // back to High Level: the switch keeps off and cannot change
        EXPECT_EQ(hooks::Pixels(h, sw), unavailable);
        hooks::ClickDialogItem(h, IDC_AUDIO_SOURCE_MIX_SWITCH);
        dialogtest::Settle();
        seen.push_back(dlg.GetHighLevelMix());
        Choose(h, 2);
        EXPECT_EQ(hooks::Pixels(h, sw), off);
        hooks::ClickDialogItem(h, IDC_AUDIO_SOURCE_MIX_SWITCH);
        dialogtest::Settle();
        seen.push_back(dlg.GetHighLevelMix());
        ClickCentre(h, IDOK);
    });
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false, true}));
    EXPECT_TRUE(dlg.GetHighLevelMix());
    EXPECT_EQ(dlg.GetSource(), 2);
}

TEST_F(InputAudioSourceTest, ScreenshotsInBothLanguages)
{
    for (LANGID language : {LANGID(1033), LANGID(2052)}) {
        UiScope ui(language, 96);
        CInputAudioSource dlg(3, true);
        RunModal(dlg, [&](HWND h) {
            EXPECT_TRUE(dialogtest::SaveScreenshot(
                h, language == 2052 ? "input_audio_source_zh" : "input_audio_source_en"));
        });
    }
}

}  // namespace
