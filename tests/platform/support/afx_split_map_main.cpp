// The main map of CSplitMapWnd and the part named "zeta" (defined here, in the first source file, so a
// lookup order that followed static initialisation or link order would put it before "alpha").
#include "afx_split_map.h"

// clang-format off
BEGIN_MESSAGE_MAP(CSplitMapWnd, CWnd)
    ON_WM_TIMER()
    ON_MESSAGE(WM_USER + 1, &CSplitMapWnd::OnUserOneMain)
END_MESSAGE_MAP()
// clang-format on

// clang-format off
BEGIN_MESSAGE_MAP_PART(CSplitMapWnd, zeta)
    ON_MESSAGE(WM_USER + 2, &CSplitMapWnd::OnUserTwoZeta)
    ON_MESSAGE(WM_USER + 3, &CSplitMapWnd::OnUserThreeZeta)
    ON_BN_CLICKED(205, &CSplitMapWnd::OnClickedZeta)
    ON_BN_CLICKED(300, &CSplitMapWnd::OnClickedZeta)
    ON_EN_KILLFOCUS(300, &CSplitMapWnd::OnKillFocusZeta)
END_MESSAGE_MAP_PART()
// clang-format on

void CSplitMapWnd::OnTimer(UINT_PTR nIDEvent)
{
    log.push_back("timer " + std::to_string(nIDEvent));
}
LRESULT CSplitMapWnd::OnUserOneMain(WPARAM, LPARAM)
{
    log.push_back("one main");
    return 11;
}
LRESULT CSplitMapWnd::OnUserTwoZeta(WPARAM, LPARAM)
{
    log.push_back("two zeta");
    return 22;
}
LRESULT CSplitMapWnd::OnUserThreeZeta(WPARAM w, LPARAM l)
{
    log.push_back("three zeta " + std::to_string(w) + " " + std::to_string(l));
    return 33;
}
void CSplitMapWnd::OnClickedZeta()
{
    log.push_back("clicked zeta");
}
void CSplitMapWnd::OnKillFocusZeta()
{
    log.push_back("killfocus zeta");
}

// clang-format off
BEGIN_MESSAGE_MAP(CSplitMapChild, CSplitMapWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()
// clang-format on

void CSplitMapChild::OnTimer(UINT_PTR nIDEvent)
{
    log.push_back("child timer " + std::to_string(nIDEvent));
    CSplitMapWnd::OnTimer(nIDEvent);
}
