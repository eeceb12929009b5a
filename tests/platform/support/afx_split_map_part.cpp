// The part named "alpha" of CSplitMapWnd's message map, in a source file of its own.
#include "afx_split_map.h"

// clang-format off
BEGIN_MESSAGE_MAP_PART(CSplitMapWnd, alpha)
    ON_MESSAGE(WM_USER + 1, &CSplitMapWnd::OnUserOneAlpha)
    ON_MESSAGE(WM_USER + 2, &CSplitMapWnd::OnUserTwoAlpha)
    ON_COMMAND_RANGE(200, 210, &CSplitMapWnd::OnRangeAlpha)
END_MESSAGE_MAP_PART()
// clang-format on

LRESULT CSplitMapWnd::OnUserOneAlpha(WPARAM, LPARAM)
{
    log.push_back("one alpha");
    return 111;
}
LRESULT CSplitMapWnd::OnUserTwoAlpha(WPARAM, LPARAM)
{
    log.push_back("two alpha");
    return 222;
}
void CSplitMapWnd::OnRangeAlpha(UINT nID)
{
    log.push_back("range alpha " + std::to_string(nID));
}
