// ZEPHAL_SCREENSHOT_DIR: beside each picture of a top-level window the layer writes its window tree as
// text, one control per line, so that a run can be checked control by control.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "res/dialog_template.h"
#include "support/dialog_template.h"
#include "support/scoped_env.h"
#include "support/window_fixture.h"
#include "tests/harness/temp_dir.h"

using namespace wintest;
using namespace zephal::test;
namespace fs = std::filesystem;

namespace {

constexpr UINT kTreeDialog = 9400;
constexpr int kLabel = 100, kField = 101, kButton = 102, kPanel = 103, kInner = 104;

const bool kTemplates = [] {
    zephal::res::DialogTemplate t =
        EmptyTemplate(kTreeDialog, WS_POPUP | WS_VISIBLE | DS_SETFONT, 160, 80, 9);
    t.caption = u"Tree\\test";
    t.controls.push_back({kLabel, u"Static", u"Gain\t-3 dB\r\nC:\\x", WS_CHILD | WS_VISIBLE, 0, 8, 8, 40, 8});
    t.controls.push_back({kField, u"Edit", u"12", WS_CHILD | ES_AUTOHSCROLL, 0, 8, 24, 40, 12});  // hidden
    t.controls.push_back({kButton, u"Button", u"OK", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 60, 24, 40, 16});
    t.controls.push_back({kPanel, u"Static", u"", WS_CHILD, 0, 60, 48, 80, 24});  // hidden, holds kInner
    zephal::res::RegisterDialogTemplate(t);
    return true;
}();

INT_PTR TreeDlgProc(HWND h, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        // Visible itself, but inside a hidden panel: the tree must say it is not seen.
        CreateWindowExW(0, u"Static", u"inner", WS_CHILD | WS_VISIBLE, 5, 3, 30, 10, GetDlgItem(h, kPanel),
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(kInner)), nullptr, nullptr);
        return TRUE;
    }
    return FALSE;
}

std::vector<std::string> Lines(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The one file of the directory whose name ends with `suffix`.
fs::path Only(const fs::path& dir, const std::string& suffix)
{
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(e.path());
    }
    EXPECT_EQ(found.size(), 1u) << suffix;
    return found.empty() ? fs::path() : found[0];
}

// The dialog's rect in pixels as the dialog manager places it.
std::string Rect(HWND dlg, int x, int y, int cx, int cy)
{
    RECT r{x, y, x + cx, y + cy};
    MapDialogRect(dlg, &r);
    std::ostringstream s;
    s << r.left << '\t' << r.top << '\t' << r.right - r.left << '\t' << r.bottom - r.top;
    return s.str();
}

class WinScreenshot : public ::testing::Test, public Fixture {
protected:
    ~WinScreenshot() override { SetDpiOverride(0); }
    ScopedTempDir m_temp{"screenshot-test"};
};

}  // namespace

TEST_F(WinScreenshot, EveryPictureHasTheWindowTreeBesideIt)
{
    SetDpiOverride(96);
    const fs::path dir = m_temp.path() / "shots";
    std::string label, field, button, panel, inner;
    {
        ScopedEnv env("ZEPHAL_SCREENSHOT_DIR", dir.string().c_str());
        HWND dlg = CreateDialogParamW(nullptr, MAKEINTRESOURCE(kTreeDialog), nullptr, TreeDlgProc, 0);
        ASSERT_NE(dlg, nullptr);
        label = Rect(dlg, 8, 8, 40, 8);
        field = Rect(dlg, 8, 24, 40, 12);
        button = Rect(dlg, 60, 24, 40, 16);
        panel = Rect(dlg, 60, 48, 80, 24);
        RECT p{60, 48, 0, 0};
        MapDialogRect(dlg, &p);
        inner = std::to_string(p.left + 5) + "\t" + std::to_string(p.top + 3) + "\t30\t10";
        RECT client;
        GetClientRect(dlg, &client);
        const std::string size = std::to_string(client.right) + "\t" + std::to_string(client.bottom);
        SetWindowTextW(GetDlgItem(dlg, kButton), u"Done");  // the closing tree is taken at the close
        DestroyWindow(dlg);

        const std::vector<std::string> shown = Lines(Only(dir, "-dialog9400-shown.txt"));
        const std::vector<std::string> expected = {
            "id\tclass\tx\ty\tcx\tcy\tvisible\tenabled\ttext",
            "# 0\t#32770\t0\t0\t" + size + "\t1\t1\tTree\\\\test",
            "100\tStatic\t" + label + "\t1\t1\tGain\\t-3 dB\\r\\nC:\\\\x",
            "101\tEdit\t" + field + "\t0\t1\t12",
            "102\tButton\t" + button + "\t1\t0\tOK",
            "103\tStatic\t" + panel + "\t0\t1\t",
            "104\tStatic\t" + inner + "\t0\t1\tinner",
        };
        EXPECT_EQ(shown, expected);
    }
    EXPECT_TRUE(fs::exists(Only(dir, "-dialog9400-shown.png")));
    const fs::path closed = Only(dir, "-dialog9400-closed.txt");
    EXPECT_TRUE(fs::exists(fs::path(closed).replace_extension(".png")));
    const std::vector<std::string> lines = Lines(closed);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], "102\tButton\t" + button + "\t1\t0\tDone");
}
