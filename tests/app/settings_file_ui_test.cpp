// Saving and loading the settings file through the main window: the file dialogs, the file on disk,
// the model and the controls after a load, the messages, files that are refused as a whole (the model
// stays exactly as it was), saves that fail without harming the file they were to replace, and the
// twelve channel names that go to the processor after a load.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "model/messages.h"
#include "app/resource.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "layer.h"
#include "link/link_state.h"
#include "model/channel_coupling.h"
#include "model/device_state.h"
#include "model/output_block.h"
#include "model/parameter_model.h"
#include "model/routing_block.h"
#include "model/settings_file.h"
#include "model/value_codes.h"
#include "platform/hid/hid_virtual.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "sim/simulator.h"
#include "tests/harness/main_window.h"
#include "tests/harness/temp_dir.h"

namespace {

namespace hooks = zephal::test;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr UINT kMenuSaveToPc = 32802;
constexpr UINT kMenuLoadFromPc = 32805;

const std::u16string kSaveDone = u"Save the data successfully!";
const std::u16string kLoadFailed = u"Failure. File damage or model mismatch!";
const std::u16string kFileError = u"File error";

Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Utf16(const std::string& ascii)
{
    Bytes out;
    for (char ch : ascii) {
        out.push_back(static_cast<uint8_t>(ch));
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

std::vector<std::string> HandMadeLines()
{
    std::ifstream in(std::string(ZEPHAL_TEST_DATA_DIR) + "/settings/hand_made.txt", std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(lines.size(), 2311u);
    return lines;
}

Bytes FileOfLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return Utf16(text);
}

// Line of channel c's link mask.
int SettingsLinkLine(int channel)
{
    for (int n = 0; n < kSettingsLineCount; ++n)
        if (SettingsLines()[n].kind == SettingsLineKind::kLinkMask && SettingsLines()[n].channel == channel)
            return n;
    return -1;
}

std::u16string PathText(const fs::path& path)
{
    const std::string utf8 = path.string();
    return std::u16string(CString::FromUtf8(utf8.c_str()).GetString());
}

std::vector<std::u16string> BoxTexts()
{
    std::vector<std::u16string> texts;
    for (const hooks::BoxRecord& box : hooks::MessageBoxLog())
        texts.push_back(box.text);
    return texts;
}

// Everything a load may change, the delays, the curve selection and the names included.
struct ModelPicture {
    SettingsSnapshot values;
    int muteBits = 0;
    int groupMode = 0;
    int qIndex[kChannelCount][kBandCount] = {};

    static ModelPicture Take(CZephal_ConsoleDlg& dlg)
    {
        ModelPicture p;
        CaptureModelSettings(p.values);
        for (int c = 0; c < kChannelCount; ++c)
            p.values.delay[c] = dlg.DelayField(c)->GetDelay();
        p.values.displayMask = dlg.m_spectrum.GetChannelMask();
        {
            std::lock_guard lock(g_LinkLock);
            std::memcpy(p.values.channelNames, g_ChannelNames, sizeof p.values.channelNames);
        }
        p.muteBits = g_MuteBits;
        p.groupMode = g_GroupMode;
        std::memcpy(p.qIndex, g_BandQIndex, sizeof p.qIndex);
        return p;
    }
    bool operator==(const ModelPicture& o) const
    {
        return FormatSettingsFile(values) == FormatSettingsFile(o.values) && muteBits == o.muteBits &&
               groupMode == o.groupMode && std::memcmp(qIndex, o.qIndex, sizeof qIndex) == 0;
    }
};

class SettingsFileUi : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        hooks::ResetModelToStartValues();
        SetThreadUILanguage(1033);
        hooks::AnswerMessageBoxes(u"", IDOK);
    }
    void TearDown() override { hooks::ResetScripts(); }

    // A setting unlike the start values in every group the file carries.
    static void MakeSetting(CZephal_ConsoleDlg& dlg)
    {
        for (int c = 0; c < kChannelCount; ++c) {
            dlg.DelayField(c)->SetDelay(40 * c + 7);
            g_ChannelGain[c] = c == 4 ? kMutedLevel : 25 * c + 1;
            g_HighPassFreq[c] = 30 + c;
            g_LowPassFreq[c] = 15000 - c;
            g_HighPassSlope[c] = c % 8;
            g_LowPassSlope[c] = 8;
            g_HighPassType[c] = 1;
            g_MixMask[c] = 1 << c;
            for (int b = 0; b < kBandCount; ++b) {
                g_BandFreq[c][b] = kEqFreqTable[b] + (b + 1 < kBandCount ? c : -c);  // within 20..20000
                g_BandGain[c][b] = 100 + b;
                g_BandQ[c][b] = 1.25 + 0.01 * c;
                g_BandQIndex[c][b] = QIndexAtOrAbove(g_BandQ[c][b]);
            }
            for (int s = 0; s < kSourceCount; ++s)
                g_InputVolume[c][s] = (c + s) % 61;
        }
        g_MuteBits = MuteBitOfChannel(4);  // CH5 is at 600
        g_PhaseBits = 0b100000000110;
        g_SystemVolume = 20;
        g_HighLevelMixOn = 1;
        g_HighLevelMixVolume = 33;
        g_LinkMask[0] = 0b11;
        g_BridgeFlag78 = 1;
        dlg.m_spectrum.SetChannelMask(0x0F0);
        std::lock_guard lock(g_LinkLock);
        for (int c = 0; c < kChannelCount; ++c)
            std::snprintf(g_ChannelNames[c], kNameBytes, "Out %d", c + 1);
    }

    // The lists as the window's set-up fills them: the bridge and group-mode selectors with "OFF" and
    // their channels' entries, the crossover types and slopes (index = type code, slope code; 8 off).
    static void FillLists(CZephal_ConsoleDlg& dlg)
    {
        const auto fill = [](CMyComboBox& combo, std::initializer_list<UINT> stringIds) {
            ASSERT_NE(combo.GetSafeHwnd(), nullptr);
            for (UINT id : stringIds) {
                CString text;
                text.LoadString(id);
                combo.AddItem(text, 0, RGB(255, 255, 255));
            }
            combo.SetCurSel(0);
        };
        fill(dlg.m_comboBridge12, {102, 103, 104});
        fill(dlg.m_comboBridge34, {102, 105, 106});
        fill(dlg.m_comboBridge56, {102, 107, 108});
        fill(dlg.m_comboGroupMode, {102, 103, 104, 105, 106});
        fill(dlg.m_comboBridge78, {102, 169, 170});
        fill(dlg.m_comboHighPassType, {109, 110});
        fill(dlg.m_comboLowPassType, {109, 110});
        for (CMyComboBox* slopes : {&dlg.m_comboHighPassSlope, &dlg.m_comboLowPassSlope}) {
            for (int dB = 6; dB <= 48; dB += 6) {
                CString text;
                text.Format(u"%ddB/Oct", dB);
                slopes->AddItem(text, 0, RGB(255, 255, 255));
            }
            fill(*slopes, {111});
        }
    }

    hooks::ScopedTempDir dir{"zephal-settings"};
};

TEST_F(SettingsFileUi, SaveLoadAndSaveAgainGivesTheSameModelAndTheSameFile)
{
    const fs::path first = dir.path() / "first.txt";
    const fs::path second = dir.path() / "second.txt";
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        MakeSetting(dlg);
        const ModelPicture saved = ModelPicture::Take(dlg);

        hooks::ClearMessageBoxLog();
        hooks::AnswerFileDialogs(PathText(first));
        dlg.SendMessage(WM_COMMAND, kMenuSaveToPc, 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{kSaveDone});
        const Bytes file = ReadFile(first);
        ASSERT_GT(file.size(), 8u);
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{'1', 0, '9', 0, '\r', 0, '\n', 0}));
        EXPECT_EQ(Bytes(file.end() - 6, file.end()), (Bytes{'\r', 0, '\n', 0, 0, 0}));
        EXPECT_EQ(file, FormatSettingsFile(saved.values));

        dlg.ResetAllToDefaults();
        {
            std::lock_guard lock(g_LinkLock);
            std::memset(g_ChannelNames, 0, sizeof g_ChannelNames);
        }
        dlg.m_spectrum.SetChannelMask(0);
        ASSERT_FALSE(ModelPicture::Take(dlg) == saved);

        hooks::ClearMessageBoxLog();
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOAD_SETTINGS_FROM_PC, BN_CLICKED), 0);
        EXPECT_TRUE(BoxTexts().empty()) << "a sound file with every value in range loads quietly";
        const ModelPicture loaded = ModelPicture::Take(dlg);
        EXPECT_TRUE(loaded == saved);
        EXPECT_EQ(std::string(g_ChannelNames[8]), "Out 9");

        hooks::AnswerFileDialogs(PathText(second));
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SAVE_SETTINGS_TO_PC, BN_CLICKED), 0);
        EXPECT_EQ(ReadFile(second), file);
    });
}

TEST_F(SettingsFileUi, HandMadeFileLoadsIntoTheModelAndTheControls)
{
    const fs::path path = dir.path() / "hand.txt";
    WriteFile(path, FileOfLines(HandMadeLines()));
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        FillLists(dlg);
        // The selectors as a user may have left them, the crossover lists showing other values.
        g_GroupMode = 3;
        dlg.m_comboGroupMode.SetCurSel(3);
        dlg.m_comboBridge12.SetCurSel(1);
        dlg.m_comboBridge34.SetCurSel(2);
        dlg.m_comboBridge56.SetCurSel(1);
        dlg.m_comboBridge78.SetCurSel(2);
        dlg.m_comboHighPassType.SetCurSel(0);
        dlg.m_comboHighPassSlope.SetCurSel(8);
        g_CurChannel = 0;
        g_MuteBits = kSystemMuteBit;
        dlg.m_sliderBand[5].SetRange(0, 300);  // as the window's set-up gives the band sliders
        hooks::AnswerFileDialogs(PathText(path));
        hooks::ClearMessageBoxLog();
        dlg.SendMessage(WM_COMMAND, kMenuLoadFromPc, 0);
        EXPECT_TRUE(BoxTexts().empty());

        EXPECT_EQ(dlg.DelayField(0)->GetDelay(), 48);
        EXPECT_EQ(dlg.DelayField(5)->GetDelay(), 500);
        EXPECT_EQ(dlg.DelayField(11)->GetDelay(), 960);
        EXPECT_EQ(g_ChannelGain[1], 341);
        EXPECT_EQ(hooks::DlgItemText(dlg, kGainEditIds[1]), "-34.1dB");
        EXPECT_EQ(hooks::DlgItemText(dlg, kPhaseButtonIds[1]), " 180°");
        EXPECT_EQ(hooks::DlgItemText(dlg, kPhaseButtonIds[0]), "  0°");
        EXPECT_EQ(hooks::DlgItemText(dlg, kMuteButtonIds[2]), "静音");
        EXPECT_EQ(hooks::DlgItemText(dlg, kMuteButtonIds[1]), "非静音");
        EXPECT_EQ(g_MuteBits, MuteBitOfChannel(2));
        EXPECT_EQ(g_SystemVolume, 12);
        EXPECT_EQ(hooks::DlgItemText(dlg, IDC_SYSTEM_VOLUME_EDIT), "-12dB");
        EXPECT_EQ(hooks::DlgItemText(dlg, IDC_SYSTEM_MUTE), "非静音") << "the system mute was on before";

        // The channel being edited shows its equaliser and crossovers.
        EXPECT_EQ(hooks::DlgItemText(dlg, kBandFreqEditIds[0]), "22");
        EXPECT_EQ(hooks::DlgItemText(dlg, kBandGainEditIds[5]), "3.0");
        EXPECT_EQ(dlg.m_sliderBand[5].GetPos(), 120);
        EXPECT_EQ(hooks::DlgItemText(dlg, kBandQEditIds[10]), "2.50");
        EXPECT_EQ(hooks::DlgItemText(dlg, IDC_LOW_CUT_FREQ), "80");
        EXPECT_EQ(hooks::DlgItemText(dlg, IDC_HIGH_CUT_FREQ), "8000");
        EXPECT_EQ(dlg.m_comboHighPassType.GetCurSel(), 1);
        EXPECT_EQ(dlg.m_comboHighPassSlope.GetCurSel(), 3);

        EXPECT_EQ(g_MixMask[11], 0xF0000);
        EXPECT_EQ(g_HighLevelMixOn, 1);
        EXPECT_EQ(g_HighLevelMixVolume, 20);
        EXPECT_EQ(g_InputVolume[9][4], 33);
        EXPECT_EQ(g_LinkMask[0], 3);
        EXPECT_EQ(dlg.m_spectrum.GetChannelMask(), 5);
        EXPECT_EQ(g_BridgeFlag56, 1);
        EXPECT_EQ(g_BridgeFlag1112, 1);
        EXPECT_EQ(g_GroupMode, 0);
        for (CMyComboBox* combo : {&dlg.m_comboBridge12, &dlg.m_comboBridge34, &dlg.m_comboGroupMode,
                                   &dlg.m_comboBridge56, &dlg.m_comboBridge78})
            EXPECT_EQ(combo->GetCurSel(), 0) << "selector " << combo->GetDlgCtrlID() << " not back at its first entry";
        std::lock_guard lock(g_LinkLock);
        EXPECT_EQ(std::string(g_ChannelNames[8], 4), std::string("Sub\0", 4));
        EXPECT_EQ(static_cast<uint8_t>(g_ChannelNames[11][0]), 0xEF);
    });
}

// The mute bits and buttons follow the loaded levels both ways: a system volume of 60 and a channel at
// 600 mute, levels above them unmute what was muted.
TEST_F(SettingsFileUi, LoadedLevelsSetTheMuteBitsAndTheirButtons)
{
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        struct Case {
            const char* what;
            int systemVolume;
            int muted;  // the channel at 600, -1 none
            int bitsBefore;
            int bitsAfter;
        };
        const Case cases[] = {
            {"system off, CH9 at 600", kMutedVolume, 8, MuteBitOfChannel(0), kSystemMuteBit | MuteBitOfChannel(8)},
            {"all up again", 12, -1, kSystemMuteBit | MuteBitOfChannel(8), 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SettingsSnapshot v;
            CaptureModelSettings(v);
            v.systemVolume = c.systemVolume;
            for (int ch = 0; ch < kChannelCount; ++ch)
                v.channelGain[ch] = ch == c.muted ? kMutedLevel : 100;
            const fs::path path = dir.path() / "mutes.txt";
            WriteFile(path, FormatSettingsFile(v));
            g_MuteBits = c.bitsBefore;
            dlg.SetDlgItemText(IDC_SYSTEM_MUTE, (c.bitsBefore & kSystemMuteBit) != 0 ? u"静音" : u"非静音");
            hooks::AnswerFileDialogs(PathText(path));
            dlg.OnLoadSettingsFromPc();
            EXPECT_EQ(g_MuteBits, c.bitsAfter);
            EXPECT_EQ(hooks::DlgItemText(dlg, IDC_SYSTEM_MUTE), c.systemVolume == kMutedVolume ? "静音" : "非静音");
            for (int ch = 0; ch < kChannelCount; ++ch)
                EXPECT_EQ(hooks::DlgItemText(dlg, kMuteButtonIds[ch]), ch == c.muted ? "静音" : "非静音") << ch;
        }
    });
}

TEST_F(SettingsFileUi, OutOfRangeValuesAreReplacedAndReportedOnceAtTheEnd)
{
    std::vector<std::string> lines = HandMadeLines();
    lines[6] = "700";            // CH6 delay beyond what this firmware allows
    lines[14 + 62 + 4] = "12.5";  // CH1 band 5 Q
    lines[1255] = "1280";        // CH12 level/phase word decoding to 640
    const fs::path path = dir.path() / "range.txt";
    WriteFile(path, FileOfLines(lines));
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_FirmwareNumber = 200101;
        hooks::AnswerFileDialogs(PathText(path));
        hooks::ClearMessageBoxLog();
        dlg.OnLoadSettingsFromPc();
        EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{kFileError});
        EXPECT_EQ(dlg.DelayField(5)->GetDelay(), 0);
        EXPECT_EQ(dlg.DelayField(0)->GetDelay(), 48);
        EXPECT_DOUBLE_EQ(g_BandQ[0][4], 4.32);
        EXPECT_EQ(g_BandQIndex[0][4], 87);
        EXPECT_EQ(g_ChannelGain[11], kMutedLevel);
        EXPECT_EQ(g_SystemVolume, 12) << "the rest of the file loads";
    });
}

// Loads `path` over CH1 and CH2 at -50 dB and the system volume at -12 dB, all three damaged in the file:
// the message once, and the three at OFF, muted and captioned so, with no earlier level to unmute to.
void LoadOverLevelsAndExpectOffWithTheFileError(CZephal_ConsoleDlg& dlg, const fs::path& path)
{
    g_ChannelGain[0] = g_ChannelGain[1] = 500;
    g_SystemVolume = 12;
    g_MuteBits = 0;
    dlg.ShowAllChannelStrips();
    hooks::AnswerFileDialogs(PathText(path));
    hooks::ClearMessageBoxLog();
    dlg.OnLoadSettingsFromPc();

    EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{kFileError});
    for (int c : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "CH" << c + 1);
        EXPECT_EQ(g_ChannelGain[c], kMutedLevel);
        EXPECT_EQ(hooks::DlgItemText(dlg, kGainEditIds[c]), "OFF");
        EXPECT_EQ(hooks::DlgItemText(dlg, kMuteButtonIds[c]), "静音");
        EXPECT_NE(g_MuteBits & MuteBitOfChannel(c), 0);
        EXPECT_EQ(g_SavedGain[c], kMutedLevel) << "an unmute would bring a level back";
    }
    EXPECT_EQ(g_SystemVolume, kMutedVolume);
    EXPECT_EQ(hooks::DlgItemText(dlg, IDC_SYSTEM_VOLUME_EDIT), "OFF");
    EXPECT_EQ(hooks::DlgItemText(dlg, IDC_SYSTEM_MUTE), "静音");
    EXPECT_NE(g_MuteBits & kSystemMuteBit, 0);
}

// A file damaged in its levels: CH1's and CH2's words 99999 and -5 (both with the phase bit), the system
// volume 200, the mix volume and an input level 61, loaded over CH1 and CH2 at -50 dB. Each loads as the
// quietest of its range, muted and captioned so, and the processor is sent OFF, not 0 dB; the damaged
// words leave the phases as they were.
TEST_F(SettingsFileUi, DamagedLevelsLoadSilentWithTheirMutesAndKeepThePhases)
{
    const fs::path path = dir.path() / "damaged.txt";
    std::vector<std::string> lines = HandMadeLines();
    lines[7] = "99999";
    lines[8] = "-5";
    lines[13] = "200";
    lines[822] = "61";
    lines[823 + 16 * 2 + 4] = "61";  // CH3, source 4
    WriteFile(path, FileOfLines(lines));
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        g_PhaseBits = 1 << 1;  // CH2 inverted before the load
        LoadOverLevelsAndExpectOffWithTheFileError(dlg, path);
        EXPECT_EQ(g_PhaseBits, (1 << 1) | (1 << 7)) << "CH1 and CH2 as before, CH8 as the file has it";
        EXPECT_EQ(hooks::DlgItemText(dlg, kPhaseButtonIds[0]), "  0°");
        EXPECT_EQ(hooks::DlgItemText(dlg, kPhaseButtonIds[1]), " 180°");
        EXPECT_EQ(g_HighLevelMixVolume, kMutedVolume);
        EXPECT_EQ(g_InputVolume[2][4], kMutedVolume);
        EXPECT_EQ(g_ChannelGain[3], 0) << "a sound line loads as it stands";

        // What the next synchronisation sends: CH1 at 600 (high nibble 4, low bits 0x58), no phase; CH2
        // at 600 with its phase; the system volume 60.
        dlg.PackOutputBlock();
        EXPECT_EQ(g_OutputBlock[0] & 0xF0, 0x40);
        EXPECT_EQ(g_OutputBlock[12], 0x58);
        EXPECT_EQ(g_OutputBlock[2] & 0xF0, 0x40);
        EXPECT_EQ(g_OutputBlock[13], 0xD8);
        EXPECT_EQ(g_OutputBlock[18], kMutedVolume);
    });
}

// Blank CH1, CH2 and system-volume lines behind a CH6 delay of 0 and a CH6 level of -2.5 dB: a line
// without a number is damage like a value out of range. The three load as OFF, muted, with the message,
// instead of taking the number of the line before them (0 dB twice, then -25 dB).
TEST_F(SettingsFileUi, BlankLevelLinesLoadAsOffWithTheFileErrorMessage)
{
    const fs::path path = dir.path() / "blank.txt";
    std::vector<std::string> lines = HandMadeLines();
    lines[6] = "0";    // CH6 delay
    lines[12] = "25";  // CH6 level/phase word
    lines[7] = "";
    lines[8] = "";
    lines[13] = "";
    WriteFile(path, FileOfLines(lines));
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        LoadOverLevelsAndExpectOffWithTheFileError(dlg, path);
        EXPECT_EQ(g_ChannelGain[5], 25) << "the lines with a number load as they stand";
    });
}

// A file the console saved, with CH1's high-pass and CH2's low-pass lines damaged (CH1 a tweeter behind a
// high-pass at 3000 Hz, CH2 a woofer behind a low-pass at 80 Hz, both 24 dB/oct), CH1's link mask at -1
// and CH6's routing mask at -1. The filters stay as they were, nothing joins CH1's group and CH6 routes
// nothing, with the message once; the window and what the next synchronisation sends show the same.
TEST_F(SettingsFileUi, DamagedFilterAndMaskLinesKeepTheFiltersAndJoinNothingWithTheFileError)
{
    const fs::path path = dir.path() / "filters.txt";
    std::vector<std::string> lines = HandMadeLines();
    lines[108] = "-1";     // CH1 high-pass frequency
    lines[109] = "";       // CH1 high-pass slope
    lines[210] = "99999";  // CH2 low-pass frequency
    lines[211] = "9";      // CH2 low-pass slope
    lines[1419] = "-1";    // CH1 link mask
    lines[815] = "-1";     // CH6 routing mask
    lines[1436] = "0";     // no bridges: a channel outside CH1's group is coupled with nothing
    WriteFile(path, FileOfLines(lines));
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        FillLists(dlg);
        g_CurChannel = 0;
        g_HighPassType[0] = 1;
        g_HighPassFreq[0] = 3000;
        g_HighPassSlope[0] = 3;
        g_LowPassType[1] = 1;
        g_LowPassFreq[1] = 80;
        g_LowPassSlope[1] = 3;
        hooks::AnswerFileDialogs(PathText(path));
        hooks::ClearMessageBoxLog();
        dlg.OnLoadSettingsFromPc();

        EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{kFileError});
        EXPECT_EQ(g_HighPassFreq[0], 3000);
        EXPECT_EQ(g_HighPassSlope[0], 3);
        EXPECT_EQ(g_LowPassFreq[1], 80);
        EXPECT_EQ(g_LowPassSlope[1], 3);
        EXPECT_EQ(hooks::DlgItemText(dlg, IDC_LOW_CUT_FREQ), "3000");
        EXPECT_EQ(dlg.m_comboHighPassSlope.GetCurSel(), 3);
        EXPECT_EQ(g_LowPassFreq[0], 8000) << "the sound lines load as they stand";
        for (int c = 0; c < kChannelCount; ++c)
            EXPECT_EQ(CoupledChannelMask(c), 1 << c) << "CH" << c + 1 << " is coupled";
        EXPECT_EQ(g_MixMask[5], 0);
        EXPECT_EQ(g_MixMask[0], 3) << "the sound lines load as they stand";

        dlg.PackOutputBlock();
        EXPECT_EQ(g_OutputBlock[output_block::HighPassFreqOffset(0)] << 8 |
                      g_OutputBlock[output_block::HighPassFreqOffset(0) + 1],
                  3000);
        EXPECT_EQ(g_OutputBlock[output_block::LowPassFreqOffset(1)] << 8 |
                      g_OutputBlock[output_block::LowPassFreqOffset(1) + 1],
                  80);
        dlg.PackRoutingBlock();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g_RoutingBlock[routing_block::MixMaskOffset(5) + i], 0) << "CH6 routing byte " << i;
    });
}

// Files that must not load at all: the message, and not one value of the model changed.
// What a read of the processor brings is what the console saves and loads back: a routing mask with a bit
// beyond the twenty sources, a link mask with a bit beyond CH12, an input level and a mix volume beyond
// OFF and a delay beyond the firmware's limit take their domains at the read, so the file saved from them
// loads without "File error" and gives the same setting.
TEST_F(SettingsFileUi, WhatAReadBringsIsSavedAndLoadedBackWithoutFileError)
{
    const fs::path path = dir.path() / "read.txt";
    g_FirmwareNumber = 211118;
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        MakeSetting(dlg);
        dlg.PackOutputBlock();
        dlg.PackRoutingBlock();
        using namespace routing_block;
        g_RoutingBlock[MixMaskOffset(0)] = 0x10;  // CH1: Hi.1, Hi.2 and bit 20
        g_RoutingBlock[MixMaskOffset(0) + 1] = 0x00;
        g_RoutingBlock[MixMaskOffset(0) + 2] = 0x03;
        g_RoutingBlock[LinkMaskOffset(0)] = 0x10;  // CH1: CH1, CH2 and bit 12
        g_RoutingBlock[LinkMaskOffset(0) + 1] = 0x03;
        g_RoutingBlock[InputLevelOffset(0, 0)] = 100;
        g_RoutingBlock[kMixOffset] = 127;
        g_OutputBlock[output_block::LevelDelayOffset(0)] =
            static_cast<uint8_t>((g_OutputBlock[output_block::LevelDelayOffset(0)] & 0xF0) | (1000 >> 8));
        g_OutputBlock[output_block::DelayLowOffset(0)] = 1000 & 0xFF;
        std::memcpy(g_OutputBlockShadow, g_OutputBlock, sizeof g_OutputBlock);
        std::memcpy(g_RoutingBlockShadow, g_RoutingBlock, sizeof g_RoutingBlock);
        // The loaders as a read runs them (no read waits here, so the window would drop the messages).
        dlg.OnOutputBlockRead(0, 0);
        dlg.OnRoutingBlockRead(0, 0);
        dlg.KillTimer(TIMER_PARAM_SYNC);
        const ModelPicture read = ModelPicture::Take(dlg);

        hooks::ClearMessageBoxLog();
        hooks::AnswerFileDialogs(PathText(path));
        dlg.SendMessage(WM_COMMAND, kMenuSaveToPc, 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{kSaveDone});
        dlg.ResetAllToDefaults();

        hooks::ClearMessageBoxLog();
        dlg.SendMessage(WM_COMMAND, kMenuLoadFromPc, 0);
        EXPECT_TRUE(BoxTexts().empty()) << "the console refuses a file it saved itself";
        const ModelPicture loaded = ModelPicture::Take(dlg);
        EXPECT_EQ(loaded.values.mixMask[0], read.values.mixMask[0]);
        EXPECT_EQ(loaded.values.linkMask[0], read.values.linkMask[0]);
        EXPECT_EQ(loaded.values.inputVolume[0][0], read.values.inputVolume[0][0]);
        EXPECT_EQ(loaded.values.highLevelMixVolume, read.values.highLevelMixVolume);
        EXPECT_EQ(loaded.values.delay[0], read.values.delay[0]);
        EXPECT_TRUE(loaded == read);
    });
}

// A link entry that names other channels but not its own is no group: CH3 and CH4 (tweeters behind a
// 3 kHz high-pass of 24 dB/Oct) stay out of the woofer's settings when CH1's link button is pressed.
TEST_F(SettingsFileUi, LinkEntryWithoutItsOwnerCopiesIntoNoChannel)
{
    const fs::path path = dir.path() / "links.txt";
    std::vector<std::string> lines = HandMadeLines();
    for (int c = 0; c < kChannelCount; ++c)
        lines[SettingsLinkLine(c)] = "0";
    lines[SettingsLinkLine(0)] = std::to_string((1 << 2) | (1 << 3));
    WriteFile(path, FileOfLines(lines));
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        hooks::ClearMessageBoxLog();
        hooks::AnswerFileDialogs(PathText(path));
        dlg.SendMessage(WM_COMMAND, kMenuLoadFromPc, 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{kFileError});
        EXPECT_EQ(g_LinkMask[0], 0);
        for (int tweeter : {2, 3}) {
            g_HighPassFreq[tweeter] = 3000;
            g_HighPassSlope[tweeter] = 3;  // 24 dB/Oct
        }
        g_HighPassFreq[0] = 20;
        g_HighPassSlope[0] = kSlopeOff;
        g_CurChannel = 0;

        hooks::ClearMessageBoxLog();
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(kLinkButtonIds[0], BN_CLICKED), 0);
        EXPECT_TRUE(BoxTexts().empty());
        for (int tweeter : {2, 3}) {
            EXPECT_EQ(g_HighPassFreq[tweeter], 3000) << "CH" << tweeter + 1;
            EXPECT_EQ(g_HighPassSlope[tweeter], 3) << "CH" << tweeter + 1;
        }
        EXPECT_EQ(g_LinkMask[0], 1) << "a group of one";
    });
}

struct RefusedCase {
    const char* what;
    std::function<Bytes()> make;
};

void PrintTo(const RefusedCase& k, std::ostream* os) { *os << k.what; }

class RefusedFile : public SettingsFileUi, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFile, LeavesTheModelAsItWas)
{
    const fs::path path = dir.path() / "refused.txt";
    WriteFile(path, GetParam().make());
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        MakeSetting(dlg);
        g_GroupMode = 2;
        const ModelPicture before = ModelPicture::Take(dlg);
        hooks::AnswerFileDialogs(PathText(path));
        hooks::ClearMessageBoxLog();
        dlg.SendMessage(WM_MODE_FILE_COMMAND, 2, 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{kLoadFailed});
        EXPECT_TRUE(ModelPicture::Take(dlg) == before);
        EXPECT_EQ(g_GroupMode, 2) << "nothing of a successful load runs";
    });
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    testing::Values(RefusedCase{"marker 18",
                                [] {
                                    std::vector<std::string> l = HandMadeLines();
                                    l[0] = "18";
                                    return FileOfLines(l);
                                }},
                    RefusedCase{"2312 lines",
                                [] {
                                    std::vector<std::string> l = HandMadeLines();
                                    l.push_back("0");
                                    return FileOfLines(l);
                                }},
                    RefusedCase{"one line short",
                                [] {
                                    std::vector<std::string> l = HandMadeLines();
                                    l.pop_back();
                                    return FileOfLines(l);
                                }},
                    RefusedCase{"empty", [] { return Bytes{}; }},
                    RefusedCase{"no line breaks", [] { return Utf16("19 1 2 3"); }},
                    RefusedCase{"larger than 1 MB",
                                [] {
                                    Bytes f = FileOfLines(HandMadeLines());
                                    f.resize(kSettingsMaxFileBytes + 1, ' ');
                                    return f;
                                }}),
    [](const testing::TestParamInfo<RefusedCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p != 0; ++p)
            name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
        return name;
    });

TEST_F(SettingsFileUi, FileThatCannotBeOpenedIsReportedAndLoadsNothing)
{
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        MakeSetting(dlg);
        const ModelPicture before = ModelPicture::Take(dlg);
        hooks::AnswerFileDialogs(PathText(dir.path() / "missing.txt"));
        hooks::ClearMessageBoxLog();
        dlg.OnLoadSettingsFromPc();
        const std::vector<std::u16string> boxes = BoxTexts();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0], kLoadFailed);
        EXPECT_TRUE(ModelPicture::Take(dlg) == before);

        hooks::CancelFileDialogs();
        hooks::ClearMessageBoxLog();
        dlg.OnLoadSettingsFromPc();
        EXPECT_TRUE(BoxTexts().empty());
    });
}

// A save that fails never replaces the file it was meant to, and never says it succeeded.
TEST_F(SettingsFileUi, FailedSaveKeepsThePreviousFileAndReportsTheFailure)
{
    const fs::path path = dir.path() / "kept.txt";
    const Bytes previous = Utf16("an older save\r\n");
    WriteFile(path, previous);
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        MakeSetting(dlg);
        hooks::AnswerFileDialogs(PathText(path));

        // A write that runs out of room part way: the file size limit stops it after 4 KB.
        struct rlimit old {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit small = old;
        small.rlim_cur = 4096;
        auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        hooks::ClearMessageBoxLog();
        dlg.OnSaveSettingsToPc();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        std::vector<std::u16string> boxes = BoxTexts();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0], kSaveDone);
        EXPECT_EQ(ReadFile(path), previous);

        // A folder that does not exist: the create fails and is reported the same way.
        hooks::AnswerFileDialogs(PathText(dir.path() / "no-such-folder" / "x.txt"));
        hooks::ClearMessageBoxLog();
        dlg.OnSaveSettingsToPc();
        boxes = BoxTexts();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0], kSaveDone);

        // Cancelled: no file, no message.
        hooks::CancelFileDialogs();
        hooks::ClearMessageBoxLog();
        dlg.OnSaveSettingsToPc();
        EXPECT_TRUE(BoxTexts().empty());
    });
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"kept.txt"}) << "no temporary file stays behind";
}

// After a load the twelve names go to the processor, the CH9 name included.
TEST_F(SettingsFileUi, LoadSendsTheTwelveChannelNamesToTheProcessor)
{
    setenv("ZEPHAL_HID_BACKEND", "sim", 1);
    setenv("ZEPHAL_HID_POLL_MS", "50", 1);
    setenv("ZEPHAL_DEVICE_PORT", "1", 1);
    auto* sim = new zephal::sim::Simulator(zephal::sim::SimOptions{});  // outlives the link threads
    zephal::hid::SetInProcessEndpoint(&sim->hidEndpoint());
    const fs::path path = dir.path() / "names.txt";
    WriteFile(path, FileOfLines(HandMadeLines()));
    hooks::RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            hooks::SetModalResponder([](HWND, UINT templateId) { return templateId == 157 || templateId == 556; });
            // The window started both links when it opened.
            ASSERT_TRUE(hooks::PumpUntil([] { return g_HidConnected.load() == 1; }, 8000));
            hooks::PumpFor(300);
            const uint64_t from = sim->transcript().nextSeq();
            hooks::AnswerFileDialogs(PathText(path));
            dlg.OnLoadSettingsFromPc();
            const auto named = [&] {
                int count = 0;
                for (const auto& e : sim->transcript().since(from))
                    if (e.direction == zephal::sim::Direction::ToDevice && e.code() == CMD_SET_CHANNEL_NAME)
                        ++count;
                return count;
            };
            ASSERT_TRUE(hooks::PumpUntil([&] { return named() >= 12; }, 5000));
            const Bytes sub = {'S', 'u', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
            EXPECT_TRUE(sim->waitUntil(
                [&](const zephal::sim::DeviceState& s, zephal::sim::UpgradeState) {
                    return Bytes(s.channelNames[8].begin(), s.channelNames[8].end()) == sub &&
                           s.channelNames[11][0] == 0xEF && s.channelNames[0][0] == 'F';
                },
                std::chrono::milliseconds(3000)));
            hooks::SetModalResponder(nullptr);
        },
        true);
}

}  // namespace
