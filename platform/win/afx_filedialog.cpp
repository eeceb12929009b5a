// CFileDialog: the chosen path and its parts.
#include "win/afx_filedialog.h"

#include "win/afx_app.h"
#include "win/file_dialog.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CDialog(static_cast<LPCTSTR>(nullptr), pParentWnd), m_open(bOpenFileDialog)
{
    if (lpszDefExt)
        m_defExt = lpszDefExt;
    if (lpszFileName)
        m_fileName = lpszFileName;
    if (lpszFilter)
        m_filter = lpszFilter;
    m_ofn.lStructSize = sizeof(OPENFILENAMEW);
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : m_defExt.GetString();
    m_ofn.lpstrFilter = m_filter.IsEmpty() ? nullptr : m_filter.GetString();
    const int n = m_fileName.GetLength() < 1023 ? m_fileName.GetLength() : 1023;
    for (int i = 0; i < n; ++i)
        m_fileBuffer[i] = m_fileName[i];
    m_ofn.lpstrFile = m_fileBuffer;
    m_ofn.nMaxFile = 1024;
}

INT_PTR CFileDialog::DoModal()
{
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND ownerHwnd = owner ? owner->GetSafeHwnd() : nullptr;
    if (ownerHwnd)
        ownerHwnd = ::GetAncestorTopLevel(ownerHwnd);
    const std::u16string title = m_ofn.lpstrTitle ? std::u16string(m_ofn.lpstrTitle) : std::u16string();
    const std::u16string initial = m_ofn.lpstrFile ? std::u16string(m_ofn.lpstrFile) : std::u16string();
    const std::u16string defExt = m_ofn.lpstrDefExt ? std::u16string(m_ofn.lpstrDefExt) : std::u16string();
    std::u16string chosen;
    if (!zephal::win::RunFileDialog(m_open != FALSE, ownerHwnd, title, m_filter.str(), defExt, initial,
                                    m_ofn.Flags, &chosen))
        return IDCANCEL;
    m_path = CString(chosen);
    const int n = m_path.GetLength() < 1023 ? m_path.GetLength() : 1023;
    for (int i = 0; i < n; ++i)
        m_fileBuffer[i] = m_path[i];
    m_fileBuffer[n] = 0;
    m_ofn.lpstrFile = m_fileBuffer;
    return IDOK;
}

namespace {
int LastSeparator(const CString& path)
{
    const int slash = path.ReverseFind(u'/');
    const int backslash = path.ReverseFind(u'\\');
    return slash > backslash ? slash : backslash;
}
}  // namespace

CString CFileDialog::GetFileName() const
{
    return m_path.Mid(LastSeparator(m_path) + 1);
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind(u'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind(u'.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    const int sep = LastSeparator(m_path);
    return sep < 0 ? CString() : m_path.Left(sep);
}
