// Dialogs and data exchange: CDialog/CDialogEx run a template modally on the window system's modal
// loop; DDX_/DDV_ move values between members and controls.
#pragma once

#include "win/afx_wnd.h"
#include "win/cstring.h"

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Creates the dialog from its template in the thread's UI language and runs it modally.
    // Returns the EndDialog result (IDOK, IDCANCEL, ...), or -1 when the dialog cannot be created.
    // A dialog without a parent is owned by the main window (AfxGetMainWnd), disabled meanwhile.
    virtual INT_PTR DoModal();
    // Modeless creation (not used by the console's own dialogs, kept for tools and tests).
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    // The object is bound to the dialog before this runs. The base runs UpdateData(FALSE) (so
    // DoDataExchange binds the DDX_Control members) and returns TRUE: focus to the first tab stop.
    // Return FALSE after setting the focus yourself.
    virtual BOOL OnInitDialog();
    // IDOK: UpdateData(TRUE), then EndDialog(IDOK) only if the exchange succeeded.
    virtual void OnOK();
    // IDCANCEL (also Escape and WM_CLOSE): EndDialog(IDCANCEL).
    virtual void OnCancel();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;

    // Applies the dialog keys (Enter, Escape, Tab, ...) to key messages meant for this dialog.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CWnd* m_pParentWnd = nullptr;
    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    // WM_CLOSE is answered as a Cancel click (WM_COMMAND IDCANCEL), so it reaches a dialog's own
    // IDCANCEL handler as well as OnCancel.
    afx_msg void OnClose();

    DECLARE_DYNAMIC(CDialog)
    DECLARE_MESSAGE_MAP()

private:
    friend INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
    HWND ResolveOwner() const;
};

// The dialog procedure given to CreateDialogParamW; binds the CDialog (lParam of WM_INITDIALOG).
INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CDialogEx : public CDialog {
public:
    CDialogEx() = default;
    explicit CDialogEx(UINT nIDTemplate, CWnd* pParentWnd = nullptr) : CDialog(nIDTemplate, pParentWnd) {}
    explicit CDialogEx(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr)
        : CDialog(lpszTemplateName, pParentWnd)
    {
    }
    // The skinned dialogs paint their own backgrounds; these are accepted and ignored.
    void SetBackgroundColor(COLORREF, BOOL = TRUE) {}
    void SetBackgroundImage(HBITMAP, int = 0, BOOL = TRUE, BOOL = TRUE) {}

    DECLARE_DYNAMIC(CDialogEx)
    DECLARE_MESSAGE_MAP()
};

// ---- data exchange --------------------------------------------------------------------------------
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
    {
    }
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    // The control `nIDC` of the dialog, remembered as the one a failure focuses.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Ends the exchange as failed: on save, the last prepared control gets the focus (an edit also has
    // its text selected); UpdateData then returns FALSE. Does not return.
    [[noreturn]] void Fail();
};

namespace zephal::afx {
// What CDataExchange::Fail throws and UpdateData catches.
struct DataExchangeFailed {};
}  // namespace zephal::afx

// Binds (subclasses) the template control nIDC to rControl the first time; later calls do nothing.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
// Load: limits the edit (EM_LIMITTEXT). Save: a longer text shows "Please enter no more than N
// characters." (Chinese when the thread's UI language is 2052) once and fails the exchange.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
