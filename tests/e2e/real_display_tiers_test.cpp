// The crossover panel and the file dialog on a real X display at the DPIs of the higher tiers, as a
// desktop's scaling sets them (Xft.dpi) on a screen large enough for the tier. What the screen shows is
// read back: the panel's lists draw their arrows at the tier's size with their text clear of them, and
// its captions' text ends clear of the controls beside them (the curve toggles, the lists). Pictures of
// the panel, cropped to it, and of the file dialog go to <build>/screenshots/xdisplay/. At 192 DPI the
// band panel's and the strips' titles, and the band sliders' scale, stand level with what they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "app/layout_geometry.h"
#include "support/real_display_fixture.h"

namespace {

using namespace zephal::test::realdisplay;

constexpr int kSettingsButton = 1466;
constexpr int kFirmwareButton = 1495;  // in the settings dialog
constexpr int kAudioSourceCaption = 1261;
constexpr int kCurveToggleFirst = 1291;

// The panel's lists and captions (the source caption, the titles, the row labels, the "Hz" units), and
// its frequency fields.
constexpr int kLists[] = {1054, 1056, 1055, 1057};
constexpr int kCaptions[] = {kAudioSourceCaption, 1746, 1738, 1740, 1742, 1973, 1747, 1739, 1741, 1743, 1974};
constexpr int kFields[] = {1051, 1052};

struct TierCase {
    int dpi;
    const char* language;  // ZEPHAL_LANG
};

std::string TierCaseName(const TierCase& c)
{
    return "dpi" + std::to_string(c.dpi) + "_" + std::string(c.language).substr(0, 2);
}

// The background of a list's closed field (the arrow image is drawn over it).
constexpr uint32_t kListBackground = 0x212C3D;

bool IsInk(uint32_t rgb)
{
    // The near-white of the captions and items, and their anti-aliased edges.
    return ((rgb >> 16) & 0xFF) >= 0xA0 && ((rgb >> 8) & 0xFF) >= 0xA0 && (rgb & 0xFF) >= 0xA0;
}

class RealDisplayTiers : public RealDisplay, public testing::WithParamInterface<TierCase> {};

TEST_P(RealDisplayTiers, CrossoverPanelListsAndCaptionsAreWhole)
{
    const TierCase& c = GetParam();
    m_shotPrefix = "tiers-" + TierCaseName(c) + "-";
    constexpr int kWide = 2560, kTall = 1600;
    StartDisplay("Xft.dpi:\t" + std::to_string(c.dpi) + "\n", kWide, kTall);
    m_settings["ZEPHAL_LANG"] = c.language;
    StartConsole();
    WaitForMainWindow();
    const int tier = DpiTier(c.dpi);
    const Size2 expected = WindowClientSize(tier);
    ASSERT_EQ(m_tree.cx, expected.cx) << "the window did not take tier " << tier;
    const XGeometry g = m_x.Geometry(m_main);
    const int scale = TierDpi(tier);
    auto at = [scale](int v) { return v * scale / 96; };

    // The panel: its lists, captions and fields, and the column of curve toggles beside them.
    std::vector<const Control*> panel;
    for (int id : kLists)
        panel.push_back(m_tree.Find(id));
    for (int id : kCaptions)
        panel.push_back(m_tree.Find(id));
    for (int id : kFields)
        panel.push_back(m_tree.Find(id));
    const Control* toggle = m_tree.Find(kCurveToggleFirst);
    panel.push_back(toggle);
    int left = m_tree.cx, top = m_tree.cy, right = 0, bottom = 0;
    for (const Control* p : panel) {
        ASSERT_NE(p, nullptr) << "a control of the crossover panel is not shown";
        left = std::min(left, p->x);
        top = std::min(top, p->y);
        right = std::max(right, p->x + p->cx);
        bottom = std::max(bottom, p->y + p->cy);
    }

    // The picture once the panel has painted its lists (a list without its text is not painted yet).
    const zephal::test::ScreenImage shot = PaintedShot("01-main-window", g, [&](const zephal::test::ScreenImage& image) {
        return std::all_of(std::begin(kLists), std::end(kLists), [&](int id) {
            const Control* list = m_tree.Find(id);
            for (int y = list->y; y < list->y + list->cy; ++y)
                for (int x = list->x; x < list->x + list->cx / 2; ++x)
                    if (IsInk(image.At(g.x + x, g.y + y)))
                        return true;
            return false;
        });
    });
    ASSERT_TRUE(shot.Valid());
    const int margin = at(6);
    EXPECT_TRUE(WritePng(shot.Crop(g.x + left - margin, g.y + top - margin, right - left + 2 * margin,
                                   bottom - top + 2 * margin),
                         kShotDir / (m_shotPrefix + "crossover-panel.png")));

    // Each list: the arrow image fills a box of the tier's size at the right end of the field, and the
    // item's text ends before it.
    const int arrowWidth = at(22);
    for (int id : kLists) {
        const Control* list = m_tree.Find(id);
        const int sx = g.x + list->x, sy = g.y + list->y;
        // The arrow's columns: those at the right end where some pixel is not the field's background.
        int arrowColumns = 0;
        for (int x = list->cx - 2; x > list->cx / 2; --x) {
            bool drawn = false;
            for (int y = 3; y < list->cy - 3 && !drawn; ++y)
                drawn = shot.At(sx + x, sy + y) != kListBackground;
            if (!drawn)
                break;
            ++arrowColumns;
        }
        EXPECT_GE(arrowColumns, arrowWidth * 8 / 10)
            << "list " << id << ": the arrow is drawn " << arrowColumns << " wide, not about " << arrowWidth;
        int inkRight = -1;
        for (int y = 3; y < list->cy - 3; ++y)
            for (int x = 0; x < list->cx - arrowWidth; ++x)
                if (IsInk(shot.At(sx + x, sy + y)))
                    inkRight = std::max(inkRight, x);
        EXPECT_GE(inkRight, 0) << "list " << id << " shows no text";
        EXPECT_LT(inkRight, list->cx - arrowWidth - 1)
            << "list " << id << ": its text runs up to the arrow (to x " << inkRight << " of " << list->cx << ")";
    }

    // Each caption: its text ends clear of whatever stands right of it on its rows.
    for (int id : kCaptions) {
        const Control* caption = m_tree.Find(id);
        int inkRight = -1;
        for (int y = 0; y < caption->cy; ++y)
            for (int x = 0; x < caption->cx; ++x)
                if (IsInk(shot.At(g.x + caption->x + x, g.y + caption->y + y)))
                    inkRight = std::max(inkRight, caption->x + x);
        EXPECT_GE(inkRight, 0) << "caption " << id << " shows no text";
        for (const Control& other : m_tree.controls) {
            if (!other.visible || other.id == id || other.x < caption->x || other.y >= caption->y + caption->cy ||
                other.y + other.cy <= caption->y)
                continue;
            EXPECT_GE(other.x - inkRight, at(2))
                << "caption " << id << ": its text ends at x " << inkRight << ", at control " << other.id
                << " (x " << other.x << ")";
        }
    }
    // The audio source caption ends before the curve toggles.
    const Control* source = m_tree.Find(kAudioSourceCaption);
    EXPECT_LE(source->x + source->cx, toggle->x);

    const Control* close = m_tree.Find(kCloseButton);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(m_x.Click(g.x + close->x + close->cx / 2, g.y + close->y + close->cy / 2));
    EXPECT_TRUE(m_console.Wait(10s).exited);
}

INSTANTIATE_TEST_SUITE_P(Tiers245, RealDisplayTiers,
                         testing::Values(TierCase{120, "en_US"}, TierCase{120, "zh_CN"}, TierCase{168, "en_US"},
                                         TierCase{168, "zh_CN"}, TierCase{192, "en_US"}, TierCase{192, "zh_CN"}),
                         [](const testing::TestParamInfo<TierCase>& info) { return TierCaseName(info.param); });

// The band panel and the strips at 192 DPI on a 3840x2160 screen, as painted, in both languages: the ink of
// each row title lies level with its row (its middle within the row's height, the title left of it), and
// the band sliders' "0" level with the middle of their travel (where their thumb stands at 0 dB), "+15"
// and "-15" as far above and below it within the sliders. Before, at this tier the band panel's titles
// stood half a row and more above their rows and its scale some 30 pixels above the thumb. Pictures of the
// band panel and of the strips go to <build>/screenshots/xdisplay/.
class RealDisplayTitles : public RealDisplay, public testing::WithParamInterface<const char*> {};

TEST_P(RealDisplayTitles, TitlesAndBandScaleStandBesideWhatTheyNameAt192Dpi)
{
    const std::string language = GetParam();
    m_shotPrefix = "titles-192dpi-" + language.substr(0, 2) + "-";
    constexpr int kWide = 3840, kTall = 2160;
    StartDisplay("Xft.dpi:\t192\n", kWide, kTall);
    m_settings["ZEPHAL_LANG"] = language;
    StartConsole();
    WaitForMainWindow();
    ASSERT_EQ(m_tree.cx, WindowClientSize(5).cx) << "the window did not take tier 5";
    const XGeometry g = m_x.Geometry(m_main);

    // Title and the first control of the row it names: the band panel's, then the strips'.
    struct Titled {
        int title;
        int row;
    };
    constexpr Titled kBandTitles[] = {{1413, 1414}, {1412, 1064}, {1445, 1129}, {1446, 1098}, {1450, 1160}};
    constexpr Titled kStripTitles[] = {{1737, 1008}, {1454, 1399}, {1736, 1035}, {1455, 1002}};
    constexpr int kBandScale[] = {1970, 1971, 1972};  // "+15", "0", "-15"
    constexpr int kBandSlider = 1201;                 // band 1's
    constexpr int kLastBandButton = 1190;             // band 31's
    const Control* slider = m_tree.Find(kBandSlider);
    ASSERT_NE(slider, nullptr);

    const zephal::test::ScreenImage shot =
        PaintedShot("01-main-window", g, [&](const zephal::test::ScreenImage& image) {
            const Control* title = m_tree.Find(kBandTitles[0].title);
            for (int y = title->y; y < title->y + title->cy; ++y)
                for (int x = title->x; x < title->x + title->cx; ++x)
                    if (IsInk(image.At(g.x + x, g.y + y)))
                        return true;
            return false;
        });
    ASSERT_TRUE(shot.Valid());
    // The middle of the rows of a control's rectangle that hold ink.
    auto inkMiddle = [&](int id) {
        const Control* c = m_tree.Find(id);
        int top = -1, bottom = -1;
        for (int y = c->y; y < c->y + c->cy; ++y)
            for (int x = c->x; x < c->x + c->cx; ++x)
                if (IsInk(shot.At(g.x + x, g.y + y))) {
                    top = top < 0 ? y : top;
                    bottom = y + 1;
                    break;
                }
        EXPECT_GE(top, 0) << "title " << id << " shows no text";
        return (top + bottom) / 2;
    };

    for (const auto& titles : {std::span<const Titled>(kBandTitles), std::span<const Titled>(kStripTitles)})
        for (const Titled& t : titles) {
            const Control* title = m_tree.Find(t.title);
            const Control* row = m_tree.Find(t.row);
            ASSERT_TRUE(title != nullptr && row != nullptr) << "title " << t.title << " or its row " << t.row;
            const int middle = inkMiddle(t.title);
            EXPECT_TRUE(middle >= row->y && middle < row->y + row->cy && title->x < row->x)
                << "title " << t.title << ": its text's middle at y " << middle << ", its row " << t.row
                << " at y " << row->y << ".." << row->y + row->cy;
        }

    // The thumb at 0 dB stands in the middle of the travel, which is the middle of the slider.
    const int near = 8;  // 4 pixels at 96 DPI
    const int zero = inkMiddle(kBandScale[1]);
    const int top = inkMiddle(kBandScale[0]);
    const int bottom = inkMiddle(kBandScale[2]);
    EXPECT_NEAR(zero, slider->y + slider->cy / 2, near)
        << "\"0\" is not level with the middle of the sliders";
    EXPECT_NEAR(zero - top, bottom - zero, near) << "\"+15\" and \"-15\" stand unevenly about \"0\"";
    EXPECT_TRUE(top >= slider->y && bottom < slider->y + slider->cy)
        << "the scale reaches past the sliders: " << top << ".." << bottom;

    // Pictures: the band panel (titles to band 31, numbers to bypass buttons) and the strips (row titles to
    // the window's right end, channel buttons to the delay row).
    const int margin = 12;
    auto crop = [&](std::initializer_list<int> ids, const char* name) {
        int left = m_tree.cx, up = m_tree.cy, right = 0, down = 0;
        for (int id : ids) {
            const Control* c = m_tree.Find(id);
            ASSERT_NE(c, nullptr) << id;
            left = std::min(left, c->x);
            up = std::min(up, c->y);
            right = std::max(right, c->x + c->cx);
            down = std::max(down, c->y + c->cy);
        }
        left = std::max(0, left - margin);
        up = std::max(0, up - margin);
        EXPECT_TRUE(WritePng(shot.Crop(g.x + left, g.y + up, std::min(m_tree.cx, right + margin) - left,
                                       std::min(m_tree.cy, down + margin) - up),
                             kShotDir / (m_shotPrefix + name)));
    };
    crop({1413, 1414, kLastBandButton, 1160, 1970, 1972}, "band-panel.png");
    crop({1737, 1008, 1469, 1250, 1455}, "strips.png");  // CH1's and CH12's channel buttons and delay fields

    const Control* close = m_tree.Find(kCloseButton);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(m_x.Click(g.x + close->x + close->cx / 2, g.y + close->y + close->cy / 2));
    EXPECT_TRUE(m_console.Wait(10s).exited);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, RealDisplayTitles, testing::Values("en_US", "zh_CN"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 2);
                         });

// The firmware import's file dialog at 192 DPI on a 3840x2160 screen in the Chinese interface: about
// twice its 96-DPI size, whole on the screen, titled as the button that opens it. Before, it was 706x508
// and titled "Open".
TEST_F(RealDisplay, FileDialogAt192DpiInChineseIsTwiceItsSizeAndTitled)
{
    m_shotPrefix = "file-dialog-192dpi-zh-";
    constexpr int kWide = 3840, kTall = 2160;
    StartDisplay("Xft.dpi:\t192\n", kWide, kTall);
    m_settings["ZEPHAL_LANG"] = "zh_CN";
    StartConsole();
    WaitForMainWindow();
    const XGeometry g = m_x.Geometry(m_main);
    Tree settings;
    const long settingsWindow = OpenDialogFrom(g, kSettingsButton, &settings);
    ASSERT_NE(settingsWindow, 0);
    const XGeometry s = m_x.Geometry(settingsWindow);
    const Control* firmware = settings.Find(kFirmwareButton);
    ASSERT_NE(firmware, nullptr);
    ASSERT_TRUE(m_x.Click(s.x + firmware->x + firmware->cx / 2, s.y + firmware->y + firmware->cy / 2));
    long dialog = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (long w : m_x.Stacking())
                if (w != m_main && m_x.Geometry(w).viewable &&
                    m_x.Property(w, "_NET_WM_NAME").find("固件升级") != std::string::npos)
                    dialog = w;
            return dialog != 0;
        },
        10s))
        << "no file dialog titled for the firmware import showed";
    const XGeometry d = m_x.Geometry(dialog);
    // 820 x 520 at 96 DPI, within what the window manager's frame takes.
    EXPECT_NEAR(d.width, 1640, 40);
    EXPECT_NEAR(d.height, 1040, 80);
    EXPECT_TRUE(d.x >= 0 && d.y >= 0 && d.x + d.width <= kWide && d.y + d.height <= kTall);
    zephal::test::ScreenImage shot;
    // Shown with its list painted: some time for the toolkit to read the folder.
    WaitUntil(
        [&] {
            shot = m_x.Screenshot({});
            return shot.Valid() && ShareOf(d, [&](int x, int y) { return shot.At(x, y) != 0; }) > 0.9;
        },
        10s);
    std::this_thread::sleep_for(500ms);
    shot = m_x.Screenshot({});
    EXPECT_TRUE(WritePng(shot.Crop(d.x, d.y, d.width, d.height), kShotDir / (m_shotPrefix + "dialog.png")));

    ASSERT_EQ(m_x.Client({"xdotool", "key", "Escape"}).status, 0);
    EXPECT_TRUE(WaitUntilClosed(dialog)) << "Escape left the dialog open";
    const Control* close = m_tree.Find(kCloseButton);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(m_x.Click(g.x + close->x + close->cx / 2, g.y + close->y + close->cy / 2));
    EXPECT_TRUE(m_console.Wait(10s).exited);
}

}  // namespace
