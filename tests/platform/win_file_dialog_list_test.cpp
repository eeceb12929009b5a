// The real file dialog's list of a folder in the interface's language: in the Chinese interface the
// types, sizes and dates read as the desktop's Chinese dialog shows them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "res/resources.h"
#include "support/window_fixture.h"
#include "tests/harness/temp_dir.h"
#include "win/cstring.h"
#include "win/file_dialog.h"

using namespace wintest;
using namespace zephal::test;
namespace fs = std::filesystem;

namespace {

constexpr UINT_PTR kPoll = 1;

std::string Utf8(const std::u16string& s)
{
    return CString(s).ToUtf8();
}

bool HasIdeograph(const std::u16string& s)
{
    return std::any_of(s.begin(), s.end(), [](char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; });
}

// 2 January 2026, 03:04 local time.
std::time_t Modified()
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

void SetModified(const fs::path& path)
{
    const timespec at{Modified(), 0};
    const timespec times[2] = {at, at};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class WinFileDialogList : public ::testing::Test, public Fixture {
protected:
    WinFileDialogList()
    {
        UseVirtualClock(false);
        AllowRealFileDialogs();
    }
    ~WinFileDialogList() override { SetThreadUILanguage(1033); }

    // The rows the dialog lists for the folder it opens in (the one of `initialName`) in the interface
    // language `lang`, once every row named in `names` has its type; the dialog is then cancelled.
    std::vector<FileDialogRow> ListedRows(LANGID lang, const fs::path& initialName,
                                          const std::vector<std::string>& names)
    {
        SetThreadUILanguage(lang);
        HWND owner = Keep(Top(10, 10, 200, 120));
        zephal::win::PumpPending();
        std::vector<FileDialogRow> rows;
        bool complete = false;
        Rec().handlers[WM_TIMER] = [&](HWND h, WPARAM id, LPARAM, LRESULT* result) {
            if (h != owner || id != kPoll)
                return false;
            FileDialogView view;
            if (!complete && DescribeOpenFileDialog(&view)) {
                rows = view.rows;
                complete = std::all_of(names.begin(), names.end(), [&](const std::string& name) {
                    return std::any_of(rows.begin(), rows.end(), [&](const FileDialogRow& r) {
                        return Utf8(r.name) == name && !r.type.empty();
                    });
                });
                if (complete)
                    CancelOpenFileDialog();
            }
            *result = 0;
            return true;
        };
        EXPECT_NE(SetTimer(owner, kPoll, 20, nullptr), 0u);
        CancelOpenFileDialogAfter(30000);
        std::u16string chosen;
        zephal::win::RunFileDialog(true, owner, u"Open", u"All(*.*)|*.*||", u"", initialName.u16string(), 0,
                                   &chosen);
        KillTimer(owner, kPoll);
        Rec().handlers.erase(WM_TIMER);
        EXPECT_TRUE(complete) << "the dialog never listed every entry with its type";
        return rows;
    }
};

// A folder is "文件夹", a file's type is its type's Chinese name, a size is counted in whole KB (a started
// one counted whole) and a date is the Chinese short date. Before, the list read "Folder", "4.88 KiB" and
// "2 Jan 2026 03:04:00" under Chinese labels. The English interface keeps the toolkit's English list.
TEST_F(WinFileDialogList, TheChineseInterfaceListsTypesSizesAndDatesInChinese)
{
    ScopedTempDir dir("zephal-file-list");
    ASSERT_FALSE(dir.path().empty());
    struct Entry {
        const char* name;
        long bytes;  // -1: a folder
        const char* size;
    };
    const Entry entries[] = {
        {"Presets", -1, ""},
        {"notes.txt", 5000, "5 KB"},
        {"empty.txt", 0, "0 KB"},
        {"image.bin", 1500000, "1,465 KB"},
    };
    std::vector<std::string> names;
    for (const Entry& e : entries) {
        const fs::path path = dir.path() / e.name;
        if (e.bytes < 0)
            fs::create_directory(path);
        else
            std::ofstream(path, std::ios::binary) << std::string(static_cast<size_t>(e.bytes), 'x');
        SetModified(path);
        names.push_back(e.name);
    }

    const std::vector<FileDialogRow> chinese = ListedRows(2052, dir.path() / "notes.txt", names);
    for (const Entry& e : entries) {
        const auto row = std::find_if(chinese.begin(), chinese.end(),
                                      [&](const FileDialogRow& r) { return Utf8(r.name) == e.name; });
        ASSERT_NE(row, chinese.end()) << e.name << " is not listed";
        EXPECT_EQ(Utf8(row->size), e.size) << e.name;
        if (e.bytes < 0)
            EXPECT_EQ(Utf8(row->type), "文件夹") << e.name;
        else
            EXPECT_TRUE(HasIdeograph(row->type))
                << e.name << "'s type \"" << Utf8(row->type) << "\" is not Chinese";
        EXPECT_EQ(Utf8(row->date), "2026/1/2 03:04") << e.name;
    }

    const std::vector<FileDialogRow> english = ListedRows(1033, dir.path() / "notes.txt", names);
    ASSERT_FALSE(english.empty());
    for (const FileDialogRow& r : english)
        EXPECT_FALSE(HasIdeograph(r.size + r.type + r.date))
            << Utf8(r.name) << ": " << Utf8(r.size) << " | " << Utf8(r.type) << " | " << Utf8(r.date);
}

}  // namespace
