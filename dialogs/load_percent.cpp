#include "dialogs/load_percent.h"

#include "model/device_state.h"

void CloseProgressWindow()
{
    g_TransferProgress.store(kProgressComplete, std::memory_order_release);
}

void ShowProgress(uint64_t perMille)
{
    uint64_t shown = g_TransferProgress.load(std::memory_order_acquire);
    while (shown < kProgressComplete && !g_TransferProgress.compare_exchange_weak(shown, perMille)) {
    }
}

IMPLEMENT_DYNAMIC(CLoadPercent, CDialogEx)

// clang-format off
BEGIN_MESSAGE_MAP(CLoadPercent, CDialogEx)
    ON_WM_TIMER()
    ON_BN_CLICKED(IDOK, &CLoadPercent::OnBnClickedOk)
END_MESSAGE_MAP()
// clang-format on

CLoadPercent::CLoadPercent(CWnd* pParent) : CDialogEx(IDD, pParent) {}

CLoadPercent::~CLoadPercent() = default;

void CLoadPercent::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, kProgressControl, m_progress);
}

BOOL CLoadPercent::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetTimer(TIMER_PROGRESS_POLL, kPollMs, nullptr);
    m_progress.SetRange32(1, 1000);
    return TRUE;
}

void CLoadPercent::OnCancel() {}

void CLoadPercent::OnBnClickedOk() {}

void CLoadPercent::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_PROGRESS_POLL) {
        const uint64_t progress = g_TransferProgress.load();
        m_progress.SetPos(static_cast<int>(static_cast<uint32_t>(progress)));
        if (progress >= kProgressComplete) {
            KillTimer(TIMER_PROGRESS_POLL);
            EndDialog(IDOK);
        }
    }
    CDialogEx::OnTimer(nIDEvent);
}
