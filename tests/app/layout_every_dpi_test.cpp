// The laid-out main window at screen DPIs inside and between the five tiers, for the 8-, 10- and
// 12-channel layouts, in English and Chinese: what a user sees must be whole. Every shown control lies
// inside the client area, no shown control lies over another (beyond the few overlaps the layout's own
// numbers make, listed below with their reasons), the buttons of the right-hand panel all show, and every
// text fits its control on one line in the font the control draws it with: statics with their text, the
// owner-drawn buttons with their captions, the value fields with the widest value they can hold.
//
// One window per DPI and language; the three channel layouts are laid out in turn in it, as a processor
// of another model makes the window do.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "app/owner_draw.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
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

std::string Utf8(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char32_t c = text[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool InList(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
template <size_t N>
bool InTable(int id, const int (&ids)[N])
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// ---- overlaps the layout's numbers make ----
struct AllowedOverlap {
    bool (*first)(int id);
    bool (*second)(int id);
    const char* reason;
};

bool IsSourceLabel(int id)
{
    return InTable(id, kSourceLabelIds[0]);
}
bool IsRowTitle(int id)
{
    return id == IDC_LINK_ROW_TITLE || id == IDC_PHASE_ROW_TITLE;
}
bool IsCrossoverSelector(int id)
{
    return InList(id, {IDC_HIGH_PASS_TYPE, IDC_HIGH_PASS_SLOPE, IDC_LOW_PASS_TYPE, IDC_LOW_PASS_SLOPE});
}
bool IsBelowASelector(int id)
{
    return IsCrossoverSelector(id) || InList(id, {IDC_HIGH_PASS_FREQ_UNIT, IDC_LOW_PASS_FREQ_UNIT});
}
const AllowedOverlap kAllowedOverlaps[] = {
    {IsSourceLabel, IsSourceLabel,
     "the input labels are 48 x 16 (at 96 DPI) on the tier's two label columns and on matrix "
     "rows as little as 12 pixels apart (model 9 at tier 1): neighbours overlap by their empty margins"},
    {IsRowTitle, IsRowTitle,
     "the link and phase row titles stand at x 10 and 58 (tier 1) and are 51 wide (at 96 DPI)"},
    {IsCrossoverSelector, IsBelowASelector,
     "the selectors' fields are 18, 23, 30, 30, 40 high by tier (plus their frame) on the template's "
     "rows, 12 dialog units apart: a field reaches a few pixels into the row below"},
};

bool OverlapAllowed(int a, int b)
{
    for (const AllowedOverlap& o : kAllowedOverlaps) {
        if ((o.first(a) && o.second(b)) || (o.first(b) && o.second(a)))
            return true;
    }
    return false;
}

// ---- texts ----
struct TextSize {
    int cx;
    int cy;
};

// Whether some character of `text` reaches below the baseline: the Latin letters and signs with a
// descender, and every ideograph (their squares reach a little below it).
bool HasDescender(const CString& text)
{
    static const std::u16string kDescending = u"gjpqyQ,;()[]{}/|_@$";
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        if (c >= 0x2E80 || kDescending.find(c) != std::u16string::npos)
            return true;
    }
    return false;
}

// The room the ink of `text` takes on one line, drawn from the top of its rectangle: its advance, and its
// ascent with the descent when it has descenders.
TextSize MeasureText(CWnd* control, CFont* font, const CString& text)
{
    CClientDC dc(control);
    CFont* old = dc.SelectObject(font);
    const CSize extent = dc.GetTextExtent(text);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(old);
    const int height = metrics.tmAscent + (HasDescender(text) ? metrics.tmDescent : 0);
    return {static_cast<int>(extent.cx), height};
}

// The widest values a field can show (every field of a family shows the same kind of value).
std::vector<CString> WidestValues(int id)
{
    if (InTable(id, kGainEditIds))
        return {u"-59.9dB", u"-48.8dB", u"0.0dB", u"OFF"};
    if (InTable(id, kDelayEditIds))
        return {u"20.000", u"680.000"};
    if (InTable(id, kBandFreqEditIds) || id == IDC_LOW_CUT_FREQ || id == IDC_HIGH_CUT_FREQ)
        return {u"20000", u"10000"};
    if (InTable(id, kBandGainEditIds))
        return {u"-15.0", u"15.0"};
    if (InTable(id, kBandQEditIds))
        return {u"10.00", u"0.40"};
    if (id == IDC_SYSTEM_VOLUME_EDIT)
        return {u"-59dB", u"OFF"};
    return {};
}

// Texts a static shows at some time beside the one it holds now.
std::vector<CString> LongestTexts(int id)
{
    auto load = [](UINT prefix, std::initializer_list<UINT> names) {
        std::vector<CString> out;
        for (UINT n : names) {
            CString p;
            p.LoadString(prefix);
            CString t;
            t.LoadString(n);
            out.push_back(p + t);
        }
        return out;
    };
    if (id == IDC_AUDIO_SOURCE)
        return load(140, {129, 130, 131, 132, 133, 134, 135, 240});
    if (id == IDC_DEVICE_VERSION)
        return {u"AMWZPH221217R1"};
    return {};
}

// The owner-drawn buttons' captions in every state that changes them.
std::vector<SkinModel> CaptionStates()
{
    SkinModel plain;
    SkinModel other;
    other.phaseBits = 0xFFF;
    other.delayInCm = 1;
    other.parametricEq = 0;
    return {plain, other};
}

class LayoutEveryDpi : public zephal::test::WindowLayoutTest<Case> {
protected:
    // Every check on the window as it is laid out now; `where` names DPI, layout and language.
    void CheckWindow(CZephal_ConsoleDlg& dlg, const std::string& where)
    {
        CRect client;
        dlg.GetClientRect(&client);
        struct Shown {
            int id;
            CWnd* control;
            CRect rect;
        };
        std::vector<Shown> shown;
        for (CWnd* child = dlg.GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT))
            if (child->IsWindowVisible())
                shown.push_back({child->GetDlgCtrlID(), child, RectOf(dlg, child)});

        for (const Shown& s : shown) {
            EXPECT_TRUE(s.rect.left >= 0 && s.rect.top >= 0 && s.rect.right <= client.right &&
                        s.rect.bottom <= client.bottom)
                << where << ": control " << s.id << " at " << Describe(s.rect) << " lies outside the client "
                << client.Width() << "x" << client.Height();
        }

        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = i + 1; j < shown.size(); ++j) {
                CRect both;
                if (!both.IntersectRect(&shown[i].rect, &shown[j].rect))
                    continue;
                if (OverlapAllowed(shown[i].id, shown[j].id))
                    continue;
                ADD_FAILURE() << where << ": control " << shown[i].id << " " << Describe(shown[i].rect)
                              << " and control " << shown[j].id << " " << Describe(shown[j].rect)
                              << " overlap in " << Describe(both);
            }
        }

        // The right-hand panel: every button shows and nothing lies on it.
        for (int id :
             {IDC_RESET_ALL, IDC_EQ_MODE, IDC_RESET_EQ, IDC_BYPASS_EQ, IDC_MODE_FILE, IDC_SOURCE_DIALOG,
              IDC_SYSTEM_MUTE, IDC_SETTINGS_BUTTON, IDC_MINIMISE_BUTTON, IDC_CLOSE_BUTTON}) {
            CWnd* button = dlg.GetDlgItem(id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_TRUE(button->IsWindowVisible()) << where << ": panel button " << id << " is hidden";
            const CRect r = RectOf(dlg, button);
            for (const Shown& s : shown) {
                CRect both;
                if (s.id != id && both.IntersectRect(&r, &s.rect))
                    ADD_FAILURE() << where << ": panel button " << id << " " << Describe(r)
                                  << " is covered by " << s.id << " " << Describe(s.rect);
            }
        }

        for (const Shown& s : shown)
            CheckTexts(dlg, s.control, s.id, s.rect, where);
    }

    void CheckTexts(CZephal_ConsoleDlg& dlg, CWnd* control, int id, const CRect& rect,
                    const std::string& where)
    {
        wchar_t classBuffer[64] = {};
        ::GetClassNameW(control->GetSafeHwnd(), reinterpret_cast<LPWSTR>(classBuffer), 64);
        const std::u16string className(reinterpret_cast<const char16_t*>(classBuffer));
        const DWORD style = control->GetStyle();
        CRect inside;
        control->GetClientRect(&inside);

        auto expectFits = [&](const CString& text, CFont* font, int room, int height, const char* what) {
            if (text.IsEmpty())
                return;
            const TextSize need = MeasureText(control, font, text);
            EXPECT_TRUE(need.cx <= room && need.cy <= height)
                << where << ": " << what << " " << id << " \"" << Utf8(text) << "\" needs " << need.cx << "x"
                << need.cy << ", has " << room << "x" << height << " in " << Describe(rect);
        };

        if (className == u"Static") {
            const UINT type = style & SS_TYPEMASK;
            if (type == SS_BITMAP || type == SS_ICON || type == SS_OWNERDRAW)
                return;
            CString text;
            control->GetWindowText(text);
            std::vector<CString> texts = LongestTexts(id);
            texts.push_back(text);
            const bool wraps =
                (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) && (style & SS_CENTERIMAGE) == 0;
            for (const CString& t : texts) {
                if (t.IsEmpty())
                    continue;
                const TextSize line = MeasureText(control, control->GetFont(), t);
                if (wraps && line.cx > inside.Width()) {
                    // A static that breaks its text at spaces: the text is whole when its lines fit.
                    CClientDC dc(control);
                    CFont* old = dc.SelectObject(control->GetFont());
                    CRect lines(0, 0, inside.Width(), 0);
                    dc.DrawText(t, &lines, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
                    dc.SelectObject(old);
                    EXPECT_TRUE(lines.Width() <= inside.Width() && lines.Height() <= inside.Height())
                        << where << ": static " << id << " \"" << Utf8(t) << "\" needs " << lines.Width()
                        << "x" << lines.Height() << " on " << (lines.Height() / std::max(1, line.cy))
                        << "+ lines, has " << inside.Width() << "x" << inside.Height() << " in "
                        << Describe(rect);
                    continue;
                }
                expectFits(t, control->GetFont(), inside.Width(), inside.Height(), "static");
            }
            return;
        }
        if (className == u"Edit") {
            const int border = (style & WS_BORDER) != 0 ? 1 : 0;
            const int room = inside.Width() - 2 * border - 2 * 2;
            const int height = inside.Height() - 2 * border - 1;
            std::vector<CString> values = WidestValues(id);
            CString text;
            control->GetWindowText(text);
            values.push_back(text);
            for (const CString& v : values)
                expectFits(v, control->GetFont(), room, height, "field");
            return;
        }
        if (className == u"Button" && (style & BS_TYPEMASK) == BS_OWNERDRAW) {
            for (const SkinModel& model : CaptionStates()) {
                const SkinItem item = ChooseSkinItem(id, false, model, LayoutTier(), g_ModelCode.load());
                if (!item.HasCaption())
                    continue;
                CString caption = item.text;
                if (caption.IsEmpty())
                    caption.LoadString(item.captionString);
                CFont font;
                font.CreateFont(SkinCaptionFontHeight(item), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0,
                                0, FF_SWISS, item.fontFace);
                expectFits(caption, &font, rect.Width(), rect.Height(), "button");
            }
        }
        (void)dlg;
    }
};

TEST_P(LayoutEveryDpi, EveryLayoutIsWholeAndReadable)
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
            const std::string where = "dpi " + std::to_string(c.dpi) + ", " +
                                      std::to_string(ChannelCountOf(model)) + " channels (model " +
                                      std::to_string(model) + "), " +
                                      (c.language == 1033 ? "English" : "Chinese");
            CheckWindow(dlg, where);
        }
    });
}

// Each tier at its own DPI and at DPIs between and above the tiers.
const std::vector<Case> kCases = zephal::test::InBothLanguages(
    {96, 100, 109, 120, 125, 131, 144, 150, 157, 168, 175, 187, 192, 200, 216, 240});

INSTANTIATE_TEST_SUITE_P(DpisAndLanguages, LayoutEveryDpi, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return NameOf(info.param); });

}  // namespace
