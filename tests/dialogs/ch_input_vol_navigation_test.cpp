// Walking the input-volume grid with Left, Right, Page Up and Page Down: along the shown channels and the
// rows of the playing source, wrapping at the ends, never into a cell the model's layout hides.
#include <gtest/gtest.h>

#include <vector>

#include "dialogs/ch_input_vol.h"
#include "model/messages.h"
#include "tests/dialogs/support/input_volume_fixture.h"
#include "tests/harness/model_start_values.h"

namespace {

using dialogtest::Field;
using dialogtest::InputVolumeSetup;
using dialogtest::RunInputVolume;

class InputVolumeNavigation : public testing::Test {
protected:
    void SetUp() override { zephal::test::ResetModelToStartValues(); }
    void TearDown() override { zephal::test::ResetScripts(); }
};

struct Cell {
    int channel;
    int bit;
};

struct Walk {
    const char* name;
    InputVolumeSetup setup;
    Cell start;
    UINT key;
    std::vector<Cell> visits;  // the focus after each press
};

TEST_F(InputVolumeNavigation, KeysMoveAlongTheShownGridAndWrap)
{
    // Bits: 0 Hi.1, 1 Hi.2, 3 Hi.4, 6 AUX-1, 7 AUX-2, 10 BT-L, 11 BT-R, 19 Hi.12.
    const Walk walks[] = {
        {"model 9: Page Up from Hi.1 wraps to Hi.12",
         {.model = 9, .source = 1},
         {0, 0},
         VK_PRIOR,
         {{0, 19}, {0, 18}}},
        {"model 9: Page Down from Hi.12 wraps to Hi.1",
         {.model = 9, .source = 1},
         {0, 19},
         VK_NEXT,
         {{0, 0}, {0, 1}}},
        {"model 9: Left from CH1 wraps to CH12",
         {.model = 9, .source = 1},
         {0, 0},
         VK_LEFT,
         {{11, 0}, {10, 0}}},
        {"model 9: Right from CH12 wraps to CH1",
         {.model = 9, .source = 1},
         {11, 0},
         VK_RIGHT,
         {{0, 0}, {1, 0}}},
        {"low level without AUX-3/4: Page Down from AUX-2 goes to AUX-1",
         {.model = 2, .source = 2, .aux34Hidden = true},
         {4, 7},
         VK_NEXT,
         {{4, 6}, {4, 7}}},
        {"model 9 keeps AUX-3/4 out of the walk while they are absent",
         {.model = 9, .source = 2, .aux34Hidden = true},
         {0, 7},
         VK_NEXT,
         {{0, 6}}},
        {"low level with AUX-3/4", {.model = 9, .source = 2}, {0, 7}, VK_NEXT, {{0, 14}, {0, 15}, {0, 6}}},
        {"Bluetooth rows alternate",
         {.model = 9, .source = 3},
         {2, 10},
         VK_NEXT,
         {{2, 11}, {2, 10}, {2, 11}}},
        {"USB rows alternate upwards", {.model = 6, .source = 9}, {7, 11}, VK_PRIOR, {{7, 10}, {7, 11}}},
        {"optical rows", {.model = 5, .source = 5}, {3, 8}, VK_NEXT, {{3, 9}, {3, 8}}},
        {"model 1 walks eight columns", {.model = 1, .source = 1}, {7, 0}, VK_RIGHT, {{0, 0}}},
        {"model 1 rows end at Hi.6", {.model = 1, .source = 1}, {0, 5}, VK_NEXT, {{0, 0}}},
        {"model 5 never enters CH9..CH12 to the left", {.model = 5, .source = 1}, {0, 1}, VK_LEFT, {{7, 1}}},
        {"model 5 never enters CH9..CH12 to the right",
         {.model = 5, .source = 1},
         {7, 3},
         VK_RIGHT,
         {{0, 3}}},
        {"model 6 never enters CH9..CH12", {.model = 6, .source = 1}, {7, 13}, VK_RIGHT, {{0, 13}}},
        {"model 5 skips its hidden Hi.5..Hi.8",
         {.model = 5, .source = 1},
         {0, 0},
         VK_PRIOR,
         {{0, 3}, {0, 2}}},
        {"model 5 wraps from Hi.4 to Hi.1", {.model = 5, .source = 1}, {6, 3}, VK_NEXT, {{6, 0}}},
        {"model 7 walks ten columns", {.model = 7, .source = 1}, {0, 0}, VK_LEFT, {{9, 0}}},
        {"model 7 rows end at Hi.10", {.model = 7, .source = 1}, {0, 17}, VK_NEXT, {{0, 0}}},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.name);
        RunInputVolume(w.setup, [&](HWND h, CDialogChInputVol&) {
            ::SetFocus(Field(h, w.start.channel, w.start.bit));
            ASSERT_EQ(::GetFocus(), Field(h, w.start.channel, w.start.bit));
            for (const Cell& next : w.visits) {
                zephal::test::SimulateKey(w.key);
                dialogtest::Settle();
                EXPECT_EQ(::GetFocus(), Field(h, next.channel, next.bit))
                    << "expected CH" << next.channel + 1 << " bit " << next.bit;
            }
        });
    }
}

TEST_F(InputVolumeNavigation, NothingMovesOutsideTheBoundsOrForOtherKeys)
{
    RunInputVolume({.model = 9, .source = 1}, [&](HWND h, CDialogChInputVol&) {
        const HWND start = Field(h, 4, 2);
        ::SetFocus(start);
        for (WPARAM key : {WPARAM{0}, WPARAM{VK_UP}, WPARAM{VK_DOWN}, WPARAM{VK_RETURN}, WPARAM{0x99}}) {
            EXPECT_EQ(::SendMessageW(h, WM_EDIT_NAVIGATE, key, 0), 0);
            EXPECT_EQ(::GetFocus(), start) << "key " << key;
        }
        // The processor switched to Bluetooth while the dialog was open: the high-level field is outside
        // the new bounds, so Page Down does nothing.
        g_AudioSource = 3;
        ::SendMessageW(h, WM_EDIT_NAVIGATE, VK_NEXT, 0);
        EXPECT_EQ(::GetFocus(), start);
        // And the Bluetooth fields, disabled when the dialog opened, are not reached either.
        ::SendMessageW(h, WM_EDIT_NAVIGATE, VK_RIGHT, 0);
        EXPECT_EQ(::GetFocus(), start);
        g_AudioSource = 1;
        // A focus on a trackbar is not a field of the grid.
        ::SetFocus(dialogtest::Slider(h, 4, 2));
        ::SendMessageW(h, WM_EDIT_NAVIGATE, VK_RIGHT, 0);
        EXPECT_EQ(::GetFocus(), dialogtest::Slider(h, 4, 2));
    });
}

TEST_F(InputVolumeNavigation, BoundsFollowTheSourceAndTheModel)
{
    struct Case {
        int model;
        int source;
        bool aux34Hidden;
        int firstRow, lastRow, lastColumn;
    };
    const Case cases[] = {
        {1, 1, false, 0, 5, 7},    {4, 1, false, 0, 5, 9},    {2, 1, false, 0, 7, 11},
        {5, 1, false, 0, 7, 7},    {6, 1, false, 0, 7, 7},    {7, 1, false, 0, 9, 9},
        {3, 1, false, 0, 9, 9},    {8, 1, false, 0, 9, 11},   {9, 1, false, 0, 11, 11},
        {9, 2, false, 12, 15, 11}, {9, 2, true, 12, 13, 11},  {9, 3, false, 18, 19, 11},
        {9, 9, false, 18, 19, 11}, {9, 5, false, 16, 17, 11}, {9, 4, false, 0, 19, 11},
        {9, 6, false, 0, 19, 11},  {0, 1, false, 0, 5, 9},    {12, 1, false, 0, 5, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << ", source " << c.source);
        RunInputVolume({.model = c.model, .source = c.source, .aux34Hidden = c.aux34Hidden},
                       [&](HWND, CDialogChInputVol& dlg) {
                           EXPECT_EQ(dlg.GetFirstNavRow(), c.firstRow);
                           EXPECT_EQ(dlg.GetLastNavRow(), c.lastRow);
                           EXPECT_EQ(dlg.GetLastNavColumn(), c.lastColumn);
                       });
    }
}

}  // namespace
