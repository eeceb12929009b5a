// The microcontroller export from the main window's button: the two block files compared with fragments
// written by hand from the block layouts for a model set up here, the mode-name file in UTF-16, the
// name counter, cancelling, and files that cannot be written (the previous file kept, the standard file
// error shown, no temporary file left behind).
#include "app/control_ids.h"
#include "app/mcu_export.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/zephal_consoledlg.h"
#include "dialogs/save_mode_to_dsp.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/name_records.h"
#include "model/parameter_model.h"
#include "platform/test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/harness/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace hooks = zephal::test;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The lines of a text whose every line must end in CR LF; a bare LF or CR, or a last line without its
// end, fails the test.
std::vector<std::string> CrlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text ends without CR LF: \"" << text.substr(start) << "\"";
            lines.push_back(text.substr(start));
            break;
        }
        std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line break in: " << line;
        lines.push_back(std::move(line));
        start = end + 2;
    }
    return lines;
}

// A hand-written fragment from tests/data/export, one expected line per line of the file.
std::vector<std::string> Fragment(const char* name)
{
    std::istringstream in(ReadBytes(fs::path(ZEPHAL_TEST_DATA_DIR) / "export" / name));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Slice(const std::vector<std::string>& lines, size_t from, size_t count)
{
    if (from + count > lines.size())
        return {};
    return {lines.begin() + static_cast<long>(from), lines.begin() + static_cast<long>(from + count)};
}

// The bytes of the data lines (between "{" and "};"), each "0x" and two lower-case hex digits; every
// line but the last holds ten of them, each followed by ", ", and the last byte has no comma.
std::vector<uint8_t> DataBytes(const std::vector<std::string>& lines)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 3; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool last = i + 2 == lines.size();
        size_t at = 0;
        while (at < line.size()) {
            EXPECT_EQ(line.compare(at, 2, "0x"), 0) << "line " << i << ": " << line;
            const std::string digits = line.substr(at + 2, 2);
            EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos) << line;
            bytes.push_back(static_cast<uint8_t>(std::stoul(digits, nullptr, 16)));
            at += 4;
            if (at == line.size()) {
                EXPECT_TRUE(last) << "line " << i << " ends without the comma: " << line;
                break;
            }
            EXPECT_EQ(line.compare(at, 2, ", "), 0) << line;
            at += 2;
        }
        if (!last)
            EXPECT_EQ(line.size(), 60u) << "line " << i << " does not hold ten values: " << line;
    }
    return bytes;
}

// A UTF-16LE file of ASCII characters as narrow text; any unit outside ASCII fails the test.
std::string AsciiFromUtf16Le(const std::string& bytes)
{
    EXPECT_EQ(bytes.size() % 2, 0u);
    std::string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        EXPECT_EQ(bytes[i + 1], '\0') << "unit " << i / 2;
        EXPECT_LT(static_cast<uint8_t>(bytes[i]), 0x80u);
        text.push_back(bytes[i]);
    }
    return text;
}

std::vector<std::string> NameFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("Name", 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

// What the save-mode dialog of the export is told to do.
struct ModeAnswer {
    bool ok = true;
    int slot = 5;
    CString name;
};

class McuExport : public testing::Test {
protected:
    void SetUp() override
    {
        hooks::ResetModelToStartValues();
        g_ExportCounter = 1;
        ASSERT_FALSE(m_dir.path().empty());
        m_path = m_dir.path() / "UserEq.c";
        // The typed name holds the double-byte character E4 E4 of the ANSI code page.
        m_mode.name = CString::FromAnsi("A\xE4\xE4 b");
        ASSERT_EQ(m_mode.name.GetLength(), 4) << "E4 E4 is no character of the ANSI code page";
    }
    void TearDown() override { hooks::ResetScripts(); }

    // The model the hand-written fragments were worked out for: the reset, then a few levels, delays and
    // phases of CH1..CH5, the system volume, four routing masks, and bytes of both blocks that packing
    // never writes.
    static void SetUpModel(CZephal_ConsoleDlg& dlg)
    {
        dlg.ResetAllToDefaults();
        g_ChannelGain[0] = 599;  // 0x257: high nibble 4, low seven bits 0x57
        g_ChannelGain[2] = 35;
        g_ChannelGain[3] = 128;            // high nibble 1, low seven bits 0
        dlg.DelayField(0)->SetDelay(291);  // 0x123
        dlg.DelayField(2)->SetDelay(960);  // 0x3c0
        dlg.DelayField(4)->SetDelay(15);
        g_PhaseBits = 1 << 0 | 1 << 4;
        g_SystemVolume = 12;
        g_MixMask[0] = 0x00541;
        g_MixMask[1] = 0x00A82;
        g_MixMask[2] = 0xFFFFF;
        g_MixMask[3] = 0x12345;
        const uint8_t outputTail[] = {0x00, 0x01, 0x0a, 0x10, 0x7f, 0x80, 0x9b,
                                      0xc3, 0xe4, 0xff, 0x5a, 0xa5, 0xe4};
        const uint8_t routingTail[] = {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10,
                                       0x00, 0x0f, 0x11, 0x22, 0xe4, 0xf0, 0x0e};
        std::lock_guard lock(g_LinkLock);
        std::memcpy(g_OutputBlock + 3150, outputTail, sizeof outputTail);
        std::memcpy(g_RoutingBlock + 390, routingTail, sizeof routingTail);
    }

    // Clicks the export button with the file dialog answered with `path` (empty: cancelled) and the
    // mode dialog answered as m_mode says; returns whether the mode dialog was shown.
    bool Export(CZephal_ConsoleDlg& dlg, const fs::path& path)
    {
        bool modeDialogShown = false;
        if (path.empty())
            hooks::CancelFileDialogs();
        else
            hooks::AnswerFileDialogs(CString::FromUtf8(path.string()).str());
        hooks::SetModalResponder([&](HWND h, UINT templateId) {
            if (templateId != IDD_SAVE_MODE_TO_DSP)
                return false;
            modeDialogShown = true;
            if (!m_mode.ok) {
                ::EndDialog(h, IDCANCEL);
                return true;
            }
            HWND list = ::GetDlgItem(h, IDC_MODE_SLOT_LIST);
            ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(m_mode.slot), 0);
            ::SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_MODE_SLOT_LIST, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(list));
            ::SetDlgItemTextW(h, IDC_MODE_NAME, m_mode.name);
            ::SendMessageW(::GetDlgItem(h, IDC_MODE_NAME), EM_SETMODIFY, TRUE, 0);  // as typed
            ::PostMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(h, IDOK)));
            return true;
        });
        // As the button's click reaches the window, but synchronously, so the export is over on return.
        ::SendMessageW(dlg.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_MCU_EXPORT, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dlg.GetSafeHwnd(), IDC_MCU_EXPORT)));
        hooks::SetModalResponder(nullptr);
        return modeDialogShown;
    }

    hooks::ScopedTempDir m_dir{"zephal-export"};
    fs::path m_path;
    ModeAnswer m_mode;
};

TEST(BlockFragment, LinesHoldTenBytesAndOnlyTheVeryLastHasNoComma)
{
    struct Case {
        int count;
        std::vector<std::string> dataLines;
    };
    const Case cases[] = {
        {1, {"0x00"}},
        {10, {"0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09"}},
        {11, {"0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, ", "0x0a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<uint8_t> bytes(static_cast<size_t>(c.count));
        for (int i = 0; i < c.count; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        std::vector<std::string> expected = {"//#define N                 " + std::to_string(c.count),
                                             "const unsigned char A[N] =", "{"};
        expected.insert(expected.end(), c.dataLines.begin(), c.dataLines.end());
        expected.push_back("};");
        EXPECT_EQ(CrlfLines(FormatBlockFragment("N", "A", bytes.data(), c.count)), expected);
    }
}

TEST_F(McuExport, WritesBothBlocksAndTheChosenModesNameBesideThem)
{
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        SetUpModel(dlg);
        g_CurrentMode = 1;
        const int hidTx = g_HidTxWrite.load();
        const int netTx = g_NetTxWrite.load();
        std::vector<uint8_t> outputBefore, routingBefore;
        {
            std::lock_guard lock(g_LinkLock);
            outputBefore.assign(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE);
            routingBefore.assign(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE);
        }
        ASSERT_TRUE(Export(dlg, m_path));

        const std::vector<std::string> output = CrlfLines(ReadBytes(m_path));
        ASSERT_EQ(output.size(), 3u + 317u + 1u);
        EXPECT_EQ(Slice(output, 0, 5), Fragment("output_head.txt"));
        EXPECT_EQ(Slice(output, 318, 3), Fragment("output_tail.txt"));
        const std::vector<uint8_t> outputBytes = DataBytes(output);
        const std::vector<std::string> routing = CrlfLines(ReadBytes(m_path.string() + "2"));
        ASSERT_EQ(routing.size(), 3u + 41u + 1u);
        EXPECT_EQ(Slice(routing, 0, 4), Fragment("routing_head.txt"));
        EXPECT_EQ(Slice(routing, 42, 3), Fragment("routing_tail.txt"));
        const std::vector<uint8_t> routingBytes = DataBytes(routing);
        {
            // The blocks a read fills packet by packet hold what they held before the export.
            std::lock_guard lock(g_LinkLock);
            EXPECT_EQ(std::vector<uint8_t>(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE), outputBefore);
            EXPECT_EQ(std::vector<uint8_t>(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE), routingBefore);
            // Every byte is the packed block's, as the synchronisation would send it.
            dlg.PackOutputBlock();
            dlg.PackRoutingBlock();
            EXPECT_EQ(outputBytes, std::vector<uint8_t>(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE));
            EXPECT_EQ(routingBytes,
                      std::vector<uint8_t>(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE));
        }

        const std::string name = ReadBytes(m_dir.path() / "Name1.c");
        ASSERT_FALSE(name.empty());
        EXPECT_NE(name.compare(0, 2, "\xFF\xFE"), 0) << "no byte-order mark";
        EXPECT_EQ(AsciiFromUtf16Le(name), Fragment("mode_name.txt").at(0));

        // The chosen slot stays in memory; the name went into its file only: the name table is the
        // processor's, and nothing was queued for the processor.
        EXPECT_EQ(g_CurrentMode.load(), 5);
        char record[kNameBytes];
        StringToAnsiRecord(m_mode.name, record);
        EXPECT_NE(std::memcmp(g_ModeNames[5], record, kNameBytes), 0);
        EXPECT_EQ(g_HidTxWrite.load(), hidTx);
        EXPECT_EQ(g_NetTxWrite.load(), netTx);
        EXPECT_TRUE(hooks::MessageBoxLog().empty());

        // The second export of the run names its file Name2.c and leaves Name1.c alone.
        m_mode.slot = 2;
        m_mode.name = u"Two";
        ASSERT_TRUE(Export(dlg, m_path));
        EXPECT_EQ(ReadBytes(m_dir.path() / "Name1.c"), name);
        EXPECT_EQ(AsciiFromUtf16Le(ReadBytes(m_dir.path() / "Name2.c")).substr(0, 19), "{0x54, 0x77, 0x6f, ");
        EXPECT_EQ(g_ExportCounter, 3);
    });
}

TEST_F(McuExport, CancelledModeDialogKeepsBothBlockFilesAndACancelOrRefusalBeforeWritesNothing)
{
    hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
        SetUpModel(dlg);
        g_CurrentMode = 1;
        m_mode.ok = false;
        ASSERT_TRUE(Export(dlg, m_path));
        EXPECT_EQ(CrlfLines(ReadBytes(m_path)).size(), 321u);
        EXPECT_EQ(CrlfLines(ReadBytes(m_path.string() + "2")).size(), 45u);
        EXPECT_TRUE(NameFiles(m_dir.path()).empty());
        EXPECT_EQ(g_ExportCounter, 1);
        EXPECT_EQ(g_CurrentMode.load(), 1);

        // A cancelled file dialog writes nothing at all.
        fs::remove(m_path);
        EXPECT_FALSE(Export(dlg, fs::path()));
        EXPECT_FALSE(fs::exists(m_path));

        // Nor does an export the output check refuses (system volume off), though a file is offered.
        g_SystemVolume = 60;
        hooks::AnswerMessageBoxes(u"", IDOK);
        EXPECT_FALSE(Export(dlg, m_path));
        EXPECT_FALSE(fs::exists(m_path));
        EXPECT_EQ(hooks::MessageBoxLog().size(), 1u);
    });
}

// Each way a file can fail: the export reports it with the standard file error (never as written),
// leaves what the folder held before, and leaves no temporary file.
TEST_F(McuExport, FilesThatCannotBeWrittenAreReportedAndNeverHalfWritten)
{
    enum class Fault { NoFolder, WriteFails, SecondFileBlocked, NameFileBlocked };
    struct Case {
        const char* what;
        Fault fault;
        bool boxShown;
        bool modeDialogShown;
    };
    const Case cases[] = {
        {"folder missing", Fault::NoFolder, true, false},
        {"write refused by the file-size limit", Fault::WriteFails, true, false},
        {"routing file path taken by a folder", Fault::SecondFileBlocked, true, false},
        {"name file path taken by a folder", Fault::NameFileBlocked, false, true},
    };
    const std::string previous = "previous content\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hooks::ScopedTempDir dir("zephal-export-fault");
        fs::path path = dir.path() / "UserEq.c";
        if (c.fault == Fault::NoFolder)
            path = dir.path() / "missing" / "UserEq.c";
        else
            WriteBytes(path, previous);
        if (c.fault == Fault::SecondFileBlocked)
            fs::create_directory(path.string() + "2");
        if (c.fault == Fault::NameFileBlocked)
            fs::create_directory(dir.path() / "Name1.c");
        g_ExportCounter = 1;
        hooks::ClearMessageBoxLog();
        hooks::AnswerMessageBoxes(u"", IDOK);

        bool modeDialogShown = false;
        hooks::RunMainWindow([&](CZephal_ConsoleDlg& dlg) {
            SetUpModel(dlg);
            if (c.fault == Fault::WriteFails) {
                // Writes past 1 KB fail with EFBIG (the signal that comes with it is ignored).
                auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
                rlimit old{};
                ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
                rlimit small = old;
                small.rlim_cur = 1024;
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
                modeDialogShown = Export(dlg, path);
                setrlimit(RLIMIT_FSIZE, &old);
                std::signal(SIGXFSZ, oldHandler);
            } else {
                modeDialogShown = Export(dlg, path);
            }
        });

        EXPECT_EQ(modeDialogShown, c.modeDialogShown);
        const auto boxes = hooks::MessageBoxLog();
        ASSERT_EQ(boxes.size(), c.boxShown ? 1u : 0u);
        if (c.boxShown) {
            // The report names the file the user chose, not the temporary one.
            const std::string text = CString(boxes[0].text).ToUtf8();
            EXPECT_NE(text.find("UserEq.c"), std::string::npos) << text;
            EXPECT_EQ(text.find(".part"), std::string::npos) << text;
        }
        if (c.fault == Fault::WriteFails)
            EXPECT_EQ(ReadBytes(path), previous);
        if (c.fault == Fault::SecondFileBlocked)
            EXPECT_EQ(CrlfLines(ReadBytes(path)).size(), 321u) << "the first file stays written";
        if (c.fault == Fault::NameFileBlocked)
            EXPECT_EQ(g_ExportCounter, 2) << "the name was formed";
        if (fs::exists(path.parent_path()))
            for (const auto& entry : fs::directory_iterator(path.parent_path()))
                EXPECT_NE(entry.path().extension(), ".part") << "temporary file left: " << entry.path();
        hooks::ResetScripts();
    }
}

}  // namespace
