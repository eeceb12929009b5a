// The About box: the application's own version, the processor's version string and, once the processor
// has sent it on this connection, its media version.
#pragma once

#include "layer.h"

inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr int IDC_MCU_VERSION = 1254;
inline constexpr int IDC_APP_VERSION = 1255;
inline constexpr int IDC_MEDIA_VERSION = 1256;
inline constexpr int IDC_MEDIA_LABEL = 1850;

// The text of a fixed-size version record from the processor: its bytes up to the first NUL, never past
// `size` (the records carry no terminator of their own), from the ANSI code page.
CString VersionRecordText(const char* record, int size);

class CAboutDlg : public CDialogEx {
public:
    enum { IDD = IDD_ABOUTBOX };

    CAboutDlg();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    DECLARE_MESSAGE_MAP()
};
