#include "tests/controls/support/field_host.h"

#include "model/messages.h"
#include "test/test_hooks.h"
#include "tests/harness/main_window.h"
#include "tests/harness/ui_helpers.h"
#include "tests/platform/support/dialog_template.h"

namespace fieldtest {

namespace {

constexpr UINT kHostTemplate = 9521;

void RegisterHostTemplate()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    zephal::res::DialogTemplate t =
        zephal::test::EmptyTemplate(kHostTemplate, WS_POPUP | DS_SETFONT, 320, 140, 9);
    const DWORD edit = WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL;
    // Four rows of fields 50 units wide, none overlapping, so a click lands in the field it aims at.
    const struct {
        int id;
        int col;
        int row;
    } fields[] = {
        {kDelayCh1, 0, 0}, {kDelayCh7, 1, 0},  {kDistance, 2, 0},     {kHighPass, 3, 0},
        {kLowPass, 4, 0},  {kLevelCh1, 0, 1},  {kLevelCh2, 1, 1},     {kLevelCh7, 2, 1},
        {kCell, 3, 1},     {kMixVolume, 4, 1}, {kSystemVolume, 0, 2}, {kPlainEdit, 1, 2},
    };
    for (const auto& f : fields)
        t.controls.push_back({f.id, u"Edit", u"", edit, 0, 10 + 60 * f.col, 10 + 20 * f.row, 50, 12});
    t.controls.push_back({kSystemSlider, u"msctls_trackbar32", u"",
                          WS_CHILD | WS_VISIBLE | TBS_VERT | TBS_NOTICKS, 0, 130, 50, 20, 80});
    t.controls.push_back(
        {kSystemMute, u"Button", u"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 180, 50, 50, 14});
    zephal::res::RegisterDialogTemplate(t);
}

}  // namespace

CFieldHostDlg::CFieldHostDlg() : CDialogEx(kHostTemplate) {}

void CFieldHostDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, kDelayCh1, m_delayCh1);
    DDX_Control(pDX, kDelayCh7, m_delayCh7);
    DDX_Control(pDX, kDistance, m_distance);
    DDX_Control(pDX, kHighPass, m_highPass);
    DDX_Control(pDX, kLowPass, m_lowPass);
    DDX_Control(pDX, kLevelCh1, m_levelCh1);
    DDX_Control(pDX, kLevelCh2, m_levelCh2);
    DDX_Control(pDX, kLevelCh7, m_levelCh7);
    DDX_Control(pDX, kCell, m_cell);
    DDX_Control(pDX, kSystemVolume, m_systemVolume);
    DDX_Control(pDX, kSystemSlider, m_systemSlider);
    DDX_Control(pDX, kSystemMute, m_systemMute);
    DDX_Control(pDX, kMixVolume, m_mixVolume);
    DDX_Control(pDX, kPlainEdit, m_plainEdit);
}

BOOL CFieldHostDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // As the main window and the input-volume dialog set their fields up.
    m_levelCh7.Init(6, 0);
    m_cell.Init(3, 1 << 13);
    m_systemSlider.SetRange(0, 60);
    m_systemVolume.Init(&m_systemSlider, &m_systemMute);
    return TRUE;
}

void CFieldHostDlg::OnOK()
{
    Record(IDOK, 0, 0);
}

void CFieldHostDlg::Record(UINT message, WPARAM wParam, LPARAM lParam)
{
    Received r;
    r.message = message;
    r.wParam = wParam;
    r.lParam = lParam;
    r.focus = ::GetFocus();
    if (CWnd* focus = CWnd::FromHandle(r.focus)) {
        r.focusText = TextOf(*focus);
        DWORD start = 0;
        DWORD end = 0;
        ::SendMessageW(r.focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        r.focusAllSelected = !r.focusText.empty() && start == 0 && end == r.focusText.size();
    }
    log.push_back(r);
    if (onMessage)
        onMessage(r);
}

LRESULT CFieldHostDlg::OnDelayChanged(WPARAM wParam, LPARAM lParam)
{
    Record(WM_DELAY_CHANGED, wParam, lParam);
    return 0;
}

LRESULT CFieldHostDlg::OnLevelStepped(WPARAM wParam, LPARAM lParam)
{
    Record(WM_LEVEL_STEPPED, wParam, lParam);
    return 0;
}

LRESULT CFieldHostDlg::OnLevelCommit(WPARAM wParam, LPARAM lParam)
{
    Record(WM_LEVEL_COMMIT, wParam, lParam);
    return 0;
}

LRESULT CFieldHostDlg::OnEditNavigate(WPARAM wParam, LPARAM lParam)
{
    Record(WM_EDIT_NAVIGATE, wParam, lParam);
    return 0;
}

std::vector<Received> CFieldHostDlg::Of(UINT message) const
{
    std::vector<Received> out;
    for (const Received& r : log) {
        if (r.message == message)
            out.push_back(r);
    }
    return out;
}

// clang-format off
BEGIN_MESSAGE_MAP(CFieldHostDlg, CDialogEx)
    ON_MESSAGE(WM_DELAY_CHANGED, &CFieldHostDlg::OnDelayChanged)
    ON_MESSAGE(WM_LEVEL_STEPPED, &CFieldHostDlg::OnLevelStepped)
    ON_MESSAGE(WM_LEVEL_COMMIT, &CFieldHostDlg::OnLevelCommit)
    ON_MESSAGE(WM_EDIT_NAVIGATE, &CFieldHostDlg::OnEditNavigate)
END_MESSAGE_MAP()
// clang-format on

void RunHost(const std::function<void(CFieldHostDlg& dlg)>& body)
{
    RegisterHostTemplate();
    zephal::test::ResetModelToStartValues();
    CFieldHostDlg dlg;
    CWinApp* app = AfxGetApp();
    CWnd* previousMain = app->m_pMainWnd;
    app->m_pMainWnd = &dlg;
    const auto inLoop = [&](HWND) { body(dlg); };
    zephal::test::RunModal(dlg, inLoop, nullptr, IDCANCEL);
    zephal::test::ResetScripts();
    app->m_pMainWnd = previousMain;
    zephal::test::ResetModelToStartValues();
}

void ClickInto(const CWnd& field)
{
    // The middle, as a user clicks: an edge of a field may lie under a neighbour (the closed combo boxes
    // of the crossover panel reach a few pixels over the frequency fields below them).
    RECT r{};
    ::GetClientRect(field.m_hWnd, &r);
    zephal::test::SimulateClick(field.m_hWnd, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
}

void HoldKey(UINT key, int repeats)
{
    zephal::test::SimulateKeyDown(key);
    for (int i = 0; i < repeats; ++i)
        zephal::test::SimulateKeyDown(key, 0, true);
    zephal::test::SimulateKeyUp(key);
}

void TypeInto(const CWnd& field, const std::u16string& text)
{
    ClickInto(field);
    for (char16_t ch : text)
        zephal::test::SimulateChar(ch);
}

std::u16string TextOf(const CWnd& w)
{
    CString s;
    w.GetWindowText(s);
    return s.str();
}

bool AllSelected(const CWnd& field)
{
    const std::u16string text = TextOf(field);
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(field.m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return !text.empty() && start == 0 && end == text.size();
}

}  // namespace fieldtest
