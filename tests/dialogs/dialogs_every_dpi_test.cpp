// Every secondary dialog laid out at screen DPIs inside and between the tiers, in both languages, looked
// at as a user sees it: each visible control inside the client area and inside the skin's title band or
// its panel, no control covering another, and every text whole in the font and the room it is drawn
// in (statics, captions, fields with their widest value, the lists' closed fields and their arrow).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui_state.h"
#include "controls/mycombobox.h"
#include "dialogs/about_dialog.h"
#include "dialogs/ch_input_vol.h"
#include "dialogs/delay_calculator.h"
#include "dialogs/dialog_logo.h"
#include "dialogs/file_menu.h"
#include "dialogs/filter_setup.h"
#include "dialogs/import_mode_dsp.h"
#include "dialogs/input_audio_source.h"
#include "dialogs/load_percent.h"
#include "dialogs/save_channel_name.h"
#include "dialogs/save_mode_to_dsp.h"
#include "dialogs/setup_dialog.h"
#include "dialogs/skinned_dialog.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "test/test_hooks.h"
#include "tests/dialogs/support/dialog_fixture.h"
#include "tests/dialogs/support/laid_out_checks.h"
#include "tests/harness/model_start_values.h"

namespace {

using laidout::Control;

constexpr int kDpis[] = {96, 100, 109, 120, 125, 131, 144, 150, 157, 168, 175, 187, 192, 200, 216, 240};
constexpr LANGID kLanguages[] = {1033, 2052};

// Two controls allowed to overlap, and why.
struct Overlap {
    int a, b;
    const char* reason;
};

struct DialogCase {
    const char* name;
    // Sets the model up as the caller would and builds the dialog (not yet shown).
    std::function<std::unique_ptr<CDialog>()> make;
    // Height of the title band in the background bitmap's pixels; the skin draws its panel 8 bitmap
    // pixels inside the edges and under the band. -1: no skinned panel.
    int band;
    // Values a field can show; the widest must fit. Fields not named keep the text they opened with.
    std::function<std::vector<std::u16string>(int id)> fieldValues;
    // Owner-drawn buttons whose caption the dialog draws in the button's own font: the string ids.
    std::vector<std::pair<int, std::vector<UINT>>> ownFontCaptions;
    std::vector<Overlap> overlaps;
};

std::vector<std::u16string> LevelTexts()
{
    std::vector<std::u16string> texts{u"0dB"};
    for (int v = 1; v <= 60; ++v) {
        const std::string digits = std::to_string(v);
        texts.push_back(u"-" + std::u16string(digits.begin(), digits.end()) + u"dB");
    }
    return texts;
}

std::u16string U16(const CString& s)
{
    return std::u16string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

std::u16string LoadU16(UINT id)
{
    CString s;
    s.LoadString(id);
    return U16(s);
}

std::unique_ptr<CDialog> InputVolume(int model, int source)
{
    g_ModelCode = model;
    g_AudioSource = source;
    g_Aux34Hidden = 0;
    return std::make_unique<CDialogChInputVol>(input_volume::TemplateForModel(model), nullptr);
}

struct NameRecords {
    char bytes[kModeNameRecords][20] = {};
    NameRecords()
    {
        const char* names[kModeNameRecords] = {"Live",      "Rock", "Jazz",  "Pop",
                                               "Night run", "Club", "Vocal", "Long drive home"};
        for (int i = 0; i < kModeNameRecords; ++i)
            std::strncpy(bytes[i], names[i], 20);
    }
};
const NameRecords kNames;

// The longest name a processor keeps for a channel or a sound mode: 20 bytes.
const std::vector<std::u16string> kTwentyByteNames = {u"Front door tweeter L", u"中文名称十个汉字长度"};

std::vector<DialogCase> Cases()
{
    const auto none = [](int) { return std::vector<std::u16string>{}; };
    const auto levels = [](int id) {
        (void)id;
        return LevelTexts();
    };
    return {
        {"InputVolume8Channels", [] { return InputVolume(1, 1); }, 36, levels, {}, {}},
        {"InputVolume10Channels", [] { return InputVolume(3, 2); }, 36, levels, {}, {}},
        {"InputVolume12Channels", [] { return InputVolume(9, 9); }, 36, levels, {}, {}},
        {"InputVolumeModel4", [] { return InputVolume(4, 1); }, 36, levels, {}, {}},
        {"ModelPicker",
         [] {
             g_DeviceInfoReceived = 0;
             g_ModelCode = 4;
             return std::make_unique<CDialogLogo>();
         },
         -1,
         none,
         {},
         {}},
        {"Settings",
         [] { return std::make_unique<CDialogSetup>(45); },
         30,
         [](int id) { return id == IDC_SETUP_MIX_VOLUME ? LevelTexts() : std::vector<std::u16string>{}; },
         {{IDC_SETUP_NO_SIGNAL_MUTE, {IDS_NO_SIGNAL_MUTED, IDS_NO_SIGNAL_UNMUTED}}},
         {}},
        {"SoundModeLoad",
         [] { return std::make_unique<CImportModeDsp>(7, kNames.bytes); },
         28,
         [](int id) { return id == IDC_MODE_NAME ? kTwentyByteNames : std::vector<std::u16string>{}; },
         {},
         {}},
        {"SoundModeSave",
         [] { return std::make_unique<CSaveModeToDsp>(7, kNames.bytes); },
         28,
         [](int id) { return id == IDC_MODE_NAME ? kTwentyByteNames : std::vector<std::u16string>{}; },
         {},
         {}},
        {"ModeFileMenu", [] { return std::make_unique<CDialogFile>(); }, 30, none, {}, {}},
        {"FilterSetup",
         [] {
             g_CurChannel = 0;
             return std::make_unique<CDialogFilterSetup>();
         },
         30,
         [](int id) {
             return id == CDialogFilterSetup::kHighPassFreq || id == CDialogFilterSetup::kLowPassFreq
                        ? std::vector<std::u16string>{u"20", u"999", u"20000"}
                        : std::vector<std::u16string>{};
         },
         {},
         {}},
        {"DelayCalculator",
         [] {
             g_ModelCode = 9;
             return std::make_unique<CDialogDelayCale>();
         },
         30,
         [](int) {
             return std::vector<std::u16string>{u"0.000", u"424.286", u"680.000"};
         },
         {},
         {}},
        {"AudioSource",
         [] { return std::make_unique<CInputAudioSource>(1, false); },
         28,
         none,
         {{IDOK, {203}}, {IDCANCEL, {204}}},
         {}},
        {"Progress",
         [] {
             g_TransferProgress = 0;
             return std::make_unique<CLoadPercent>();
         },
         -1,
         none,
         {},
         {}},
        {"ChannelRename",
         [] {
             static const char name[20] = {'F', 'r', 'o', 'n', 't', ' ', 'd', 'o', 'o', 'r',
                                           ' ', 't', 'w', 'e', 'e', 't', 'e', 'r', ' ', 'L'};
             return std::make_unique<CSaveChannelName>(4, name);
         },
         30,
         [](int id) {
             return id == CSaveChannelName::kCurrentNameEdit || id == CSaveChannelName::kNewNameEdit
                        ? kTwentyByteNames
                        : std::vector<std::u16string>{};
         },
         {},
         {}},
        {"About", [] { return std::make_unique<CAboutDlg>(); }, -1, none, {}, {}},
    };
}

bool OverlapAllowed(const DialogCase& c, int a, int b)
{
    for (const Overlap& o : c.overlaps)
        if ((o.a == a && o.b == b) || (o.a == b && o.b == a))
            return true;
    return false;
}

RECT ScaleRect(int l, int t, int r, int b, const BITMAP& bm, const RECT& client)
{
    const auto x = [&](int v) {
        return static_cast<LONG>(std::lround(double(v) * client.right / bm.bmWidth));
    };
    const auto y = [&](int v) {
        return static_cast<LONG>(std::lround(double(v) * client.bottom / bm.bmHeight));
    };
    return RECT{x(l), y(t), x(r), y(b)};
}

// The captions an owner-drawn button shows, each with the font it is drawn in.
struct Caption {
    std::u16string text;
    HFONT font;
};

// Everything wrong with the laid-out dialog `h`.
std::vector<std::string> Faults(const DialogCase& c, HWND h, CDialog& dialog)
{
    std::vector<std::string> faults;
    RECT client{};
    ::GetClientRect(h, &client);
    const std::vector<Control> all = laidout::ControlsOf(h);

    // The skin's title band and panel, in client pixels.
    RECT band{}, panel{};
    bool skinned = false;
    if (auto* skin = dynamic_cast<CSkinnedDialog*>(&dialog); skin != nullptr && c.band >= 0) {
        const BITMAP& bm = skin->BackgroundHeader();
        if (bm.bmWidth > 0 && bm.bmHeight > 0) {
            skinned = true;
            panel = ScaleRect(8, c.band + 8, bm.bmWidth - 8, bm.bmHeight - 8, bm, client);
            // The title and the close button stand in the band, clear of the panel's frame.
            band = RECT{0, 0, client.right, panel.top};
        }
    }

    CFont captionFont;
    captionFont.CreateFont(ScaleByDpi(12), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, kSkinFontFace);

    std::vector<const Control*> shown;
    for (const Control& ctl : all)
        if (ctl.visible)
            shown.push_back(&ctl);

    for (const Control* ctl : shown) {
        const std::string what = laidout::Describe(*ctl);
        if (!laidout::Inside(ctl->rect, client))
            faults.push_back(what + " is outside the client area " + laidout::RectText(client));
        if (ctl->parent != h) {
            const Control* parent = nullptr;
            for (const Control& p : all)
                if (p.hwnd == ctl->parent)
                    parent = &p;
            if (parent != nullptr && !laidout::Inside(ctl->rect, parent->rect))
                faults.push_back(what + " sticks out of its parent " + laidout::Describe(*parent));
        } else if (skinned && !laidout::Inside(ctl->rect, band) && !laidout::Inside(ctl->rect, panel)) {
            faults.push_back(what + " is neither above the panel in " + laidout::RectText(band) +
                             " nor inside the panel frame " + laidout::RectText(panel));
        }
    }

    // Covering: siblings of the dialog itself.
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i]->parent != h)
            continue;
        for (size_t j = i + 1; j < shown.size(); ++j) {
            if (shown[j]->parent != h || !laidout::Intersects(shown[i]->rect, shown[j]->rect))
                continue;
            if (OverlapAllowed(c, shown[i]->id, shown[j]->id))
                continue;
            faults.push_back(laidout::Describe(*shown[i]) + " overlaps " + laidout::Describe(*shown[j]));
        }
    }

    // Texts.
    for (const Control* ctl : shown) {
        const std::string what = laidout::Describe(*ctl);
        const LONG width = ctl->rect.right - ctl->rect.left;
        const LONG height = ctl->rect.bottom - ctl->rect.top;
        const HFONT own = laidout::FontOf(ctl->hwnd);
        std::vector<std::string> cuts;
        const auto check = [&](HFONT font, const std::u16string& text, SIZE room, bool wrap) {
            std::string cut = laidout::TextCut(font, text, room, wrap);
            if (!cut.empty())
                cuts.push_back(cut);
        };
        if (ctl->cls == "Static") {
            const UINT type = ctl->style & SS_TYPEMASK;
            const bool textual = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT ||
                                 type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE;
            if (textual) {
                RECT rc{};
                ::GetClientRect(ctl->hwnd, &rc);
                const bool wrap = (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) &&
                                  (ctl->style & SS_CENTERIMAGE) == 0;
                check(own, ctl->text, SIZE{rc.right, rc.bottom}, wrap);
            }
        } else if (ctl->cls == "Button") {
            const bool ownerDrawn = (ctl->style & BS_TYPEMASK) == BS_OWNERDRAW;
            if (ownerDrawn) {
                std::vector<Caption> captions;
                if (auto* skin = dynamic_cast<CSkinnedDialog*>(&dialog)) {
                    if (const UINT s = skin->CaptionStringOf(ctl->id); s != 0)
                        captions.push_back(
                            {LoadU16(s), reinterpret_cast<HFONT>(captionFont.GetSafeHandle())});
                }
                for (const auto& [id, strings] : c.ownFontCaptions)
                    if (id == ctl->id)
                        for (UINT s : strings)
                            captions.push_back({LoadU16(s), own});
                for (const Caption& cap : captions)
                    check(cap.font, cap.text, SIZE{width, height}, false);
            } else if (!ctl->text.empty()) {
                // A push button's face leaves a few pixels of frame on each side.
                check(own, ctl->text, SIZE{width - 6, height - 4}, false);
            }
        } else if (ctl->cls == "Edit") {
            RECT rc{};
            ::GetClientRect(ctl->hwnd, &rc);
            const int frame = (ctl->style & WS_BORDER) != 0 ? 2 : 0;
            // The edit's text margins: 2 pixels on each side, 1 above.
            const SIZE room{rc.right - frame - 4, rc.bottom - frame - 1};
            std::vector<std::u16string> values = c.fieldValues(ctl->id);
            values.push_back(ctl->text);
            for (const std::u16string& v : values)
                check(own, v, room, false);
        } else if (ctl->cls == "ComboBox") {
            RECT rc{};
            ::GetClientRect(ctl->hwnd, &rc);
            std::vector<std::u16string> items;
            const int count = static_cast<int>(::SendMessageW(ctl->hwnd, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                const int length = static_cast<int>(::SendMessageW(ctl->hwnd, CB_GETLBTEXTLEN, i, 0));
                std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
                ::SendMessageW(ctl->hwnd, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
                text.resize(static_cast<size_t>(std::max(length, 0)));
                items.push_back(text);
            }
            auto* skinned_box = dynamic_cast<CMyComboBox*>(CWnd::FromHandlePermanent(ctl->hwnd));
            if (skinned_box != nullptr) {
                // The closed field draws the selection from 5 pixels in up to the arrow.
                const CRect arrow = skinned_box->ArrowImageRect(CRect(rc));
                const HFONT font = skinned_box->ItemFont();
                for (const std::u16string& item : items)
                    check(font, item, SIZE{arrow.left - 5, rc.bottom}, false);
                // The arrow grows with the text: 22 pixels beside a 12-pixel text at 96 DPI (give or take
                // the rounding of both).
                LOGFONT lf{};
                ::GetObjectW(font, sizeof lf, &lf);
                const int wanted = CMyComboBox::kArrowWidth * std::abs(static_cast<int>(lf.lfHeight)) / 12;
                if (std::abs(arrow.Width() - wanted) > 2)
                    cuts.push_back("the arrow is " + std::to_string(arrow.Width()) + " wide beside a text " +
                                   std::to_string(std::abs(static_cast<int>(lf.lfHeight))) + " high, not " +
                                   std::to_string(wanted));
                const CSize image = skinned_box->ArrowImageSize();
                if (image.cx > 0 && image.cy > 0) {
                    // Drawn out of its proportions by more than a few pixels' rounding, it looks squeezed.
                    const double drawn = double(arrow.Width()) / std::max(1, arrow.Height());
                    if (std::abs(drawn / (double(image.cx) / image.cy) - 1.0) > 0.15) {
                        cuts.push_back("the arrow image of " + std::to_string(image.cx) + "x" +
                                       std::to_string(image.cy) + " is drawn " + laidout::RectText(arrow));
                    }
                }
            } else {
                // The platform's list: the field 3 pixels inside the frame, left of an arrow as wide as a
                // scroll bar.
                const SIZE room{rc.right - 1 - ::GetSystemMetrics(SM_CXVSCROLL) - 1 - 3, rc.bottom - 6};
                for (const std::u16string& item : items)
                    check(own, item, room, false);
            }
        }
        for (const std::string& cut : cuts)
            faults.push_back(what + ": " + cut);
    }
    return faults;
}

class DialogsEveryDpi : public testing::TestWithParam<size_t> {
protected:
    void SetUp() override { zephal::test::ResetModelToStartValues(); }
    void TearDown() override
    {
        zephal::test::ResetScripts();
        zephal::test::ResetModelToStartValues();
    }
};

TEST_P(DialogsEveryDpi, WholeAtEveryDpiInBothLanguages)
{
    const DialogCase c = Cases()[GetParam()];
    for (LANGID language : kLanguages) {
        for (int dpi : kDpis) {
            dialogtest::UiScope ui(language, dpi);
            std::unique_ptr<CDialog> dialog = c.make();
            bool ran = false;
            dialogtest::RunModal(
                *dialog,
                [&](HWND h) {
                    dialogtest::Settle();
                    const std::vector<std::string> faults = Faults(c, h, *dialog);
                    constexpr size_t kShown = 12;
                    for (size_t i = 0; i < faults.size() && i < kShown; ++i)
                        ADD_FAILURE()
                            << c.name << " at " << dpi << " DPI, language " << language << ": " << faults[i];
                    if (faults.size() > kShown)
                        ADD_FAILURE() << c.name << " at " << dpi << " DPI, language " << language << ": "
                                      << faults.size() - kShown << " more";
                    // Pictures at two DPIs between the tiers, for a reviewer's eye.
                    if (dpi == 109 || dpi == 157)
                        dialogtest::SaveScreenshot(h, std::string("every_dpi_") + c.name + "_" + std::to_string(dpi) + "_" +
                                                          (language == 2052 ? "zh" : "en"));
                },
                &ran);
            EXPECT_TRUE(ran) << c.name << " at " << dpi << " DPI, language " << language << " did not open";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogsEveryDpi, testing::Range<size_t>(0, Cases().size()),
                         [](const testing::TestParamInfo<size_t>& info) { return Cases()[info.param].name; });

}  // namespace
