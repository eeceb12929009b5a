// The progress window of a read of the processor's settings or of a firmware transfer. It follows the
// process-wide per-mille counter g_TransferProgress and ends itself (IDOK) once the counter reaches
// 1000; the user cannot close it. Its modal loop keeps dispatching the main window's messages and
// timers, which is what drives the transfer while it is shown.
#pragma once

#include <cstdint>

#include "layer.h"

// The counter's value at which every progress window closes itself.
inline constexpr uint64_t kProgressComplete = 1000;
// Ends whatever read or transfer a progress window shows: the window closes at its next poll.
void CloseProgressWindow();
// Moves the counter of the running read or transfer to `perMille`, unless its window was closed: a
// packet or block request of a read or transfer already ended (a removal, a read given up, a stalled
// transfer) that a link thread handles late must not take the counter back below complete, or the
// window would stay open. A new read or transfer starts its counter from 0.
void ShowProgress(uint64_t perMille);

class CLoadPercent : public CDialogEx {
public:
    enum { IDD = 157 };
    static constexpr UINT_PTR TIMER_PROGRESS_POLL = 1;
    static constexpr UINT kPollMs = 50;
    static constexpr int kProgressControl = 1252;

    // pParent null: owned by the main window.
    explicit CLoadPercent(CWnd* pParent = nullptr);
    ~CLoadPercent() override;

    CProgressCtrl m_progress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Escape, the close box and the disabled Cancel: nothing ends the window but the counter.
    void OnCancel() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    // Enter: nothing.
    afx_msg void OnBnClickedOk();

    DECLARE_DYNAMIC(CLoadPercent)
    DECLARE_MESSAGE_MAP()
};
