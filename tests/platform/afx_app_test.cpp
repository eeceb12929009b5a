// The application object and the class library's globals: the application title and the message
// boxes that carry it (also from worker threads), window-class registration, menus, run-time classes
// and the file dialog.
#include "win/afx_app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "res/dialog_template.h"
#include "res/resources.h"
#include "test/test_hooks.h"
#include "win/afx_dialog.h"
#include "win/afx_filedialog.h"
#include "win/afx_menu.h"

namespace {

constexpr UINT kPromptId = 9301;

class AfxApp : public testing::Test {
protected:
    void SetUp() override
    {
        zephal::test::ResetScripts();
        zephal::res::RegisterString(AFX_IDS_APP_TITLE, 1033, u"Alert");
        zephal::res::RegisterString(AFX_IDS_APP_TITLE, 2052, u"提示");
        zephal::res::RegisterString(kPromptId, 1033, u"Prompt from the table");
        zephal::res::RegisterString(kPromptId, 2052, u"表中的提示");
        SetThreadUILanguage(1033);
    }
    void TearDown() override
    {
        zephal::test::ResetScripts();
        SetThreadUILanguage(0);
    }
};

TEST_F(AfxApp, TitleIsLoadedOnceAtStartAndCaptionsEveryBoxAlsoFromWorkers)
{
    CWinApp app;
    app.ZephalLoadAppTitle();  // as the entry point does, before InitInstance applies the UI language
    SetThreadUILanguage(2052);
    EXPECT_EQ(std::u16string(AfxGetAppName()), u"Alert");
    EXPECT_EQ(AfxGetApp(), &app);

    zephal::test::AnswerMessageBoxes(u"", IDOK);
    zephal::test::ClearMessageBoxLog();
    std::atomic<int> fromWorker{0};
    // The first thread to touch the window system becomes its UI thread, as the program's main thread
    // does at start: this one must, before a worker asks for a box.
    zephal::test::PumpFor(0);
    std::thread worker([&] { fromWorker = AfxMessageBox(u"Too small memory!"); });
    ASSERT_TRUE(zephal::test::PumpUntil([&] { return fromWorker.load() != 0; }, 5000));
    worker.join();
    EXPECT_EQ(fromWorker.load(), IDOK);
    EXPECT_EQ(AfxMessageBox(kPromptId, MB_OK | MB_ICONEXCLAMATION), IDOK);

    const auto boxes = zephal::test::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, u"Too small memory!");
    EXPECT_TRUE(boxes[0].fromWorker);
    EXPECT_EQ(boxes[0].caption, u"Alert");
    EXPECT_EQ(boxes[1].caption, u"Alert");
    EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    // String tables follow the language now in effect; only the title was fixed at start.
    EXPECT_EQ(boxes[1].text, u"表中的提示");
}

TEST_F(AfxApp, RegisteredWindowClassesAreSharedPerStyleAndKeepTheirStyle)
{
    LPCTSTR a = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    LPCTSTR b = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    LPCTSTR c = AfxRegisterWndClass(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(std::u16string(a), std::u16string(c));
    WNDCLASSW wc{};
    ASSERT_TRUE(::GetClassInfoW(AfxGetInstanceHandle(), a, &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(wc.hbrBackground, nullptr);
}

TEST_F(AfxApp, SystemMenuAndMenusFromTemplates)
{
    CWnd wnd;
    ASSERT_TRUE(
        wnd.CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP | WS_SYSMENU, CRect(0, 0, 10, 10), nullptr, 0));
    CMenu* sys = wnd.GetSystemMenu(FALSE);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(wnd.GetSystemMenu(FALSE), sys);
    const int before = sys->GetMenuItemCount();
    sys->AppendMenu(MF_SEPARATOR);
    sys->AppendMenu(MF_STRING, 0x10, u"About...");
    EXPECT_EQ(sys->GetMenuItemCount(), before + 2);
    EXPECT_EQ(sys->GetMenuItemID(before + 1), 0x10u);
    wnd.DestroyWindow();

    zephal::res::MenuTemplate t;
    t.id = 9302;
    t.lang = 2052;
    t.items = {{32801, u"打开", MF_STRING, {}}, {0, u"", MF_SEPARATOR, {}}, {32802, u"保存", MF_STRING, {}}};
    zephal::res::RegisterMenuTemplate(t);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(9302));
    EXPECT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_EQ(menu.GetMenuItemID(2), 32802u);
    EXPECT_EQ(CMenu::FromHandle(menu.GetSafeHmenu()), &menu);
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(9303));
    EXPECT_EQ(missing.GetSafeHmenu(), nullptr);
}

TEST_F(AfxApp, RunTimeClassesNameTheirClassAndBase)
{
    CDialogEx dlg;
    const CRuntimeClass* rc = dlg.GetRuntimeClass();
    EXPECT_STREQ(rc->m_lpszClassName, "CDialogEx");
    EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(CWnd().IsKindOf(RUNTIME_CLASS(CDialog)));
}

TEST_F(AfxApp, FileDialogSplitsTheChosenPath)
{
    std::u16string seenTitle;
    zephal::test::SetFileDialogResponder([&](bool open, const std::u16string& title, std::u16string* path) {
        EXPECT_FALSE(open);
        seenTitle = title;
        *path = u"/tmp/modes/night drive.dsp";
        return true;
    });
    CFileDialog save(FALSE, u"dsp", u"mode.dsp", OFN_OVERWRITEPROMPT, u"Mode files|*.dsp||");
    save.m_ofn.lpstrTitle = u"Save mode";
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(seenTitle, u"Save mode");
    EXPECT_EQ(save.GetPathName(), CString(u"/tmp/modes/night drive.dsp"));
    EXPECT_EQ(save.GetFileName(), CString(u"night drive.dsp"));
    EXPECT_EQ(save.GetFileExt(), CString(u"dsp"));
    EXPECT_EQ(save.GetFileTitle(), CString(u"night drive"));
    EXPECT_EQ(save.GetFolderPath(), CString(u"/tmp/modes"));

    zephal::test::SetFileDialogResponder(nullptr);
    zephal::test::CancelFileDialogs();
    CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, u"All|*.*||");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_TRUE(open.GetPathName().IsEmpty());
}

}  // namespace
