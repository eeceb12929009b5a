// Message-map dispatch: entries from two source files, the documented lookup order, handler
// results, and derived maps. Messages go through the window system (SendMessageW to a real window).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/afx_split_map.h"
#include "win/afx_app.h"

namespace {

struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<std::string> log;  // empty: no handler of the class may run
    LRESULT result;                // checked only when a handler runs
};

class AfxMessageMap : public testing::Test {
protected:
    template <class T>
    void Create(T& wnd)
    {
        ASSERT_TRUE(
            wnd.CreateEx(0, AfxRegisterWndClass(0), u"map", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    }
};

TEST_F(AfxMessageMap, FindsEachEntryInTheDocumentedOrderAcrossSourceFiles)
{
    const Case cases[] = {
        {"own entry", WM_TIMER, 7, 0, {"timer 7"}, 0},
        {"own entry before any part", WM_USER + 1, 0, 0, {"one main"}, 11},
        {"part 'alpha' before part 'zeta'", WM_USER + 2, 0, 0, {"two alpha"}, 222},
        {"entry found in a part", WM_USER + 3, 4, 5, {"three zeta 4 5"}, 33},
        {"earlier range beats later exact id",
         WM_COMMAND,
         MAKEWPARAM(205, BN_CLICKED),
         0,
         {"range alpha 205"},
         0},
        {"range end inclusive", WM_COMMAND, MAKEWPARAM(210, BN_CLICKED), 0, {"range alpha 210"}, 0},
        {"outside the range", WM_COMMAND, MAKEWPARAM(211, BN_CLICKED), 0, {}, 0},
        {"code is part of the key (clicked)",
         WM_COMMAND,
         MAKEWPARAM(300, BN_CLICKED),
         0,
         {"clicked zeta"},
         0},
        {"code is part of the key (kill focus)",
         WM_COMMAND,
         MAKEWPARAM(300, EN_KILLFOCUS),
         0,
         {"killfocus zeta"},
         0},
        {"no entry for that code", WM_COMMAND, MAKEWPARAM(300, EN_SETFOCUS), 0, {}, 0},
        {"unmapped message", WM_USER + 4, 0, 0, {}, 0},
    };
    CSplitMapWnd wnd;
    Create(wnd);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wnd.log.clear();
        const LRESULT r = ::SendMessageW(wnd.m_hWnd, c.message, c.wParam, c.lParam);
        EXPECT_EQ(wnd.log, c.log);
        if (!c.log.empty() && c.message != WM_COMMAND)
            EXPECT_EQ(r, c.result);
    }
    const zephal::afx::MessageMap* map = CSplitMapWnd::GetThisMessageMap();
    ASSERT_EQ(map->PartCount(), 2);
    EXPECT_STREQ(map->PartName(0), "alpha");
    EXPECT_STREQ(map->PartName(1), "zeta");
    wnd.DestroyWindow();
}

TEST_F(AfxMessageMap, DerivedMapComesFirstAndFallsThroughToTheBaseParts)
{
    CSplitMapChild wnd;
    Create(wnd);
    ::SendMessageW(wnd.m_hWnd, WM_TIMER, 3, 0);
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"child timer 3", "timer 3"}));
    wnd.log.clear();
    EXPECT_EQ(::SendMessageW(wnd.m_hWnd, WM_USER + 2, 0, 0), 222);
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"two alpha"}));
    wnd.DestroyWindow();
}

}  // namespace
