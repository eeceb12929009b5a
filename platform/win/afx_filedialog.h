// CFileDialog on the window system's file dialog primitive (win/file_dialog.h).
#pragma once

#include "win/afx_dialog.h"
#include "win/cstring.h"

// The fields of the open-file record that callers set before DoModal or read after it.
struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
};
using OPENFILENAME = OPENFILENAMEW;

class CFileDialog : public CDialog {
public:
    // lpszFilter: "Description|*.ext;*.ext2|Other|*.*||". dwSize and bVistaStyle are accepted and ignored.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);

    // IDOK with the chosen path, IDCANCEL when cancelled. Uses m_ofn.lpstrTitle and m_ofn.Flags.
    INT_PTR DoModal() override;

    CString GetPathName() const { return m_path; }
    CString GetFileName() const;   // name with extension
    CString GetFileExt() const;    // extension without the dot
    CString GetFileTitle() const;  // name without extension
    CString GetFolderPath() const;

    OPENFILENAMEW m_ofn{};

private:
    BOOL m_open;
    CString m_defExt;
    CString m_fileName;
    CString m_filter;
    CString m_path;
    char16_t m_fileBuffer[1024] = {};
};
