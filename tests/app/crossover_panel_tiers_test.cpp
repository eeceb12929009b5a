// The main window's lists and the captions of its crossover panel at every tier, in English and Chinese,
// for the 8-, 10- and 12-channel layouts: each list's drop arrow is drawn at the tier's size (as much
// larger than at 96 DPI as the list's text is), every item a list holds fits left of its arrow, and every
// caption of the panel (the audio source with each source it can name, the high- and low-pass titles, the
// type, slope and frequency labels and the "Hz" after the fields) holds its text and touches no other
// control, the curve toggles beside the panel included. Pictures of the panel land under
// <build>/screenshots/crossover/.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "controls/mycombobox.h"
#include "model/device_state.h"
#include "platform/test/test_hooks.h"
#include "tests/app/support/dpi_language_cases.h"
#include "tests/app/support/dpi_language_window.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"

namespace {

using zephal::test::Describe;
using zephal::test::RectOf;
using Case = zephal::test::DpiLanguage;
using zephal::test::NameOf;
constexpr const auto& kModels = zephal::test::kChannelLayoutModels;

constexpr int kCaptionIds[] = {IDC_AUDIO_SOURCE,          IDC_HIGH_PASS_TITLE,      IDC_HIGH_PASS_TYPE_LABEL,
                               IDC_HIGH_PASS_SLOPE_LABEL, IDC_HIGH_PASS_FREQ_LABEL, IDC_HIGH_PASS_FREQ_UNIT,
                               IDC_LOW_PASS_TITLE,        IDC_LOW_PASS_TYPE_LABEL,  IDC_LOW_PASS_SLOPE_LABEL,
                               IDC_LOW_PASS_FREQ_LABEL,   IDC_LOW_PASS_FREQ_UNIT};

std::string Utf8(const CString& text)
{
    return text.ToUtf8();
}

// The room `text` takes in `font`: one line's advance and height, or the lines it breaks into at
// `width` when it is wider.
CSize TextRoom(CWnd* control, HFONT font, const CString& text, int width, bool wraps)
{
    CClientDC dc(control);
    const HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), font);
    CSize room = dc.GetTextExtent(text);
    if (wraps && room.cx > width) {
        CRect lines(0, 0, width, 0);
        dc.DrawText(text, &lines, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        room = lines.Size();
    }
    ::SelectObject(dc.GetSafeHdc(), old);
    return room;
}

// Every text the audio source caption shows at some time.
std::vector<CString> SourceCaptions()
{
    std::vector<CString> out;
    CString prefix;
    prefix.LoadString(140);
    for (UINT name : {129u, 130u, 131u, 132u, 133u, 134u, 135u, 240u}) {
        CString text;
        text.LoadString(name);
        out.push_back(prefix + text);
    }
    return out;
}

class CrossoverPanelTiers : public zephal::test::WindowLayoutTest<Case> {
protected:
    void CheckLists(CZephal_ConsoleDlg& dlg, const std::string& where)
    {
        int lists = 0;
        for (CWnd* child = dlg.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
            auto* box = dynamic_cast<CMyComboBox*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
            if (box == nullptr || !box->IsWindowVisible())
                continue;
            ++lists;
            const std::string what = where + ", list " + std::to_string(box->GetDlgCtrlID());
            CRect client;
            box->GetClientRect(&client);
            const CRect arrow = box->ArrowImageRect(client);
            // The arrow grows with the text: 22 pixels beside a 12-pixel text at 96 DPI (give or take the
            // rounding of both).
            LOGFONT lf{};
            ::GetObjectW(box->ItemFont(), sizeof lf, &lf);
            const int textHeight = std::abs(static_cast<int>(lf.lfHeight));
            const int wanted = CMyComboBox::kArrowWidth * textHeight / 12;
            EXPECT_NEAR(arrow.Width(), wanted, 2)
                << what << ": arrow " << Describe(arrow) << " beside a text " << textHeight << " high";
            EXPECT_TRUE(arrow.left >= 0 && arrow.top >= 0 && arrow.right <= client.right &&
                        arrow.bottom <= client.bottom)
                << what << ": arrow " << Describe(arrow) << " outside the field " << Describe(client);
            for (int i = 0; i < box->GetItemRecordCount(); ++i) {
                const tagITEMLIST* item = box->FindItem(i);
                if (item == nullptr)
                    continue;
                // The closed field draws the text from 5 pixels in.
                const CSize need = TextRoom(box, box->ItemFont(), item->strText, 0, false);
                EXPECT_TRUE(need.cx <= arrow.left - 5 && need.cy <= client.Height())
                    << what << ": \"" << Utf8(item->strText) << "\" needs " << need.cx << "x" << need.cy
                    << ", has " << arrow.left - 5 << "x" << client.Height() << " left of the arrow";
            }
        }
        EXPECT_EQ(lists, 4) << where << ": the crossover panel's four lists";
    }

    void CheckCaptions(CZephal_ConsoleDlg& dlg, const std::string& where)
    {
        for (int id : kCaptionIds) {
            CWnd* caption = dlg.GetDlgItem(id);
            ASSERT_NE(caption, nullptr) << id;
            const std::string what = where + ", caption " + std::to_string(id);
            EXPECT_TRUE(caption->IsWindowVisible()) << what;
            CRect inside;
            caption->GetClientRect(&inside);
            const CRect rect = RectOf(dlg, caption);
            std::vector<CString> texts = id == IDC_AUDIO_SOURCE ? SourceCaptions() : std::vector<CString>{};
            CString now;
            caption->GetWindowText(now);
            texts.push_back(now);
            const bool wraps = (caption->GetStyle() & SS_CENTERIMAGE) == 0;
            const HFONT font = reinterpret_cast<HFONT>(caption->GetFont()->GetSafeHandle());
            // Where the widest of its texts ends: it keeps the gap the selectors keep to the curve toggles
            // from whatever stands right of it.
            int inkRight = rect.left;
            for (const CString& t : texts) {
                const CSize need = TextRoom(caption, font, t, inside.Width(), wraps);
                EXPECT_TRUE(need.cx <= inside.Width() && need.cy <= inside.Height())
                    << what << ": \"" << Utf8(t) << "\" needs " << need.cx << "x" << need.cy << ", has "
                    << inside.Width() << "x" << inside.Height() << " in " << Describe(rect);
                inkRight = std::max(inkRight, static_cast<int>(rect.left) + std::min(need.cx, inside.Width()));
            }
            const int gap = ScaleByTierDpi(3);
            for (CWnd* other = dlg.GetWindow(GW_CHILD); other != nullptr; other = other->GetWindow(GW_HWNDNEXT)) {
                if (other == caption || !other->IsWindowVisible())
                    continue;
                CRect both;
                const CRect r = RectOf(dlg, other);
                if (both.IntersectRect(&rect, &r))
                    ADD_FAILURE() << what << " " << Describe(rect) << " lies over control " << other->GetDlgCtrlID()
                                  << " " << Describe(r);
                else if (r.top < rect.bottom && r.bottom > rect.top && r.left >= rect.left && r.left < inkRight + gap)
                    ADD_FAILURE() << what << ": its text ends at " << inkRight << ", " << r.left - inkRight
                                  << " pixels before control " << other->GetDlgCtrlID() << " " << Describe(r)
                                  << " (wants " << gap << ")";
            }
        }
    }
};

TEST_P(CrossoverPanelTiers, ListsArrowsAndCaptionsAreWhole)
{
    const Case& c = GetParam();
    SetThreadUILanguage(c.language);
    zephal::test::SetDpiOverride(c.dpi);
    g_OpenMainWindowBare = true;
    g_ModelCode = kModels[0];
    zephal::test::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_EQ(g_Dpi, c.dpi);
        dlg.ResetAllToDefaults();
        for (int model : kModels) {
            g_ModelCode = model;
            dlg.RelayoutAll();
            zephal::test::Settle();
            const std::string where = NameOf(c) + ", model " + std::to_string(model);
            CheckLists(dlg, where);
            CheckCaptions(dlg, where);
        }
        EXPECT_TRUE(zephal::test::SaveScreenshot(dlg.GetSafeHwnd(), "crossover", NameOf(c) + ".png"));
    });
}

// Each tier at its own DPI and at DPIs between the tiers.
const std::vector<Case> kCases =
    zephal::test::InBothLanguages({96, 109, 120, 131, 144, 157, 168, 187, 192, 240});

INSTANTIATE_TEST_SUITE_P(TiersAndLanguages, CrossoverPanelTiers, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return NameOf(info.param); });

}  // namespace
