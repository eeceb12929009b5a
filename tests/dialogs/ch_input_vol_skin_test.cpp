// The input-volume dialog's skin: the row labels of the playing input group lit and the others grey,
// disabled controls dark, Enter keeping the dialog while Escape and the close button end it, the close
// button's size by DPI tier, and screenshots of the dialog for the models, tiers and languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ui_state.h"
#include "dialogs/ch_input_vol.h"
#include "tests/dialogs/support/input_volume_fixture.h"
#include "tests/harness/model_start_values.h"

namespace {

using dialogtest::InputVolumeSetup;
using dialogtest::RunInputVolume;

constexpr COLORREF kLit = RGB(0xFE, 0xFE, 0xFE);
constexpr COLORREF kGrey = RGB(0x99, 0x99, 0x99);

class InputVolumeSkin : public testing::Test {
protected:
    void SetUp() override { zephal::test::ResetModelToStartValues(); }
    void TearDown() override { zephal::test::ResetScripts(); }
};

struct Colours {
    COLORREF text;
    COLORREF back;
    int mode;
    HBRUSH brush;
};

// What the dialog answers a control's colour question with, on a scratch device context.
Colours AskColours(HWND dlg, int id, UINT message)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::SetTextColor(dc, RGB(1, 2, 3));
    ::SetBkColor(dc, RGB(4, 5, 6));
    ::SetBkMode(dc, OPAQUE);
    const auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(
        dlg, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(::GetDlgItem(dlg, id))));
    Colours c{::GetTextColor(dc), ::GetBkColor(dc), ::GetBkMode(dc), brush};
    ::DeleteDC(dc);
    return c;
}

TEST_F(InputVolumeSkin, RowLabelsOfThePlayingGroupAreLitAndTheRestGrey)
{
    struct Case {
        const char* name;
        int source;
        std::vector<int> litLabels;  // every other row label is grey
    };
    const std::vector<int> highLevel = {1511, 1512, 1513, 1514, 1515, 1516,
                                        1535, 1536, 1539, 1540, 1541, 1542};
    const Case cases[] = {
        {"high level", 1, highLevel},   {"low level", 2, {1517, 1518, 1537, 1538}},
        {"Bluetooth", 3, {1521, 1522}}, {"USB", 9, {1521, 1522}},
        {"optical", 5, {1519, 1520}},   {"analog BT/AUX2", 4, {}},
        {"AUX1&AUX2", 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunInputVolume({.model = 9, .source = c.source}, [&](HWND h, CDialogChInputVol&) {
            for (int k = 0; k < 20; ++k) {
                const int id = input_volume::kGridLabelIds[12 + k];
                const bool lit = std::find(c.litLabels.begin(), c.litLabels.end(), id) != c.litLabels.end();
                const Colours colours = AskColours(h, id, WM_CTLCOLORSTATIC);
                EXPECT_EQ(colours.text, lit ? kLit : kGrey) << "label " << id;
                EXPECT_EQ(colours.mode, TRANSPARENT) << "label " << id;
                EXPECT_EQ(colours.brush, reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
            }
            // The column labels and the title are always lit.
            for (int id : {1523, 1534, input_volume::kTitleId})
                EXPECT_EQ(AskColours(h, id, WM_CTLCOLORSTATIC).text, kLit) << id;
        });
    }
}

TEST_F(InputVolumeSkin, LabelColoursShowOnTheScreen)
{
    RunInputVolume({.model = 9, .source = 1}, [&](HWND h, CDialogChInputVol&) {
        const auto brightest = [&](int id) {
            const RECT r = dialogtest::ControlRect(h, id);
            int best = 0;
            for (COLORREF p : zephal::test::Pixels(h, r))
                best = std::max(best, std::min({GetRValue(p), GetGValue(p), GetBValue(p)}) + 0);
            return best;
        };
        EXPECT_GE(brightest(1511), 0xE0) << "Hi.1 label is lit";
        EXPECT_LE(brightest(1517), 0x99) << "AUX-1 label is grey";
        EXPECT_GE(brightest(1517), 0x60) << "AUX-1 label is drawn at all";
    });
}

TEST_F(InputVolumeSkin, DisabledControlsAreDarkAndFieldsWhiteOnTheDialogColour)
{
    RunInputVolume({.model = 9, .source = 3}, [&](HWND h, CDialogChInputVol&) {
        // A disabled field asks as a static does.
        const Colours disabled = AskColours(h, input_volume::kVolumeEditIds[0][0], WM_CTLCOLORSTATIC);
        EXPECT_EQ(disabled.text, kGrey);
        EXPECT_EQ(disabled.back, RGB(0, 0, 0));
        EXPECT_NE(disabled.brush, reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
        const Colours field = AskColours(h, input_volume::kVolumeEditIds[0][10], WM_CTLCOLOREDIT);
        EXPECT_EQ(field.text, RGB(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(field.back, RGB(0x21, 0x2C, 0x3D));
        EXPECT_EQ(field.brush, disabled.brush);
    });
}

TEST_F(InputVolumeSkin, EnterKeepsTheDialogEscapeAndTheCloseButtonEndIt)
{
    bool stillOpen = false;
    const INT_PTR enter = RunInputVolume({.model = 9}, [&](HWND h, CDialogChInputVol&) {
        ::SetFocus(dialogtest::Field(h, 0, 0));
        zephal::test::SimulateKey(VK_RETURN);
        dialogtest::Settle();
        stillOpen = ::IsWindowVisible(h) != FALSE;
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(enter, dialogtest::kClosedByFixture);

    EXPECT_EQ(RunInputVolume({.model = 9},
                             [&](HWND h, CDialogChInputVol&) {
                                 ::SetFocus(dialogtest::Field(h, 0, 0));
                                 zephal::test::SimulateKey(VK_ESCAPE);
                                 dialogtest::Settle();
                             }),
              IDCANCEL);
    EXPECT_EQ(RunInputVolume({.model = 5},
                             [&](HWND h, CDialogChInputVol&) {
                                 HWND close = ::GetDlgItem(h, IDCANCEL);
                                 RECT r{};
                                 ::GetClientRect(close, &r);
                                 zephal::test::SimulateClick(close, r.right / 2, r.bottom / 2);
                                 dialogtest::Settle();
                             }),
              IDCANCEL);
}

TEST_F(InputVolumeSkin, CloseButtonTakesTheSizeOfItsTiersBitmap)
{
    struct Case {
        int dpi;
        UINT pressed, normal;
        SIZE size;
    };
    const Case cases[] = {
        {109, 300, 301, {40, 22}}, {110, 393, 396, {50, 27}}, {157, 394, 397, {60, 33}},
        {158, 609, 608, {70, 38}}, {187, 609, 608, {70, 38}}, {188, 395, 398, {80, 44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const ButtonBitmaps bitmaps = CloseButtonBitmaps(c.dpi);
        EXPECT_EQ(bitmaps.pressed, c.pressed);
        EXPECT_EQ(bitmaps.normal, c.normal);
        RunInputVolume({.model = 9, .dpi = c.dpi}, [&](HWND h, CDialogChInputVol&) {
            RECT client{};
            ::GetClientRect(h, &client);
            const RECT r = dialogtest::ControlRect(h, IDCANCEL);
            EXPECT_EQ(r.right - r.left, c.size.cx);
            EXPECT_EQ(r.bottom - r.top, c.size.cy);
            EXPECT_EQ(r.left, client.right - 3 * (c.size.cx / 2));
        });
    }
}

TEST_F(InputVolumeSkin, Screenshots)
{
    for (int s = 0; s < 20; ++s)
        for (int c = 0; c < 12; ++c)
            g_InputVolume[c][s] = (s * 7 + c * 5) % 61;
    for (int model : {1, 5, 9}) {
        for (int dpi : {96, 192}) {
            for (LANGID language : {LANGID{1033}, LANGID{2052}}) {
                const std::string name = "input_volume_model" + std::to_string(model) + "_tier" +
                                         std::to_string(DpiTier(dpi)) + (language == 1033 ? "_en" : "_zh");
                SCOPED_TRACE(name);
                RunInputVolume(
                    {.model = model, .source = 1, .language = language, .dpi = dpi},
                    [&](HWND h, CDialogChInputVol&) { EXPECT_TRUE(dialogtest::SaveScreenshot(h, name)); });
            }
        }
    }
}

// A cell shows "-45dB" whole at every tier: the narrow cells of the low tiers would otherwise cut it.
TEST_F(InputVolumeSkin, TheWidestLevelFitsItsCell)
{
    for (int dpi : {96, 120, 144, 168, 192}) {
        RunInputVolume({.model = 9, .source = 1, .dpi = dpi}, [&](HWND, CDialogChInputVol& dlg) {
            CEditGain* field = dlg.pInputVolEditCrtl[0][0];
            CRect inside;
            field->GetClientRect(&inside);
            CClientDC dc(field);
            CFont* old = dc.SelectObject(field->GetFont());
            const int width = dc.GetTextExtent(CString(u"-45dB")).cx;
            dc.SelectObject(old);
            EXPECT_LE(width, inside.Width() - 4) << "dpi " << dpi;  // the edit's two-pixel margins
        });
    }
}

}  // namespace
