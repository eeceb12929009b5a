// A window class whose message map is assembled from two source files (afx_split_map_main.cpp and
// afx_split_map_part.cpp), as the main dialog's is; every handler records what it received.
#pragma once

#include <string>
#include <vector>

#include "win/afx_wnd.h"

class CSplitMapWnd : public CWnd {
public:
    std::vector<std::string> log;

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnUserOneMain(WPARAM, LPARAM);
    afx_msg LRESULT OnUserOneAlpha(WPARAM, LPARAM);
    afx_msg LRESULT OnUserTwoAlpha(WPARAM, LPARAM);
    afx_msg LRESULT OnUserTwoZeta(WPARAM, LPARAM);
    afx_msg LRESULT OnUserThreeZeta(WPARAM, LPARAM);
    afx_msg void OnRangeAlpha(UINT nID);
    afx_msg void OnClickedZeta();
    afx_msg void OnKillFocusZeta();

    DECLARE_MESSAGE_MAP()
};

// Derives from the split class: its own entries come first, the rest falls through to the parts.
class CSplitMapChild : public CSplitMapWnd {
protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};
