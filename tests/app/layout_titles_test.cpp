// Every title and scale mark of the main window stands beside what it names, at every tier, in both
// languages and for every processor model: a title's line of text is level with the row it names (its
// middle within the row's height) and stands left of the row; a scale mark's line is level with the
// slider's thumb at the value it names (within a few pixels). The walk takes the titles from the layout's
// own list of them (WindowTitles) and fails on one whose kind it has no case for; and every row title and
// scale label of the window's control table must be on that list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "platform/test/test_hooks.h"
#include "tests/app/support/dpi_language_cases.h"
#include "tests/app/support/dpi_language_window.h"
#include "tests/dialogs/support/template_tables.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::test::Describe;
using zephal::test::RectOf;
using Case = zephal::test::DpiLanguage;
using zephal::test::NameOf;

// The line a static draws its text on, from the top of its rectangle (statics align their text to the
// top): as high as a line of its font, or the static where that is lower.
CRect TextLineOf(CZephal_ConsoleDlg& dlg, CWnd* title)
{
    TEXTMETRIC metrics{};
    {
        CClientDC dc(title);
        CFont* old = dc.SelectObject(title->GetFont());
        dc.GetTextMetrics(&metrics);
        dc.SelectObject(old);
    }
    CRect line = RectOf(dlg, title);
    line.bottom = line.top + std::min(static_cast<int>(metrics.tmHeight), static_cast<int>(line.Height()));
    return line;
}

// The control whose row a title names (the row's first control: they share its y and height).
int RowControlOf(const WindowTitle& t)
{
    switch (t.names) {
        case TitleNames::BandNumbers:
            return kBandLabelIds[0];
        case TitleNames::BandFrequencies:
            return kBandFreqEditIds[0];
        case TitleNames::BandQs:
            return kBandQEditIds[0];
        case TitleNames::BandGains:
            return kBandGainEditIds[0];
        case TitleNames::BandButtons:
            return kBandButtonIds[0];
        case TitleNames::ChannelButtons:
            return kChannelButtonIds[0];
        case TitleNames::LinkButtons:
            return kLinkButtonIds[0];
        case TitleNames::PhaseButtons:
            return kPhaseButtonIds[0];
        case TitleNames::DelayFields:
            return kDelayEditIds[0];
        case TitleNames::MatrixRow:
            return kMixButtonIds[0][t.index];
        case TitleNames::BandSliderValue:
        case TitleNames::LevelSliderValue:
        case TitleNames::SystemVolumeValue:
            return 0;
    }
    return -1;
}

// The slider on whose travel a scale mark names a value.
CNewSliderCtrl* SliderOf(CZephal_ConsoleDlg& dlg, const WindowTitle& t)
{
    switch (t.names) {
        case TitleNames::BandSliderValue:
            return &dlg.m_sliderBand[0];
        case TitleNames::LevelSliderValue:
            return &dlg.m_sliderGain[t.index];
        case TitleNames::SystemVolumeValue:
            return &dlg.m_sliderSystemVol;
        default:
            return nullptr;
    }
}

// Where the thumb stands, in the dialog's client pixels, with the slider at `value`; the slider keeps its
// position.
CRect ThumbAt(CZephal_ConsoleDlg& dlg, CNewSliderCtrl& slider, int value)
{
    const int before = slider.GetPos();
    slider.SetPos(value);
    CRect thumb;
    slider.GetThumbWindowRect(&thumb);
    slider.SetPos(before);
    slider.ClientToScreen(&thumb);
    dlg.ScreenToClient(&thumb);
    return thumb;
}

class LayoutTitles : public zephal::test::WindowLayoutTest<Case> {
protected:
    void CheckTitles(CZephal_ConsoleDlg& dlg, const std::string& where)
    {
        // A few pixels at 96 DPI, scaled with the tier: the marks are placed by whole pixels, and the
        // thumbs of the higher tiers are larger than their travel's steps.
        const int near = ScaleByTierDpi(4);
        for (const WindowTitle& t : WindowTitles()) {
            CWnd* title = dlg.GetDlgItem(t.id);
            ASSERT_NE(title, nullptr) << "title " << t.id << " is no control of the window";
            if (!title->IsWindowVisible())
                continue;
            const CRect line = TextLineOf(dlg, title);
            const int middle = (line.top + line.bottom) / 2;
            const int rowId = RowControlOf(t);
            if (rowId > 0) {
                CWnd* row = dlg.GetDlgItem(rowId);
                ASSERT_NE(row, nullptr) << where << ": title " << t.id << " names no control";
                if (!row->IsWindowVisible())
                    continue;
                const CRect r = RectOf(dlg, row);
                EXPECT_TRUE(middle >= r.top && middle < r.bottom && line.left < r.left)
                    << where << ": title " << t.id << " \"" << zephal::test::DlgItemText(dlg, t.id)
                    << "\", its line at " << Describe(line) << ", is not beside its row, control " << rowId
                    << " at " << Describe(r);
                continue;
            }
            CNewSliderCtrl* slider = rowId == 0 ? SliderOf(dlg, t) : nullptr;
            if (slider == nullptr) {
                ADD_FAILURE() << where << ": title " << t.id << " names something the walk has no case for ("
                              << static_cast<int>(t.names) << ")";
                continue;
            }
            if (!slider->IsWindowVisible())
                continue;
            const CRect thumb = ThumbAt(dlg, *slider, t.value);
            const int thumbMiddle = (thumb.top + thumb.bottom) / 2;
            EXPECT_LE(std::abs(middle - thumbMiddle), near)
                << where << ": scale mark " << t.id << " \"" << zephal::test::DlgItemText(dlg, t.id)
                << "\", its line at " << Describe(line) << ", is not level with the thumb at " << t.value
                << ", " << Describe(thumb);
        }
    }
};

TEST_P(LayoutTitles, EveryTitleAndScaleMarkStandsBesideWhatItNames)
{
    const Case& c = GetParam();
    SetThreadUILanguage(c.language);
    zephal::test::SetDpiOverride(c.dpi);
    g_OpenMainWindowBare = true;
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_EQ(g_Dpi, c.dpi);
        // Every model: the matrix rows differ by model, the strips by channel layout.
        for (int model = 1; model <= 9; ++model) {
            g_ModelCode = model;
            dlg.RelayoutAll();
            zephal::test::Settle();
            CheckTitles(dlg, "dpi " + std::to_string(c.dpi) + ", model " + std::to_string(model) + ", " +
                                 (c.language == 1033 ? "English" : "Chinese"));
        }
    });
}

// Each tier at its own DPI, and at DPIs inside and above the tiers.
INSTANTIATE_TEST_SUITE_P(DpisAndLanguages, LayoutTitles,
                         testing::ValuesIn(zephal::test::InBothLanguages({96, 109, 120, 144, 168, 187, 192,
                                                                          240})),
                         [](const testing::TestParamInfo<Case>& info) { return NameOf(info.param); });

// Every row title and scale label of the window's control table is on the layout's list of titles, so the
// walk above meets it.
TEST(LayoutTitleList, EveryRowTitleAndScaleLabelOfTheWindowIsListed)
{
    std::ifstream in(tabletest::SourceRoot() / "res/main_dialog/controls.tsv");
    ASSERT_TRUE(in.good()) << "the main window's control table";
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = tabletest::SplitTabs(line);
    const auto column = [&](const char* name) {
        return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const size_t id = column("id"), role = column("role");
    ASSERT_LT(role, header.size());
    std::set<int> listed;
    for (const WindowTitle& t : WindowTitles())
        listed.insert(t.id);
    int titles = 0;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = tabletest::SplitTabs(line);
        if (cells.size() <= role)
            continue;
        const std::string& r = cells[role];
        if (r.find("row title") == std::string::npos && r.find("scale label") == std::string::npos)
            continue;
        ++titles;
        EXPECT_TRUE(listed.count(std::stoi(cells[id])) == 1)
            << "control " << cells[id] << " (" << r
            << ") names a row or a value, and the layout has no entry "
            << "for it";
    }
    EXPECT_GT(titles, 0) << "no row title or scale label found in the control table";
}

}  // namespace
