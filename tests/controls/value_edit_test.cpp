// The behaviour every value field shares, seen through a probe family that only records its hooks: the
// click that takes the focus and selects everything, steps on key down (each auto-repeat one step), the
// selection when the step key is released, the wheel's exact notches while the field has the focus, Enter
// committing before the owner's default command sees it, the focus keys, WM_EDIT_NAVIGATE, and keys that
// still reach the edit control after the field acted on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/messages.h"
#include "controls/value_edit.h"
#include "layer.h"
#include "test/test_hooks.h"
#include "tests/harness/ui_helpers.h"
#include "tests/platform/support/dialog_template.h"

namespace {

using zephal::test::SimulateKey;
using zephal::test::SimulateKeyDown;
using zephal::test::SimulateKeyUp;

constexpr UINT kTemplate = 9461;
constexpr int kFieldA = 1064;
constexpr int kFieldB = 1065;
constexpr int kFieldNoNavigate = 1066;
constexpr int kPlainEdit = 1067;

void RegisterTemplate()
{
    zephal::res::DialogTemplate t =
        zephal::test::EmptyTemplate(kTemplate, WS_POPUP | DS_SETFONT, 300, 120, 9);
    const DWORD fieldStyle = WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL;
    t.controls = {
        {kFieldA, u"Edit", u"12345", fieldStyle, 0, 10, 10, 60, 14},
        {kFieldB, u"Edit", u"678", fieldStyle, 0, 80, 10, 60, 14},
        {kFieldNoNavigate, u"Edit", u"90", fieldStyle, 0, 150, 10, 60, 14},
        {kPlainEdit, u"Edit", u"", fieldStyle | WS_TABSTOP, 0, 10, 40, 60, 14},
    };
    zephal::res::RegisterDialogTemplate(t);
}

using Log = std::vector<std::string>;

// A family that does nothing but say which hook ran; Right hands the focus to the next field directly,
// Page Up asks the owner to move it, Left and Page Down only record.
class CProbeEdit : public CValueEdit {
public:
    CProbeEdit(Log& log, std::string name, BOOL navigable = TRUE)
        : m_log(log), m_name(std::move(name)), m_navigable(navigable)
    {
    }
    CWnd* m_next = nullptr;

protected:
    void StepValue(UINT key, BOOL fromWheel) override
    {
        m_log.push_back(m_name + (key == VK_UP ? ":up" : ":down") + (fromWheel ? "/wheel" : ""));
    }
    void OnStepKeyReleased(UINT key) override
    {
        m_log.push_back(m_name + ":released");
        CValueEdit::OnStepKeyReleased(key);
    }
    void CommitText() override { m_log.push_back(m_name + ":commit"); }
    void OnEnterReleased() override { m_log.push_back(m_name + ":enter-up"); }
    void MoveFocus(UINT key) override
    {
        m_log.push_back(m_name + ":move " + std::to_string(key));
        if (key == VK_RIGHT)
            SendFocusTo(m_next);
        else if (key == VK_PRIOR)
            AskOwnerToMoveFocus(key);
    }
    BOOL TakesNavigateFocus() const override { return m_navigable; }

private:
    Log& m_log;
    std::string m_name;
    BOOL m_navigable;
};

class COwnerDlg : public CDialog {
public:
    explicit COwnerDlg(Log& log)
        : CDialog(kTemplate), m_log(log), a(log, "a"), b(log, "b"), c(log, "c", FALSE)
    {
    }

    Log& m_log;
    CProbeEdit a;
    CProbeEdit b;
    CProbeEdit c;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kFieldA, a);
        DDX_Control(pDX, kFieldB, b);
        DDX_Control(pDX, kFieldNoNavigate, c);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        a.m_next = &b;
        return TRUE;
    }
    // Enter in a field reaches the owner as its default command; the owner stays open.
    void OnOK() override { m_log.push_back("owner:default command"); }
    LRESULT OnNavigate(WPARAM key, LPARAM)
    {
        m_log.push_back("owner:navigate " + std::to_string(key));
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerDlg, CDialog)
    ON_MESSAGE(WM_EDIT_NAVIGATE, &COwnerDlg::OnNavigate)
END_MESSAGE_MAP()

class ValueEditBase : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterTemplate();
        zephal::test::ResetScripts();
    }
    void TearDown() override { zephal::test::ResetScripts(); }

    // Runs `body` inside the owner dialog's modal loop, then closes it.
    void Run(const std::function<void(COwnerDlg&)>& body)
    {
        COwnerDlg dlg(log);
        const auto inLoop = [&](HWND) { body(dlg); };
        zephal::test::RunModal(dlg, inLoop, nullptr, IDCANCEL);
    }

    Log log;
};

void Click(CWnd& w, int x = -1)
{
    CRect r;
    w.GetClientRect(&r);
    zephal::test::SimulateClick(w.GetSafeHwnd(), x < 0 ? r.Width() / 2 : x, r.Height() / 2);
}

bool AllSelected(CEdit& e)
{
    int start = -1;
    int end = -1;
    e.GetSel(start, end);
    return start == 0 && end == e.GetWindowTextLength();
}

void Deselect(CEdit& e)
{
    e.SetSel(2, 2);
}

TEST_F(ValueEditBase, AClickTakesTheFocusAndSelectsAllWithoutCaretDragOrCapture)
{
    Run([&](COwnerDlg& dlg) {
        dlg.GetDlgItem(kPlainEdit)->SetFocus();
        CRect r;
        dlg.a.GetClientRect(&r);
        // The press alone: a plain edit would have captured the mouse and placed the caret.
        zephal::test::SimulateMouseDown(dlg.a.GetSafeHwnd(), 3, r.Height() / 2);
        EXPECT_EQ(::GetFocus(), dlg.a.GetSafeHwnd());
        EXPECT_TRUE(AllSelected(dlg.a));
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        // Dragging across the field changes no selection.
        zephal::test::SimulateMouseMove(dlg.a.GetSafeHwnd(), r.Width() - 3, r.Height() / 2);
        zephal::test::SimulateMouseUp(dlg.a.GetSafeHwnd(), r.Width() - 3, r.Height() / 2);
        EXPECT_TRUE(AllSelected(dlg.a));

        // A click into the field that already has the focus selects everything again.
        Deselect(dlg.a);
        Click(dlg.a, 2);
        EXPECT_TRUE(AllSelected(dlg.a));
        EXPECT_TRUE(log.empty()) << "a click steps, commits and moves nothing";
    });
}

TEST_F(ValueEditBase, EveryStepKeyDownStepsOnceAndTheReleaseSelectsAll)
{
    Run([&](COwnerDlg& dlg) {
        Click(dlg.a);
        Deselect(dlg.a);
        SimulateKeyDown(VK_UP);
        for (int i = 0; i < 3; ++i)
            SimulateKeyDown(VK_UP, 0, true);
        EXPECT_FALSE(AllSelected(dlg.a)) << "nothing selects while the key is held";
        SimulateKeyUp(VK_UP);
        EXPECT_EQ(log, (Log{"a:up", "a:up", "a:up", "a:up", "a:released"}));
        EXPECT_TRUE(AllSelected(dlg.a));

        log.clear();
        SimulateKey(VK_DOWN);
        SimulateKey(VK_HOME);  // no step key: no hook runs
        EXPECT_EQ(log, (Log{"a:down", "a:released"}));
    });
}

TEST_F(ValueEditBase, TheWheelStepsOnlyByExactNotchesAndOnlyWithTheFocus)
{
    struct Case {
        bool focused;
        int delta;
        Log expected;
    };
    const Case cases[] = {
        {true, 120, {"a:up/wheel"}},
        {true, -120, {"a:down/wheel"}},
        {true, 240, {}},
        {true, -240, {}},
        {true, 60, {}},
        {true, -60, {}},
        {true, 1, {}},
        {false, 120, {}},
        {false, -120, {}},
    };
    Run([&](COwnerDlg& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "delta " << c.delta << (c.focused ? " focused" : " unfocused"));
            if (c.focused)
                dlg.a.SetFocus();
            else
                dlg.b.SetFocus();
            log.clear();
            CRect r;
            dlg.a.GetClientRect(&r);
            zephal::test::SimulateWheel(dlg.a.GetSafeHwnd(), r.Width() / 2, r.Height() / 2, c.delta);
            EXPECT_EQ(log, c.expected);
        }
    });
}

TEST_F(ValueEditBase, EnterCommitsBeforeTheOwnersDefaultCommandAndStillReachesTheEdit)
{
    Run([&](COwnerDlg& dlg) {
        Click(dlg.a);
        SimulateKey(VK_RETURN);
        EXPECT_EQ(log, (Log{"a:commit", "owner:default command", "a:enter-up"}));
        EXPECT_TRUE(dlg.IsWindowVisible()) << "the owner stays open";

        // The keys the field acted on go on to the edit control: Left collapses the selection there.
        log.clear();
        dlg.a.SetSel(0, -1);
        SimulateKey(VK_LEFT);
        EXPECT_EQ(log, (Log{"a:move " + std::to_string(VK_LEFT)}));
        int start = -1;
        int end = -1;
        dlg.a.GetSel(start, end);
        EXPECT_EQ(start, end) << "the edit control saw Left";
        EXPECT_EQ(::GetFocus(), dlg.a.GetSafeHwnd());

        // Typing goes straight into the field, unparsed.
        dlg.a.SetSel(0, -1);
        zephal::test::SimulateText(u"x1");
        CString text;
        dlg.a.GetWindowText(text);
        EXPECT_EQ(text.str(), u"x1");
    });
}

TEST_F(ValueEditBase, FocusKeysMoveOncePerKeyDownInTheDirectAndTheOwnerForm)
{
    Run([&](COwnerDlg& dlg) {
        // Direct form: the target takes the focus and selects all; the key up moves nothing.
        Click(dlg.a);
        Deselect(dlg.b);
        SimulateKey(VK_RIGHT);
        EXPECT_EQ(::GetFocus(), dlg.b.GetSafeHwnd());
        EXPECT_TRUE(AllSelected(dlg.b));
        EXPECT_EQ(log, (Log{"a:move " + std::to_string(VK_RIGHT)}));

        // Owner form, once per auto-repeated key down.
        log.clear();
        SimulateKeyDown(VK_PRIOR);
        SimulateKeyDown(VK_PRIOR, 0, true);
        SimulateKeyUp(VK_PRIOR);
        const std::string prior = std::to_string(VK_PRIOR);
        EXPECT_EQ(log, (Log{"b:move " + prior, "owner:navigate " + prior, "b:move " + prior,
                            "owner:navigate " + prior}));
    });
}

TEST_F(ValueEditBase, NavigateMessageTakesTheFocusOnlyWhereTheFamilyAllowsIt)
{
    Run([&](COwnerDlg& dlg) {
        dlg.GetDlgItem(kPlainEdit)->SetFocus();
        Deselect(dlg.b);
        // The parameters carry nothing; whatever they hold, the field takes the focus.
        EXPECT_EQ(dlg.b.SendMessage(WM_EDIT_NAVIGATE, VK_LEFT, 7), 0);
        EXPECT_EQ(::GetFocus(), dlg.b.GetSafeHwnd());
        EXPECT_TRUE(AllSelected(dlg.b));

        // A disabled field is not asked whether it is enabled: it still selects its text (whether the
        // window system then gives it the focus is the window system's affair).
        dlg.a.EnableWindow(FALSE);
        Deselect(dlg.a);
        EXPECT_EQ(dlg.a.SendMessage(WM_EDIT_NAVIGATE, 0, 0), 0);
        EXPECT_TRUE(AllSelected(dlg.a));
        dlg.a.EnableWindow(TRUE);

        dlg.b.SetFocus();
        Deselect(dlg.c);
        dlg.c.SendMessage(WM_EDIT_NAVIGATE, 0, 0);
        EXPECT_EQ(::GetFocus(), dlg.b.GetSafeHwnd()) << "a field that no move targets ignores the message";
        EXPECT_FALSE(AllSelected(dlg.c));
        EXPECT_TRUE(log.empty());
    });
}

}  // namespace
