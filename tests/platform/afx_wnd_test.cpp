// CWnd: handler arguments as the console's handlers receive them, object identity of windows,
// Default() and subclassing, reflection of owner-draw messages, binding at creation and destruction.
#include "win/afx_wnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "test/test_hooks.h"
#include "win/afx_app.h"

namespace {

// The procedure of a plain (not class-library) window class: records what reaches it.
std::vector<MSG> g_original;
LRESULT CALLBACK RecordingProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    g_original.push_back(MSG{h, msg, w, l, 0, {0, 0}});
    if (msg == WM_USER + 9)
        return 99;
    return ::DefWindowProcW(h, msg, w, l);
}

LPCWSTR PlainClass()
{
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &RecordingProc;
        wc.lpszClassName = u"AfxTestPlain";
        return ::RegisterClassW(&wc) != 0;
    }();
    return registered ? u"AfxTestPlain" : nullptr;
}

// A parent whose handlers keep their arguments.
class CSignatureWnd : public CWnd {
public:
    CScrollBar* vscrollBar = nullptr;
    UINT vscrollCode = 0, vscrollPos = 0;
    CWnd* ctlColorWnd = nullptr;
    UINT ctlColorType = 99;
    short wheelDelta = 0;
    CPoint wheelPoint;
    UINT keyChar = 0, keyRepeat = 0, keyFlags = 0;
    UINT_PTR timerId = 0;
    int created = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs)
    {
        created = cs && cs->lpszName && CString(cs->lpszName) == u"sig" ? 1 : -1;
        return CWnd::OnCreate(cs);
    }
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar)
    {
        vscrollCode = code;
        vscrollPos = pos;
        vscrollBar = bar;
    }
    afx_msg HBRUSH OnCtlColor(CDC*, CWnd* wnd, UINT type)
    {
        ctlColorWnd = wnd;
        ctlColorType = type;
        return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0x1234));
    }
    afx_msg BOOL OnMouseWheel(UINT, short delta, CPoint pt)
    {
        wheelDelta = delta;
        wheelPoint = pt;
        return TRUE;
    }
    afx_msg void OnKeyDown(UINT ch, UINT rep, UINT flags)
    {
        keyChar = ch;
        keyRepeat = rep;
        keyFlags = flags;
    }
    afx_msg LRESULT OnNcHitTest(CPoint pt)
    {
        const LRESULT base = CWnd::OnNcHitTest(pt);
        return base == HTCLIENT ? HTCAPTION : base;
    }
    afx_msg void OnTimer(UINT_PTR id) { timerId = id; }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CSignatureWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_VSCROLL()
    ON_WM_CTLCOLOR()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_NCHITTEST()
    ON_WM_TIMER()
END_MESSAGE_MAP()
// clang-format on

// Subclasses a plain window: one handler passes its message on, one swallows it.
class CDefaultProbe : public CWnd {
public:
    int timers = 0, presses = 0;

protected:
    afx_msg void OnTimer(UINT_PTR id)
    {
        ++timers;
        CWnd::OnTimer(id);
    }
    afx_msg void OnLButtonDown(UINT, CPoint) { ++presses; }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CDefaultProbe, CWnd)
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()
// clang-format on

// A control object that takes the notifications its parent reflects to it.
class CReflectProbe : public CWnd {
public:
    std::vector<UINT> notified;
    BOOL take = TRUE;
    BOOL OnChildNotify(UINT message, WPARAM, LPARAM, LRESULT* result) override
    {
        notified.push_back(message);
        *result = 1;
        return take;
    }
};

class CCommandParent : public CWnd {
public:
    int clicks = 0;

protected:
    afx_msg void OnClicked() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CCommandParent, CWnd)
    ON_BN_CLICKED(1001, &CCommandParent::OnClicked)
END_MESSAGE_MAP()
// clang-format on

class CNcDestroyProbe : public CWnd {
public:
    bool* flag = nullptr;
    void PostNcDestroy() override { *flag = true; }
};

// A parent (top-level) with one bound child (1001) and one plain child (1002).
class AfxWnd : public testing::Test {
protected:
    void SetUp() override
    {
        g_original.clear();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), u"sig", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(bound.Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40),
                                 &parent, 1001));
        plain = ::CreateWindowExW(0, PlainClass(), u"", WS_CHILD | WS_VISIBLE, 70, 10, 50, 30, parent.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1002)), nullptr, nullptr);
        ASSERT_NE(plain, nullptr);
    }
    void TearDown() override
    {
        if (parent.m_hWnd)
            parent.DestroyWindow();
    }
    CSignatureWnd parent;
    CReflectProbe bound;
    HWND plain = nullptr;
};

TEST_F(AfxWnd, HandlersReceiveTheirArgumentsUnpacked)
{
    EXPECT_EQ(parent.created, 1) << "OnCreate runs in the object created by CreateEx";

    ::SendMessageW(parent.m_hWnd, WM_VSCROLL, MAKEWPARAM(TB_THUMBTRACK, 42),
                   reinterpret_cast<LPARAM>(bound.m_hWnd));
    EXPECT_EQ(parent.vscrollCode, static_cast<UINT>(TB_THUMBTRACK));
    EXPECT_EQ(parent.vscrollPos, 42u);
    EXPECT_EQ(reinterpret_cast<CWnd*>(parent.vscrollBar), &bound)
        << "the bound object, comparable with a member";

    struct ColorCase {
        UINT message;
        UINT type;
    };
    for (const ColorCase c :
         {ColorCase{WM_CTLCOLORSTATIC, CTLCOLOR_STATIC}, ColorCase{WM_CTLCOLOREDIT, CTLCOLOR_EDIT},
          ColorCase{WM_CTLCOLORBTN, CTLCOLOR_BTN}, ColorCase{WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX}}) {
        const LRESULT brush =
            ::SendMessageW(parent.m_hWnd, c.message, 0, reinterpret_cast<LPARAM>(bound.m_hWnd));
        EXPECT_EQ(parent.ctlColorType, c.type);
        EXPECT_EQ(parent.ctlColorWnd, &bound);
        EXPECT_EQ(brush, 0x1234);
    }

    EXPECT_EQ(::SendMessageW(parent.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_LBUTTON, static_cast<WORD>(-120)),
                             MAKELPARAM(-5, 20)),
              TRUE);
    EXPECT_EQ(parent.wheelDelta, -120);
    EXPECT_EQ(parent.wheelPoint, CPoint(-5, 20));

    ::SendMessageW(parent.m_hWnd, WM_KEYDOWN, VK_UP, MAKELPARAM(3, 0x4148));
    EXPECT_EQ(parent.keyChar, static_cast<UINT>(VK_UP));
    EXPECT_EQ(parent.keyRepeat, 3u);
    EXPECT_EQ(parent.keyFlags, 0x4148u);

    EXPECT_EQ(::SendMessageW(parent.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(100, 100)), HTCAPTION)
        << "the base answer (HTCLIENT) comes from the window system through Default()";

    // A real timer, delivered by the loop.
    parent.SetTimer(5, 10, nullptr);
    zephal::test::PumpUntil([&] { return parent.timerId == 5; }, 3000);
    parent.KillTimer(5);
    EXPECT_EQ(parent.timerId, 5u);
}

TEST_F(AfxWnd, OneObjectPerWindow)
{
    CWnd* viaItem = parent.GetDlgItem(1002);
    ASSERT_NE(viaItem, nullptr);
    EXPECT_EQ(viaItem, CWnd::FromHandle(plain));
    EXPECT_EQ(viaItem, parent.GetDlgItem(1002)) << "a window that no object binds keeps one proxy";
    EXPECT_EQ(parent.GetDlgItem(1001), &bound);
    EXPECT_EQ(bound.GetParent(), &parent);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    ::SendMessageW(parent.m_hWnd, WM_VSCROLL, TB_THUMBTRACK, reinterpret_cast<LPARAM>(plain));
    EXPECT_EQ(reinterpret_cast<CWnd*>(parent.vscrollBar), viaItem);

    ::SetFocus(plain);
    EXPECT_EQ(CWnd::GetFocus(), parent.GetDlgItem(1002));
    bound.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), parent.GetDlgItem(1001));
}

TEST_F(AfxWnd, DefaultPassesTheCurrentMessageToTheOriginalProcedure)
{
    CDefaultProbe probe;
    ASSERT_TRUE(probe.SubclassWindow(plain));
    EXPECT_EQ(CWnd::FromHandle(plain), &probe);
    EXPECT_FALSE(CDefaultProbe().SubclassWindow(plain)) << "a window binds to one object only";

    g_original.clear();
    ::SendMessageW(plain, WM_TIMER, 9, 0);
    ASSERT_EQ(probe.timers, 1);
    ASSERT_EQ(g_original.size(), 1u);
    EXPECT_EQ(g_original[0].message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(g_original[0].wParam, 9u);

    g_original.clear();
    ::SendMessageW(plain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(probe.presses, 1);
    EXPECT_TRUE(g_original.empty()) << "a handler that does not call the base keeps the message";

    EXPECT_EQ(::SendMessageW(plain, WM_USER + 9, 0, 0), 99)
        << "unmapped messages reach the original procedure";

    EXPECT_EQ(probe.UnsubclassWindow(), plain);
    ::SendMessageW(plain, WM_TIMER, 9, 0);
    EXPECT_EQ(probe.timers, 1);
    EXPECT_NE(CWnd::FromHandle(plain), &probe);
}

TEST_F(AfxWnd, BaseOwnerDrawHandlersReflectToTheControlObject)
{
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 1001;
    dis.hwndItem = bound.m_hWnd;
    EXPECT_EQ(::SendMessageW(parent.m_hWnd, WM_DRAWITEM, 1001, reinterpret_cast<LPARAM>(&dis)), TRUE);
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_COMBOBOX;
    mis.CtlID = 1001;
    ::SendMessageW(parent.m_hWnd, WM_MEASUREITEM, 1001, reinterpret_cast<LPARAM>(&mis));
    EXPECT_EQ(bound.notified, (std::vector<UINT>{WM_DRAWITEM, WM_MEASUREITEM}));
}

TEST_F(AfxWnd, ControlNotificationsAreOfferedToTheControlBeforeTheParentMap)
{
    CCommandParent owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP, CRect(0, 0, 80, 80), nullptr, 0));
    CReflectProbe child;
    ASSERT_TRUE(child.Create(AfxRegisterWndClass(0), u"", WS_CHILD, CRect(0, 0, 10, 10), &owner, 1001));
    const auto click = [&] {
        ::SendMessageW(owner.m_hWnd, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED),
                       reinterpret_cast<LPARAM>(child.m_hWnd));
    };
    child.take = FALSE;
    click();
    EXPECT_EQ(owner.clicks, 1);
    child.take = TRUE;
    click();
    EXPECT_EQ(owner.clicks, 1) << "the control took it";
    EXPECT_EQ(child.notified, (std::vector<UINT>{WM_COMMAND, WM_COMMAND}));
    owner.DestroyWindow();
}

TEST_F(AfxWnd, DestroyingTheWindowUnbindsTheObject)
{
    bool postNcDestroy = false;
    CNcDestroyProbe probe;
    probe.flag = &postNcDestroy;
    ASSERT_TRUE(probe.Create(AfxRegisterWndClass(0), u"", WS_CHILD, CRect(0, 0, 10, 10), &parent, 1003));
    HWND h = probe.m_hWnd;
    ::DestroyWindow(h);
    EXPECT_TRUE(postNcDestroy);
    EXPECT_EQ(probe.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);

    // Destroying the parent unbinds its bound children too.
    HWND child = bound.m_hWnd;
    parent.DestroyWindow();
    EXPECT_EQ(bound.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(child), nullptr);
}

// The object FromHandle makes for a window no object binds stays good while the call that asked for it
// runs, and goes once the window is destroyed and the thread rests: a session that opens dialogs for hours
// does not keep one for every control it looked at. One handed to a worker thread stays.
TEST_F(AfxWnd, AProxyGoesWithItsWindowOnceTheThreadRests)
{
    // Rests: every message waiting is handled, and the queue found empty.
    zephal::win::PumpPending();
    const size_t before = zephal::afx::ProxiesAlive();
    auto makeChild = [&](int id) {
        return ::CreateWindowExW(0, PlainClass(), u"", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    };
    for (int i = 0; i < 50; ++i) {
        HWND child = makeChild(2000 + i);
        ASSERT_NE(child, nullptr);
        CWnd* proxy = parent.GetDlgItem(2000 + i);
        ASSERT_EQ(proxy, CWnd::FromHandle(child));
        ::DestroyWindow(child);
        EXPECT_EQ(proxy->GetSafeHwnd(), child) << "still good until the thread rests";
        zephal::win::PumpPending();
    }
    EXPECT_EQ(zephal::afx::ProxiesAlive(), before) << "proxies kept for windows that are gone";

    // A proxy the UI thread made first and a worker then looked up stays too.
    HWND shared = makeChild(2100);
    ASSERT_NE(CWnd::FromHandle(shared), nullptr);
    CWnd* fromWorker = nullptr;
    std::atomic<bool> asked{false};
    // The worker asks the UI thread for the window's class: the UI thread pumps meanwhile.
    std::thread worker([&] {
        fromWorker = CWnd::FromHandle(shared);
        asked = true;
    });
    zephal::test::PumpUntil([&] { return asked.load(); });
    worker.join();
    ASSERT_NE(fromWorker, nullptr);
    ::DestroyWindow(shared);
    zephal::win::PumpPending();
    EXPECT_EQ(fromWorker->GetSafeHwnd(), shared) << "a worker's proxy stays";
    EXPECT_EQ(zephal::afx::ProxiesAlive(), before + 1);
}

TEST(AfxGeometry, RectOperations)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20))) << "right and bottom edges are outside";
    CRect moved = r + CPoint(5, -5);
    EXPECT_EQ(moved, CRect(15, 15, 115, 65));
    EXPECT_EQ(r & CRect(100, 60, 200, 200), CRect(100, 60, 110, 70));
    EXPECT_TRUE((r & CRect(200, 200, 300, 300)).IsRectNull()) << "no overlap gives the empty rectangle";
    EXPECT_EQ(r | CRect(0, 0, 5, 5), CRect(0, 0, 110, 70));
    CRect d = r;
    d.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(d, CRect(11, 22, 107, 66));
    d.TopLeft() = CPoint(0, 0);
    EXPECT_EQ(d, CRect(0, 0, 107, 66));
    EXPECT_EQ(CPoint(7, 9) - CPoint(2, 3), CSize(5, 6));
}

}  // namespace
