// Every edit field of the console, taken from where the program keeps them: the rows of kind "edit" of the
// main window's control table (res/main_dialog/controls.tsv, the per-channel and per-band families
// included) and the edit controls of every dialog template (res/dialogs/*.res.txt). Each field is walked
// with the model holding values it cannot show exactly (more decimals than shown, above the limit of the
// processor connected now, above the range its text covers) and the channels coupled with it holding
// other values: focus in and out, Enter with nothing typed, and at each end of its range the step keys
// and the wheel. Nothing is stored and nothing is sent: both blocks pack as before, the saved values, the
// names and the dialog's own values are as before. The one exception is Enter on a Q or a delay field,
// which copies the value as stored (never as shown) to the coupled channels.
//
// A field that the walk has no case for fails it, so a field added to a table is walked or named here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/ch_input_vol.h"
#include "dialogs/delay_calculator.h"
#include "dialogs/filter_setup.h"
#include "dialogs/import_mode_dsp.h"
#include "dialogs/mode_slot_dialog.h"
#include "dialogs/save_channel_name.h"
#include "dialogs/save_mode_to_dsp.h"
#include "dialogs/setup_dialog.h"
#include "link/link_state.h"
#include "model/channel_coupling.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"
#include "platform/test/test_hooks.h"
#include "tests/dialogs/support/template_tables.h"
#include "tests/harness/bare_window_test.h"
#include "tests/harness/main_window.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/ui_helpers.h"
#include "tests/model/support/model_fixture.h"

namespace {

using tabletest::DialogTemplateEdits;
using tabletest::MainWindowEdits;
using tabletest::TableField;
using tabletest::TemplateEdits;
using zephal::test::Bits;
using zephal::test::RunMainWindow;
using zephal::test::RunModal;

// ---- what a field could write ---------------------------------------------------------------------------

// Everything a field could store or send: both blocks as they would go to the processor, the exact Qs and
// their steps (the block carries Q in hundredths), what the buttons put back later, the names, and the
// values a dialog keeps of its own.
struct Writes {
    std::vector<uint8_t> output;
    std::vector<uint8_t> routing;
    std::vector<double> q;
    std::vector<int> values;
    std::vector<char> names;
};

std::string Difference(const Writes& a, const Writes& b)
{
    const auto first = [](const auto& x, const auto& y) {
        for (size_t i = 0; i < x.size() && i < y.size(); ++i)
            if (x[i] != y[i])
                return static_cast<int>(i);
        return x.size() == y.size() ? -1 : static_cast<int>(std::min(x.size(), y.size()));
    };
    std::ostringstream out;
    if (const int i = first(a.output, b.output); i >= 0)
        out << "output block byte " << i << " " << int{a.output[i]} << " -> " << int{b.output[i]} << "; ";
    if (const int i = first(a.routing, b.routing); i >= 0)
        out << "routing block byte " << i << " " << int{a.routing[i]} << " -> " << int{b.routing[i]} << "; ";
    if (const int i = first(a.q, b.q); i >= 0)
        out << "Q of CH" << i / kBandCount + 1 << " band " << i % kBandCount + 1 << " " << a.q[i] << " -> "
            << b.q[i] << "; ";
    if (const int i = first(a.values, b.values); i >= 0)
        out << "kept value " << i << " " << a.values[i] << " -> " << b.values[i] << "; ";
    if (const int i = first(a.names, b.names); i >= 0)
        out << "name byte " << i << "; ";
    return out.str();
}

Writes Capture(CZephal_ConsoleDlg& main, const std::function<std::vector<int>()>& dialogValues = nullptr)
{
    main.PackOutputBlock();
    main.PackRoutingBlock();
    Writes w;
    w.output.assign(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE);
    w.routing.assign(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE);
    for (int c = 0; c < kChannelCount; ++c)
        for (int b = 0; b < kBandCount; ++b)
            w.q.push_back(g_BandQ[c][b]);
    for (int c = 0; c < kChannelCount; ++c)
        for (int b = 0; b < kBandCount; ++b)
            w.values.push_back(g_BandQIndex[c][b]);
    for (int c = 0; c < kChannelCount; ++c)
        w.values.push_back(g_SavedGain[c]);
    w.values.push_back(g_SavedSystemVolume);
    w.values.push_back(g_MuteBits);
    w.values.push_back(g_HighLevelMixVolume);
    if (dialogValues)
        for (int v : dialogValues())
            w.values.push_back(v);
    {
        std::lock_guard lock(g_LinkLock);
        w.names.assign(&g_ChannelNames[0][0], &g_ChannelNames[0][0] + sizeof g_ChannelNames);
        w.names.insert(w.names.end(), &g_ModeNames[0][0], &g_ModeNames[0][0] + sizeof g_ModeNames);
    }
    return w;
}

// ---- what the user does -----------------------------------------------------------------------------------

std::string TextOf(HWND hwnd)
{
    char16_t text[256] = {};
    ::GetWindowTextW(hwnd, text, 256);
    return CString(text).ToUtf8();
}

POINT Middle(HWND hwnd)
{
    RECT r{};
    ::GetClientRect(hwnd, &r);
    return {r.right / 2, r.bottom / 2};
}

// Alternating a few pixels, so two clicks in a row never make a double click.
void ClickInto(HWND field)
{
    static bool shifted = false;
    shifted = !shifted;
    const POINT p = Middle(field);
    zephal::test::SimulateClick(field, p.x + (shifted ? 2 : -2), p.y);
}

// A label of the field's window to give the focus to: taking it ends the edit as a click elsewhere does.
HWND SomewhereElse(HWND dialog)
{
    char16_t name[32] = {};
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::GetClassNameW(child, name, 32);
        if (std::u16string(name) == u"Static")
            return child;
    }
    return nullptr;
}

void Leave(HWND dialog, HWND field)
{
    const HWND away = SomewhereElse(dialog);
    ASSERT_NE(away, nullptr) << "no label to move the focus to";
    ::SetFocus(away);
    ASSERT_NE(::GetFocus(), field);
}

// One step toward the end the field stands at, by key and by wheel notch, then the field left.
void StepAtTheEnd(HWND dialog, HWND field, UINT key)
{
    ClickInto(field);
    zephal::test::SimulateKey(key);
    const POINT p = Middle(field);
    zephal::test::SimulateWheel(field, p.x, p.y, key == VK_UP ? 120 : -120);
    Leave(dialog, field);
}

// A setting of the model for one field: a value the field cannot show exactly (stepKey 0) or one at an end
// of its range, with the step that leads beyond it.
struct Setting {
    std::string what;
    std::function<void()> arrange;
    UINT stepKey = 0;
};

struct Walked {
    HWND dialog;
    HWND field;
    std::function<Writes()> capture;
    // The copy Enter makes of the stored value, applied to the model; null where Enter copies nothing.
    std::function<void()> enterCopy;
};

void WalkSetting(const Walked& w, const Setting& s)
{
    SCOPED_TRACE(s.what);
    if (s.stepKey != 0) {
        s.arrange();
        const Writes before = w.capture();
        StepAtTheEnd(w.dialog, w.field, s.stepKey);
        EXPECT_EQ(Difference(before, w.capture()), "") << "a step at the end";
        return;
    }
    s.arrange();
    Writes before = w.capture();
    ClickInto(w.field);
    Leave(w.dialog, w.field);
    EXPECT_EQ(Difference(before, w.capture()), "") << "focus in and out";

    s.arrange();
    Writes expected = w.capture();
    if (w.enterCopy) {
        w.enterCopy();
        expected = w.capture();
        s.arrange();
    }
    ClickInto(w.field);
    zephal::test::SimulateKey(VK_RETURN);
    EXPECT_EQ(Difference(expected, w.capture()), "") << "Enter with nothing typed";
    Leave(w.dialog, w.field);
    EXPECT_EQ(Difference(expected, w.capture()), "") << "Enter with nothing typed, then left";
}

bool Walkable(HWND field)
{
    return field != nullptr && ::IsWindowVisible(field) && ::IsWindowEnabled(field);
}

// ---- the main window's fields ----------------------------------------------------------------------------

constexpr int kOldFirmware = 211117;  // its delays stop at 599 samples
constexpr int kNewFirmware = 222222;

using MainSettings = std::function<std::vector<Setting>(CZephal_ConsoleDlg&, const TableField&)>;

struct MainFieldCase {
    MainSettings settings;
    std::function<void(CZephal_ConsoleDlg&, const TableField&)> enterCopy;
};

// CH1 edited, linked with CH2..CH4 whose equaliser and crossovers differ from CH1's.
void LinkedEqualiser()
{
    zephal::test::FillDistinctEqualiser();
    g_CurChannel = 0;
    g_LinkMask[0] = Bits({0, 1, 2, 3});
}

void ShowEqualiser(CZephal_ConsoleDlg& d, int band)
{
    d.RefreshBandTexts();
    d.ShowAllChannelStrips();
    if (band >= 0)
        d.m_sliderBand[band].SetPos(g_BandGain[0][band]);
}

Setting BandSetting(CZephal_ConsoleDlg& d, int band, const std::string& what, UINT key,
                    const std::function<void()>& put)
{
    return {what,
            [&d, band, put] {
                LinkedEqualiser();
                put();
                ShowEqualiser(d, band);
            },
            key};
}

// The channel and its bridged partner, which holds another value.
void Bridged(int channel)
{
    g_GroupMode = 0;
    *BridgeFlagOfChannel(channel) = 1;
}

std::map<std::string, MainFieldCase> MainWindowCases()
{
    std::map<std::string, MainFieldCase> cases;
    cases["gain_edit"] = {[](CZephal_ConsoleDlg& d, const TableField& f) {
                              const int c = f.channel;
                              const auto level = [&d, c](int value) {
                                  return [&d, c, value] {
                                      Bridged(c);
                                      g_ChannelGain[c] = value;
                                      g_ChannelGain[c ^ 1] = 250;
                                      d.ShowAllChannelStrips();
                                  };
                              };
                              return std::vector<Setting>{{"level -12.3 dB", level(123), 0},
                                                          {"level OFF", level(kMutedLevel), 0},
                                                          {"level at 0 dB", level(0), VK_UP},
                                                          {"level at OFF", level(kMutedLevel), VK_DOWN}};
                          },
                          nullptr};
    cases["delay_edit"] = {
        [](CZephal_ConsoleDlg& d, const TableField& f) {
            const int c = f.channel;
            const auto delay = [&d, c](int firmware, int unitCm, int value) {
                return [&d, c, firmware, unitCm, value] {
                    g_FirmwareNumber = firmware;
                    g_DelayInCm = unitCm;
                    Bridged(c);
                    d.DelayField(c)->SetDelay(value == -1 ? MaxDelaySamples() : value);
                    d.DelayField(c ^ 1)->SetDelay(77);
                };
            };
            return std::vector<Setting>{
                {"700 samples, above an old firmware's limit", delay(kOldFirmware, 0, 700), 0},
                {"700 samples, above an old firmware's limit, in cm", delay(kOldFirmware, 1, 700), 0},
                {"at the new firmware's limit", delay(kNewFirmware, 0, -1), VK_UP},
                {"at an old firmware's limit", delay(kOldFirmware, 0, -1), VK_UP},
                {"at 0", delay(kNewFirmware, 0, 0), VK_DOWN}};
        },
        [](CZephal_ConsoleDlg& d, const TableField& f) {
            d.DelayField(f.channel ^ 1)->SetDelay(d.DelayField(f.channel)->GetDelay());
        }};
    cases["band_freq_edit"] = {
        [](CZephal_ConsoleDlg& d, const TableField& f) {
            const int b = f.band;
            return std::vector<Setting>{
                BandSetting(d, b, "1234 Hz", 0, [b] { g_BandFreq[0][b] = 1234; }),
                BandSetting(d, b, "at the top", VK_UP, [b] { g_BandFreq[0][b] = kMaxFreq; }),
                BandSetting(d, b, "at the bottom", VK_DOWN, [b] { g_BandFreq[0][b] = kMinFreq; })};
        },
        nullptr};
    cases["band_gain_edit"] = {
        [](CZephal_ConsoleDlg& d, const TableField& f) {
            const int b = f.band;
            return std::vector<Setting>{
                BandSetting(d, b, "-2.3 dB", 0, [b] { g_BandGain[0][b] = 173; }),
                BandSetting(d, b, "at +15 dB", VK_UP, [b] { g_BandGain[0][b] = kMinBandGainCode; }),
                BandSetting(d, b, "at -15 dB", VK_DOWN, [b] { g_BandGain[0][b] = kMaxBandGainCode; })};
        },
        nullptr};
    cases["band_q_edit"] = {
        [](CZephal_ConsoleDlg& d, const TableField& f) {
            const int b = f.band;
            const auto q = [b](int index, double value) {
                return [b, index, value] {
                    g_BandQIndex[0][b] = index;
                    g_BandQ[0][b] = value;
                };
            };
            return std::vector<Setting>{
                BandSetting(d, b, "Q 1.237, shown 1.24", 0, q(QIndexAtOrAbove(1.237), 1.237)),
                BandSetting(d, b, "Q 8.005, between two steps", 0, q(QIndexAtOrAbove(8.005), 8.005)),
                BandSetting(d, b, "at the last step", VK_UP, q(kQTableSize - 1, kQTable[kQTableSize - 1])),
                BandSetting(d, b, "at the first step", VK_DOWN, q(0, kQTable[0]))};
        },
        [](CZephal_ConsoleDlg&, const TableField& f) { PropagateBandQ(f.band); }};
    const auto crossover = [](int* freqs) {
        return MainFieldCase{
            [freqs](CZephal_ConsoleDlg& d, const TableField&) {
                return std::vector<Setting>{
                    BandSetting(d, -1, "3001 Hz", 0, [freqs] { freqs[0] = 3001; }),
                    BandSetting(d, -1, "at the top", VK_UP, [freqs] { freqs[0] = kMaxFreq; }),
                    BandSetting(d, -1, "at the bottom", VK_DOWN, [freqs] { freqs[0] = kMinFreq; })};
            },
            nullptr};
    };
    cases["LOW_CUT_FREQ"] = crossover(g_HighPassFreq);
    cases["HIGH_CUT_FREQ"] = crossover(g_LowPassFreq);
    cases["SYSTEM_VOLUME_EDIT"] = {[](CZephal_ConsoleDlg& d, const TableField&) {
                                       const auto volume = [&d](int value) {
                                           return [&d, value] {
                                               g_SystemVolume = value;
                                               g_SavedSystemVolume = 40;
                                               d.ShowAllChannelStrips(true);
                                           };
                                       };
                                       return std::vector<Setting>{{"-37 dB", volume(37), 0},
                                                                   {"OFF", volume(kMutedVolume), 0},
                                                                   {"at 0 dB", volume(0), VK_UP},
                                                                   {"at OFF", volume(kMutedVolume), VK_DOWN}};
                                   },
                                   nullptr};
    return cases;
}

class EditFieldWalk : public zephal::test::BareMainWindowTest {
protected:
    void TearDown() override
    {
        g_FirmwareNumber = kNewFirmware;
        g_DelayInCm = 0;
        zephal::test::BareMainWindowTest::TearDown();
    }
};

TEST_F(EditFieldWalk, EveryFieldOfTheMainWindowStoresNothingTheUserDidNotType)
{
    const std::vector<TableField> fields = MainWindowEdits();
    ASSERT_FALSE(fields.empty());
    const std::map<std::string, MainFieldCase> cases = MainWindowCases();
    g_ModelCode = 2;  // twelve channels: every strip shows
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const TableField& f : fields) {
            SCOPED_TRACE(testing::Message() << "main window field " << f.id << " (" << f.role << ")");
            const auto it = cases.find(f.key);
            if (it == cases.end()) {
                ADD_FAILURE() << "the walk has no case for main window field " << f.id << " (" << f.key
                              << ", " << f.role << ")";
                continue;
            }
            const HWND field = ::GetDlgItem(dlg.GetSafeHwnd(), f.id);
            ASSERT_TRUE(Walkable(field));
            const MainFieldCase& fieldCase = it->second;
            Walked w{dlg.GetSafeHwnd(), field, [&dlg] { return Capture(dlg); }, nullptr};
            if (fieldCase.enterCopy)
                w.enterCopy = [&dlg, &fieldCase, &f] { fieldCase.enterCopy(dlg, f); };
            for (const Setting& s : fieldCase.settings(dlg, f))
                WalkSetting(w, s);
        }
    });
}

// ---- the dialogs' fields ----------------------------------------------------------------------------------

// How to walk the fields of one template: `walk` opens the dialog for each setting and walks the fields it
// was given; `covers` tells which fields it has a case for.
struct DialogCase {
    std::function<bool(int id)> covers;
    std::function<void(CZephal_ConsoleDlg&, UINT templateId, const std::vector<int>& fields)> walk;
};

// Opens `dlg` and walks every given field under one setting; the fields walked.
int WalkOpenDialog(CZephal_ConsoleDlg& main, CDialog& dlg, const Setting& s, const std::vector<int>& fields,
                   const std::function<std::vector<int>()>& dialogValues, bool fieldsMustShow = true)
{
    SCOPED_TRACE(s.what);
    s.arrange();
    bool ran = false;
    int walked = 0;
    RunModal(
        dlg,
        [&](HWND h) {
            for (int id : fields) {
                SCOPED_TRACE(testing::Message() << "field " << id);
                const HWND field = ::GetDlgItem(h, id);
                if (!Walkable(field)) {
                    EXPECT_FALSE(fieldsMustShow) << "field " << id << " is not shown";
                    continue;
                }
                Walked w{h, field, [&] { return Capture(main, dialogValues); }, nullptr};
                // The setting is in place when the dialog opens; each walk starts from it again.
                Setting again = s;
                again.arrange = [] {};
                WalkSetting(w, again);
                ++walked;
            }
        },
        &ran);
    EXPECT_TRUE(ran) << "the dialog never opened";
    EXPECT_GT(walked, 0) << "no field of the dialog shows";
    return walked;
}

// The input-volume cells: levels 0..60 dB, 60 shown "-60dB" but typed "OFF", above 60 shown empty (a read
// stores what the processor sends). Levels of inputs never couple.
//
// Every model that opens the template is walked (codes that share a layout show one grid, walked once),
// each cell its layout shows under the audio source that lets it be edited; a cell the layout does not
// show must not show. So every cell of every model is walked, and a cell shown beyond the layout's table
// fails the walk.
DialogCase InputVolumeCase()
{
    const auto covers = [](int id) {
        for (const auto& row : input_volume::kVolumeEditIds)
            if (std::find(std::begin(row), std::end(row), id) != std::end(row))
                return true;
        return false;
    };
    const auto walk = [](CZephal_ConsoleDlg& main, UINT templateId, const std::vector<int>& fields) {
        const auto levels = [](int value) {
            return [value] {
                for (auto& channel : g_InputVolume)
                    for (int& level : channel)
                        level = value;
            };
        };
        const Setting settings[] = {{"61, above the range", levels(61), 0},
                                    {"60, shown -60dB", levels(60), 0},
                                    {"-17 dB", levels(17), 0},
                                    {"at 0 dB", levels(0), VK_UP},
                                    {"at OFF", levels(60), VK_DOWN}};
        const int savedModel = g_ModelCode;
        const int savedSource = g_AudioSource.load();
        const BYTE savedAux34Hidden = g_Aux34Hidden;
        g_Aux34Hidden = 0;
        std::set<int> layouts;
        int models = 0;
        for (int model = 0; model < static_cast<int>(std::size(input_volume::kTemplateByModel)); ++model) {
            if (input_volume::TemplateForModel(model) != templateId)
                continue;
            ++models;
            const int layout = input_volume::LayoutModel(model);
            if (!layouts.insert(layout).second)
                continue;
            SCOPED_TRACE(testing::Message()
                         << "model " << model << " (the layout of model " << layout << ")");
            g_ModelCode = model;
            // The cells the layout shows, by the audio source under which they can be edited.
            const input_volume::SourceRows rows = input_volume::ShownSourceRows(layout, false);
            std::map<int, std::vector<int>> cellsBySource;
            std::set<int> shown;
            for (int c = 0; c < input_volume::ShownChannelCount(layout); ++c)
                for (int r = 0; r < rows.count; ++r) {
                    const int bit = rows.bits[r];
                    const int id = input_volume::kVolumeEditIds[c][bit];
                    EXPECT_NE(std::find(fields.begin(), fields.end(), id), fields.end())
                        << "cell CH" << c + 1 << " bit " << bit << " (" << id << ") is not in the template";
                    cellsBySource[input_volume::SourceGroupOfBit(bit)].push_back(id);
                    shown.insert(id);
                }
            for (const auto& [source, cells] : cellsBySource) {
                SCOPED_TRACE(testing::Message() << "audio source " << source);
                g_AudioSource = source;
                for (const Setting& s : settings) {
                    CDialogChInputVol dlg{templateId, nullptr};
                    EXPECT_EQ(WalkOpenDialog(main, dlg, s, cells, nullptr), static_cast<int>(cells.size()));
                }
            }
            // The template's other cells stay hidden.
            CDialogChInputVol dlg{templateId, nullptr};
            RunModal(dlg, [&](HWND h) {
                for (int id : fields)
                    if (shown.count(id) == 0)
                        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, id)))
                            << "cell " << id << " shows, beyond the layout's grid";
            });
        }
        EXPECT_GT(models, 0) << "no processor model opens template " << templateId;
        g_ModelCode = savedModel;
        g_AudioSource = savedSource;
        g_Aux34Hidden = savedAux34Hidden;
    };
    return {covers, walk};
}

// The settings dialog's mix volume: 0..60 dB, 60 shown "-60dB"; a read stores 61..127 as they come.
DialogCase SetupCase()
{
    const auto walk = [](CZephal_ConsoleDlg& main, UINT, const std::vector<int>& fields) {
        const auto mix = [](int value) { return [value] { g_HighLevelMixVolume = value; }; };
        const Setting settings[] = {{"70, above the range", mix(70), 0},
                                    {"-60 dB", mix(60), 0},
                                    {"at 0 dB", mix(0), VK_UP},
                                    {"at -60 dB", mix(60), VK_DOWN}};
        for (const Setting& s : settings) {
            s.arrange();
            CDialogSetup dlg(g_HighLevelMixVolume, nullptr);
            WalkOpenDialog(main, dlg, s, fields, nullptr);
        }
    };
    return {[](int id) { return id == IDC_SETUP_MIX_VOLUME; }, walk};
}

// The delay calculator's distances, in centimetres and counted in samples: above the limit of the
// processor connected now (a distance kept from a newer one), at its ends.
DialogCase DelayCalculatorCase()
{
    const auto covers = [](int id) {
        const auto& ids = CDialogDelayCale::kDistanceFieldIds;
        return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
    };
    const auto walk = [](CZephal_ConsoleDlg& main, UINT, const std::vector<int>& fields) {
        struct Distances {
            const char* what;
            int firmware;
            int value;  // -1: the firmware's limit
            UINT key;
        };
        const Distances settings[] = {{"700, above an old firmware's limit", kOldFirmware, 700, 0},
                                      {"at the new firmware's limit", kNewFirmware, -1, VK_UP},
                                      {"at 0", kNewFirmware, 0, VK_DOWN}};
        for (const Distances& s : settings) {
            g_FirmwareNumber = s.firmware;
            int distances[CDialogDelayCale::kChannels];
            for (int& d : distances)
                d = s.value < 0 ? MaxDelaySamples() : s.value;
            CDialogDelayCale dlg(nullptr);
            dlg.SetDistances(distances);
            WalkOpenDialog(
                main, dlg, {s.what, [] {}, s.key}, fields,
                [&dlg] {
                    std::vector<int> kept;
                    for (int c = 0; c < CDialogDelayCale::kChannels; ++c)
                        kept.push_back(dlg.FieldDistance(c));
                    return kept;
                },
                false);
        }
        g_FirmwareNumber = kNewFirmware;
    };
    return {covers, walk};
}

// The filter-setup dialog's crossover frequencies, of CH1 linked with CH2..CH4 that hold others.
DialogCase FilterSetupCase()
{
    const auto walk = [](CZephal_ConsoleDlg& main, UINT, const std::vector<int>& fields) {
        for (int id : fields) {
            int* freqs = id == CDialogFilterSetup::kHighPassFreq ? g_HighPassFreq : g_LowPassFreq;
            const auto put = [freqs](int value) {
                return [freqs, value] {
                    LinkedEqualiser();
                    freqs[0] = value;
                };
            };
            const Setting settings[] = {{"3001 Hz", put(3001), 0},
                                        {"at the top", put(kMaxFreq), VK_UP},
                                        {"at the bottom", put(kMinFreq), VK_DOWN}};
            for (const Setting& s : settings) {
                CDialogFilterSetup dlg(nullptr);
                WalkOpenDialog(main, dlg, s, {id}, nullptr);
            }
        }
    };
    return {[](int id) {
                return id == CDialogFilterSetup::kHighPassFreq || id == CDialogFilterSetup::kLowPassFreq;
            },
            walk};
}

// A name field: the dialog opened on names of every length the record holds, the field passed through or
// Enter pressed in it with nothing typed. Enter is the dialog's OK; what it returns names nothing.
void WalkNameField(CZephal_ConsoleDlg& main, const std::function<std::unique_ptr<CDialog>()>& make, int id,
                   const std::function<void(CDialog&, INT_PTR result)>& namesNothing)
{
    for (bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter with nothing typed" : "focus in and out");
        const Writes before = Capture(main);
        std::unique_ptr<CDialog> dlg = make();
        std::string shown;
        const INT_PTR result = RunModal(*dlg, [&](HWND h) {
            const HWND field = ::GetDlgItem(h, id);
            ASSERT_TRUE(Walkable(field));
            shown = TextOf(field);
            ClickInto(field);
            if (enter) {
                zephal::test::SimulateKey(VK_RETURN);
                return;
            }
            Leave(h, field);
            EXPECT_EQ(TextOf(field), shown);
            zephal::test::SimulateKey(VK_ESCAPE);
        });
        namesNothing(*dlg, result);
        EXPECT_EQ(Difference(before, Capture(main)), "");
    }
}

const char kFullRecord[kNameBytes] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'};

DialogCase RenameCase()
{
    const auto walk = [](CZephal_ConsoleDlg& main, UINT, const std::vector<int>& fields) {
        for (int id : fields) {
            SCOPED_TRACE(testing::Message() << "field " << id);
            WalkNameField(
                main, [] { return std::make_unique<CSaveChannelName>(3, kFullRecord); }, id,
                [](CDialog& dlg, INT_PTR) {
                    // The caller names nothing for an empty name.
                    EXPECT_EQ(static_cast<CSaveChannelName&>(dlg).GetName(), CString(u""));
                });
        }
    };
    return {[](int id) {
                return id == CSaveChannelName::kCurrentNameEdit || id == CSaveChannelName::kNewNameEdit;
            },
            walk};
}

void FillModeNames(char (&names)[kModeCount][kNameBytes])
{
    std::memset(names, 0, sizeof names);
    for (int m = 0; m < kModeCount; ++m)
        std::memcpy(names[m], kFullRecord, static_cast<size_t>(m % 10) + 1);
}

DialogCase SaveModeCase()
{
    const auto walk = [](CZephal_ConsoleDlg& main, UINT, const std::vector<int>& fields) {
        for (int id : fields)
            WalkNameField(
                main,
                [] {
                    char names[kModeCount][kNameBytes];
                    FillModeNames(names);
                    return std::make_unique<CSaveModeToDsp>(2, names);
                },
                id,
                [](CDialog& dlg, INT_PTR) {
                    // The store is what OK means; the slot keeps its name.
                    EXPECT_FALSE(static_cast<CSaveModeToDsp&>(dlg).IsNameTyped());
                });
    };
    return {[](int id) { return id == IDC_MODE_NAME; }, walk};
}

DialogCase ImportModeCase()
{
    const auto walk = [](CZephal_ConsoleDlg& main, UINT, const std::vector<int>& fields) {
        for (int id : fields)
            WalkNameField(
                main,
                [] {
                    char names[kModeCount][kNameBytes];
                    FillModeNames(names);
                    return std::make_unique<CImportModeDsp>(2, names);
                },
                id, [](CDialog&, INT_PTR) {});
    };
    return {[](int id) { return id == IDC_MODE_NAME; }, walk};
}

std::map<UINT, DialogCase> DialogCases()
{
    std::map<UINT, DialogCase> cases;
    for (UINT id : input_volume::kTemplateByModel)
        cases[id] = InputVolumeCase();
    cases[IDD_DIALOG_SETUP] = SetupCase();
    cases[CDialogDelayCale::IDD] = DelayCalculatorCase();
    cases[CDialogFilterSetup::IDD] = FilterSetupCase();
    cases[CSaveChannelName::IDD] = RenameCase();
    cases[IDD_SAVE_MODE_TO_DSP] = SaveModeCase();
    cases[IDD_IMPORT_MODE_DSP] = ImportModeCase();
    return cases;
}

TEST_F(EditFieldWalk, EveryFieldOfEveryDialogStoresNothingTheUserDidNotType)
{
    const std::vector<TemplateEdits> templates = DialogTemplateEdits();
    const std::map<UINT, DialogCase> cases = DialogCases();
    g_ModelCode = 2;
    RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        for (const TemplateEdits& t : templates) {
            if (t.edits.empty())
                continue;
            SCOPED_TRACE(testing::Message() << t.file << ", template " << t.id);
            const auto it = cases.find(t.id);
            if (it == cases.end()) {
                ADD_FAILURE() << "the walk has no case for dialog template " << t.id << " (" << t.file
                              << ") with " << t.edits.size() << " edit fields";
                continue;
            }
            for (int id : t.edits)
                EXPECT_TRUE(it->second.covers(id)) << "the walk has no case for field " << id
                                                   << " of template " << t.id << " (" << t.file << ")";
            it->second.walk(dlg, t.id, t.edits);
        }
    });
}

// The walk finds a template's edit fields however the template writes their class: the resource compiler
// takes the name bare or quoted, in any case, and the window system makes an edit control of each. A
// label that reads "Edit" is no field.
TEST(EditFieldWalkTables, AnEditFieldCountsWhicheverWayItsClassIsWritten)
{
    constexpr UINT kFixture = 9801;
    const zephal::test::ScopedTempDir folder("edit-walk-tables");
    ASSERT_FALSE(folder.path().empty());
    std::ofstream(folder.path() / "fixture.res.txt") << "define IDD_FIXTURE 9801\n"
                                                        "define IDC_UPPER 11\n"
                                                        "language en\n"
                                                        "dialog IDD_FIXTURE 0, 0, 120, 60\n"
                                                        "    control EDIT IDC_UPPER 4, 4, 40, 10\n"
                                                        "    control \"Edit\" 12 4, 16, 40, 10\n"
                                                        "    control edit 13 \"\" 4, 28, 40, 10\n"
                                                        "    control Static 14 \"Edit\" 60, 4, 40, 10\n"
                                                        "    control Edit 15 60, 16, 40, 10\n"
                                                        "end\n";
    // The template the resource compiler makes of that source.
    zephal::res::DialogTemplate compiled;
    compiled.id = kFixture;
    compiled.lang = 1033;
    compiled.cx = 120;
    compiled.cy = 60;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    compiled.controls = {{11, u"EDIT", u"", child, 0, 4, 4, 40, 10},
                         {12, u"Edit", u"", child, 0, 4, 16, 40, 10},
                         {13, u"edit", u"", child, 0, 4, 28, 40, 10},
                         {14, u"Static", u"Edit", child, 0, 60, 4, 40, 10},
                         {15, u"Edit", u"", child, 0, 60, 16, 40, 10}};
    zephal::res::RegisterDialogTemplate(compiled);

    const std::vector<TemplateEdits> templates = DialogTemplateEdits(folder.path());
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0].id, kFixture);
    EXPECT_EQ(templates[0].edits, (std::vector<int>{11, 12, 13, 15}));
}

}  // namespace
