// The placement by DPI through the real main window: controls land where the tier's geometry says, the
// window's client grows to the tier's size, a second pass changes nothing, and the skin bitmaps the
// geometry assumes have those sizes in the resources.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::test::ResetModelToStartValues;
using zephal::test::RunMainWindow;

struct Place {
    int x, y, cx, cy;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Place& p)
{
    return os << "(" << p.x << ", " << p.y << ") " << p.cx << "x" << p.cy;
}

Place PlaceOf(CZephal_ConsoleDlg& dlg, int id)
{
    CWnd* control = dlg.GetDlgItem(id);
    if (control == nullptr)
        return {-1, -1, -1, -1};
    CRect r;
    control->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return {r.left, r.top, r.Width(), r.Height()};
}

void RunRelayoutPlacement(CZephal_ConsoleDlg& dlg)
{
    dlg.LayoutChannelButtons();
    dlg.LayoutGainEdits();
    dlg.LayoutMuteButtons();
    dlg.LayoutPhaseButtons();
    dlg.LayoutDelayEdits();
    dlg.LayoutDelayLabels();
    dlg.LayoutDelayUnitButtons();
    dlg.LayoutGainSliders();
    dlg.LayoutBridgeButtons();
    dlg.LayoutLinkButtons();
    dlg.LayoutCurveButtons();
    dlg.DrawSystemVolumeTicks();
    dlg.LayoutSystemVolumeLabels();
    dlg.LayoutScaleLabels();
    dlg.LayoutRowTitles();
    dlg.LayoutPanelButtons();
    dlg.LayoutTopBarButtons();
    dlg.LayoutLinkIndicators();
}

class LayoutDpiTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        g_Dpi = 96;
        ResetModelToStartValues();
    }
};

TEST_F(LayoutDpiTest, TierOnePlacesByChannelLayout)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_Dpi = 96;
        g_ModelCode.store(1);
        RunRelayoutPlacement(dlg);
        EXPECT_EQ(PlaceOf(dlg, kChannelButtonIds[0]), (Place{150, 449, 100, 22}));
        EXPECT_EQ(PlaceOf(dlg, kChannelButtonIds[2]), (Place{150 + 2 * 140, 449, 100, 22}));
        EXPECT_EQ(PlaceOf(dlg, kGainSliderIds[1]), (Place{223 + 140, 514, 20, 80}));
        EXPECT_EQ(PlaceOf(dlg, kScaleLabelIds[0][2]), (Place{189, 577, 30, 16}));

        g_ModelCode.store(2);
        RunRelayoutPlacement(dlg);
        EXPECT_EQ(PlaceOf(dlg, kChannelButtonIds[0]), (Place{135, 449, 78, 22}));
        EXPECT_EQ(PlaceOf(dlg, kMuteButtonIds[11]), (Place{165 + 11 * 94, 596, 48, 18}));
        EXPECT_EQ(PlaceOf(dlg, kDelayEditIds[4]), (Place{165 + 4 * 94, 617, 48, 16}));
        EXPECT_EQ(PlaceOf(dlg, kCurveButtonIds[3]), (Place{132, 48 + 3 * 16, 12, 12}));
        EXPECT_EQ(PlaceOf(dlg, IDC_SYSTEM_VOLUME_SLIDER), (Place{1203, 63, 20, 140}));
        EXPECT_EQ(PlaceOf(dlg, IDC_SYSTEM_MUTE), (Place{1171, 206, 24, 16}));
        EXPECT_EQ(PlaceOf(dlg, IDC_SYSTEM_VOLUME_EDIT), (Place{1195, 206, 60, 16}));
        EXPECT_EQ(PlaceOf(dlg, IDC_CLOSE_BUTTON), (Place{1210, 2, 46, 30}));
        EXPECT_EQ(PlaceOf(dlg, kBandButtonIds[30]), (Place{164 + 30 * 32, 421, 16, 14}));
        // A code no processor reports is laid out as model 4 (10 channels).
        g_ModelCode.store(0);
        RunRelayoutPlacement(dlg);
        EXPECT_EQ(PlaceOf(dlg, kChannelButtonIds[1]), (Place{132 + 113, 449, 100, 22}));
    });
}

TEST_F(LayoutDpiTest, TierFiveGrowsTheWindowAndARepeatedPassChangesNothing)
{
    RunMainWindow([](CZephal_ConsoleDlg& dlg) {
        g_Dpi = 192;
        g_ModelCode.store(9);
        dlg.SizeWindowForTier();
        CRect client;
        dlg.GetClientRect(&client);
        EXPECT_EQ(client.Width(), 2363);
        EXPECT_EQ(client.Height(), 1351);

        RunRelayoutPlacement(dlg);
        EXPECT_EQ(PlaceOf(dlg, kChannelButtonIds[0]), (Place{251, 927, 144, 44}));
        EXPECT_EQ(PlaceOf(dlg, kGainSliderIds[11]), (Place{357 + 11 * 175, 1050, 40, 186}));
        EXPECT_EQ(PlaceOf(dlg, kDelayEditIds[11]), (Place{307 + 11 * 175, 1280, 88, 32}));
        EXPECT_EQ(PlaceOf(dlg, IDC_MODE_FILE), (Place{2170, 774, 168, 36}));
        EXPECT_EQ(PlaceOf(dlg, IDC_RESET_ALL), (Place{2170, 462, 168, 36}));
        EXPECT_EQ(PlaceOf(dlg, IDC_PHASE_ROW_TITLE), (Place{105, 981, 102, 28}));
        EXPECT_EQ(PlaceOf(dlg, kSystemVolumeScaleLabelIds[7]), (Place{2295, 357, 54, 32}));
        EXPECT_EQ(PlaceOf(dlg, IDC_MINIMISE_BUTTON), (Place{2152, 4, 92, 60}));

        // The ids a relayout moves, before and after a second pass.
        std::vector<int> ids;
        for (int c = 0; c < 12; ++c) {
            for (int id :
                 {kChannelButtonIds[c], kLinkButtonIds[c], kPhaseButtonIds[c], kGainEditIds[c],
                  kGainSliderIds[c], kMuteButtonIds[c], kDelayUnitButtonIds[c], kDelayEditIds[c],
                  kCurveButtonIds[c], kScaleLabelIds[c][0], kScaleLabelIds[c][1], kScaleLabelIds[c][2]})
                ids.push_back(id);
        }
        for (int id : kBridgeButtonIds)
            ids.push_back(id);
        for (int id : {1455, IDC_USB_INDICATOR, IDC_NET_INDICATOR, IDC_HEADER_PICTURE, IDC_SETTINGS_BUTTON})
            ids.push_back(id);
        std::vector<Place> first;
        for (int id : ids) {
            first.push_back(PlaceOf(dlg, id));
            const Place& p = first.back();
            // Every control the window shows for model 9 lies inside the client.
            EXPECT_GE(p.x, 0) << id;
            EXPECT_LE(p.x + p.cx, client.Width()) << id;
            EXPECT_LE(p.y + p.cy, client.Height()) << id;
        }
        RunRelayoutPlacement(dlg);
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(PlaceOf(dlg, ids[i]), first[i]) << ids[i];
    });
}

TEST_F(LayoutDpiTest, GeometryMatchesTheSkinBitmaps)
{
    RunMainWindow([](CZephal_ConsoleDlg&) {
        auto sizeOf = [](UINT id) {
            CBitmap bitmap;
            BITMAP info{};
            if (bitmap.LoadBitmap(id))
                bitmap.GetBitmap(&info);
            return Place{0, 0, info.bmWidth, info.bmHeight};
        };
        const int dpi[5] = {96, 120, 144, 168, 192};
        for (int t = 1; t <= 5; ++t) {
            for (const SliderSkin* skin :
                 {&LevelSliderSkin(t), &SystemVolumeSliderSkin(t), &BandSliderSkin(t)}) {
                EXPECT_EQ(sizeOf(skin->after), (Place{0, 0, skin->cx, skin->cy})) << skin->after;
                EXPECT_EQ(sizeOf(skin->before), (Place{0, 0, skin->cx, skin->cy})) << skin->before;
                EXPECT_EQ(sizeOf(skin->thumb).cx, skin->thumbCx) << skin->thumb;
            }
        }
        // Buttons sized to bitmaps: the top bar (276..), the system mute (271..), the link pictures.
        const struct {
            int control;
            UINT bitmaps[5];
        } cases[] = {
            {IDC_MINIMISE_BUTTON, {276, 399, 400, 651, 401}}, {IDC_SYSTEM_MUTE, {271, 358, 359, 700, 360}},
            {IDC_USB_INDICATOR, {193, 432, 433, 680, 434}},   {IDC_NET_INDICATOR, {191, 723, 724, 725, 726}},
            {IDC_HEADER_PICTURE, {731, 732, 733, 734, 735}},
        };
        for (const auto& c : cases) {
            for (int t = 0; t < 5; ++t) {
                PixelRect r{};
                ASSERT_TRUE(SingleControlRect(c.control, ChannelLayout::Eight, dpi[t], &r));
                const Place bitmap = sizeOf(c.bitmaps[t]);
                EXPECT_EQ(r.cx, bitmap.cx) << c.bitmaps[t];
                EXPECT_EQ(r.cy, bitmap.cy) << c.bitmaps[t];
            }
        }
        // Curve toggles and band buttons.
        const UINT curve[5] = {248, 323, 324, 621, 325};
        const UINT band[5] = {161, 320, 321, 666, 322};
        for (int t = 0; t < 5; ++t) {
            EXPECT_EQ(sizeOf(curve[t]).cx, CurveToggleRect(ChannelLayout::Ten, dpi[t], 0).cx);
            EXPECT_EQ(sizeOf(band[t]).cx, BandButtonRect(dpi[t], 0).cx);
            EXPECT_EQ(sizeOf(band[t]).cy, BandButtonRect(dpi[t], 0).cy);
        }
    });
}

// What the window shows at each tier with nothing laid over it: the response display between the curve
// toggles and the right-hand panel with room inside it for its dB labels (ScaleByDpi(24) left of the plot,
// which starts 30 pixels in) and its "20K" end, the version label below the delay row and inside the
// window, the cut-frequency fields below their slope selectors and a line of their font tall.
TEST_F(LayoutDpiTest, NothingCoversTheDisplayTheVersionOrTheCutFields)
{
    for (int dpi : {96, 120, 144, 168, 192}) {
        SCOPED_TRACE(dpi);
        zephal::test::SetDpiOverride(dpi);
        g_ModelCode.store(2);
        RunMainWindow([dpi](CZephal_ConsoleDlg& dlg) {
            ASSERT_EQ(g_Dpi, dpi);
            const Place display = PlaceOf(dlg, IDC_SPECTRUM);
            const Place toggle = PlaceOf(dlg, kCurveButtonIds[0]);
            const Place panel = PlaceOf(dlg, IDC_RESET_ALL);
            EXPECT_GT(display.x, toggle.x + toggle.cx);
            EXPECT_LT(display.x + display.cx, panel.x);
            const int span = display.cx - 40;  // the plot is centred in what its 30 + 10 margins leave
            constexpr int kPixelsPerDecade[] = {318, 360, 450, 546, 590};
            const int plot = 3 * kPixelsPerDecade[DpiTier(dpi) - 1];
            EXPECT_GE((span - plot) / 2 + 30, ScaleByDpi(24));

            CRect client;
            dlg.GetClientRect(&client);
            const Place version = PlaceOf(dlg, IDC_VERSION_TEXT);
            const Place delay = PlaceOf(dlg, kDelayEditIds[0]);
            EXPECT_GE(version.y, delay.y + delay.cy);
            EXPECT_LE(version.y + version.cy, client.Height());

            for (auto [field, selector] : {std::pair{IDC_LOW_CUT_FREQ, IDC_HIGH_PASS_SLOPE},
                                           std::pair{IDC_HIGH_CUT_FREQ, IDC_LOW_PASS_SLOPE}}) {
                const Place f = PlaceOf(dlg, field);
                const Place s = PlaceOf(dlg, selector);
                EXPECT_GE(f.y, s.y + s.cy) << field;
                CWnd* edit = dlg.GetDlgItem(field);
                CClientDC dc(edit);
                CFont* old = dc.SelectObject(edit->GetFont());
                TEXTMETRIC metrics{};
                dc.GetTextMetrics(&metrics);
                dc.SelectObject(old);
                CRect inside;
                edit->GetClientRect(&inside);
                EXPECT_GE(inside.Height(), metrics.tmHeight) << field;
            }
        });
    }
    zephal::test::SetDpiOverride(0);
}

// ---- the whole laid-out window, compared between DPIs ----

// What a user sees of the window: its client size and every child's rectangle, whether it shows, and the
// height of the font it draws with.
struct ChildSeen {
    int id;
    Place place;
    bool visible;
    LONG fontHeight;
    bool operator==(const ChildSeen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ChildSeen& c)
{
    return os << "control " << c.id << " " << c.place << (c.visible ? " shown" : " hidden") << " font "
              << c.fontHeight;
}

struct WindowSeen {
    Place client;
    LONG dialogFontHeight = 0;
    std::vector<ChildSeen> children;
};

LONG FontHeightOf(CWnd* window)
{
    CFont* font = window->GetFont();
    LOGFONT lf{};
    if (font != nullptr)
        font->GetLogFont(&lf);
    return lf.lfHeight;
}

WindowSeen SeeWindow(CZephal_ConsoleDlg& dlg)
{
    WindowSeen seen;
    CRect client;
    dlg.GetClientRect(&client);
    seen.client = {0, 0, client.Width(), client.Height()};
    seen.dialogFontHeight = FontHeightOf(&dlg);
    for (CWnd* child = dlg.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
        const int id = child->GetDlgCtrlID();
        seen.children.push_back(
            {id, PlaceOf(dlg, id), child->IsWindowVisible() != FALSE, FontHeightOf(child)});
    }
    return seen;
}

// A model of each channel layout: 8, 10 and 12 channels.
constexpr int kLayoutModels[] = {1, 4, 2};

// The window at the layer DPI `dpi` (and the work area `workArea`, when given), laid out for each
// channel layout in turn, in `language`.
std::vector<WindowSeen> LayOut(int dpi, LANGID language, const char* workArea = nullptr)
{
    std::vector<WindowSeen> seen;
    SetThreadUILanguage(language);
    zephal::test::SetDpiOverride(dpi);
    if (workArea != nullptr)
        ::setenv("ZEPHAL_WORK_AREA", workArea, 1);
    g_OpenMainWindowBare = true;
    g_ModelCode.store(kLayoutModels[0]);
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.ResetAllToDefaults();
        for (int model : kLayoutModels) {
            g_ModelCode.store(model);
            dlg.RelayoutAll();
            zephal::test::Settle();
            seen.push_back(SeeWindow(dlg));
        }
    });
    ::unsetenv("ZEPHAL_WORK_AREA");
    zephal::test::SetDpiOverride(0);
    g_OpenMainWindowBare = false;
    SetThreadUILanguage(1033);
    return seen;
}

// Every difference between two windows, one failure each (the control's id and both places).
void ExpectSameWindow(const std::vector<WindowSeen>& got, const std::vector<WindowSeen>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t l = 0; l < got.size(); ++l) {
        SCOPED_TRACE(testing::Message() << ChannelCountOf(kLayoutModels[l]) << " channels");
        EXPECT_EQ(got[l].client, want[l].client) << "client size";
        EXPECT_EQ(got[l].dialogFontHeight, want[l].dialogFontHeight) << "the window's font";
        ASSERT_EQ(got[l].children.size(), want[l].children.size());
        int differing = 0;
        for (size_t i = 0; i < got[l].children.size(); ++i) {
            if (got[l].children[i] == want[l].children[i])
                continue;
            if (++differing <= 20)
                ADD_FAILURE() << got[l].children[i] << ", at the tier's own DPI " << want[l].children[i];
        }
        EXPECT_EQ(differing, 0) << "controls that differ from the tier's own DPI";
    }
}

struct InsideTier {
    int dpi;
    LANGID language;
};

class LayoutInsideTier : public testing::TestWithParam<InsideTier> {
protected:
    void TearDown() override
    {
        ResetModelToStartValues();
        zephal::test::ResetScripts();
    }
};

// A DPI inside a tier lays the window out exactly as the tier's own DPI: the same client, every control at
// the same rectangle, shown or hidden alike, in the same fonts, for the three channel layouts. Before, the
// positions were the tier's while the sizes and fonts followed the DPI itself and the client grew to hold
// them: at 240 DPI the link and phase row lay over the channel buttons and the mute buttons over the delay
// fields, and at 157 the right column ran past the window's edge.
TEST_P(LayoutInsideTier, IsTheWindowOfTheTiersOwnDpi)
{
    const InsideTier& c = GetParam();
    const int tierDpi = TierDpi(DpiTier(c.dpi));
    SCOPED_TRACE(testing::Message() << c.dpi << " DPI against " << tierDpi << ", "
                                    << (c.language == 1033 ? "English" : "Chinese"));
    const std::vector<WindowSeen> inside = LayOut(c.dpi, c.language);
    const std::vector<WindowSeen> own = LayOut(tierDpi, c.language);
    ExpectSameWindow(inside, own);
    const Size2 size = WindowClientSize(DpiTier(c.dpi));
    EXPECT_EQ(own.front().client, (Place{0, 0, size.cx, size.cy}));
}

std::vector<InsideTier> InsideTierCases()
{
    std::vector<InsideTier> cases;
    for (LANGID language : {LANGID(1033), LANGID(2052)})
        for (int dpi : {100, 109, 130, 157, 187, 200, 216, 240})
            cases.push_back({dpi, language});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(DpisAndLanguages, LayoutInsideTier, testing::ValuesIn(InsideTierCases()),
                         [](const testing::TestParamInfo<InsideTier>& info) {
                             return "dpi" + std::to_string(info.param.dpi) +
                                    (info.param.language == 1033 ? "_en" : "_zh");
                         });

// A screen whose work area cannot hold the tier's window gets the window of the highest tier that fits,
// whole, inside the work area; one that can holds its own tier. 166 DPI on a 1920x1080 screen gave the
// 2181x1206 window of tier 4, its right column and bottom rows off the screen.
TEST(LayoutScreenFit, TheWindowOfTheHighestTierThatFitsTheWorkArea)
{
    const struct {
        int dpi;
        const char* workArea;
        int tierDpi;  // the window expected: the one at this DPI with room to spare
        RECT inside;  // the work area as a rectangle
    } cases[] = {
        {166, "1920x1080", 144, {0, 0, 1920, 1080}},
        {192, "1920x1080", 144, {0, 0, 1920, 1080}},
        // A panel along the top: tier 3 is 1062 high, more than what is left.
        {166, "1920x1040+0+40", 120, {0, 40, 1920, 1080}},
        {240, "1400x800+100+0", 96, {100, 0, 1500, 800}},
        // A 4K screen holds the tier's own window.
        {166, "3840x2160", 168, {0, 0, 3840, 2160}},
        // Nothing fits: the smallest window.
        {144, "1024x600", 96, {0, 0, 1024, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI on a work area of " << c.workArea);
        // The window and where it stands on the screen.
        std::vector<WindowSeen> fitted;
        CRect at;
        {
            SetThreadUILanguage(1033);
            zephal::test::SetDpiOverride(c.dpi);
            ::setenv("ZEPHAL_WORK_AREA", c.workArea, 1);
            g_OpenMainWindowBare = true;
            g_ModelCode.store(2);
            RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
                dlg.ResetAllToDefaults();
                dlg.RelayoutAll();
                zephal::test::Settle();
                dlg.GetWindowRect(&at);
                EXPECT_EQ(g_Dpi, c.dpi);
                EXPECT_EQ(LayoutDpi(), c.tierDpi);
                // The fitting tier's own background, its panel frames around that tier's controls.
                const Size2 client = WindowClientSize(DpiTier(c.tierDpi));
                EXPECT_EQ(dlg.m_backgroundInfo.bmWidth, client.cx);
                EXPECT_EQ(dlg.m_backgroundInfo.bmHeight, client.cy);
            });
            ::unsetenv("ZEPHAL_WORK_AREA");
            zephal::test::SetDpiOverride(0);
            g_OpenMainWindowBare = false;
        }
        EXPECT_GE(at.left, c.inside.left);
        EXPECT_GE(at.top, c.inside.top);
        if (c.tierDpi > 96) {
            EXPECT_LE(at.right, c.inside.right);
            EXPECT_LE(at.bottom, c.inside.bottom);
        }
        // Laid out for every channel layout exactly as at the fitting tier's own DPI.
        ExpectSameWindow(LayOut(c.dpi, 1033, c.workArea), LayOut(c.tierDpi, 1033));
    }
    g_ScreenFitTier = 5;
    ResetModelToStartValues();
}

}  // namespace
