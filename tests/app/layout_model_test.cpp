// The main window laid out by processor model, through the real window: which strips, matrix cells and
// source labels each model shows (and enables), the latched AUX-3/AUX-4 flag, the current channel brought
// back to CH1 with its fields, the response display losing the curves of hidden channels, the places of
// the label column and the cells, the labels that follow the model and the audio source in both languages,
// the background by language, and the model picker of a lost link never opened twice.
#include "app/layout_model.h"

#include <gtest/gtest.h>

#include "tests/app/support/source_names.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "model/messages.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/dialog_logo.h"
#include "dialogs/load_percent.h"
#include "layer.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"

namespace {

namespace hooks = zephal::test;

using zephal::test::BitOf;
using zephal::test::kSourceNames;

std::set<int> Bits(const std::string& spaced)
{
    std::set<int> bits;
    std::istringstream in(spaced);
    for (std::string name; in >> name;)
        bits.insert(BitOf(name));
    return bits;
}

std::string Describe(const std::set<int>& bits)
{
    std::string out;
    for (int k : bits)
        out += std::string(out.empty() ? "" : " ") + kSourceNames[k];
    return out;
}

constexpr uint8_t kFlagNoAux34 = 0x40;
constexpr uint8_t kFlagNoSignalMute = 0x01;

// The twelve controls of channel c's strip.
std::vector<int> StripIds(int c)
{
    return {kLinkButtonIds[c],      kChannelButtonIds[c], kPhaseButtonIds[c],   kMuteButtonIds[c],
            kCurveButtonIds[c],     kGainSliderIds[c],    kDelayEditIds[c],     kGainEditIds[c],
            kDelayUnitButtonIds[c], kScaleLabelIds[c][0], kScaleLabelIds[c][1], kScaleLabelIds[c][2]};
}

bool Visible(CZephal_ConsoleDlg& dlg, int id)
{
    CWnd* w = dlg.GetDlgItem(id);
    return w != nullptr && (w->GetStyle() & WS_VISIBLE) != 0;
}

bool Enabled(CZephal_ConsoleDlg& dlg, int id)
{
    CWnd* w = dlg.GetDlgItem(id);
    return w != nullptr && w->IsWindowEnabled();
}

// What the model pass left on the screen. A control counts as shown only when visible and enabled; one
// that is only one of them is listed apart, since the pass always sets both together.
struct Shown {
    std::set<int> strips;  // channels whose twelve strip controls are all shown
    std::set<int> hiddenStrips;
    std::map<int, std::set<int>> cells;  // channel -> source bits of its shown cells
    std::set<int> labels;                // bits of the shown labels of the label column
    std::vector<int> halfShown;          // ids visible but disabled, or hidden but enabled
    int otherLabelRowsShown = 0;         // labels of the rows 1..11 that are visible or enabled
};

Shown Look(CZephal_ConsoleDlg& dlg)
{
    Shown s;
    auto state = [&](int id) {
        const bool v = Visible(dlg, id);
        const bool e = Enabled(dlg, id);
        if (v != e)
            s.halfShown.push_back(id);
        return v && e;
    };
    for (int c = 0; c < kChannelCount; ++c) {
        int shown = 0;
        for (int id : StripIds(c))
            shown += state(id) ? 1 : 0;
        if (shown == 12)
            s.strips.insert(c);
        else if (shown == 0)
            s.hiddenStrips.insert(c);
        for (int k = 0; k < kSourceCount; ++k)
            if (state(kMixButtonIds[c][k]))
                s.cells[c].insert(k);
    }
    for (int k = 0; k < kSourceCount; ++k)
        if (state(kSourceLabelIds[0][k]))
            s.labels.insert(k);
    for (int c = 1; c < kChannelCount; ++c)
        for (int id : kSourceLabelIds[c])
            if (Visible(dlg, id) || Enabled(dlg, id))
                ++s.otherLabelRowsShown;
    return s;
}

// Channels 0..n-1.
std::set<int> FirstChannels(int n)
{
    std::set<int> out;
    for (int c = 0; c < n; ++c)
        out.insert(c);
    return out;
}

void ExpectModelShown(CZephal_ConsoleDlg& dlg, int channels, const std::string& sources)
{
    const Shown s = Look(dlg);
    const std::set<int> expected = Bits(sources);
    EXPECT_EQ(s.strips, FirstChannels(channels));
    std::set<int> hidden;
    for (int c = channels; c < kChannelCount; ++c)
        hidden.insert(c);
    EXPECT_EQ(s.hiddenStrips, hidden);
    for (int c = 0; c < kChannelCount; ++c) {
        const std::set<int> cells = s.cells.count(c) != 0 ? s.cells.at(c) : std::set<int>{};
        EXPECT_EQ(Describe(cells), c < channels ? Describe(expected) : "") << "cells of CH" << c + 1;
    }
    EXPECT_EQ(Describe(s.labels), Describe(expected)) << "label column";
    EXPECT_TRUE(s.halfShown.empty()) << s.halfShown.size() << " controls visible xor enabled, first id "
                                     << (s.halfShown.empty() ? 0 : s.halfShown[0]);
    EXPECT_EQ(s.otherLabelRowsShown, 0);
    for (int id : kBridgeButtonIds)
        EXPECT_FALSE(Visible(dlg, id) || Enabled(dlg, id)) << "bridge button " << id;
    for (int c = 1; c < kChannelCount; ++c)
        EXPECT_FALSE(Visible(dlg, kDelayLabelIds[c]) || Enabled(dlg, kDelayLabelIds[c]))
            << "Delay label CH" << c + 1;
}

using zephal::test::kModel5;
using zephal::test::kModel9;
using zephal::test::kModels1And4;
using zephal::test::kModels1And4NoAux34;
using zephal::test::kModels2And6;
using zephal::test::kModels3And7And8;

// Every band and filter of every channel at plain values, so that a field shows which channel it belongs to
// only where a test sets that channel apart.
void FillPlainModel()
{
    for (int c = 0; c < kChannelCount; ++c) {
        for (int b = 0; b < kBandCount; ++b) {
            g_BandFreq[c][b] = kEqFreqTable[b];
            g_BandGain[c][b] = 150;
            g_BandQ[c][b] = 4.32;
            g_BandQIndex[c][b] = 87;
        }
        g_HighPassFreq[c] = 20;
        g_LowPassFreq[c] = 20000;
        g_HighPassSlope[c] = g_LowPassSlope[c] = 8;
    }
}

void SetUiLanguage(LANGID language)
{
    g_LanguageId = language;
    SetThreadUILanguage(language);
}

class LayoutModel : public testing::Test {
protected:
    void SetUp() override
    {
        hooks::ResetModelToStartValues();
        FillPlainModel();
        // The window opens without links, timers or the start-up picker: each test lays it out itself.
        g_OpenMainWindowBare = true;
        g_LayoutModelCode = 255;
        hooks::SetDpiOverride(96);
        SetUiLanguage(1033);
    }
    void TearDown() override
    {
        hooks::ResetScripts();
        hooks::SetDpiOverride(0);
        SetUiLanguage(1033);
        g_OpenMainWindowBare = false;
        hooks::ResetModelToStartValues();
    }
};

// ---- show and hide by model -------------------------------------------------------------------------------

TEST_F(LayoutModel, EachModelShowsItsStripsCellsAndLabels)
{
    struct Case {
        int model;
        uint8_t flags;
        int channels;
        const char* sources;
    };
    const Case cases[] = {
        {1, 0, 8, kModels1And4},
        {1, kFlagNoAux34, 8, kModels1And4NoAux34},
        {2, 0, 12, kModels2And6},
        {3, 0, 10, kModels3And7And8},
        {4, 0, 10, kModels1And4},
        {4, kFlagNoAux34 | kFlagNoSignalMute, 10, kModels1And4NoAux34},
        {5, 0, 8, kModel5},
        {6, kFlagNoAux34, 8, kModels2And6},  // the flag takes AUX-3/AUX-4 from models 1 and 4 only
        {7, 0, 10, kModels3And7And8},
        {8, 0, 12, kModels3And7And8},
        {9, 0, 12, kModel9},
        {1, 0, 8, kModels1And4},  // the flag cleared again brings AUX-3/AUX-4 back
        // Codes no processor reports are laid out as model 4.
        {0, 0, 10, kModels1And4},
        {12, kFlagNoAux34, 10, kModels1And4NoAux34},
    };
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE("model " + std::to_string(c.model) + ", flags " + std::to_string(c.flags));
            g_ModelCode = c.model;
            g_DeviceFlags = c.flags;
            dlg.RelayoutAll();
            EXPECT_EQ(g_Aux34Hidden, (c.flags & kFlagNoAux34) != 0 ? 1 : 0);
            EXPECT_EQ(g_LayoutModelCode, c.model);
            ExpectModelShown(dlg, c.channels, c.sources);
        }
    });
}

// The same pass with a fresh window per model: nothing left over from an earlier model makes it right.
TEST_F(LayoutModel, FirstLayoutOfAWindowShowsTheModel)
{
    for (int model : {1, 7, 9}) {
        SCOPED_TRACE("model " + std::to_string(model));
        g_ModelCode = model;
        g_LayoutModelCode = 255;
        hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
            dlg.RelayoutAll();
            ExpectModelShown(dlg,
                             model == 1   ? 8
                             : model == 7 ? 10
                                          : 12,
                             model == 1   ? kModels1And4
                             : model == 7 ? kModels3And7And8
                                          : kModel9);
        });
    }
}

TEST_F(LayoutModel, SwitchingModelsAtRunTimeShowsWhatTheNewModelHas)
{
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_ModelCode = 1;
        g_DeviceFlags = kFlagNoAux34;
        dlg.RelayoutAll();
        for (const char* name : {"Hi.7", "Hi.8", "AUX-3", "AUX-4"})
            EXPECT_FALSE(Visible(dlg, kSourceLabelIds[0][BitOf(name)])) << name;

        // 1 -> 6: Hi.7, Hi.8, AUX-3 and AUX-4 come back, labels and cells.
        g_ModelCode = 6;
        dlg.RelayoutAll();
        for (const char* name : {"Hi.7", "Hi.8", "AUX-3", "AUX-4"}) {
            const int k = BitOf(name);
            EXPECT_TRUE(Visible(dlg, kSourceLabelIds[0][k]) && Enabled(dlg, kSourceLabelIds[0][k])) << name;
            for (int c = 0; c < 8; ++c)
                EXPECT_TRUE(Visible(dlg, kMixButtonIds[c][k]) && Enabled(dlg, kMixButtonIds[c][k]))
                    << name << " CH" << c + 1;
        }

        // 1 -> 3: CH9 and CH10 shown and enabled, CH11 and CH12 still hidden.
        g_ModelCode = 1;
        dlg.RelayoutAll();
        g_ModelCode = 3;
        dlg.RelayoutAll();
        ExpectModelShown(dlg, 10, kModels3And7And8);

        // The pass alone, as its window message runs it, follows the model too.
        g_ModelCode = 5;
        dlg.SendMessage(WM_APPLY_MODEL_LAYOUT, 0, 0);
        ExpectModelShown(dlg, 8, kModel5);
    });
}

// ---- the channel being edited
// -------------------------------------------------------------------------------

TEST_F(LayoutModel, CurrentChannelOfAHiddenStripFallsBackToCh1WithItsFields)
{
    // CH12 and CH1 set apart in band 1, band 31 and the crossover.
    g_BandGain[11][0] = 100;  // "5.0"
    g_BandGain[0][0] = 170;   // "-2.0"
    g_BandFreq[11][30] = 16000;
    g_BandFreq[0][30] = 18000;
    g_BandQ[11][5] = 2.5;
    g_BandQ[0][5] = 7.0;
    g_HighPassFreq[11] = 300;
    g_HighPassFreq[0] = 80;
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        // Model 2 has twelve channels: CH12 stays the one being edited.
        g_ModelCode = 2;
        g_CurChannel = 11;
        dlg.RefreshBandTexts();
        dlg.RelayoutAll();
        EXPECT_EQ(g_CurChannel, 11);
        EXPECT_EQ(hooks::DlgItemText(dlg, kBandGainEditIds[0]), "5.0");

        // Model 1 has eight: CH1 takes over, and every field shows CH1's values.
        g_ModelCode = 1;
        dlg.RelayoutAll();
        EXPECT_EQ(g_CurChannel, 0);
        EXPECT_EQ(hooks::DlgItemText(dlg, kBandGainEditIds[0]), "-2.0");
        EXPECT_EQ(hooks::DlgItemText(dlg, kBandFreqEditIds[30]), "18000");
        EXPECT_EQ(hooks::DlgItemText(dlg, kBandQEditIds[5]), "7.00");
        EXPECT_EQ(hooks::DlgItemText(dlg, IDC_LOW_CUT_FREQ), "80");
        EXPECT_EQ(dlg.m_spectrum.GetCurrentChannel(), 0);
        // Nothing of CH12 was written into CH1.
        EXPECT_EQ(g_BandGain[0][0], 170);
        EXPECT_EQ(g_BandFreq[0][30], 18000);
    });
}

TEST_F(LayoutModel, HiddenChannelsLeaveTheResponseDisplayOnce)
{
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_ModelCode = 9;
        dlg.RelayoutAll();
        // Shown: CH1, CH9, CH11; not shown: CH10, CH12.
        dlg.m_spectrum.SetChannelMask(0x001 | 0x100 | 0x400);
        g_ModelCode = 1;
        dlg.RelayoutAll();
        EXPECT_EQ(dlg.m_spectrum.GetChannelMask(), 0x001);
        // A second pass over the same hidden channels does not flip them back on.
        dlg.RelayoutAll();
        EXPECT_EQ(dlg.m_spectrum.GetChannelMask(), 0x001);
        // Shown channels of the model are left as they are.
        dlg.m_spectrum.SetChannelMask(0x0FF);
        g_ModelCode = 3;
        dlg.RelayoutAll();
        EXPECT_EQ(dlg.m_spectrum.GetChannelMask(), 0x0FF);
    });
}

// ---- places
// -------------------------------------------------------------------------------------------------

RECT ClientRectOf(CZephal_ConsoleDlg& dlg, int id)
{
    RECT r{};
    if (CWnd* w = dlg.GetDlgItem(id)) {
        w->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
    }
    return r;
}

std::string Where(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
           "x" + std::to_string(r.bottom - r.top);
}

TEST_F(LayoutModel, LabelColumnAndCellsStandOnTheRowsOfTheModel)
{
    // At 96 DPI (tier 1): labels 48 x 16 at x 14 and 62; row y = y0 + pitch x row; cells square at
    // cL + strip pitch x channel and cR + strip pitch x channel, at the row's y.
    struct Probe {
        int model;
        int id;
        const char* where;
    };
    const Probe probes[] = {
        // Models 2, 3, 6, 8: y0 496, pitch 15; 12-channel cells 135 / 150 + 94 c, 12 square.
        {2, kSourceLabelIds[0][BitOf("Hi.1")], "14,496 48x16"},
        {2, kSourceLabelIds[0][BitOf("Hi.2")], "62,496 48x16"},
        {2, kSourceLabelIds[0][BitOf("BT-L")], "14,601 48x16"},  // row 7
        {2, kSourceLabelIds[0][BitOf("Hi.8")], "62,541 48x16"},  // row 3
        {2, kMixButtonIds[0][BitOf("Hi.1")], "135,496 12x12"},
        {2, kMixButtonIds[11][BitOf("Hi.2")], "1184,496 12x12"},
        {2, kMixButtonIds[2][BitOf("BT-R")], "338,601 12x12"},
        // Models 1, 4: y0 497, pitch 17; model 1 is 8-channel: 151 / 170 + 140 c.
        {1, kSourceLabelIds[0][BitOf("AUX-3")], "14,565 48x16"},  // row 4
        {1, kSourceLabelIds[0][BitOf("BT-R")], "62,599 48x16"},   // row 6
        {1, kMixButtonIds[7][BitOf("AUX-4")], "1150,565 12x12"},
        // Model 5: five rows at pitch 23 from 502.
        {5, kSourceLabelIds[0][BitOf("AUX-1")], "14,548 48x16"},  // row 2
        {5, kSourceLabelIds[0][BitOf("Opt-R")], "62,571 48x16"},  // row 3
        {5, kMixButtonIds[7][BitOf("AUX-2")], "1150,548 12x12"},
        // Model 9: ten rows at pitch 12 from 496, cells 10 square.
        {9, kSourceLabelIds[0][BitOf("Hi.11")], "14,556 48x16"},  // row 5
        {9, kSourceLabelIds[0][BitOf("BT-R")], "62,604 48x16"},   // row 9
        {9, kMixButtonIds[11][BitOf("BT-L")], "1169,604 10x10"},
        // Model 7 takes the rows of models 3 and 8 (y0 496, pitch 15) and its 10-channel cells: 133 / 152 +
        // 113 c.
        {7, kSourceLabelIds[0][BitOf("Hi.7")], "14,541 48x16"},   // row 3
        {7, kSourceLabelIds[0][BitOf("Hi.10")], "62,556 48x16"},  // row 4
        {7, kSourceLabelIds[0][BitOf("AUX-1")], "14,571 48x16"},  // row 5
        {7, kSourceLabelIds[0][BitOf("BT-L")], "14,601 48x16"},   // row 7
        {7, kMixButtonIds[9][BitOf("Hi.10")], "1169,556 12x12"},
        {7, kMixButtonIds[0][BitOf("Hi.9")], "133,556 12x12"},
    };
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        ASSERT_EQ(g_Dpi, 96);
        for (const Probe& p : probes) {
            SCOPED_TRACE("model " + std::to_string(p.model) + ", control " + std::to_string(p.id));
            g_ModelCode = p.model;
            dlg.RelayoutAll();
            EXPECT_EQ(Where(ClientRectOf(dlg, p.id)), p.where);
        }
    });
}

TEST_F(LayoutModel, RelayoutTwiceGivesTheSameGeometry)
{
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (int model : {1, 5, 7, 9}) {
            SCOPED_TRACE("model " + std::to_string(model));
            g_ModelCode = model;
            dlg.RelayoutAll();
            std::vector<int> ids;
            for (int c = 0; c < kChannelCount; ++c) {
                for (int id : StripIds(c))
                    ids.push_back(id);
                for (int id : kMixButtonIds[c])
                    ids.push_back(id);
            }
            for (int id : kSourceLabelIds[0])
                ids.push_back(id);
            std::vector<std::string> first;
            for (int id : ids)
                first.push_back(Where(ClientRectOf(dlg, id)));
            dlg.RelayoutAll();
            for (size_t i = 0; i < ids.size(); ++i)
                EXPECT_EQ(Where(ClientRectOf(dlg, ids[i])), first[i]) << "control " << ids[i];
        }
    });
}

// ---- labels and background
// ------------------------------------------------------------------------------------

std::vector<std::string> SwitchedLabelTexts(CZephal_ConsoleDlg& dlg)
{
    std::vector<std::string> texts;
    for (const char* name : {"Hi.1", "Hi.2", "AUX-1", "AUX-2", "BT-L", "BT-R"})
        texts.push_back(hooks::DlgItemText(dlg, kSourceLabelIds[0][BitOf(name)]));
    return texts;
}

TEST_F(LayoutModel, SwitchedLabelsFollowModelAndSourceInBothLanguages)
{
    using Texts = std::vector<std::string>;
    struct Case {
        LANGID language;
        int model;
        int source;
        Texts texts;  // Hi.1, Hi.2, AUX-1, AUX-2, BT-L, BT-R
    };
    const Case cases[] = {
        {1033, 7, 1, {"RADIO-L", "RADIO-R", "AUX-L", "AUX-R", "USB-L", "USB-R"}},
        {1033, 2, 9, {" Hi.1", " Hi.2", " AUX-1", " AUX-2", "USB-L", "USB-R"}},
        {1033, 2, 3, {" Hi.1", " Hi.2", " AUX-1", " AUX-2", " BT-L", " BT-R"}},
        {2052, 7, 3, {"收音左", "收音右", "AUX-L", "AUX-R", "USB-L", "USB-R"}},
        {2052, 2, 9, {"高电平1", "高电平2", "低电平1", "低电平2", "USB-L", "USB-R"}},
        {2052, 2, 1, {"高电平1", "高电平2", "低电平1", "低电平2", "蓝牙左", "蓝牙右"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("language " + std::to_string(c.language) + ", model " + std::to_string(c.model) +
                     ", source " + std::to_string(c.source));
        SetUiLanguage(c.language);
        g_LayoutModelCode = 255;
        g_ModelCode = c.model;
        g_AudioSource = c.source;
        hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
            dlg.RelayoutAll();
            EXPECT_EQ(SwitchedLabelTexts(dlg), c.texts);
        });
    }
}

TEST_F(LayoutModel, BluetoothAndUsbLabelsAreRewrittenAtEveryRelayout)
{
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        const int btLeft = kSourceLabelIds[0][BitOf("BT-L")];
        const int btRight = kSourceLabelIds[0][BitOf("BT-R")];
        g_ModelCode = 2;
        g_AudioSource = 1;
        dlg.RelayoutAll();
        EXPECT_EQ(hooks::DlgItemText(dlg, btLeft), " BT-L");

        // The same model and another source than Bluetooth or USB: the labels keep what they show.
        dlg.SetDlgItemText(btLeft, u"stale");
        g_AudioSource = 5;
        dlg.RelayoutAll();
        EXPECT_EQ(hooks::DlgItemText(dlg, btLeft), "stale");

        // USB, the model unchanged.
        g_AudioSource = 9;
        dlg.RelayoutAll();
        EXPECT_EQ(hooks::DlgItemText(dlg, btLeft), "USB-L");
        EXPECT_EQ(hooks::DlgItemText(dlg, btRight), "USB-R");

        // Bluetooth, the model still unchanged.
        g_AudioSource = 3;
        dlg.RelayoutAll();
        EXPECT_EQ(hooks::DlgItemText(dlg, btLeft), " BT-L");
        EXPECT_EQ(hooks::DlgItemText(dlg, btRight), " BT-R");
    });
}

// A bitmap resource replaced for a test's scope by one of a size of its own (the two real backgrounds
// are alike but for the language they are meant for), the real one put back at the end.
class ScopedBackground {
public:
    ScopedBackground(UINT id, LANGID language, int width, int height) : m_id(id), m_language(language)
    {
        m_saved = zephal::res::LoadBitmapPixels(id, language);
        EXPECT_TRUE(zephal::res::RegisterBitmapPixels(
            id, language, width, height,
            std::vector<uint32_t>(static_cast<size_t>(width * height), 0xFF404040)));
    }
    ~ScopedBackground()
    {
        if (m_saved)
            zephal::res::RegisterBitmapPixels(m_id, m_language, m_saved->width, m_saved->height,
                                              m_saved->argb);
    }
    ScopedBackground(const ScopedBackground&) = delete;
    ScopedBackground& operator=(const ScopedBackground&) = delete;

private:
    UINT m_id;
    LANGID m_language;
    std::shared_ptr<const zephal::res::BitmapPixels> m_saved;
};

std::string SizeOf(const BITMAP& info)
{
    return std::to_string(info.bmWidth) + "x" + std::to_string(info.bmHeight);
}

TEST_F(LayoutModel, BackgroundFollowsTheUiLanguage)
{
    // The real skin: one 1272 x 676 panel picture in each language.
    for (LANGID language : {LANGID{1033}, LANGID{2052}}) {
        SCOPED_TRACE("language " + std::to_string(language));
        SetUiLanguage(language);
        hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
            dlg.RelayoutAll();
            EXPECT_NE(dlg.m_background.GetSafeHandle(), nullptr);
            EXPECT_EQ(SizeOf(dlg.m_backgroundInfo), "1272x676");
        });
    }

    // Which of the two: English 701, every other language 151, again at each relayout.
    const ScopedBackground english(701, 1033, 40, 20);
    const ScopedBackground other(151, 2052, 30, 10);
    SetUiLanguage(1033);
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.RelayoutAll();
        EXPECT_EQ(SizeOf(dlg.m_backgroundInfo), "40x20");
        SetUiLanguage(2052);
        dlg.RelayoutAll();
        EXPECT_EQ(SizeOf(dlg.m_backgroundInfo), "30x10");
        BITMAP held{};
        dlg.m_background.GetBitmap(&held);
        EXPECT_EQ(SizeOf(held), "30x10") << "the bitmap itself, not only its record";
        SetUiLanguage(1028);  // Chinese of another region is not English either
        dlg.RelayoutAll();
        EXPECT_EQ(SizeOf(dlg.m_backgroundInfo), "30x10");
        SetUiLanguage(1033);
        dlg.RelayoutAll();
        EXPECT_EQ(SizeOf(dlg.m_backgroundInfo), "40x20");
    });
}

TEST_F(LayoutModel, EachTierPaintsItsOwnBackgroundAtItsClientSize)
{
    // One picture stretched over the five tiers' clients would put the panels' frames where the tier's
    // controls are: every tier has a picture of its own, as large as its client area.
    for (int tier = 1; tier <= 5; ++tier) {
        for (LANGID language : {LANGID{1033}, LANGID{2052}}) {
            SCOPED_TRACE("tier " + std::to_string(tier) + ", language " + std::to_string(language));
            hooks::SetDpiOverride(TierDpi(tier));
            SetUiLanguage(language);
            hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
                dlg.RelayoutAll();
                const Size2 size = WindowClientSize(tier);
                const std::string expected = std::to_string(size.cx) + "x" + std::to_string(size.cy);
                EXPECT_EQ(SizeOf(dlg.m_backgroundInfo), expected);
            });
        }
    }
}

// ---- the callers: a lost link and a device information after a pick by hand
// ---------------------------------

TEST_F(LayoutModel, LinkLostOpensOnePickerAndLaysOutTheModelAfterIt)
{
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_ModelCode = 3;
        dlg.RelayoutAll();
        g_CurChannel = 9;

        int pickers = 0;
        bool openDuringPicker = false;
        INT_PTR nestedRun = 0;
        hooks::SetModalResponder([&](HWND picker, UINT templateId) {
            if (templateId != IDD_DIALOG_LOGO)
                return false;
            ++pickers;
            openDuringPicker = ModelPickerOpen();
            // The link drops again while the first picker is open: no picker over the picker.
            if (pickers == 1) {
                dlg.SendMessage(WM_LINK_LOST, 0, 0);
                // Nor through the helper the start-up uses.
                nestedRun = RunModelPicker();
            }
            // The processor that answers meanwhile is a model 1.
            g_ModelCode = 1;
            ::EndDialog(picker, IDOK);
            return true;
        });
        dlg.SendMessage(WM_LINK_LOST, 0, 0);
        EXPECT_EQ(pickers, 1);
        EXPECT_TRUE(openDuringPicker);
        EXPECT_EQ(nestedRun, -1);
        EXPECT_FALSE(ModelPickerOpen());
        // Laid out for model 1 after the picker.
        EXPECT_EQ(g_LayoutModelCode, 1);
        EXPECT_EQ(g_CurChannel, 0);
        ExpectModelShown(dlg, 8, kModels1And4);

        // The next loss opens the picker again.
        dlg.SendMessage(WM_LINK_LOST, 0, 0);
        EXPECT_EQ(pickers, 2);
        EXPECT_EQ(RunModelPicker(), IDOK) << "the window's own helper runs the picker too";
        EXPECT_EQ(pickers, 3);
    });
}

// The picker closes on its own poll once the processor has told what it is; a keep-alive tick that came
// first used to start the read and open its progress window inside the picker's loop, so the picker (and
// the main window behind it) stayed until the whole read was done. The read waits for the picker.
TEST_F(LayoutModel, TheFirstReadWaitsUntilThePickerHasClosed)
{
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        dlg.StartTimerLoop();
        g_HidConnected = 1;
        dlg.OnKeepAliveTick();  // the link seen up: its device information comes after
        int progressInPicker = 0;
        int progressAfter = 0;
        hooks::SetModalResponder([&](HWND dialog, UINT templateId) {
            if (templateId == IDD_DIALOG_LOGO) {
                g_DeviceInfoReceived = 1;
                for (int tick = 0; tick < 3; ++tick)
                    dlg.OnKeepAliveTick();
                ::EndDialog(dialog, IDOK);
                return true;
            }
            if (templateId == CLoadPercent::IDD) {
                ++(ModelPickerOpen() ? progressInPicker : progressAfter);
                ::EndDialog(dialog, IDCANCEL);
                return true;
            }
            return false;
        });
        RunModelPicker();
        EXPECT_EQ(progressInPicker, 0);
        dlg.OnKeepAliveTick();
        EXPECT_EQ(progressAfter, 1) << "the read starts at the first tick after the picker";
        hooks::SetModalResponder(nullptr);
        g_HidConnected = 0;
        g_DeviceInfoReceived = 0;
    });
}

TEST_F(LayoutModel, DeviceInformationRelaysOutForAnotherModelOrAfterAPickByHand)
{
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_ModelCode = 1;
        dlg.RelayoutAll();

        // Another model told while the picker the window opened is up: whoever opened it lays the window
        // out once it closes, not the answer inside it.
        g_ModelCode = 9;
        g_ModelPicked = 0;
        int laidOutInPicker = -1;
        hooks::SetModalResponder([&](HWND picker, UINT templateId) {
            if (templateId != IDD_DIALOG_LOGO)
                return false;
            dlg.SendMessage(WM_DEVICE_INFO, 0, 0);
            laidOutInPicker = g_LayoutModelCode;
            ::EndDialog(picker, IDOK);
            return true;
        });
        RunModelPicker();
        hooks::SetModalResponder(nullptr);
        EXPECT_EQ(laidOutInPicker, 1);

        // The same answer with no picker open (a processor met again over the network): laid out for it.
        dlg.SendMessage(WM_DEVICE_INFO, 0, 0);
        EXPECT_EQ(g_LayoutModelCode, 9);
        ExpectModelShown(dlg, 12, kModel9);

        // Picked by hand: the flag is cleared and the reported model laid out.
        g_ModelCode = 1;
        g_ModelPicked = 1;
        dlg.SendMessage(WM_DEVICE_INFO, 0, 0);
        EXPECT_EQ(g_ModelPicked, 0);
        EXPECT_EQ(g_LayoutModelCode, 1);
        ExpectModelShown(dlg, 8, kModels1And4);
    });
}

}  // namespace
