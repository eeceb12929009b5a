// Settings files damaged at random, loaded through the console's real load path: the mode-file button,
// the menu's load button, the file dialog and the load against a processor that is connected and in step.
// The file at the start is one the console saved itself after a few edits. Whatever the damage, the load
// ends either in the message that the file is damaged, with every model variable, the window's controls
// and both blocks the model packs into exactly as before and nothing sent to the processor, or in a load
// of exactly what the damaged file still holds, which the processor then holds too. Seeded
// (ZEPHAL_CORRUPTION_SEED overrides the fixed seed); each kind of damage is one case, in its own process
// as the link threads require.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "app/mcu_export.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/file_menu.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/settings_file.h"
#include "model/value_codes.h"
#include "platform/test/test_hooks.h"
#include "sim/simulator.h"
#include "tests/e2e/support/sim_console.h"
#include "tests/harness/main_window.h"
#include "tests/harness/temp_dir.h"
#include "tests/harness/ui_helpers.h"

namespace {

namespace fs = std::filesystem;
namespace hooks = zephal::test;
using zephal::sim::Link;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

const std::string kLoadFailed = "Failure. File damage or model mismatch!";
const std::string kFileError = "File error";
const std::string kSaveDone = "Save the data successfully!";

uint64_t Seed()
{
    const char* text = std::getenv("ZEPHAL_CORRUPTION_SEED");
    return text != nullptr && *text != 0 ? std::strtoull(text, nullptr, 0) : 0x5EEDF11Eull;
}

Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The lines of a settings file as text (the low byte of each UTF-16 unit, up to the NUL), without their
// CR LF; what follows the last line end is a line of its own when it is not empty.
Lines LinesOf(const Bytes& file)
{
    Lines lines(1);
    for (size_t i = 0; i + 1 < file.size(); i += 2) {
        const unsigned unit = file[i] | (file[i + 1] << 8);
        if (unit == 0)
            break;
        if (unit == '\r')
            lines.emplace_back();
        else if (unit != '\n')
            lines.back().push_back(static_cast<char>(unit & 0xFF));
    }
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

// Where two files differ, as the line and both texts; empty when they are the same.
std::string FirstDifference(const Bytes& a, const Bytes& b)
{
    if (a == b)
        return "";
    const Lines la = LinesOf(a);
    const Lines lb = LinesOf(b);
    for (size_t i = 0; i < std::min(la.size(), lb.size()); ++i)
        if (la[i] != lb[i])
            return "line " + std::to_string(i) + ": '" + la[i] + "' against '" + lb[i] + "'";
    return "lines " + std::to_string(la.size()) + " against " + std::to_string(lb.size()) + ", bytes " +
           std::to_string(a.size()) + " against " + std::to_string(b.size());
}

Bytes FileOfLines(const Lines& lines)
{
    Bytes out;
    for (const std::string& line : lines)
        for (char ch : line + "\r\n") {
            out.push_back(static_cast<uint8_t>(ch));
            out.push_back(0);
        }
    out.push_back(0);
    out.push_back(0);
    return out;
}

Bytes Utf16(const std::string& text)
{
    Bytes out;
    for (char ch : text) {
        out.push_back(static_cast<uint8_t>(ch));
        out.push_back(0);
    }
    return out;
}

// Everything of the console a load may touch: every variable of the parameter model, the delays in their
// fields, the curve selection and the channel names, both blocks as the model packs them, and the texts
// and states of every control of the main window.
struct Picture {
    std::vector<std::pair<std::string, Bytes>> parts;

    template <typename T>
    void Add(const char* name, const T& value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        parts.emplace_back(name, Bytes(p, p + sizeof value));
    }

    static Picture Take(CZephal_ConsoleDlg& dlg)
    {
        Picture p;
        p.Add("g_ChannelGain", g_ChannelGain);
        p.Add("g_SavedGain", g_SavedGain);
        p.Add("g_PhaseBits", g_PhaseBits);
        p.Add("g_MuteBits", g_MuteBits);
        p.Add("g_SystemVolume", g_SystemVolume);
        p.Add("g_SavedSystemVolume", g_SavedSystemVolume);
        p.Add("g_BandFreq", g_BandFreq);
        p.Add("g_BandGain", g_BandGain);
        p.Add("g_BandQ", g_BandQ);
        p.Add("g_BandQIndex", g_BandQIndex);
        p.Add("g_SavedBandGain", g_SavedBandGain);
        p.Add("g_HighPassFreq", g_HighPassFreq);
        p.Add("g_LowPassFreq", g_LowPassFreq);
        p.Add("g_HighPassType", g_HighPassType);
        p.Add("g_LowPassType", g_LowPassType);
        p.Add("g_HighPassSlope", g_HighPassSlope);
        p.Add("g_LowPassSlope", g_LowPassSlope);
        p.Add("g_MixMask", g_MixMask);
        p.Add("g_InputVolume", g_InputVolume);
        p.Add("g_HighLevelMixVolume", g_HighLevelMixVolume);
        p.Add("g_HighLevelMixOn", g_HighLevelMixOn);
        p.Add("g_LinkMask", g_LinkMask);
        const int bridges[6] = {g_BridgeFlag12, g_BridgeFlag34,  g_BridgeFlag56,
                                g_BridgeFlag78, g_BridgeFlag910, g_BridgeFlag1112};
        p.Add("bridges", bridges);
        p.Add("g_GroupMode", g_GroupMode);
        p.Add("g_CurChannel", g_CurChannel);
        p.Add("g_CurveBandGain", g_CurveBandGain);
        p.Add("g_CurveBandFreq", g_CurveBandFreq);
        p.Add("g_CurveBandQ", g_CurveBandQ);
        p.Add("g_CurveHighPassFreq", g_CurveHighPassFreq);
        p.Add("g_CurveLowPassFreq", g_CurveLowPassFreq);
        p.Add("g_DelayInCm", g_DelayInCm);
        int delays[kChannelCount];
        for (int c = 0; c < kChannelCount; ++c)
            delays[c] = dlg.DelayField(c)->GetDelay();
        p.Add("delays", delays);
        p.Add("display mask", dlg.m_spectrum.GetChannelMask());
        {
            std::lock_guard lock(g_LinkLock);
            p.Add("g_ChannelNames", g_ChannelNames);
            // The blocks the model packs into; the working copies are put back as they were.
            uint8_t output[OUTPUT_BLOCK_SIZE];
            uint8_t routing[ROUTING_BLOCK_SIZE];
            std::memcpy(output, g_OutputBlock, sizeof output);
            std::memcpy(routing, g_RoutingBlock, sizeof routing);
            dlg.PackOutputBlock();
            dlg.PackRoutingBlock();
            p.Add("packed output block", g_OutputBlock);
            p.Add("packed routing block", g_RoutingBlock);
            std::memcpy(g_OutputBlock, output, sizeof output);
            std::memcpy(g_RoutingBlock, routing, sizeof routing);
        }
        const std::string tree = hooks::DumpWindowTree(dlg.GetSafeHwnd());
        p.parts.emplace_back("window tree", Bytes(tree.begin(), tree.end()));
        return p;
    }

    // The names of the parts that differ, empty when none does.
    std::string Differences(const Picture& o, const std::vector<std::string>& ignored = {}) const
    {
        std::string out;
        for (size_t i = 0; i < parts.size() && i < o.parts.size(); ++i)
            if (parts[i].second != o.parts[i].second &&
                std::find(ignored.begin(), ignored.end(), parts[i].first) == ignored.end())
                out += (out.empty() ? "" : ", ") + parts[i].first;
        return out;
    }
};

// The model as a loaded file leaves it, beyond the values themselves: every value within its range, each
// Q step following its Q, the mute bits following the levels, and the group mode off.
void ExpectConsistentAfterLoad()
{
    auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    EXPECT_TRUE(in(g_SystemVolume, 0, kMutedVolume));
    EXPECT_TRUE(in(g_HighLevelMixVolume, 0, kMutedVolume));
    EXPECT_TRUE(in(g_HighLevelMixOn, 0, 1));
    EXPECT_EQ(g_GroupMode, 0);
    int mutes = g_SystemVolume == kMutedVolume ? kSystemMuteBit : 0;
    if (g_SystemVolume == kMutedVolume)
        EXPECT_EQ(g_SavedSystemVolume, kMutedVolume);
    for (int c = 0; c < kChannelCount; ++c) {
        SCOPED_TRACE("CH" + std::to_string(c + 1));
        EXPECT_TRUE(in(g_ChannelGain[c], 0, kMutedLevel));
        if (g_ChannelGain[c] == kMutedLevel) {
            mutes |= MuteBitOfChannel(c);
            EXPECT_EQ(g_SavedGain[c], kMutedLevel) << "a level loaded at OFF has nothing louder to unmute to";
        }
        EXPECT_TRUE(in(g_HighPassType[c], 0, 1) && in(g_LowPassType[c], 0, 1));
        EXPECT_TRUE(in(g_HighPassFreq[c], kMinFreq, kMaxFreq) && in(g_LowPassFreq[c], kMinFreq, kMaxFreq));
        EXPECT_TRUE(in(g_HighPassSlope[c], 0, kSlopeOff) && in(g_LowPassSlope[c], 0, kSlopeOff));
        for (int b = 0; b < kBandCount; ++b) {
            EXPECT_TRUE(in(g_BandFreq[c][b], kMinFreq, kMaxFreq)) << "band " << b;
            EXPECT_TRUE(in(g_BandGain[c][b], kMinBandGainCode, kMaxBandGainCode)) << "band " << b;
            EXPECT_TRUE(g_BandQ[c][b] >= kMinBandQ && g_BandQ[c][b] <= kMaxBandQ) << "band " << b;
            EXPECT_EQ(g_BandQIndex[c][b], QIndexAtOrAbove(g_BandQ[c][b])) << "band " << b;
        }
        for (int s = 0; s < kSourceCount; ++s)
            EXPECT_TRUE(in(g_InputVolume[c][s], 0, kMutedVolume)) << "source " << s;
    }
    for (int flag :
         {g_BridgeFlag12, g_BridgeFlag34, g_BridgeFlag56, g_BridgeFlag78, g_BridgeFlag910, g_BridgeFlag1112})
        EXPECT_TRUE(in(flag, 0, 1));
    EXPECT_EQ(g_MuteBits, mutes) << "the mute bits do not follow the loaded levels";
}

// The equaliser and crossovers of one channel.
struct ChannelCurve {
    int channel = 0;
    int freq[kBandCount] = {};
    int gain[kBandCount] = {};
    double q[kBandCount] = {};
    int qIndex[kBandCount] = {};
    int highPass[3] = {};  // frequency, type, slope
    int lowPass[3] = {};

    static ChannelCurve Of(int c)
    {
        ChannelCurve k;
        k.channel = c;
        std::memcpy(k.freq, g_BandFreq[c], sizeof k.freq);
        std::memcpy(k.gain, g_BandGain[c], sizeof k.gain);
        std::memcpy(k.q, g_BandQ[c], sizeof k.q);
        std::memcpy(k.qIndex, g_BandQIndex[c], sizeof k.qIndex);
        k.highPass[0] = g_HighPassFreq[c], k.highPass[1] = g_HighPassType[c],
        k.highPass[2] = g_HighPassSlope[c];
        k.lowPass[0] = g_LowPassFreq[c], k.lowPass[1] = g_LowPassType[c], k.lowPass[2] = g_LowPassSlope[c];
        return k;
    }
    void Restore() const
    {
        const int c = channel;
        std::memcpy(g_BandFreq[c], freq, sizeof freq);
        std::memcpy(g_BandGain[c], gain, sizeof gain);
        std::memcpy(g_BandQ[c], q, sizeof q);
        std::memcpy(g_BandQIndex[c], qIndex, sizeof qIndex);
        g_HighPassFreq[c] = highPass[0], g_HighPassType[c] = highPass[1], g_HighPassSlope[c] = highPass[2];
        g_LowPassFreq[c] = lowPass[0], g_LowPassType[c] = lowPass[1], g_LowPassSlope[c] = lowPass[2];
    }
};

// What a damaged file must do, as far as the damage alone tells.
enum class Expect {
    Refused,      // the message, nothing changed
    SameAsSaved,  // loads, and the model is exactly the saved file's
    Either,       // either; a load must hold exactly what the file holds
};

struct Damage {
    std::string what;
    Bytes file;
    Expect expect = Expect::Either;
    // For a load: the lines whose values may differ from the saved file's (none for SameAsSaved); empty
    // with `anyLine` when the damage may have changed any of them.
    std::vector<int> changedLines;
    bool anyLine = false;
    // For a load: the whole file the console must write when it saves what it loaded, when known.
    Bytes resaveAs;
};

class SettingsCorruption : public testing::Test {
protected:
    void SetUp() override
    {
        hooks::PrepareConsoleRun(20, IDOK);
        SetThreadUILanguage(1033);
        g_LanguageId = 1033;
        zephal::sim::SimOptions options;
        options.hidAttached = true;
        sim = hooks::StartSimulator(options, Link::Hid);
        rng.seed(Seed());
        std::printf("settings corruption seed 0x%llx\n", static_cast<unsigned long long>(Seed()));
        ASSERT_FALSE(dir.path().empty());
    }
    void TearDown() override { hooks::ResetScripts(); }

    // Runs the console in step with the processor, makes a few edits and saves them through the menu
    // (`saved`), then puts another setting in place (`other`, saved too) that differs from it in nearly
    // every value, so that a value a damaged file brought in shows; then `body`.
    void Run(const std::function<void(CZephal_ConsoleDlg&)>& body)
    {
        hooks::RunInStep(
            *sim,
            [&](CZephal_ConsoleDlg& dlg) {
                dlgWindow = dlg.GetSafeHwnd();
                MakeEdits(dlg);
                ASSERT_TRUE(SaveThroughMenu(dlg, dir.path() / "saved.txt"));
                saved = ReadFile(dir.path() / "saved.txt");
                ASSERT_EQ(LinesOf(saved).size(), size_t(kSettingsLineCount));

                // The channel being edited keeps its equaliser and crossovers: the response display shows
                // them, and only a file whose damage reaches them has it redraw.
                const ChannelCurve kept = ChannelCurve::Of(g_CurChannel);
                dlg.ResetAllToDefaults();
                kept.Restore();
                {
                    std::lock_guard lock(g_LinkLock);
                    for (int c = 0; c < kChannelCount; ++c)
                        std::snprintf(g_ChannelNames[c], kNameBytes, "Zone %c", 'A' + c);
                }
                dlg.m_spectrum.SetChannelMask(0x801);
                for (int c = 0; c < kChannelCount; ++c)
                    dlg.DelayField(c)->SetDelay(900 - 3 * c);
                ASSERT_TRUE(SaveThroughMenu(dlg, dir.path() / "other.txt"));
                other = ReadFile(dir.path() / "other.txt");
                ASSERT_NE(FirstDifference(other, saved), "");
                // Through the load path once, so that every control shows it as a load leaves it.
                ASSERT_TRUE(UseMenu(CDialogFile::kLoadFromPcButton, dir.path() / "other.txt").empty());
                Settled(dlg);
                body(dlg);
            },
            [this](HWND dialog, UINT templateId) { return AnswerMenu(dialog, templateId); });
        EXPECT_TRUE(sim->protocolErrors().empty());
    }

    // A few edits through the window's buttons, and a setting unlike the defaults in every group the file
    // carries, made in the model.
    void MakeEdits(CZephal_ConsoleDlg& dlg)
    {
        for (int c = 0; c < kChannelCount; ++c) {
            dlg.DelayField(c)->SetDelay(40 * c + 7);
            g_ChannelGain[c] = 25 * c + 1;
            g_HighPassFreq[c] = 30 + c;
            g_LowPassFreq[c] = 15000 - c;
            g_HighPassSlope[c] = c % 8;
            g_LowPassSlope[c] = (c + 3) % 8;
            g_HighPassType[c] = 1;
            g_LowPassType[c] = c % 2;
            g_MixMask[c] = 1 << c | 1 << (19 - c % 4);
            for (int b = 0; b < kBandCount; ++b) {
                g_BandFreq[c][b] = kEqFreqTable[b] + (b + 1 < kBandCount ? c : -c);
                g_BandGain[c][b] = 100 + b + c;
                g_BandQ[c][b] = 1.25 + 0.01 * c + 0.1 * (b % 7);
                g_BandQIndex[c][b] = QIndexAtOrAbove(g_BandQ[c][b]);
            }
            for (int s = 0; s < kSourceCount; ++s)
                g_InputVolume[c][s] = (c + s) % 60;
        }
        g_SystemVolume = 20;
        g_HighLevelMixOn = 1;
        g_HighLevelMixVolume = 33;
        g_LinkMask[0] = 0b11;
        g_LinkMask[4] = 0b110000;
        g_BridgeFlag78 = 1;
        g_BridgeFlag1112 = 1;
        dlg.m_spectrum.SetChannelMask(0x0F0);
        {
            std::lock_guard lock(g_LinkLock);
            for (int c = 0; c < kChannelCount; ++c)
                std::snprintf(g_ChannelNames[c], kNameBytes, "Out %d", c + 1);
        }
        dlg.ShowAllChannelStrips();
        hooks::Settle();
        // And through the buttons: CH3 silenced, CH2's phase turned.
        const int gain2 = g_ChannelGain[2];
        const int phases = g_PhaseBits;
        Click(::GetDlgItem(dlgWindow, kMuteButtonIds[2]));
        Click(::GetDlgItem(dlgWindow, kPhaseButtonIds[1]));
        hooks::Settle();
        EXPECT_NE(g_ChannelGain[2], gain2) << "the mute button did nothing";
        EXPECT_NE(g_PhaseBits, phases) << "the phase button did nothing";
    }

    void Click(HWND control)
    {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(::IsWindowVisible(control));
        hooks::ClickAlternating(control, 4);
    }

    // The mode-file menu as the console runs it: the button opens it, the menu's own button ends it.
    bool AnswerMenu(HWND dialog, UINT templateId)
    {
        if (templateId != CDialogFile::IDD)
            return false;
        ++menusOpened;
        HWND button = ::GetDlgItem(dialog, menuButton);
        EXPECT_NE(button, nullptr);
        if (button == nullptr)
            return false;
        hooks::ClickAlternating(button, 3);
        return true;
    }

    // The menu's button `button`, with every file dialog answered `path`; the texts of the boxes shown.
    std::vector<std::string> UseMenu(int button, const fs::path& path)
    {
        menuButton = button;
        const int menus = menusOpened;
        fileDialogs = 0;
        hooks::SetFileDialogResponder([this, path](bool, const std::u16string&, std::u16string* answer) {
            ++fileDialogs;
            *answer = CString(path.string().c_str()).GetString();
            return true;
        });
        hooks::ClearMessageBoxLog();
        hooks::ClickAlternating(::GetDlgItem(dlgWindow, IDC_MODE_FILE), 5);
        hooks::Settle();
        EXPECT_EQ(menusOpened, menus + 1) << "the menu did not open once";
        EXPECT_EQ(fileDialogs, 1) << "no file dialog, or more than one";
        hooks::SetFileDialogResponder(nullptr);
        return hooks::MessageBoxTexts();
    }

    bool SaveThroughMenu(CZephal_ConsoleDlg&, const fs::path& path)
    {
        const std::vector<std::string> boxes = UseMenu(CDialogFile::kSaveToPcButton, path);
        EXPECT_EQ(boxes, std::vector<std::string>{kSaveDone});
        return boxes == std::vector<std::string>{kSaveDone};
    }

    // The response display shows the model of the channel being edited: its curve tick (every 120 ms)
    // takes one kind of value a tick, Q, frequency, gain, then the crossovers. Then one tick more, in
    // which nothing may come back from the display into the model.
    static void DisplayCaughtUp()
    {
        const auto same = [] {
            const int c = g_CurChannel;
            return std::memcmp(g_CurveBandQ[c], g_BandQ[c], sizeof g_BandQ[c]) == 0 &&
                   std::memcmp(g_CurveBandFreq[c], g_BandFreq[c], sizeof g_BandFreq[c]) == 0 &&
                   std::memcmp(g_CurveBandGain[c], g_BandGain[c], sizeof g_BandGain[c]) == 0 &&
                   g_CurveHighPassFreq[c] == g_HighPassFreq[c] && g_CurveLowPassFreq[c] == g_LowPassFreq[c];
        };
        if (same())
            return;
        EXPECT_TRUE(hooks::PumpUntil(same, 3000)) << "the response display never showed the model";
        hooks::PumpFor(130);
    }

    // The processor holds what the model packs into, and the response display shows the model.
    void Settled(CZephal_ConsoleDlg& dlg)
    {
        ASSERT_TRUE(hooks::PumpUntil([&] { return hooks::InStep(*sim, dlg); }, 15000))
            << "the processor never caught up with the model";
        DisplayCaughtUp();
        ASSERT_TRUE(hooks::InStep(*sim, dlg));
    }

    bool Writes(uint64_t from) const
    {
        for (uint8_t code : {CMD_WRITE_OUTPUT_BLOCK, CMD_WRITE_ROUTING_BLOCK, CMD_SET_CHANNEL_NAME})
            if (!hooks::CommandsSent(*sim, code, from).empty())
                return true;
        return false;
    }

    // Loads one damaged file through the menu and checks the outcome.
    void Load(CZephal_ConsoleDlg& dlg, const Damage& d)
    {
        SCOPED_TRACE(d.what);
        const fs::path path = dir.path() / "damaged.txt";
        hooks::WriteBytes(path, d.file);
        const Picture before = Picture::Take(dlg);
        // What the format makes of the file, a damaged level/phase word keeping the phase of before.
        SettingsLoad parsed;
        const bool parses = ParseSettingsFile(d.file.data(), d.file.size(), g_FirmwareNumber.load(),
                                              parsed) == SettingsLoadResult::kLoaded;
        KeepModelValuesOfDamagedLines(parsed);
        // With the processor in step, anything sent from here on comes from this load.
        const bool quiet = hooks::InStep(*sim, dlg);
        const uint64_t from = sim->transcript().nextSeq();
        const std::vector<std::string> boxes = UseMenu(CDialogFile::kLoadFromPcButton, path);

        const bool sizeRefused = d.file.size() > kSettingsMaxFileBytes;
        if (boxes == std::vector<std::string>{kLoadFailed}) {
            ++refused;
            EXPECT_NE(d.expect, Expect::SameAsSaved) << "a file that should load was refused";
            EXPECT_TRUE(!parses || sizeRefused) << "the console refused a file the format takes";
            if (quiet) {
                hooks::PumpFor(110);  // a synchronisation tick at least
                EXPECT_FALSE(Writes(from)) << "a refused file sent something to the processor";
            }
            EXPECT_EQ(Picture::Take(dlg).Differences(before), "") << "a refused file changed the console";
            return;
        }
        ++loaded;
        EXPECT_NE(d.expect, Expect::Refused) << "a damaged file loaded; boxes: " << boxes.size();
        ASSERT_TRUE(parses && !sizeRefused) << "the console loaded a file the format refuses";
        const std::vector<std::string> expectedBoxes =
            parsed.replaced ? std::vector<std::string>{kFileError} : std::vector<std::string>{};
        EXPECT_EQ(boxes, expectedBoxes);
        ExpectConsistentAfterLoad();
        // The processor is brought to the loaded setting chunk by chunk, which takes seconds when the whole
        // setting changed: the first load and every 25th wait for it, and so does the end of the test.
        if (loaded % 25 == 1)
            Settled(dlg);
        else
            DisplayCaughtUp();

        // What the console holds now is the file as the format reads it, and saved it writes exactly
        // that: nothing of the setting before is left, nothing of the file missing.
        ASSERT_TRUE(SaveThroughMenu(dlg, dir.path() / "resaved.txt"));
        const Bytes resaved = ReadFile(dir.path() / "resaved.txt");
        EXPECT_EQ(FirstDifference(resaved, FormatSettingsFile(parsed.staging)), "")
            << "the model is not what the file holds";
        if (!d.resaveAs.empty()) {
            EXPECT_EQ(FirstDifference(resaved, d.resaveAs), "");
        }
        if (d.expect == Expect::SameAsSaved) {
            EXPECT_EQ(FirstDifference(resaved, saved), "") << "not the saved setting";
        } else if (!d.anyLine) {
            const Lines now = LinesOf(resaved);
            const Lines was = LinesOf(saved);
            ASSERT_EQ(now.size(), was.size());
            for (size_t i = 0; i < now.size(); ++i) {
                if (now[i] != was[i]) {
                    EXPECT_NE(std::find(d.changedLines.begin(), d.changedLines.end(), int(i)),
                              d.changedLines.end())
                        << "line " << i << " changed: " << was[i] << " -> " << now[i];
                }
            }
        }

        // The other setting back in place for the next file.
        const std::vector<std::string> back =
            UseMenu(CDialogFile::kLoadFromPcButton, dir.path() / "other.txt");
        EXPECT_TRUE(back.empty()) << "the other setting did not load quietly: " << (back.empty() ? "" : back[0]);
        DisplayCaughtUp();
        // The levels an unmute brings back are the session's, not the setting's: a damaged file that held
        // a channel at OFF leaves it nothing to unmute to, and the other setting does not bring one back.
        // Channel names the processor sends back may still carry the damaged file's; the other
        // setting's follow them.
        const auto whole = [&] {
            return Picture::Take(dlg).Differences(before, {"g_SavedGain", "g_SavedSystemVolume"}).empty();
        };
        hooks::PumpUntil(whole, 3000);
        EXPECT_EQ(Picture::Take(dlg).Differences(before, {"g_SavedGain", "g_SavedSystemVolume"}), "")
            << "the other setting did not come back whole";
    }

    void LoadAll(CZephal_ConsoleDlg& dlg, const std::vector<Damage>& damages)
    {
        for (const Damage& d : damages) {
            Load(dlg, d);
            if (HasFatalFailure())
                return;
        }
        // In the end the processor holds what the console holds.
        Settled(dlg);
        std::printf("%zu files: %d refused, %d loaded\n", damages.size(), refused, loaded);
    }

    // The byte offset just past the last digit of the last line: a file cut there or later still has all
    // its lines.
    size_t EndOfLastValue() const
    {
        size_t end = saved.size();
        while (end >= 2 && !(saved[end - 2] >= '0' && saved[end - 2] <= '9' && saved[end - 1] == 0))
            end -= 2;
        return end;
    }

    // The line that the UTF-16 unit at byte `offset` of the saved file belongs to.
    int LineAt(size_t offset) const
    {
        int line = 0;
        for (size_t i = 0; i + 1 < saved.size() && i < (offset & ~size_t{1}); i += 2)
            line += saved[i] == '\r' && saved[i + 1] == 0;
        return line;
    }

    Bytes RandomBytes(size_t n)
    {
        Bytes out(n);
        for (uint8_t& b : out)
            b = static_cast<uint8_t>(rng());
        return out;
    }

    hooks::ScopedTempDir dir{"zephal-corruption"};
    zephal::sim::Simulator* sim = nullptr;
    std::mt19937_64 rng;
    HWND dlgWindow = nullptr;
    Bytes saved;
    Bytes other;
    int menuButton = 0;
    int menusOpened = 0;
    int fileDialogs = 0;
    int refused = 0;
    int loaded = 0;
};

// Cut at many lengths, from nothing and a single byte to cuts inside the terminating NUL: the file loads
// exactly as saved when every line survived, else it is refused.
TEST_F(SettingsCorruption, TruncatedFiles)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        std::vector<size_t> lengths = {0, 1, 2, 3, 4, 5, 8, 9, saved.size() / 2, saved.size() / 2 + 1};
        for (size_t cut = 1; cut <= 12; ++cut)
            lengths.push_back(saved.size() - cut);
        std::uniform_int_distribution<size_t> anywhere(0, saved.size() - 1);
        for (int i = 0; i < 80; ++i)
            lengths.push_back(anywhere(rng));
        std::vector<Damage> damages;
        for (size_t n : lengths) {
            Damage d{"cut to " + std::to_string(n) + " of " + std::to_string(saved.size()) + " bytes",
                     Bytes(saved.begin(), saved.begin() + static_cast<long>(n))};
            d.expect = n >= EndOfLastValue() ? Expect::SameAsSaved : Expect::Refused;
            damages.push_back(d);
        }
        LoadAll(dlg, damages);
    });
}

// One byte changed at a random offset: a load may differ from the saved setting on that byte's line alone
// (or the next one, when the line end was hit).
TEST_F(SettingsCorruption, OneByteChanged)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        std::uniform_int_distribution<size_t> anywhere(0, saved.size() - 1);
        std::uniform_int_distribution<int> mask(1, 255);
        std::vector<Damage> damages;
        for (int i = 0; i < 150; ++i) {
            // Every tenth change lands in the first lines, where the marker is.
            const size_t at = i % 10 == 0 ? anywhere(rng) % 16 : anywhere(rng);
            const int flip = i % 3 == 0 ? 1 << (rng() % 8) : mask(rng);
            Damage d{"byte " + std::to_string(at) + " ^ " + std::to_string(flip), saved};
            d.file[at] = static_cast<uint8_t>(d.file[at] ^ flip);
            const int line = LineAt(at);
            d.changedLines = {line, line + 1};
            damages.push_back(d);
        }
        LoadAll(dlg, damages);
    });
}

// Random content of the saved file's size: raw bytes, and UTF-16 text made of digits, signs, spaces and
// line ends, with and without the marker line kept.
TEST_F(SettingsCorruption, GarbageOfTheRightSize)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        std::vector<Damage> damages;
        for (int i = 0; i < 12; ++i)
            damages.push_back(
                {"random bytes " + std::to_string(i), RandomBytes(saved.size()), Expect::Refused});
        const std::string alphabet = "0123456789-+ .\r\r\n\n\t";
        for (int i = 0; i < 12; ++i) {
            std::string text = i % 2 == 0 ? "19\r\n" : "";
            while (text.size() * 2 + 2 < saved.size())
                text.push_back(alphabet[rng() % alphabet.size()]);
            Bytes file = Utf16(text);
            file.resize(saved.size(), 0);
            Damage d{"random text " + std::to_string(i), file};
            d.anyLine = true;
            damages.push_back(d);
        }
        LoadAll(dlg, damages);
    });
}

// Junk added: after the terminating NUL it is never read; in place of the NUL it is a line too many
// unless it is blank; beyond the size limit the file is refused unread.
TEST_F(SettingsCorruption, FilesGrownWithJunk)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        std::vector<Damage> damages;
        std::uniform_int_distribution<size_t> junkSize(1, 4096);
        for (int i = 0; i < 10; ++i) {
            Damage d{"junk after the NUL " + std::to_string(i), saved, Expect::SameAsSaved};
            const Bytes junk = RandomBytes(junkSize(rng));
            d.file.insert(d.file.end(), junk.begin(), junk.end());
            damages.push_back(d);
        }
        const Bytes body(saved.begin(), saved.end() - 2);  // without the NUL
        for (int i = 0; i < 10; ++i) {
            Damage d{"junk instead of the NUL " + std::to_string(i), body};
            const Bytes junk = RandomBytes(junkSize(rng));
            d.file.insert(d.file.end(), junk.begin(), junk.end());
            d.changedLines = {};  // whatever loads holds the saved values
            damages.push_back(d);
        }
        for (const std::string blank : {" ", "\n", " \t \n"}) {
            Damage d{"blank text instead of the NUL", body, Expect::SameAsSaved};
            const Bytes junk = Utf16(blank);
            d.file.insert(d.file.end(), junk.begin(), junk.end());
            damages.push_back(d);
        }
        for (const std::string lines : {"0\r\n", "19\r\n0\r\n", "x"}) {
            Damage d{"lines added: " + lines, body, Expect::Refused};
            const Bytes more = Utf16(lines);
            d.file.insert(d.file.end(), more.begin(), more.end());
            damages.push_back(d);
        }
        for (size_t size : {kSettingsMaxFileBytes + 1, kSettingsMaxFileBytes + 4096}) {
            Damage d{"grown to " + std::to_string(size) + " bytes", saved, Expect::Refused};
            d.file.resize(size, 0);
            damages.push_back(d);
        }
        LoadAll(dlg, damages);
    });
}

// A few lines of the saved file hold values beyond their ranges or texts that are hardly numbers: the
// file loads with what the format makes of each such line (a replacement and the file-error message where
// a value is out of its range), and no other line's value changes.
TEST_F(SettingsCorruption, LinesWithOddValues)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        // clang-format off
        const std::vector<std::string> texts = {
            "-1", "2147483647", "-2147483648", "99999999999", "600", "601", "60", "61", "-0", "+7", " 12 ",
            "0x10", "1e3", "12abc", "", "  ", "-", "nan", "inf", "0.000001", "10.000001", "4.32", "255",
            "-128", "65535", "65536", "1048575", "16777216", std::string(49, '7')};
        // clang-format on
        const Lines ours = LinesOf(saved);
        std::uniform_int_distribution<int> line(1, kSettingsLineCount - 1);
        std::vector<Damage> damages;
        for (int i = 0; i < 60; ++i) {
            Lines lines = ours;
            Damage d;
            const int count = 1 + static_cast<int>(rng() % 4);
            for (int k = 0; k < count; ++k) {
                const int at = line(rng);
                const std::string& text = texts[rng() % texts.size()];
                lines[at] = text;
                d.changedLines.push_back(at);
                d.what += "line " + std::to_string(at) + " '" + text + "'; ";
            }
            d.file = FileOfLines(lines);
            damages.push_back(d);
        }
        LoadAll(dlg, damages);
    });
}

// The saved file's first lines with the rest taken from somewhere else: another setting saved for a
// processor of another model (a sound file, which loads as the splice of both), the same lines from an
// earlier or later place of the file, the microcontroller export of the blocks, and the saved body as
// 8-bit text.
TEST_F(SettingsCorruption, HeaderWithTheBodyOfAnotherFile)
{
    Run([&](CZephal_ConsoleDlg& dlg) {
        // A setting of a model-1 processor: its default routing and other levels and bands.
        SettingsLoad otherModel;
        ASSERT_EQ(ParseSettingsFile(saved.data(), saved.size(), g_FirmwareNumber.load(), otherModel),
                  SettingsLoadResult::kLoaded);
        ASSERT_TRUE(DefaultMixMasks(1, false, false, otherModel.staging.mixMask));
        for (int c = 0; c < kChannelCount; ++c) {
            otherModel.staging.channelGain[c] = 600 - 7 * c;
            otherModel.staging.delay[c] = 3 * c;
            for (int b = 0; b < kBandCount; ++b)
                otherModel.staging.bandGain[c][b] = 300 - b;
        }
        const Lines theirs = LinesOf(FormatSettingsFile(otherModel.staging));
        const Lines ours = LinesOf(saved);
        ASSERT_EQ(theirs.size(), ours.size());

        std::string exportText =
            FormatBlockFragment("EQ_USER_PARA_NUM", "EqUser", g_OutputBlockShadow, OUTPUT_BLOCK_SIZE);
        std::vector<Damage> damages;
        std::uniform_int_distribution<int> split(1, kSettingsLineCount - 1);
        for (int i = 0; i < 24; ++i) {
            const int k = i < 2 ? 1 + i * 13 : split(rng);  // the marker alone, the level words' end
            Lines header(ours.begin(), ours.begin() + k);
            {
                Lines lines = header;
                lines.insert(lines.end(), theirs.begin() + k, theirs.end());
                Damage d{"our " + std::to_string(k) + " lines, then another model's", FileOfLines(lines)};
                d.anyLine = true;
                d.resaveAs = FileOfLines(lines);
                damages.push_back(d);
            }
            if (i % 3 == 0) {
                const int shift = 1 + static_cast<int>(rng() % 40);
                Lines lines = header;
                lines.insert(lines.end(), ours.begin() + std::max(0, k - shift), ours.end());
                damages.push_back({"our " + std::to_string(k) + " lines, then from line " +
                                       std::to_string(std::max(0, k - shift)) + " again",
                                   FileOfLines(lines), Expect::Refused});
                Lines fewer = header;
                fewer.insert(fewer.end(), ours.begin() + std::min(kSettingsLineCount, k + shift), ours.end());
                damages.push_back(
                    {"our " + std::to_string(k) + " lines, then from line " + std::to_string(k + shift),
                     FileOfLines(fewer), Expect::Refused});
            }
            if (i % 4 == 0) {
                Bytes file = FileOfLines(header);
                file.resize(file.size() - 2);
                const Bytes body = Utf16(exportText);
                file.insert(file.end(), body.begin(), body.end());
                file.push_back(0);
                file.push_back(0);
                damages.push_back(
                    {"our " + std::to_string(k) + " lines, then the block export", file, Expect::Refused});
                Bytes narrow = FileOfLines(header);
                narrow.resize(narrow.size() - 2);
                for (size_t l = static_cast<size_t>(k); l < ours.size(); ++l)
                    for (char ch : ours[l] + "\r\n")
                        narrow.push_back(static_cast<uint8_t>(ch));
                damages.push_back(
                    {"our " + std::to_string(k) + " lines, then 8-bit text", narrow, Expect::Refused});
            }
        }
        LoadAll(dlg, damages);
    });
}

}  // namespace
