// CDialog on the window system: binding before OnInitDialog, data exchange, DDV failures that keep the
// dialog open, EndDialog during initialisation, missing templates, WM_CLOSE, owners, and the
// pre-translation chain driven by real key input.
#include "win/afx_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ctl/controls.h"
#include "res/dialog_template.h"
#include "res/resources.h"
#include "support/dialog_template.h"
#include "test/test_hooks.h"
#include "win/afx_app.h"

namespace {

constexpr UINT kTemplate = 9101;
constexpr UINT kMissingTemplate = 9199;
constexpr int kNameEdit = 1237;
constexpr int kOtherEdit = 1238;

void RegisterTemplate()
{
    zephal::res::DialogTemplate t = zephal::test::EmptyTemplate(kTemplate, WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 100);
    t.caption = u"Name";
    const DWORD edit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    const DWORD button = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    t.controls = {
        {kNameEdit, u"Edit", u"", edit, 0, 10, 10, 100, 14},
        {kOtherEdit, u"Edit", u"", edit, 0, 10, 30, 100, 14},
        {IDOK, u"Button", u"OK", button | BS_DEFPUSHBUTTON, 0, 10, 60, 50, 14},
        {IDCANCEL, u"Button", u"Cancel", button | BS_PUSHBUTTON, 0, 70, 60, 50, 14},
    };
    zephal::res::RegisterDialogTemplate(t);
}

constexpr UINT kSliderTemplate = 9102;
constexpr int kSlider = 1300;

void RegisterSliderTemplate()
{
    zephal::res::DialogTemplate t = zephal::test::EmptyTemplate(kSliderTemplate, WS_POPUP | WS_CAPTION, 200, 150);
    t.controls = {
        {kNameEdit, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 10, 10, 60, 14},
        {kSlider, u"msctls_trackbar32", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_VERT | TBS_BOTH, 0, 100,
         10, 20, 120},
    };
    zephal::res::RegisterDialogTemplate(t);
}

// A name field of at most 10 units, as the mode-save dialog has.
class CNameDlg : public CDialogEx {
public:
    explicit CNameDlg(CWnd* parent = nullptr) : CDialogEx(kTemplate, parent) {}
    CEdit m_edit;
    CString m_name = u"abc";
    std::vector<std::string> log;
    std::function<void(CNameDlg&)> onInit;
    bool boundAtInit = false;
    bool controlBoundAfterBase = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialogEx::DoDataExchange(pDX);
        log.push_back(pDX->m_bSaveAndValidate ? "save" : "load");
        DDX_Control(pDX, kNameEdit, m_edit);
        DDX_Text(pDX, kNameEdit, m_name);
        DDV_MaxChars(pDX, m_name, 10);
    }
    BOOL OnInitDialog() override
    {
        boundAtInit = CWnd::FromHandlePermanent(m_hWnd) == this;
        CDialogEx::OnInitDialog();
        controlBoundAfterBase = m_edit.m_hWnd != nullptr && m_edit.m_hWnd == ::GetDlgItem(m_hWnd, kNameEdit);
        if (onInit)
            onInit(*this);
        return TRUE;
    }
    afx_msg void OnCancelClicked()
    {
        log.push_back("cancel clicked");
        CDialogEx::OnCancel();
    }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CNameDlg, CDialogEx)
    ON_BN_CLICKED(IDCANCEL, &CNameDlg::OnCancelClicked)
END_MESSAGE_MAP()
// clang-format on

std::u16string TextOf(HWND h)
{
    CString s;
    CWnd::FromHandle(h)->GetWindowText(s);
    return s.str();
}

class AfxDialog : public testing::Test {
protected:
    void SetUp() override
    {
        zephal::ctl::RegisterStandardControls();
        RegisterTemplate();
        RegisterSliderTemplate();
        zephal::test::ResetScripts();
    }
    void TearDown() override
    {
        zephal::test::ResetScripts();
        SetThreadUILanguage(0);
    }
    // The responder runs once the modal loop has started; it must take charge of ending the dialog.
    static void OnModal(std::function<void(HWND)> body)
    {
        zephal::test::SetModalResponder([body](HWND dlg, UINT) {
            body(dlg);
            return true;
        });
    }
};

TEST_F(AfxDialog, DoModalBindsTheObjectAndItsControlsAndExchangesData)
{
    CNameDlg dlg;
    OnModal([&](HWND h) {
        EXPECT_EQ(CWnd::FromHandle(h), &dlg);
        EXPECT_EQ(TextOf(dlg.m_edit.m_hWnd), u"abc") << "loaded by the base OnInitDialog";
        EXPECT_EQ(::SendMessageW(dlg.m_edit.m_hWnd, EM_GETLIMITTEXT, 0, 0), 10)
            << "DDV_MaxChars limits on load";
        EXPECT_EQ(dlg.GetDlgItem(kNameEdit), &dlg.m_edit);
        HWND edit = dlg.m_edit.m_hWnd;
        EXPECT_TRUE(dlg.UpdateData(FALSE)) << "binding an already bound member again is no failure";
        EXPECT_EQ(dlg.m_edit.m_hWnd, edit);
        ::SetWindowTextW(edit, u"hello");
        zephal::test::ClickDialogItem(h, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.boundAtInit) << "the object is bound before OnInitDialog runs";
    EXPECT_TRUE(dlg.controlBoundAfterBase);
    EXPECT_EQ(dlg.m_name, CString(u"hello"));
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"load", "load", "save"}));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_edit.m_hWnd, nullptr) << "destroying the dialog unbinds its controls";
}

TEST_F(AfxDialog, TooLongTextShowsTheMessageOnceAndKeepsTheDialogOpenOnTheField)
{
    struct Case {
        LANGID lang;
        const char16_t* message;
    };
    for (const Case c :
         {Case{1033, u"Please enter no more than 10 characters."}, Case{2052, u"请输入不超过 10 个字符。"}}) {
        SCOPED_TRACE(c.lang);
        zephal::test::ResetScripts();
        zephal::test::ClearMessageBoxLog();
        zephal::test::AnswerMessageBoxes(u"", IDOK);
        SetThreadUILanguage(c.lang);
        CNameDlg dlg;
        OnModal([&](HWND h) {
            HWND edit = ::GetDlgItem(h, kNameEdit);
            ::SetWindowTextW(edit, u"12345678901");
            ::SetFocus(::GetDlgItem(h, kOtherEdit));
            zephal::test::ClickDialogItem(h, IDOK);
            ASSERT_TRUE(zephal::test::PumpUntil([] { return !zephal::test::MessageBoxLog().empty(); }, 3000));
            zephal::test::PumpFor(20);
            EXPECT_FALSE(zephal::win::IsDialogEnded(h));
            EXPECT_EQ(::GetFocus(), edit) << "the failed field gets the focus";
            const auto boxes = zephal::test::MessageBoxLog();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].caption, std::u16string(AfxGetAppName()));
            ::SetWindowTextW(edit, u"short");
            zephal::test::ClickDialogItem(h, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_name, CString(u"short"));
        EXPECT_EQ(zephal::test::MessageBoxLog().size(), 1u);
    }
}

TEST_F(AfxDialog, EndDialogDuringInitReturnsAtOnce)
{
    CNameDlg dlg;
    dlg.onInit = [](CNameDlg& d) { d.EndDialog(7); };
    bool loopRan = false;
    OnModal([&](HWND h) {
        loopRan = true;
        ::EndDialog(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_FALSE(loopRan);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(AfxDialog, MissingTemplateFailsWithMinusOne)
{
    CDialog dlg(kMissingTemplate);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(AfxDialog, CloseGoesThroughTheCancelButtonHandler)
{
    CNameDlg dlg;
    OnModal([](HWND h) { ::PostMessageW(h, WM_CLOSE, 0, 0); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"load", "cancel clicked"})) << "no save on cancel";
}

TEST_F(AfxDialog, ParentlessDialogIsOwnedByTheMainWindowWhichWaitsDisabled)
{
    CWinApp app;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), u"main", WS_POPUP | WS_VISIBLE,
                              CRect(0, 0, 400, 300), nullptr, 0));
    app.m_pMainWnd = &main;
    CNameDlg dlg;
    HWND owner = nullptr;
    BOOL ownerEnabled = TRUE;
    OnModal([&](HWND h) {
        owner = ::GetWindow(h, GW_OWNER);
        ownerEnabled = ::IsWindowEnabled(main.m_hWnd);
        ::EndDialog(h, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(owner, main.m_hWnd);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(::IsWindowEnabled(main.m_hWnd));
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

// After its initialisation a modal dialog stands centred on its owner, and an unowned one on the screen,
// unless its OnInitDialog placed it itself; a modeless dialog of an enabled owner stays where its template
// puts it. Without this every dialog opened on its owner's top-left corner.
TEST_F(AfxDialog, ModalDialogsOpenCentredOnTheirOwnerUnlessTheyPlacedThemselves)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), u"owner", WS_POPUP | WS_VISIBLE,
                               CRect(100, 50, 900, 650), nullptr, 0));
    auto centreOf = [](HWND h) {
        RECT r{};
        ::GetWindowRect(h, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    struct Case {
        const char* what;
        bool owned;
        bool movesItself;
        POINT centre;  // {-1, -1}: not centred
    };
    for (const Case c : {Case{"owned", true, false, {500, 350}},
                         Case{"unowned, on the screen", false, false, {960, 540}},
                         Case{"placed by its own initialisation", true, true, {-1, -1}}}) {
        SCOPED_TRACE(c.what);
        CNameDlg dlg(c.owned ? &owner : nullptr);
        if (c.movesItself)
            dlg.onInit = [](CNameDlg& d) { d.SetWindowPos(nullptr, 140, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER); };
        POINT centre{};
        RECT rect{};
        OnModal([&](HWND h) {
            centre = centreOf(h);
            ::GetWindowRect(h, &rect);
            ::EndDialog(h, IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        if (c.centre.x >= 0) {
            EXPECT_NEAR(centre.x, c.centre.x, 1);
            EXPECT_NEAR(centre.y, c.centre.y, 1);
        } else {
            EXPECT_EQ(rect.left, 140);
            EXPECT_EQ(rect.top, 70);
        }
    }

    // Modeless, with its owner enabled: where the template says, from the owner's corner.
    CNameDlg modeless(&owner);
    ASSERT_TRUE(modeless.Create(kTemplate, &owner));
    RECT r{};
    ::GetWindowRect(modeless.m_hWnd, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    modeless.DestroyWindow();
    owner.DestroyWindow();
}

// A vertical level slider beside a field, as on the main window: a click on the slider commits the
// field (its focus loss) before the scroll handler runs, and the handler gets the slider member.
class CSliderDlg : public CDialogEx {
public:
    CSliderDlg() : CDialogEx(kSliderTemplate) {}
    CSliderCtrl m_slider;
    std::vector<std::string> log;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kSlider, m_slider); }
    BOOL OnInitDialog() override
    {
        CDialogEx::OnInitDialog();
        m_slider.SetRange(0, 100);
        m_slider.SetPos(0);
        return TRUE;
    }
    afx_msg void OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
    {
        const bool isMember = pScrollBar == reinterpret_cast<CScrollBar*>(&m_slider);
        const bool focusOnIt = GetFocus() == GetDlgItem(kSlider);
        log.push_back(std::string("vscroll") + (isMember ? " member" : " other") +
                      (focusOnIt ? " focused" : ""));
    }
    afx_msg void OnFieldKillFocus() { log.push_back("field commit"); }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CSliderDlg, CDialogEx)
    ON_WM_VSCROLL()
    ON_EN_KILLFOCUS(kNameEdit, &CSliderDlg::OnFieldKillFocus)
END_MESSAGE_MAP()
// clang-format on

TEST_F(AfxDialog, SliderClickCommitsTheFieldThenReportsTheMemberSlider)
{
    CSliderDlg dlg;
    OnModal([&](HWND h) {
        dlg.GotoDlgCtrl(dlg.GetDlgItem(kNameEdit));
        CRect client;
        dlg.m_slider.GetClientRect(&client);
        // Far from the thumb (at the top): a page step.
        zephal::test::SimulateClick(dlg.m_slider.m_hWnd, client.Width() / 2, client.bottom - 4);
        ::EndDialog(h, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_GE(dlg.log.size(), 2u);
    EXPECT_EQ(dlg.log[0], "field commit");
    for (size_t i = 1; i < dlg.log.size(); ++i)
        EXPECT_EQ(dlg.log[i], "vscroll member focused");
}

// ---- the pre-translation chain ----------------------------------------------------------------------
std::vector<std::string> g_chain;

class CChainField : public CEdit {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
            g_chain.push_back("field " + std::to_string(pMsg->wParam));
        return CEdit::PreTranslateMessage(pMsg);  // fields look, never consume
    }
};

class CChainDlg : public CDialogEx {
public:
    CChainDlg() : CDialogEx(kTemplate) {}
    CChainField m_field;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
            g_chain.push_back("dialog " + std::to_string(pMsg->wParam));
        return CDialogEx::PreTranslateMessage(pMsg);
    }
    void OnOK() override { g_chain.push_back("OnOK"); }  // as the main window: Enter does not close
    void OnCancel() override
    {
        g_chain.push_back("OnCancel");
        CDialogEx::OnCancel();
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kNameEdit, m_field); }
};

TEST_F(AfxDialog, KeysPassTheFieldThenTheDialogThenBecomeTheDefaultCommand)
{
    g_chain.clear();
    CChainDlg dlg;
    OnModal([&](HWND) {
        dlg.GotoDlgCtrl(&dlg.m_field);
        zephal::test::SimulateKey(VK_RETURN);
        zephal::test::SimulateKey(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(g_chain, (std::vector<std::string>{"field 13", "dialog 13", "OnOK", "field 27", "dialog 27",
                                                 "OnCancel"}));
}

}  // namespace
