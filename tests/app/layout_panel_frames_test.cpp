// The main window at each tier's own DPI (96, 120, 144, 168, 192), for the 8-, 10- and 12-channel
// layouts, in English and Chinese, as painted: every shown button, field, slider and list lies inside the
// frame of the panel that holds it, and no two shown controls overlap where the 96-DPI window keeps them
// apart.
//
// The frames are read from the picture the window paints behind its controls (its children hidden for a
// moment): the panel that holds a control is the run of panel colour around the control's middle, bounded
// by the frame lines; the control holds it when every pixel under it is of that run. The top bar is no
// panel but a band of its own colour above a line: its buttons must lie inside that band alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "platform/test/test_hooks.h"
#include "tests/app/support/dpi_language_cases.h"
#include "tests/app/support/dpi_language_window.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::test::Describe;
struct Case {
    int tier;
    LANGID language;
};

std::string NameOf(const Case& c)
{
    return "tier" + std::to_string(c.tier) + (c.language == 1033 ? "_en" : "_zh");
}

constexpr const auto& kModels = zephal::test::kChannelLayoutModels;

std::u16string ClassOf(CWnd* control)
{
    wchar_t buffer[64] = {};
    ::GetClassNameW(control->GetSafeHwnd(), reinterpret_cast<LPWSTR>(buffer), 64);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

// The controls a user works with: buttons, fields, sliders and lists (not the statics and the display).
bool IsWorkedControl(CWnd* control)
{
    const std::u16string name = ClassOf(control);
    return name == u"Button" || name == u"Edit" || name == u"ComboBox" || name == u"msctls_trackbar32";
}

struct Shown {
    int id;
    CWnd* control;
    CRect rect;
};

std::vector<Shown> ShownControls(CZephal_ConsoleDlg& dlg)
{
    std::vector<Shown> shown;
    for (CWnd* child = dlg.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!child->IsWindowVisible())
            continue;
        CRect r;
        child->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        shown.push_back({child->GetDlgCtrlID(), child, r});
    }
    return shown;
}

// The colours of the surfaces a control may stand on: a panel's inside and the top bar.
constexpr uint32_t kPanelInside = 0x253144;
constexpr uint32_t kTopBar = 0x1A2331;

// The window's own picture, without its children: 0x00RRGGBB per pixel, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture PaintedBehindControls(CZephal_ConsoleDlg& dlg)
{
    std::vector<CWnd*> hidden;
    for (CWnd* child = dlg.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
        if (child->IsWindowVisible()) {
            child->ShowWindow(SW_HIDE);
            hidden.push_back(child);
        }
    }
    dlg.Invalidate(TRUE);
    zephal::test::Settle();

    CRect client;
    dlg.GetClientRect(&client);
    Picture picture;
    picture.width = client.Width();
    picture.height = client.Height();
    HDC window = ::GetDC(dlg.GetSafeHwnd());
    HDC memory = ::CreateCompatibleDC(window);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // In bands of a few rows: a copy of the whole client at once is split by the painting library over its
    // own threads, which the thread sanitizer cannot follow.
    const int band = std::max(1, 16384 / std::max(1, picture.width));
    for (int y = 0; y < picture.height; y += band)
        ::BitBlt(memory, 0, y, picture.width, std::min(band, picture.height - y), window, 0, y, SRCCOPY);
    const auto* words = static_cast<const uint32_t*>(bits);
    if (words != nullptr)
        picture.pixels.assign(words, words + static_cast<size_t>(picture.width) * picture.height);
    else
        picture.width = picture.height = 0;
    for (uint32_t& p : picture.pixels) {
        p &= 0xFFFFFF;
        // The window's white marks (the system volume's ticks) are drawn on the panel, not frames of it.
        if (p == 0xFFFFFF)
            p = kPanelInside;
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(dlg.GetSafeHwnd(), window);

    for (CWnd* child : hidden)
        child->ShowWindow(SW_SHOW);
    dlg.Invalidate(TRUE);
    zephal::test::Settle();
    return picture;
}

// Labels the picture's regions of one colour (4-connected); each pixel gets its region's number, or -1
// where the colour is none of `surfaces`.
std::vector<int> Regions(const Picture& p, std::initializer_list<uint32_t> surfaces)
{
    const int w = p.width;
    const int count = w * p.height;
    std::vector<int> label(static_cast<size_t>(count), -1);
    std::vector<int> stack;
    int next = 0;
    for (int start = 0; start < count; ++start) {
        const uint32_t colour = p.pixels[start];
        if (label[start] != -1 || std::find(surfaces.begin(), surfaces.end(), colour) == surfaces.end())
            continue;
        const int region = next++;
        label[start] = region;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % w;
            const int around[] = {x > 0 ? i - 1 : -1, x + 1 < w ? i + 1 : -1, i - w, i + w};
            for (int n : around) {
                if (n >= 0 && n < count && label[n] == -1 && p.pixels[n] == colour) {
                    label[n] = region;
                    stack.push_back(n);
                }
            }
        }
    }
    return label;
}

// The region under the control's middle (-1: no surface there), and how many of the control's pixels lie
// off it (outside the client too).
std::pair<int, int> HoldingRegion(const Picture& p, const std::vector<int>& regions, const CRect& r)
{
    const CPoint middle = r.CenterPoint();
    if (middle.x < 0 || middle.y < 0 || middle.x >= p.width || middle.y >= p.height)
        return {-1, r.Width() * r.Height()};
    const int region = regions[static_cast<size_t>(middle.y) * p.width + middle.x];
    int on = 0;
    for (int y = std::max(0, int(r.top)); y < std::min(p.height, int(r.bottom)); ++y)
        for (int x = std::max(0, int(r.left)); x < std::min(p.width, int(r.right)); ++x)
            on += regions[static_cast<size_t>(y) * p.width + x] == region ? 1 : 0;
    return {region, r.Width() * r.Height() - on};
}

using Pair = std::pair<int, int>;

std::set<Pair> OverlappingPairs(const std::vector<Shown>& shown)
{
    std::set<Pair> pairs;
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            CRect both;
            if (both.IntersectRect(&shown[i].rect, &shown[j].rect))
                pairs.insert(std::minmax(shown[i].id, shown[j].id));
        }
    }
    return pairs;
}

class LayoutPanelFrames : public zephal::test::WindowLayoutTest<Case> {
protected:
    // The shown controls of each layout, laid out in turn in one window at `dpi`; `check` (when given)
    // sees each layout while the window is open.
    using Check = std::function<void(int model, CZephal_ConsoleDlg&, const std::vector<Shown>&)>;
    std::map<int, std::vector<Shown>> LayOut(int dpi, LANGID language, const Check& check)
    {
        std::map<int, std::vector<Shown>> byModel;
        SetThreadUILanguage(language);
        zephal::test::SetDpiOverride(dpi);
        g_OpenMainWindowBare = true;
        g_ModelCode = kModels[0];
        zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
            ASSERT_EQ(g_Dpi, dpi);
            dlg.ResetAllToDefaults();
            for (int model : kModels) {
                g_ModelCode = model;
                dlg.RelayoutAll();
                zephal::test::Settle();
                byModel[model] = ShownControls(dlg);
                if (check)
                    check(model, dlg, byModel[model]);
            }
        });
        g_OpenMainWindowBare = false;
        return byModel;
    }
};

std::string Where(const Case& c, int model)
{
    return "tier " + std::to_string(c.tier) + " (" + std::to_string(TierDpi(c.tier)) + " DPI), " +
           std::to_string(ChannelCountOf(model)) + " channels (model " + std::to_string(model) + "), " +
           (c.language == 1033 ? "English" : "Chinese");
}

TEST_P(LayoutPanelFrames, EveryControlLiesInsideItsPanelAsPainted)
{
    const Case& c = GetParam();
    LayOut(TierDpi(c.tier), c.language,
           [&](int model, CZephal_ConsoleDlg& dlg, const std::vector<Shown>& shown) {
               const Picture picture = PaintedBehindControls(dlg);
               ASSERT_GT(picture.width, 0);
               const std::vector<int> regions = Regions(picture, {kPanelInside, kTopBar});
               for (const Shown& s : shown) {
                   if (!IsWorkedControl(s.control))
                       continue;
                   const auto [region, off] = HoldingRegion(picture, regions, s.rect);
                   EXPECT_TRUE(region != -1 && off == 0)
                       << Where(c, model) << ": control " << s.id << " at " << Describe(s.rect) << " has "
                       << off << " of its " << s.rect.Width() * s.rect.Height()
                       << " pixels off the panel it stands on";
               }
           });
}

// The 96-DPI window is the reference: the tiers above it.
class LayoutOverlapsAboveTier1 : public LayoutPanelFrames {};

TEST_P(LayoutOverlapsAboveTier1, NoOverlapThe96DpiWindowDoesNotHave)
{
    const Case& c = GetParam();
    const std::map<int, std::vector<Shown>> reference = LayOut(96, c.language, nullptr);
    const std::map<int, std::vector<Shown>> laidOut = LayOut(TierDpi(c.tier), c.language, nullptr);
    for (int model : kModels) {
        const std::set<Pair> allowed = OverlappingPairs(reference.at(model));
        const std::vector<Shown>& shown = laidOut.at(model);
        std::map<int, CRect> rects;
        for (const Shown& s : shown)
            rects[s.id] = s.rect;
        for (const Pair& pair : OverlappingPairs(shown)) {
            if (allowed.count(pair) == 0)
                ADD_FAILURE() << Where(c, model) << ": controls " << pair.first << " "
                              << Describe(rects[pair.first]) << " and " << pair.second << " "
                              << Describe(rects[pair.second]) << " overlap; at 96 DPI they do not";
        }
    }
}

std::vector<Case> Cases(int firstTier)
{
    std::vector<Case> cases;
    for (LANGID language : {LANGID(1033), LANGID(2052)})
        for (int tier = firstTier; tier <= 5; ++tier)
            cases.push_back({tier, language});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(TiersAndLanguages, LayoutPanelFrames, testing::ValuesIn(Cases(1)),
                         [](const testing::TestParamInfo<Case>& info) { return NameOf(info.param); });
INSTANTIATE_TEST_SUITE_P(TiersAndLanguages, LayoutOverlapsAboveTier1, testing::ValuesIn(Cases(2)),
                         [](const testing::TestParamInfo<Case>& info) { return NameOf(info.param); });

}  // namespace
