// The input-volume dialog: which template each model opens, every (channel, source) cell bound to its own
// field and trackbar, the layout by model and DPI tier, the enabling by audio source, and editing a cell
// by text, keys and trackbar, bad text included.
#include "dialogs/ch_input_vol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/ui_state.h"
#include "model/messages.h"
#include "model/routing_block.h"
#include "tests/dialogs/support/input_volume_fixture.h"
#include "tests/harness/model_start_values.h"

namespace {

using dialogtest::ControlRect;
using dialogtest::ControlText;
using dialogtest::Field;
using dialogtest::InputVolumeSetup;
using dialogtest::RunInputVolume;
using dialogtest::Shown;
using dialogtest::Slider;
using input_volume::kVolumeEditIds;
using input_volume::kVolumeSliderIds;
using zephal::test::SimulateKey;

// Input-level index of each routing-mask bit.
constexpr int kLevelIndex[20] = {0, 1, 2, 3, 4, 5, 8, 9, 12, 13, 14, 15, 6, 7, 10, 11, 16, 17, 18, 19};

class InputVolumeDialog : public testing::Test {
protected:
    void SetUp() override { zephal::test::ResetModelToStartValues(); }
    void TearDown() override { zephal::test::ResetScripts(); }
};

RECT Rect(int x, int y, int w, int h)
{
    return RECT{x, y, x + w, y + h};
}

void ExpectRect(const RECT& actual, const RECT& expected, const char* what)
{
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

SIZE ClientSize(HWND h)
{
    RECT r{};
    ::GetClientRect(h, &r);
    return {r.right, r.bottom};
}

int SliderPos(HWND slider)
{
    return static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0));
}

// ---- template and binding ----

// The field and trackbar ids of cell (c, k) by the runs they come in.
int ExpectedFieldId(int c, int k)
{
    const int descendingFrom[4] = {1360, 1374, 1388, 1402};  // CH9..CH12 Hi.1; bits 0..11 count down
    if (k == 14)
        return 1406 + c;
    if (k == 15)
        return c == 0 ? 1405 : c <= 8 ? 1417 + c : 1418 + c;
    if (c < 8) {
        if (k < 12)
            return 1237 + 12 * c + k;
        if (k < 14)
            return 1333 + 2 * c + (k - 12);
        return k < 18 ? 1433 + 2 * c + (k - 16) : 1481 + 2 * c + (k - 18);
    }
    if (k < 12)
        return descendingFrom[c - 8] - k;
    if (k < 14)
        return descendingFrom[c - 8] + 1 + (k - 12);
    return k < 18 ? 1465 + 2 * (c - 8) + (k - 16) : 1545 + 2 * (c - 8) + (k - 18);
}

int ExpectedSliderId(int c, int k)
{
    const int aux4High[4] = {1426, 1430, 1431, 1432};
    if (k == 14)
        return 1217 + c;
    if (k == 15)
        return c < 8 ? 1229 + c : aux4High[c - 8];
    if (k < 14 && c >= 8)
        return 1161 + 14 * (c - 8) + k;
    if (k < 12)
        return 1049 + 12 * c + k;
    if (k < 14)
        return 1145 + 2 * c + (k - 12);
    if (k < 18)
        return c < 8 ? 1449 + 2 * c + (k - 16) : 1473 + 2 * (c - 8) + (k - 16);
    if (c < 7)
        return 1497 + 2 * c + (k - 18);
    return c == 7 ? 1543 + (k - 18) : 1553 + 2 * (c - 8) + (k - 18);
}

TEST_F(InputVolumeDialog, TemplateFollowsTheModelCode)
{
    const UINT expected[] = {308, 308, 308, 308, 308, 558, 559, 559, 559, 559};
    for (int model = 0; model < 10; ++model)
        EXPECT_EQ(input_volume::TemplateForModel(model), expected[model]) << "model " << model;
    // No table is read past its end: unknown codes take the start value's template.
    EXPECT_EQ(input_volume::TemplateForModel(-1), 308u);
    EXPECT_EQ(input_volume::TemplateForModel(10), 308u);
    EXPECT_EQ(input_volume::TemplateForModel(255), 308u);
}

TEST_F(InputVolumeDialog, EveryCellIsBoundToItsOwnFieldAndTrackbar)
{
    // The irregular spots of the id grids.
    EXPECT_EQ(kVolumeEditIds[0][14], 1406);    // CH1 AUX-3
    EXPECT_EQ(kVolumeEditIds[0][15], 1405);    // CH1 AUX-4
    EXPECT_EQ(kVolumeEditIds[8][0], 1360);     // CH9 Hi.1, the CH9..CH12 ids run downwards
    EXPECT_EQ(kVolumeEditIds[8][11], 1349);    // CH9 BT-R
    EXPECT_EQ(kVolumeEditIds[11][0], 1402);    // CH12 Hi.1
    EXPECT_EQ(kVolumeEditIds[11][11], 1391);   // CH12 BT-R
    EXPECT_EQ(kVolumeEditIds[9][15], 1427);    // CH10 AUX-4 (1426 is a trackbar)
    EXPECT_EQ(kVolumeSliderIds[8][15], 1426);  // CH9 AUX-4
    EXPECT_EQ(kVolumeSliderIds[7][18], 1543);  // CH8 Hi.11
    EXPECT_EQ(kVolumeSliderIds[7][19], 1544);  // CH8 Hi.12
    EXPECT_EQ(kVolumeSliderIds[0][0], 1049);
    EXPECT_EQ(kVolumeSliderIds[11][19], 1560);

    for (int c = 0; c < 12; ++c) {
        for (int k = 0; k < 20; ++k) {
            EXPECT_EQ(kVolumeEditIds[c][k], ExpectedFieldId(c, k)) << "field CH" << c + 1 << " bit " << k;
            EXPECT_EQ(kVolumeSliderIds[c][k], ExpectedSliderId(c, k))
                << "trackbar CH" << c + 1 << " bit " << k;
        }
    }

    // A level per cell that differs from its neighbours' in both directions, so a cell bound to another
    // cell's id shows the wrong level.
    for (int c = 0; c < 12; ++c)
        for (int s = 0; s < 20; ++s)
            g_InputVolume[c][s] = (s * 3 + c) % 61;
    RunInputVolume({.model = 9}, [&](HWND h, CDialogChInputVol& dlg) {
        std::set<HWND> windows;
        for (int c = 0; c < 12; ++c) {
            for (int k = 0; k < 20; ++k) {
                SCOPED_TRACE(testing::Message() << "CH" << c + 1 << " bit " << k);
                CEditGain* field = dlg.pInputVolEditCrtl[c][k];
                CNewSliderCtrl* slider = dlg.pInputVolSliderCrtl[c][k];
                ASSERT_NE(field, nullptr);
                ASSERT_NE(slider, nullptr);
                EXPECT_EQ(field->GetSafeHwnd(), Field(h, c, k));
                EXPECT_EQ(slider->GetSafeHwnd(), Slider(h, c, k));
                EXPECT_EQ(field->m_channel, c);
                EXPECT_EQ(field->m_sourceBit, 1 << k);
                const int level = (kLevelIndex[k] * 3 + c) % 61;
                EXPECT_EQ(ControlText(h, kVolumeEditIds[c][k]),
                          level == 0 ? "0dB" : "-" + std::to_string(level) + "dB");
                EXPECT_EQ(SliderPos(Slider(h, c, k)), level);
                windows.insert(Field(h, c, k));
                windows.insert(Slider(h, c, k));
            }
        }
        EXPECT_EQ(windows.size(), 480u);
    });
}

// ---- layout ----

struct LayoutCase {
    const char* name;
    InputVolumeSetup setup;
    SIZE window;
    int columns;                   // shown channel columns
    std::vector<int> rowsTopDown;  // routing-mask bits of the shown rows, top to bottom
};

TEST_F(InputVolumeDialog, LayoutShowsTheModelsCellsStackedWithoutGaps)
{
    const LayoutCase cases[] = {
        {"model 9", {.model = 9}, {1245, 730}, 12, {0,  1,  2, 3, 4,  5,  12, 13, 16, 17,
                                                    18, 19, 6, 7, 14, 15, 8,  9,  10, 11}},
        // Models 5 and 6 at 846 pixels would leave CH8's trackbar over the panel's right frame: the
        // window grows until the panel holds it.
        {"model 5", {.model = 5}, {854, 395}, 8, {0, 1, 2, 3, 6, 7, 8, 9, 10, 11}},
        {"model 1, AUX-3/4 absent",
         {.model = 1, .aux34Hidden = true},
         {850, 458},
         8,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"model 1", {.model = 1}, {850, 530}, 8, {0, 1, 2, 3, 4, 5, 6, 7, 14, 15, 8, 9, 10, 11}},
        {"model 2", {.model = 2}, {1245, 590}, 12, {0, 1, 2, 3, 4, 5, 12, 13, 6, 7, 14, 15, 8, 9, 10, 11}},
        {"model 6, AUX-3/4 absent",
         {.model = 6, .aux34Hidden = true},
         {851, 590},
         8,
         {0, 1, 2, 3, 4, 5, 12, 13, 6, 7, 14, 15, 8, 9, 10, 11}},
        {"model 8", {.model = 8}, {1245, 650}, 12, {0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 6, 7, 8, 9, 10, 11}},
        // Model 7 is laid out as model 3: ten channels, Hi.1..Hi.10, AUX-1 and AUX-2.
        {"model 7", {.model = 7}, {1045, 650}, 10, {0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 6, 7, 8, 9, 10, 11}},
        {"model 3", {.model = 3}, {1045, 650}, 10, {0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 6, 7, 8, 9, 10, 11}},
    };
    for (const LayoutCase& lc : cases) {
        SCOPED_TRACE(lc.name);
        RunInputVolume(lc.setup, [&](HWND h, CDialogChInputVol&) {
            const SIZE client = ClientSize(h);
            EXPECT_EQ(client.cx, lc.window.cx);
            EXPECT_EQ(client.cy, lc.window.cy);
            std::vector<int> rowOfBit(20, -1);
            for (size_t r = 0; r < lc.rowsTopDown.size(); ++r)
                rowOfBit[lc.rowsTopDown[r]] = static_cast<int>(r);
            for (int c = 0; c < 12; ++c) {
                EXPECT_EQ(Shown(::GetDlgItem(h, input_volume::kGridLabelIds[c])), c < lc.columns)
                    << "CH" << c + 1;
                for (int k = 0; k < 20; ++k) {
                    SCOPED_TRACE(testing::Message() << "CH" << c + 1 << " bit " << k);
                    const bool shown = c < lc.columns && rowOfBit[k] >= 0;
                    EXPECT_EQ(Shown(Field(h, c, k)), shown);
                    EXPECT_EQ(Shown(Slider(h, c, k)), shown);
                    if (!shown)
                        continue;
                    const int r = rowOfBit[k];
                    ExpectRect(ControlRect(h, kVolumeEditIds[c][k]), Rect(77 + 96 * c, 68 + 33 * r, 32, 16),
                               "field");
                    ExpectRect(ControlRect(h, kVolumeSliderIds[c][k]),
                               Rect(110 + 96 * c, 66 + 33 * r, 60, 20), "trackbar");
                }
            }
            for (int k = 0; k < 20; ++k) {
                const HWND label = ::GetDlgItem(h, input_volume::kGridLabelIds[12 + k]);
                EXPECT_EQ(Shown(label), rowOfBit[k] >= 0) << "row label of bit " << k;
                if (rowOfBit[k] >= 0) {
                    const RECT r = ControlRect(h, input_volume::kGridLabelIds[12 + k]);
                    EXPECT_EQ(r.left, 8);
                    EXPECT_EQ(r.top, 70 + 33 * rowOfBit[k]);
                }
            }
        });
    }
}

TEST_F(InputVolumeDialog, Model9PlacesItsCornersFromTheTierGeometry)
{
    struct Case {
        int dpi;
        SIZE window;
        RECT ch12Hi1Field;
        POINT ch12Hi1Slider;
        int btRightFieldY;
        RECT closeButton;
    };
    const Case cases[] = {
        {96, {1245, 730}, Rect(1133, 68, 32, 16), {1166, 66}, 695, Rect(1245 - 60, 7, 40, 22)},
        {120,
         {1490, 950},
         Rect(84 + 115 * 11, 86, 38, 20),
         {122 + 115 * 11, 84},
         86 + 36 * 19,
         Rect(1490 - 75, 7, 50, 27)},
        // 2472 pixels would leave CH12's trackbar 10 pixels over the panel's frame: the window grows.
        {192,
         {2490, 1528},
         Rect(160 + 194 * 11, 136, 58, 32),
         {220 + 194 * 11, 134},
         136 + 56 * 19,
         Rect(2490 - 120, 14, 80, 44)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI");
        RunInputVolume({.model = 9, .dpi = c.dpi}, [&](HWND h, CDialogChInputVol&) {
            const SIZE client = ClientSize(h);
            EXPECT_EQ(client.cx, c.window.cx);
            EXPECT_EQ(client.cy, c.window.cy);
            ExpectRect(ControlRect(h, kVolumeEditIds[11][0]), c.ch12Hi1Field, "CH12 Hi.1 field");
            const RECT slider = ControlRect(h, kVolumeSliderIds[11][0]);
            EXPECT_EQ(slider.left, c.ch12Hi1Slider.x);
            EXPECT_EQ(slider.top, c.ch12Hi1Slider.y);
            EXPECT_EQ(ControlRect(h, kVolumeEditIds[0][11]).top, c.btRightFieldY);
            ExpectRect(ControlRect(h, IDCANCEL), c.closeButton, "close button");
        });
    }
}

TEST_F(InputVolumeDialog, UnknownModelCodesOpenWithTheStartModelsLayout)
{
    for (int model : {0, 10, -3}) {
        SCOPED_TRACE(model);
        RunInputVolume({.model = model}, [&](HWND h, CDialogChInputVol&) {
            BITMAP background{};
            CBitmap bitmap;
            ASSERT_TRUE(bitmap.LoadBitmap(310));
            bitmap.GetBitmap(&background);
            const SIZE client = ClientSize(h);
            EXPECT_EQ(client.cx, 1045);
            EXPECT_EQ(client.cy, background.bmHeight);
            EXPECT_TRUE(Shown(Field(h, 9, 0)));
            EXPECT_FALSE(Shown(Field(h, 10, 0)));
            EXPECT_FALSE(Shown(Field(h, 0, 12)));  // Hi.7
            EXPECT_TRUE(Shown(Field(h, 0, 14)));   // AUX-3
        });
    }
}

// ---- enabling by audio source ----

struct EnableCase {
    const char* name;
    InputVolumeSetup setup;
    std::vector<int> enabledBits;  // of the shown rows; every other shown row is disabled
    const char* btLeftLabel;
    const char* btRightLabel;
};

TEST_F(InputVolumeDialog, OnlyTheRowsOfTheActiveSourceAreEnabled)
{
    const EnableCase cases[] = {
        {"high level, model 9",
         {.model = 9, .source = 1},
         {0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 18, 19},
         " BT-L",
         " BT-R"},
        {"high level, model 2", {.model = 2, .source = 1}, {0, 1, 2, 3, 4, 5, 12, 13}, " BT-L", " BT-R"},
        {"low level, model 6 without AUX-3/4",
         {.model = 6, .source = 2, .aux34Hidden = true},
         {6, 7},
         " BT-L",
         " BT-R"},
        {"low level, model 9 without AUX-3/4",
         {.model = 9, .source = 2, .aux34Hidden = true},
         {6, 7, 14, 15},
         " BT-L",
         " BT-R"},
        {"Bluetooth", {.model = 9, .source = 3}, {10, 11}, " BT-L", " BT-R"},
        {"USB", {.model = 5, .source = 9}, {10, 11}, "USB-L", "USB-R"},
        {"optical", {.model = 8, .source = 5}, {8, 9}, " BT-L", " BT-R"},
        {"analog BT/AUX2", {.model = 9, .source = 4}, {}, " BT-L", " BT-R"},
        {"AUX1&AUX2", {.model = 9, .source = 6}, {}, " BT-L", " BT-R"},
    };
    for (const EnableCase& ec : cases) {
        SCOPED_TRACE(ec.name);
        RunInputVolume(ec.setup, [&](HWND h, CDialogChInputVol&) {
            for (int c = 0; c < 12; ++c) {
                for (int k = 0; k < 20; ++k) {
                    if (!Shown(Field(h, c, k)))
                        continue;
                    const bool enabled =
                        std::find(ec.enabledBits.begin(), ec.enabledBits.end(), k) != ec.enabledBits.end();
                    EXPECT_EQ(::IsWindowEnabled(Field(h, c, k)) != FALSE, enabled)
                        << "field CH" << c + 1 << " bit " << k;
                    EXPECT_EQ(::IsWindowEnabled(Slider(h, c, k)) != FALSE, enabled)
                        << "trackbar CH" << c + 1 << " bit " << k;
                }
            }
            EXPECT_EQ(ControlText(h, 1521), ec.btLeftLabel);
            EXPECT_EQ(ControlText(h, 1522), ec.btRightLabel);
        });
    }
}

TEST_F(InputVolumeDialog, ChineseLabelsComeFromTheStringTable)
{
    RunInputVolume({.model = 9, .source = 1, .language = 2052}, [&](HWND h, CDialogChInputVol&) {
        EXPECT_EQ(ControlText(h, 1511), "高电平1");
        EXPECT_EQ(ControlText(h, 1517), "低电平1");
        EXPECT_EQ(ControlText(h, 1542), "高电平12");
        EXPECT_EQ(ControlText(h, input_volume::kTitleId), "音量输入");
    });
    RunInputVolume({.model = 9, .source = 9, .language = 2052}, [&](HWND h, CDialogChInputVol&) {
        EXPECT_EQ(ControlText(h, 1521), "USB-L");
        EXPECT_EQ(ControlText(h, 1519), "光纤左");
    });
}

TEST_F(InputVolumeDialog, LevelsOutsideTheRangeShowAnEmptyFieldAndAreNotStored)
{
    g_InputVolume[0][0] = 60;   // CH1 Hi.1
    g_InputVolume[0][1] = 0;    // CH1 Hi.2
    g_InputVolume[0][2] = 61;   // CH1 Hi.3, as the processor may send it
    g_InputVolume[0][3] = 200;  // CH1 Hi.4
    RunInputVolume({.model = 9}, [&](HWND h, CDialogChInputVol&) {
        EXPECT_EQ(ControlText(h, kVolumeEditIds[0][0]), "-60dB");
        EXPECT_EQ(SliderPos(Slider(h, 0, 0)), 60);
        EXPECT_EQ(ControlText(h, kVolumeEditIds[0][1]), "0dB");
        EXPECT_EQ(SliderPos(Slider(h, 0, 1)), 0);
        for (int k : {2, 3}) {
            EXPECT_EQ(ControlText(h, kVolumeEditIds[0][k]), "");
            const int pos = SliderPos(Slider(h, 0, k));
            EXPECT_GE(pos, 0);
            EXPECT_LE(pos, 60);
        }
    });
    EXPECT_EQ(g_InputVolume[0][2], 61);
    EXPECT_EQ(g_InputVolume[0][3], 200);
}

// ---- editing ----

// Puts `text` into a cell as if the user had typed it: the cell commits only a text the user edited.
void PutTypedText(HWND field, const std::u16string& text)
{
    ::SetWindowTextW(field, CString(text));
    ::SendMessageW(field, EM_SETMODIFY, TRUE, 0);
}

void ClickCell(HWND h, int channel, int bit)
{
    RECT r{};
    ::GetClientRect(Field(h, channel, bit), &r);
    zephal::test::SimulateClick(Field(h, channel, bit), r.right / 2, r.bottom / 2);
}

// Types `text` into CH2 Hi.3 (stored level 20) and presses Enter.
struct CommitCase {
    std::u16string typed;
    int stored;
    const char* shown;
};

TEST_F(InputVolumeDialog, EnterCommitsTheTextOrRestoresTheStoredLevel)
{
    const CommitCase cases[] = {
        {u"OFF", 60, "-60dB"},
        {u"oFf", 60, "-60dB"},
        {u"off", 60, "-60dB"},
        {u"-60", 20, "-20dB"},
        {u"-59", 59, "-59dB"},
        {u"-7", 7, "-7dB"},
        {u"-x", 20, "-20dB"},
        {u"-", 20, "-20dB"},
        {u"- ", 20, "-20dB"},
        {u"0dB", 0, "0dB"},
        {u"0d", 0, "0dB"},
        {u"0", 0, "0dB"},
        {u"-5d", 5, "-5dB"},
        {u"-5dB", 20, "-20dB"},
        {u"-12dB", 20, "-20dB"},
        {u"5", 20, "-20dB"},
        {u"60", 20, "-20dB"},
        {u"--5", 20, "-20dB"},
        {u"", 20, "-20dB"},
        {u"-20", 20, "-20dB"},
        // Bad input of every kind snaps back.
        {u"高电平", 20, "-20dB"},
        {std::u16string(200, u'9'), 20, "-20dB"},
        {u"\t-5", 20, "-20dB"},
        {u"-\x01", 20, "-20dB"},
        {u"-５", 20, "-20dB"},
    };
    RunInputVolume({.model = 9}, [&](HWND h, CDialogChInputVol&) {
        const HWND field = Field(h, 1, 2);
        for (const CommitCase& cc : cases) {
            SCOPED_TRACE(CString(cc.typed).ToUtf8());
            g_InputVolume[1][2] = 20;
            g_InputVolume[1][3] = 33;
            ::SendMessageW(Slider(h, 1, 2), TBM_SETPOS, TRUE, 20);
            ::SetFocus(field);
            PutTypedText(field, cc.typed);
            SimulateKey(VK_RETURN);
            dialogtest::Settle();
            EXPECT_EQ(g_InputVolume[1][2], cc.stored);
            EXPECT_EQ(g_InputVolume[1][3], 33);
            EXPECT_EQ(ControlText(h, kVolumeEditIds[1][2]), cc.shown);
            EXPECT_EQ(SliderPos(Slider(h, 1, 2)), cc.stored);
            EXPECT_TRUE(::IsWindow(h)) << "Enter closed the dialog";
        }
    });
}

TEST_F(InputVolumeDialog, LeavingAFieldCommitsItAsEnterDoes)
{
    struct Case {
        const char* how;
        std::function<void(HWND)> leave;
    };
    const Case cases[] = {
        {"Tab", [](HWND) { SimulateKey(VK_TAB); }},
        {"click on another field",
         [](HWND h) {
             RECT r{};
             ::GetClientRect(Field(h, 5, 0), &r);
             zephal::test::SimulateClick(Field(h, 5, 0), r.right / 2, r.bottom / 2);
         }},
        {"Page Down", [](HWND) { SimulateKey(VK_NEXT); }},
        {"Right", [](HWND) { SimulateKey(VK_RIGHT); }},
    };
    RunInputVolume({.model = 9, .source = 1}, [&](HWND h, CDialogChInputVol&) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.how);
            g_InputVolume[3][0] = 40;  // CH4 Hi.1
            ::SetFocus(Field(h, 3, 0));
            PutTypedText(Field(h, 3, 0), u"-9");
            c.leave(h);
            dialogtest::Settle();
            EXPECT_NE(::GetFocus(), Field(h, 3, 0));
            EXPECT_EQ(g_InputVolume[3][0], 9);
            EXPECT_EQ(ControlText(h, kVolumeEditIds[3][0]), "-9dB");
            EXPECT_EQ(SliderPos(Slider(h, 3, 0)), 9);
        }
    });
}

// A reconnection reads the routing block again while the dialog is open: the cells still show the levels
// of the opening, and passing through them must not write those back over the levels just read. "0dB",
// the loudest level, is a text the cell's grammar reads.
TEST_F(InputVolumeDialog, PassingThroughCellsKeepsTheLevelsOfARoutingBlockReadMeanwhile)
{
    for (int c = 0; c < 12; ++c)
        for (int s = 0; s < 20; ++s)
            g_InputVolume[c][s] = 0;
    RunInputVolume({.model = 9, .source = 1}, [&](HWND h, CDialogChInputVol&) {
        ASSERT_EQ(ControlText(h, kVolumeEditIds[0][0]), "0dB");
        // What the processor holds now, loaded as a read loads it.
        for (int c = 0; c < 12; ++c)
            for (int s = 0; s < 20; ++s)
                g_InputVolume[c][s] = 20 + c;
        PackRoutingBlock(0);
        for (int c = 0; c < 12; ++c)
            for (int s = 0; s < 20; ++s)
                g_InputVolume[c][s] = 0;
        UnpackRoutingBlock();
        ASSERT_EQ(g_InputVolume[1][0], 21);

        // A click into CH1 Hi.1, Tab out, a click into CH2 Hi.2 and a Page Down out of it.
        ClickCell(h, 0, 0);
        ASSERT_EQ(::GetFocus(), Field(h, 0, 0));
        SimulateKey(VK_TAB);
        ClickCell(h, 1, 1);
        ASSERT_EQ(::GetFocus(), Field(h, 1, 1));
        SimulateKey(VK_NEXT);
        dialogtest::Settle();
        ASSERT_NE(::GetFocus(), Field(h, 1, 1));
        for (int c = 0; c < 12; ++c)
            for (int s = 0; s < 20; ++s)
                ASSERT_EQ(g_InputVolume[c][s], 20 + c) << "CH" << c + 1 << " level index " << s;
        // The cells passed through show what the model holds.
        EXPECT_EQ(ControlText(h, kVolumeEditIds[0][0]), "-20dB");
        EXPECT_EQ(ControlText(h, kVolumeEditIds[1][1]), "-21dB");

        // A cell the user types into still commits what was typed, on leaving as on Enter.
        ClickCell(h, 4, 2);
        ::SendMessageW(Field(h, 4, 2), EM_SETSEL, 0, -1);
        zephal::test::SimulateText(u"-7");
        SimulateKey(VK_TAB);
        dialogtest::Settle();
        EXPECT_EQ(g_InputVolume[4][2], 7);
        EXPECT_EQ(ControlText(h, kVolumeEditIds[4][2]), "-7dB");
        ClickCell(h, 5, 3);
        ::SendMessageW(Field(h, 5, 3), EM_SETSEL, 0, -1);
        zephal::test::SimulateText(u"OFF");
        SimulateKey(VK_RETURN);
        dialogtest::Settle();
        EXPECT_EQ(g_InputVolume[5][3], 60);
    });
}

TEST_F(InputVolumeDialog, ArrowKeysStepTheCellAndItsTrackbarFollows)
{
    RunInputVolume({.model = 9, .source = 2}, [&](HWND h, CDialogChInputVol&) {
        g_InputVolume[6][9] = 59;  // CH7 AUX-2
        ::SetFocus(Field(h, 6, 7));
        SimulateKey(VK_DOWN);
        dialogtest::Settle();
        EXPECT_EQ(g_InputVolume[6][9], 60);
        EXPECT_EQ(ControlText(h, kVolumeEditIds[6][7]), "-60dB");
        EXPECT_EQ(SliderPos(Slider(h, 6, 7)), 60);
        SimulateKey(VK_DOWN);  // at the end: nothing moves
        dialogtest::Settle();
        EXPECT_EQ(g_InputVolume[6][9], 60);
        SimulateKey(VK_UP);
        dialogtest::Settle();
        EXPECT_EQ(g_InputVolume[6][9], 59);
        EXPECT_EQ(ControlText(h, kVolumeEditIds[6][7]), "-59dB");
        EXPECT_EQ(SliderPos(Slider(h, 6, 7)), 59);
    });
}

TEST_F(InputVolumeDialog, ATrackbarStoresItsOwnCellOnlyAndRewritesOnlyItsField)
{
    RunInputVolume({.model = 9, .source = 2}, [&](HWND h, CDialogChInputVol&) {
        std::vector<std::string> before;
        for (int c = 0; c < 12; ++c)
            for (int k = 0; k < 20; ++k)
                before.push_back(ControlText(h, kVolumeEditIds[c][k]));
        // CH3 AUX-2: one step right from 24 with the keyboard, through the trackbar's own notification.
        g_InputVolume[2][9] = 24;
        int levels[12][20];
        std::memcpy(levels, g_InputVolume, sizeof levels);
        const HWND bar = Slider(h, 2, 7);
        ::SendMessageW(bar, TBM_SETPOS, TRUE, 24);
        ::SetFocus(bar);
        SimulateKey(VK_RIGHT);
        dialogtest::Settle();

        EXPECT_EQ(g_InputVolume[2][9], 25);
        levels[2][9] = 25;
        for (int c = 0; c < 12; ++c)
            for (int s = 0; s < 20; ++s)
                EXPECT_EQ(g_InputVolume[c][s], levels[c][s]) << "CH" << c + 1 << " level index " << s;
        for (int c = 0; c < 12; ++c) {
            for (int k = 0; k < 20; ++k) {
                const std::string text = ControlText(h, kVolumeEditIds[c][k]);
                if (c == 2 && k == 7)
                    EXPECT_EQ(text, "-25dB");
                else
                    EXPECT_EQ(text, before[static_cast<size_t>(c * 20 + k)]) << "CH" << c + 1 << " bit " << k;
            }
        }
    });
}

// A reconnection reads the routing block again while the dialog is open, and the trackbars still stand
// where the opening put them: a key or page step starts from the level read since, not from the position
// shown, and the cell's field follows.
TEST_F(InputVolumeDialog, ATrackbarStepStartsFromTheLevelReadMeanwhile)
{
    struct Case {
        const char* how;
        std::function<void(HWND bar)> step;
        int level;
    };
    const Case cases[] = {
        {"Right", [](HWND) { SimulateKey(VK_RIGHT); }, 31},
        {"Left", [](HWND) { SimulateKey(VK_LEFT); }, 29},
        {"Page Down", [](HWND) { SimulateKey(VK_NEXT); }, 50},
        {"Page Up", [](HWND) { SimulateKey(VK_PRIOR); }, 10},
        {"a press on the track at its right end",
         [](HWND bar) {
             RECT r{};
             ::GetClientRect(bar, &r);
             zephal::test::SimulateClick(bar, r.right - 2, r.bottom / 2);
         },
         50},
        {"a wheel notch toward the user", [](HWND bar) { zephal::test::SimulateWheel(bar, 4, 4, -120); }, 31},
    };
    RunInputVolume({.model = 9, .source = 2}, [&](HWND h, CDialogChInputVol&) {
        // CH3 AUX-2, level index 9.
        const HWND bar = Slider(h, 2, 7);
        ASSERT_EQ(::SendMessageW(bar, TBM_GETPAGESIZE, 0, 0), 20);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.how);
            ::SendMessageW(bar, TBM_SETPOS, TRUE, 24);
            g_InputVolume[2][9] = 30;
            ::SetFocus(bar);
            c.step(bar);
            dialogtest::Settle();
            EXPECT_EQ(g_InputVolume[2][9], c.level);
            EXPECT_EQ(SliderPos(bar), c.level);
            EXPECT_EQ(ControlText(h, kVolumeEditIds[2][7]), "-" + std::to_string(c.level) + "dB");
        }
    });
}

// The skinned thumb is a window of its own, a child of the trackbar, and a press on it reaches the
// trackbar through the thumb. A plain click on it (no move) after a read changed the level under the
// dialog must leave the level read.
TEST_F(InputVolumeDialog, AClickOnTheThumbAfterAReadKeepsTheLevelRead)
{
    RunInputVolume({.model = 9, .source = 1}, [&](HWND h, CDialogChInputVol&) {
        struct Cell {
            int channel;
            int bit;
        };
        // CH1 Hi.1 (the first thumb), CH6 Hi.7 and CH12 Hi.12 (the high-level rows are the enabled ones),
        // each shown at 24.
        const Cell cells[] = {{0, 0}, {5, 12}, {11, 19}};
        for (const Cell& cell : cells) {
            SCOPED_TRACE("CH" + std::to_string(cell.channel + 1) + " bit " + std::to_string(cell.bit));
            const int index = kLevelIndex[cell.bit];
            const HWND bar = Slider(h, cell.channel, cell.bit);
            ::SendMessageW(bar, TBM_SETPOS, TRUE, 24);
            ::InvalidateRect(bar, nullptr, TRUE);
            dialogtest::Settle();
            const HWND thumb = ::GetWindow(bar, GW_CHILD);
            ASSERT_NE(thumb, nullptr);
            g_InputVolume[cell.channel][index] = 40;  // the read under the dialog
            RECT r{};
            ::GetClientRect(thumb, &r);
            zephal::test::SimulateClick(thumb, r.right / 2, r.bottom / 2);
            dialogtest::Settle();
            EXPECT_EQ(g_InputVolume[cell.channel][index], 40);
            EXPECT_EQ(SliderPos(bar), 40);
        }
    });
}

TEST_F(InputVolumeDialog, MessagesThatNameNoCellChangeNothing)
{
    RunInputVolume({.model = 9}, [&](HWND h, CDialogChInputVol&) {
        for (int& level : g_InputVolume[0])
            level = 30;
        PutTypedText(Field(h, 0, 0), u"-5");
        struct Bad {
            WPARAM channel;
            LPARAM bit;
        };
        const Bad bad[] = {{0, 0},
                           {0, 3},
                           {0, 1 << 20},
                           {12, 1},
                           {static_cast<WPARAM>(-1), 1},
                           {0, -1},
                           {0, static_cast<LPARAM>(1) << 40}};
        for (const Bad& b : bad) {
            ::SendMessageW(h, WM_LEVEL_COMMIT, b.channel, b.bit);
            ::SendMessageW(h, WM_LEVEL_STEPPED, b.channel, b.bit);
        }
        for (int s = 0; s < 20; ++s)
            EXPECT_EQ(g_InputVolume[0][s], 30) << s;
        EXPECT_EQ(ControlText(h, kVolumeEditIds[0][0]), "-5");
    });
}

}  // namespace
