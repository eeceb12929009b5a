#include "dialogs/about_dialog.h"

#include <cstring>

#include "app/ui_state.h"
#include "model/device_state.h"

CString VersionRecordText(const char* record, int size)
{
    const auto* end = static_cast<const char*>(std::memchr(record, 0, static_cast<size_t>(size)));
    const int length = end != nullptr ? static_cast<int>(end - record) : size;
    return CString(record, length);
}

// clang-format off
BEGIN_MESSAGE_MAP(CAboutDlg, CDialogEx)
END_MESSAGE_MAP()
// clang-format on

CAboutDlg::CAboutDlg() : CDialogEx(IDD) {}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetDlgItemText(IDC_MCU_VERSION, VersionRecordText(g_DeviceVersion, sizeof g_DeviceVersion));
    SetDlgItemText(IDC_APP_VERSION, kAppVersionText);
    // The media version belongs to the connection that sent it; until then the line is not shown at all,
    // rather than shown empty.
    const bool media = g_MediaVersionReceived.load() == 1;
    if (media)
        SetDlgItemText(IDC_MEDIA_VERSION, VersionRecordText(g_MediaVersion, sizeof g_MediaVersion));
    for (int id : {IDC_MEDIA_VERSION, IDC_MEDIA_LABEL})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(media ? SW_SHOW : SW_HIDE);
    return TRUE;
}
