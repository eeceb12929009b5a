#include "dialogs/about_dialog.h"

#include <cstring>
#include <mutex>

#include "app/ui_state.h"
#include "link/link_state.h"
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
    // The link's reply threads store both records under the link lock.
    char mcu[sizeof g_DeviceVersion];
    char mediaRecord[sizeof g_MediaVersion];
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(mcu, g_DeviceVersion, sizeof mcu);
        std::memcpy(mediaRecord, g_MediaVersion, sizeof mediaRecord);
    }
    SetDlgItemText(IDC_MCU_VERSION, VersionRecordText(mcu, sizeof mcu));
    SetDlgItemText(IDC_APP_VERSION, kAppVersionText);
    // The media version belongs to the connection that sent it; until then the line is not shown at all,
    // rather than shown empty.
    const bool media = g_MediaVersionReceived.load() == 1;
    if (media)
        SetDlgItemText(IDC_MEDIA_VERSION, VersionRecordText(mediaRecord, sizeof mediaRecord));
    for (int id : {IDC_MEDIA_VERSION, IDC_MEDIA_LABEL})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(media ? SW_SHOW : SW_HIDE);
    return TRUE;
}
