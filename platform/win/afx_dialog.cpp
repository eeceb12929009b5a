// CDialog on the window system's dialog manager and modal loop; data exchange.
#include "win/afx_dialog.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "res/resources.h"
#include "win/afx_app.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
    ON_WM_CLOSE()
END_MESSAGE_MAP()
// clang-format on

// clang-format off
BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
END_MESSAGE_MAP()
// clang-format on

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_lpszTemplateName(lpszTemplateName)
{
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
}

CDialog::~CDialog() = default;

HWND CDialog::ResolveOwner() const
{
    CWnd* parent = m_pParentWnd;
    if (!parent) {
        parent = AfxGetMainWnd();
        if (parent == this)
            parent = nullptr;
    }
    HWND h = parent ? parent->GetSafeHwnd() : nullptr;
    if (!h || !::IsWindow(h))
        return nullptr;
    // A dialog is owned by a top-level window, never by a control.
    HWND top = ::GetAncestorTopLevel(h);
    return top ? top : h;
}

namespace {

// The dialog DoModal is creating on this thread, so that its WM_INITDIALOG knows it is modal.
thread_local const CDialog* t_modalBeingCreated = nullptr;

// As the class library does after WM_INITDIALOG: a dialog that is still hidden, not a child, was not moved
// by its OnInitDialog and is modal or has no enabled owner, is centred on its owner (or the screen).
// Without it every dialog opened at the top-left corner of its owner and the main window at the
// screen's.
void CentreAfterInit(CDialog& dlg, const RECT& before, DWORD styleBefore, bool modal)
{
    if ((styleBefore & WS_VISIBLE) != 0 || (dlg.GetStyle() & (WS_VISIBLE | WS_CHILD)) != 0)
        return;
    RECT now{};
    ::GetWindowRect(dlg.m_hWnd, &now);
    if (now.left != before.left || now.top != before.top)
        return;
    HWND owner = ::GetWindow(dlg.m_hWnd, GW_OWNER);
    if (!modal && owner != nullptr && ::IsWindowEnabled(owner))
        return;
    dlg.CenterWindow();
}

}  // namespace

INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* dlg = reinterpret_cast<CDialog*>(lParam);
    if (!dlg)
        return TRUE;
    CWnd* bound = CWnd::FromHandlePermanent(hWnd);
    if (!bound) {
        if (!dlg->SubclassWindow(hWnd))
            return TRUE;
        bound = dlg;
    }
    if (bound != dlg)
        return TRUE;
    zephal::afx::CurrentMessageScope current(hWnd, message, wParam, lParam);
    const bool modal = t_modalBeingCreated == dlg;
    RECT before{};
    ::GetWindowRect(hWnd, &before);
    const auto styleBefore = static_cast<DWORD>(::GetWindowLongPtrW(hWnd, GWL_STYLE));
    const BOOL result = dlg->OnInitDialog();
    if (::IsWindow(hWnd) && dlg->m_hWnd == hWnd)
        CentreAfterInit(*dlg, before, styleBefore, modal);
    return result;
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd || !m_lpszTemplateName)
        return -1;
    zephal::afx::InstallPreTranslateHook();
    const CDialog* outer = t_modalBeingCreated;
    t_modalBeingCreated = this;
    HWND h = ::CreateDialogParamW(AfxGetResourceHandle(), m_lpszTemplateName, ResolveOwner(), &AfxDlgProc,
                                  reinterpret_cast<LPARAM>(this));
    t_modalBeingCreated = outer;
    if (!h) {
        if (m_hWnd)
            Detach();
        return -1;
    }
    const INT_PTR result = zephal::win::RunModalLoop(h);
    // Destroying the window unbinds this object (WM_NCDESTROY) and every bound control with it.
    if (::IsWindow(h))
        ::DestroyWindow(h);
    if (m_hWnd == h)
        Detach();
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (m_hWnd)
        return FALSE;
    m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
    m_nIDHelp = nIDTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    zephal::afx::InstallPreTranslateHook();
    HWND h = ::CreateDialogParamW(AfxGetResourceHandle(), m_lpszTemplateName, ResolveOwner(), &AfxDlgProc,
                                  reinterpret_cast<LPARAM>(this));
    return h ? TRUE : FALSE;
}

void CDialog::EndDialog(int nResult)
{
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnClose()
{
    HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const zephal::afx::DataExchangeFailed&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::SetDefID(UINT nID)
{
    SendMessage(DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0));
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    HWND ctl = pWndCtrl ? pWndCtrl->GetSafeHwnd() : nullptr;
    if (!ctl)
        return;
    ::SetFocus(ctl);
    // As the dialog manager does on Tab: an edit that receives the focus this way has its text selected.
    if (::SendMessageW(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessageW(ctl, EM_SETSEL, 0, -1);
}

void CDialog::NextDlgCtrl() const
{
    HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), FALSE);
    if (next)
        const_cast<CDialog*>(this)->GotoDlgCtrl(CWnd::FromHandle(next));
}

void CDialog::PrevDlgCtrl() const
{
    HWND prev = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), TRUE);
    if (prev)
        const_cast<CDialog*>(this)->GotoDlgCtrl(CWnd::FromHandle(prev));
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd &&
        (pMsg->hwnd == m_hWnd || ::GetAncestorTopLevel(pMsg->hwnd) == m_hWnd)) {
        if (::IsDialogMessageW(m_hWnd, pMsg))
            return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// ---- data exchange --------------------------------------------------------------------------------
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC) : nullptr;
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageW(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw zephal::afx::DataExchangeFailed{};
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.GetSafeHwnd())
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h || !rControl.SubclassWindow(h))
        pDX->Fail();
}

namespace {

bool Chinese()
{
    return GetThreadUILanguage() == 2052;
}

void FailWith(CDataExchange* pDX, const char16_t* english, const char16_t* chinese)
{
    AfxMessageBox(Chinese() ? chinese : english, MB_ICONEXCLAMATION);
    pDX->Fail();
}

CString ControlText(HWND h)
{
    CString text;
    if (h)
        CWnd::FromHandle(h)->GetWindowText(text);
    return text;
}

void SetControlText(HWND h, const CString& text)
{
    if (!h)
        return;
    // Only a changed text is written, so an unchanged field does not flicker or notify.
    if (ControlText(h) != text)
        ::SetWindowTextW(h, text);
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(h);
    else
        SetControlText(h, value);
}

namespace {

template <typename T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, bool isSigned)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        if (isSigned)
            text.Format(u"%lld", static_cast<long long>(value));
        else
            text.Format(u"%llu", static_cast<unsigned long long>(value));
        SetControlText(h, text);
        return;
    }
    CString text = ControlText(h);
    text.Trim();
    const std::string s = text.ToUtf8();
    char* end = nullptr;
    errno = 0;
    const long long v = s.empty() ? 0 : std::strtoll(s.c_str(), &end, 10);
    const bool bad =
        s.empty() || !end || *end != '\0' || errno == ERANGE || (!isSigned && v < 0) ||
        v < static_cast<long long>(std::numeric_limits<T>::min()) ||
        static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max());
    if (bad) {
        if (isSigned)
            FailWith(pDX, u"Please enter an integer.", u"请输入整数。");
        else
            FailWith(pDX, u"Please enter a positive integer.", u"请输入正整数。");
    }
    value = static_cast<T>(v);
}

template <typename T>
void ExchangeReal(CDataExchange* pDX, int nIDC, T& value, int digits)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        SetControlText(h, CString(buf));
        return;
    }
    CString text = ControlText(h);
    text.Trim();
    const std::string s = text.ToUtf8();
    char* end = nullptr;
    const double v = s.empty() ? 0.0 : std::strtod(s.c_str(), &end);
    if (s.empty() || !end || *end != '\0' || !std::isfinite(v))
        FailWith(pDX, u"Please enter a number.", u"请输入数字。");
    value = static_cast<T>(v);
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeInteger(pDX, nIDC, value, true);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeInteger(pDX, nIDC, value, false);
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    ExchangeInteger(pDX, nIDC, value, true);
}
void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    ExchangeReal(pDX, nIDC, value, 15);
}
void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    ExchangeReal(pDX, nIDC, value, 6);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate) {
        if (pDX->m_hWndLastControl && pDX->m_bEditLastControl)
            ::SendMessageW(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
        return;
    }
    if (value.GetLength() <= nChars)
        return;
    CString message;
    if (Chinese())
        message.Format(u"请输入不超过 %d 个字符。", nChars);
    else
        message.Format(u"Please enter no more than %d characters.", nChars);
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString message;
    if (Chinese())
        message.Format(u"请输入 %d 到 %d 之间的整数。", minVal, maxVal);
    else
        message.Format(u"Please enter an integer between %d and %d.", minVal, maxVal);
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}
