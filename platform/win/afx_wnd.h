// The class library's window layer: points and rectangles, run-time class records, command targets,
// message maps and CWnd, written on the flat window API of winuser.h. No Qt: console code includes it.
//
// Message maps. A class declares DECLARE_MESSAGE_MAP() and defines its map once with
// BEGIN_MESSAGE_MAP(Class, Base) ... END_MESSAGE_MAP(). The main dialog's handlers live in several
// folders, so a map may also be extended from any other source file with
//     BEGIN_MESSAGE_MAP_PART(Class, partName) ... END_MESSAGE_MAP_PART()
// which registers its entries into Class's map at static-initialisation time. The order in which a
// message finds its handler is fixed and does not depend on link order or static-init order:
//     1. the entries between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP, in source order;
//     2. the parts, by part name in byte order (strcmp), each in source order;
//     3. then the base class's map, searched the same way.
// The first matching entry wins. Part names must be unique per class (a duplicate fails to link).
// A source file holding only a part must be linked as an object, not pulled from a static archive
// (an archive member nothing refers to is dropped and its part is never registered): build the
// console's folders as object libraries or link them whole.
// Lookup is a hash on (message, notification code, control id) built on the first dispatch, with the
// few range entries (ON_COMMAND_RANGE, ON_CONTROL_RANGE) checked beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "win/cstring.h"
#include "win/wintypes.h"
#include "win/winuser.h"

class CObject;
class CCmdTarget;
class CWnd;
class CDC;
class CFont;
class CMenu;
class CRgn;
class CScrollBar;
class CDataExchange;

#ifndef afx_msg
#define afx_msg
#endif

#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019  // the key under which ON_WM_CTLCOLOR answers all WM_CTLCOLORxxx
#endif
#ifndef WM_GETICON
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#endif
#ifndef ICON_SMALL
#define ICON_SMALL 0
#define ICON_BIG 1
#endif

using CREATESTRUCT = CREATESTRUCTW;
using LPCREATESTRUCT = CREATESTRUCTW*;
using LPWINDOWPOS = WINDOWPOS*;

// ---- points, sizes, rectangles --------------------------------------------------------------------
class CSize;
class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT pt) : POINT(pt) {}           // NOLINT
    CPoint(SIZE sz) : POINT{sz.cx, sz.cy} {}  // NOLINT
    explicit CPoint(LPARAM dw) : POINT{static_cast<short>(LOWORD(dw)), static_cast<short>(HIWORD(dw))} {}
    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    void Offset(POINT pt) { Offset(pt.x, pt.y); }
    void Offset(SIZE sz) { Offset(sz.cx, sz.cy); }
    void SetPoint(int x0, int y0)
    {
        x = x0;
        y = y0;
    }
    bool operator==(POINT pt) const { return x == pt.x && y == pt.y; }
    bool operator!=(POINT pt) const { return !(*this == pt); }
    CPoint& operator+=(POINT pt)
    {
        Offset(pt);
        return *this;
    }
    CPoint& operator-=(POINT pt)
    {
        Offset(-pt.x, -pt.y);
        return *this;
    }
    CPoint& operator+=(SIZE sz)
    {
        Offset(sz);
        return *this;
    }
    CPoint& operator-=(SIZE sz)
    {
        Offset(-sz.cx, -sz.cy);
        return *this;
    }
    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint operator+(POINT pt) const { return CPoint(x + pt.x, y + pt.y); }
    CPoint operator+(SIZE sz) const { return CPoint(x + sz.cx, y + sz.cy); }
    CPoint operator-(SIZE sz) const { return CPoint(x - sz.cx, y - sz.cy); }
    CSize operator-(POINT pt) const;
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
    CSize(SIZE sz) : SIZE(sz) {}           // NOLINT
    CSize(POINT pt) : SIZE{pt.x, pt.y} {}  // NOLINT
    void SetSize(int cx0, int cy0)
    {
        cx = cx0;
        cy = cy0;
    }
    bool operator==(SIZE sz) const { return cx == sz.cx && cy == sz.cy; }
    bool operator!=(SIZE sz) const { return !(*this == sz); }
    CSize& operator+=(SIZE sz)
    {
        cx += sz.cx;
        cy += sz.cy;
        return *this;
    }
    CSize& operator-=(SIZE sz)
    {
        cx -= sz.cx;
        cy -= sz.cy;
        return *this;
    }
    CSize operator+(SIZE sz) const { return CSize(cx + sz.cx, cy + sz.cy); }
    CSize operator-(SIZE sz) const { return CSize(cx - sz.cx, cy - sz.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
};

inline CSize CPoint::operator-(POINT pt) const
{
    return CSize(x - pt.x, y - pt.y);
}

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rc) : RECT(rc) {}  // NOLINT
    CRect(LPCRECT rc) : RECT(*rc) {}     // NOLINT
    CRect(POINT pt, SIZE sz) : RECT{pt.x, pt.y, pt.x + sz.cx, pt.y + sz.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    operator LPRECT() { return this; }         // NOLINT
    operator LPCRECT() const { return this; }  // NOLINT

    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT pt) const { return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom; }
    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRect(POINT topLeft, POINT bottomRight)
    {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT rc) { *static_cast<RECT*>(this) = *rc; }
    BOOL EqualRect(LPCRECT rc) const
    {
        return left == rc->left && top == rc->top && right == rc->right && bottom == rc->bottom;
    }
    void InflateRect(int dx, int dy)
    {
        left -= dx;
        top -= dy;
        right += dx;
        bottom += dy;
    }
    void InflateRect(SIZE sz) { InflateRect(sz.cx, sz.cy); }
    void InflateRect(LPCRECT rc)
    {
        left -= rc->left;
        top -= rc->top;
        right += rc->right;
        bottom += rc->bottom;
    }
    void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(SIZE sz) { InflateRect(-sz.cx, -sz.cy); }
    void DeflateRect(LPCRECT rc)
    {
        left += rc->left;
        top += rc->top;
        right -= rc->right;
        bottom -= rc->bottom;
    }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(POINT pt) { OffsetRect(pt.x, pt.y); }
    void OffsetRect(SIZE sz) { OffsetRect(sz.cx, sz.cy); }
    void MoveToX(int x)
    {
        right += x - left;
        left = x;
    }
    void MoveToY(int y)
    {
        bottom += y - top;
        top = y;
    }
    void MoveToXY(int x, int y)
    {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT pt) { MoveToXY(pt.x, pt.y); }
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // Empty result (all zero) when the two do not overlap, as the flat call does.
    BOOL IntersectRect(LPCRECT a, LPCRECT b);
    BOOL UnionRect(LPCRECT a, LPCRECT b);

    bool operator==(const RECT& rc) const { return EqualRect(&rc) != FALSE; }
    bool operator!=(const RECT& rc) const { return !(*this == rc); }
    CRect& operator=(const RECT& rc)
    {
        CopyRect(&rc);
        return *this;
    }
    CRect& operator+=(POINT pt)
    {
        OffsetRect(pt);
        return *this;
    }
    CRect& operator-=(POINT pt)
    {
        OffsetRect(-pt.x, -pt.y);
        return *this;
    }
    CRect& operator+=(SIZE sz)
    {
        OffsetRect(sz);
        return *this;
    }
    CRect& operator-=(SIZE sz)
    {
        OffsetRect(-sz.cx, -sz.cy);
        return *this;
    }
    CRect& operator&=(const RECT& rc)
    {
        CRect a(*this);
        IntersectRect(&a, &rc);
        return *this;
    }
    CRect& operator|=(const RECT& rc)
    {
        CRect a(*this);
        UnionRect(&a, &rc);
        return *this;
    }
    CRect operator+(POINT pt) const
    {
        CRect r(*this);
        r.OffsetRect(pt);
        return r;
    }
    CRect operator-(POINT pt) const
    {
        CRect r(*this);
        r.OffsetRect(-pt.x, -pt.y);
        return r;
    }
    CRect operator+(SIZE sz) const
    {
        CRect r(*this);
        r.OffsetRect(sz);
        return r;
    }
    CRect operator-(SIZE sz) const
    {
        CRect r(*this);
        r.OffsetRect(-sz.cx, -sz.cy);
        return r;
    }
    CRect operator&(const RECT& rc) const
    {
        CRect r;
        r.IntersectRect(this, &rc);
        return r;
    }
    CRect operator|(const RECT& rc) const
    {
        CRect r;
        r.UnionRect(this, &rc);
        return r;
    }
};

inline BOOL CRect::IntersectRect(LPCRECT a, LPCRECT b)
{
    const LONG l = a->left > b->left ? a->left : b->left;
    const LONG t = a->top > b->top ? a->top : b->top;
    const LONG r = a->right < b->right ? a->right : b->right;
    const LONG bt = a->bottom < b->bottom ? a->bottom : b->bottom;
    if (l >= r || t >= bt) {
        SetRectEmpty();
        return FALSE;
    }
    SetRect(l, t, r, bt);
    return TRUE;
}

inline BOOL CRect::UnionRect(LPCRECT a, LPCRECT b)
{
    const CRect ra(a), rb(b);
    if (ra.IsRectEmpty() && rb.IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    if (ra.IsRectEmpty()) {
        *this = rb;
        return TRUE;
    }
    if (rb.IsRectEmpty()) {
        *this = ra;
        return TRUE;
    }
    SetRect(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
            ra.right > rb.right ? ra.right : rb.right, ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
    return TRUE;
}

// ---- run-time class records -------------------------------------------------------------------------
// Nothing in the console queries these beyond the name; DYNCREATE classes can also be made by name.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    const CRuntimeClass* (*m_pfnGetBaseClass)();
    CObject* (*m_pfnCreateObject)();

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* rc) const { return GetRuntimeClass()->IsDerivedFrom(rc); }
    static const CRuntimeClass classCObject;
    static const CRuntimeClass* ZephalGetThisClass() { return &classCObject; }
};

// clang-format off
#define RUNTIME_CLASS(theClass) (theClass::ZephalGetThisClass())

#define DECLARE_DYNAMIC(theClass)                                           \
public:                                                                     \
    static const CRuntimeClass class##theClass;                             \
    static const CRuntimeClass* ZephalGetThisClass() { return &class##theClass; } \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(theClass) \
    DECLARE_DYNAMIC(theClass)       \
    static CObject* CreateObject();

#define ZEPHAL_IMPLEMENT_RUNTIMECLASS(theClass, baseClass, create)                                        \
    const CRuntimeClass theClass::class##theClass = {#theClass, static_cast<int>(sizeof(theClass)),      \
                                                     &baseClass::ZephalGetThisClass, create};             \
    const CRuntimeClass* theClass::GetRuntimeClass() const { return &theClass::class##theClass; }

#define IMPLEMENT_DYNAMIC(theClass, baseClass) ZEPHAL_IMPLEMENT_RUNTIMECLASS(theClass, baseClass, nullptr)
#define IMPLEMENT_DYNCREATE(theClass, baseClass)                             \
    CObject* theClass::CreateObject() { return new theClass; }              \
    ZEPHAL_IMPLEMENT_RUNTIMECLASS(theClass, baseClass, &theClass::CreateObject)

// clang-format on
// ---- message maps ---------------------------------------------------------------------------------
namespace zephal::afx {

// One entry's handler: unpacks the message for its handler's signature, calls it and stores the
// result. Returns FALSE only when the handler declines (none does today; kept for reflected entries).
using MsgHandler = BOOL (*)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct MsgMapEntry {
    UINT message;  // WM_xxx; WM_COMMAND for command and notification entries; 0 ends a table
    UINT code;     // notification code (WM_COMMAND entries), else 0
    UINT id;       // control or command id (WM_COMMAND entries), else 0
    UINT lastId;   // last id of a range entry; 0 for single entries
    MsgHandler handler;
};

class MessageMap {
public:
    using Getter = const MessageMap* (*)();
    using PartEntries = const MsgMapEntry* (*)();
    MessageMap(const char* className, Getter base, const MsgMapEntry* entries);
    MessageMap(const MessageMap&) = delete;
    MessageMap& operator=(const MessageMap&) = delete;

    // Adds a part (static-initialisation time). Thread-safe; a part added after the first lookup is
    // still seen (the index is rebuilt).
    void AddPart(const char* partName, PartEntries entries) const;
    // The first entry that handles (message, code, id) in this class or its bases, or null.
    const MsgMapEntry* Find(UINT message, UINT code, UINT id) const;
    const char* ClassName() const { return m_className; }
    const MessageMap* Base() const { return m_base ? m_base() : nullptr; }
    // Part names in lookup order (diagnostics and tests).
    int PartCount() const;
    const char* PartName(int i) const;

private:
    struct State;
    const char* m_className;
    Getter m_base;
    const MsgMapEntry* m_entries;
    State* m_state;  // never freed: maps live as long as the process, and _Exit skips destructors
};

struct MapPartRegistration {
    MapPartRegistration(MessageMap::Getter map, const char* partName, MessageMap::PartEntries entries)
    {
        map()->AddPart(partName, entries);
    }
};

// Objects for handler arguments (a temporary CDC for an HDC, the bound or proxy window of an HWND).
CDC* DcFromHandle(HDC hdc);
CScrollBar* ScrollBarFromHandle(HWND hWnd);

}  // namespace zephal::afx

// clang-format off
#define DECLARE_MESSAGE_MAP()                                                          \
public:                                                                                \
    static const ::zephal::afx::MessageMap* GetThisMessageMap();                       \
    const ::zephal::afx::MessageMap* GetMessageMap() const override;                   \
    template <class ZephalPartTag>                                                     \
    static const ::zephal::afx::MsgMapEntry* ZephalMapPartEntries();                   \
                                                                                       \
protected:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
    const ::zephal::afx::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const ::zephal::afx::MessageMap* theClass::GetThisMessageMap()                          \
    {                                                                                       \
        using ThisClass = theClass;                                                         \
        using TheBaseClass = baseClass;                                                     \
        static_assert(sizeof(ThisClass) > 0);                                               \
        static const char* const zephalClassName = #theClass;                               \
        static const ::zephal::afx::MsgMapEntry zephalEntries[] = {

#define END_MESSAGE_MAP()                                                                         \
    {0, 0, 0, 0, nullptr}};                                                                       \
    static const ::zephal::afx::MessageMap zephalMap(zephalClassName, &TheBaseClass::GetThisMessageMap, \
                                                     zephalEntries);                              \
    return &zephalMap;                                                                            \
    }

#define BEGIN_MESSAGE_MAP_PART(theClass, partName)                                                     \
    struct ZephalMapPart_##theClass##_##partName;                                                      \
    template <>                                                                                        \
    const ::zephal::afx::MsgMapEntry*                                                                  \
    theClass::ZephalMapPartEntries<ZephalMapPart_##theClass##_##partName>();                           \
    static const ::zephal::afx::MapPartRegistration zephalMapPartRegistration_##theClass##_##partName(  \
        &theClass::GetThisMessageMap, #partName,                                                       \
        &theClass::ZephalMapPartEntries<ZephalMapPart_##theClass##_##partName>);                       \
    template <>                                                                                        \
    const ::zephal::afx::MsgMapEntry*                                                                  \
    theClass::ZephalMapPartEntries<ZephalMapPart_##theClass##_##partName>()                            \
    {                                                                                                  \
        using ThisClass = theClass;                                                                    \
        static_assert(sizeof(ThisClass) > 0);                                                          \
        static const ::zephal::afx::MsgMapEntry zephalEntries[] = {

#define END_MESSAGE_MAP_PART() \
    {0, 0, 0, 0, nullptr}};    \
    return zephalEntries;      \
    }

// The body runs inside the class's own member function, so protected handlers are reachable.
#define ZEPHAL_MSG_ENTRY(msg, code, id, lastId, ...)                                                    \
    {static_cast<UINT>(msg), static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId), \
     [](CCmdTarget* zT, UINT zM, WPARAM zW, LPARAM zL, LRESULT* zR) -> BOOL {                           \
         ThisClass* zThis = static_cast<ThisClass*>(zT);                                                \
         (void)zThis; (void)zM; (void)zW; (void)zL; (void)zR;                                           \
         __VA_ARGS__;                                                                                   \
         return TRUE;                                                                                   \
     }},

// ---- generic entries ----
#define ON_MESSAGE(message, memberFxn) \
    ZEPHAL_MSG_ENTRY(message, 0, 0, 0, \
                     *zR = (zThis->*static_cast<LRESULT (ThisClass::*)(WPARAM, LPARAM)>(memberFxn))(zW, zL))
#define ON_COMMAND(id, memberFxn) \
    ZEPHAL_MSG_ENTRY(WM_COMMAND, 0, id, 0, (zThis->*static_cast<void (ThisClass::*)()>(memberFxn))())
#define ON_COMMAND_RANGE(id, idLast, memberFxn)        \
    ZEPHAL_MSG_ENTRY(WM_COMMAND, 0, id, idLast,        \
                     (zThis->*static_cast<void (ThisClass::*)(UINT)>(memberFxn))(LOWORD(zW)))
#define ON_CONTROL(code, id, memberFxn) \
    ZEPHAL_MSG_ENTRY(WM_COMMAND, code, id, 0, (zThis->*static_cast<void (ThisClass::*)()>(memberFxn))())
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
    ZEPHAL_MSG_ENTRY(WM_COMMAND, code, id, idLast,    \
                     (zThis->*static_cast<void (ThisClass::*)(UINT)>(memberFxn))(LOWORD(zW)))
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// ---- standard messages, with the class library's handler signatures ----
// Argument unpacking shared by the entries below.
#define ZEPHAL_PT_LPARAM CPoint(GET_X_LPARAM(zL), GET_Y_LPARAM(zL))
#define ZEPHAL_W_UINT static_cast<UINT>(zW)
#define ZEPHAL_L_UINT static_cast<UINT>(zL)
#define ZEPHAL_L_BOOL static_cast<BOOL>(zL)
#define ZEPHAL_L_WINDOWPOS reinterpret_cast<WINDOWPOS*>(zL)
#define ZEPHAL_W_WND CWnd::FromHandle(reinterpret_cast<HWND>(zW))
#define ZEPHAL_L_WND CWnd::FromHandle(reinterpret_cast<HWND>(zL))
#define ZEPHAL_W_DC ::zephal::afx::DcFromHandle(reinterpret_cast<HDC>(zW))
#define ZEPHAL_L_BAR ::zephal::afx::ScrollBarFromHandle(reinterpret_cast<HWND>(zL))
#define ZEPHAL_KEY_ARGS static_cast<UINT>(zW), LOWORD(zL), HIWORD(zL)
#define ZEPHAL_MOUSE_ARGS static_cast<UINT>(zW), ZEPHAL_PT_LPARAM

#define ON_WM_CREATE() \
    ZEPHAL_MSG_ENTRY(WM_CREATE, 0, 0, 0, *zR = zThis->OnCreate(reinterpret_cast<LPCREATESTRUCT>(zL)))
#define ON_WM_DESTROY() ZEPHAL_MSG_ENTRY(WM_DESTROY, 0, 0, 0, zThis->OnDestroy())
#define ON_WM_NCDESTROY() ZEPHAL_MSG_ENTRY(WM_NCDESTROY, 0, 0, 0, zThis->OnNcDestroy())
#define ON_WM_MOVE() ZEPHAL_MSG_ENTRY(WM_MOVE, 0, 0, 0, zThis->OnMove(GET_X_LPARAM(zL), GET_Y_LPARAM(zL)))
#define ON_WM_SIZE() ZEPHAL_MSG_ENTRY(WM_SIZE, 0, 0, 0, zThis->OnSize(ZEPHAL_W_UINT, LOWORD(zL), HIWORD(zL)))
#define ON_WM_SETFOCUS() ZEPHAL_MSG_ENTRY(WM_SETFOCUS, 0, 0, 0, zThis->OnSetFocus(ZEPHAL_W_WND))
#define ON_WM_KILLFOCUS() ZEPHAL_MSG_ENTRY(WM_KILLFOCUS, 0, 0, 0, zThis->OnKillFocus(ZEPHAL_W_WND))
#define ON_WM_ENABLE() ZEPHAL_MSG_ENTRY(WM_ENABLE, 0, 0, 0, zThis->OnEnable(static_cast<BOOL>(zW)))
#define ON_WM_PAINT() ZEPHAL_MSG_ENTRY(WM_PAINT, 0, 0, 0, zThis->OnPaint())
#define ON_WM_CLOSE() ZEPHAL_MSG_ENTRY(WM_CLOSE, 0, 0, 0, zThis->OnClose())
#define ON_WM_ERASEBKGND() ZEPHAL_MSG_ENTRY(WM_ERASEBKGND, 0, 0, 0, *zR = zThis->OnEraseBkgnd(ZEPHAL_W_DC))
#define ON_WM_ICONERASEBKGND() \
    ZEPHAL_MSG_ENTRY(WM_ICONERASEBKGND, 0, 0, 0, zThis->OnIconEraseBkgnd(ZEPHAL_W_DC))
#define ON_WM_SHOWWINDOW() \
    ZEPHAL_MSG_ENTRY(WM_SHOWWINDOW, 0, 0, 0, zThis->OnShowWindow(static_cast<BOOL>(zW), ZEPHAL_L_UINT))
#define ON_WM_SETCURSOR() \
    ZEPHAL_MSG_ENTRY(WM_SETCURSOR, 0, 0, 0, *zR = zThis->OnSetCursor(ZEPHAL_W_WND, LOWORD(zL), HIWORD(zL)))
#define ON_WM_MOUSEACTIVATE() \
    ZEPHAL_MSG_ENTRY(WM_MOUSEACTIVATE, 0, 0, 0,                                                    \
                     *zR = zThis->OnMouseActivate(ZEPHAL_W_WND, LOWORD(zL), HIWORD(zL)))
#define ON_WM_DRAWITEM()                                                                              \
    ZEPHAL_MSG_ENTRY(WM_DRAWITEM, 0, 0, 0,                                                            \
                     zThis->OnDrawItem(static_cast<int>(zW), reinterpret_cast<LPDRAWITEMSTRUCT>(zL)); \
                     *zR = TRUE)
#define ON_WM_MEASUREITEM()                                                                                 \
    ZEPHAL_MSG_ENTRY(WM_MEASUREITEM, 0, 0, 0,                                                               \
                     zThis->OnMeasureItem(static_cast<int>(zW), reinterpret_cast<LPMEASUREITEMSTRUCT>(zL)); \
                     *zR = TRUE)
#define ON_WM_SETFONT() \
    ZEPHAL_MSG_ENTRY(WM_SETFONT, 0, 0, 0, zThis->OnSetFont(reinterpret_cast<HFONT>(zW), ZEPHAL_L_BOOL))
#define ON_WM_QUERYDRAGICON() \
    ZEPHAL_MSG_ENTRY(WM_QUERYDRAGICON, 0, 0, 0, *zR = reinterpret_cast<LRESULT>(zThis->OnQueryDragIcon()))
#define ON_WM_WINDOWPOSCHANGING() \
    ZEPHAL_MSG_ENTRY(WM_WINDOWPOSCHANGING, 0, 0, 0, zThis->OnWindowPosChanging(ZEPHAL_L_WINDOWPOS))
#define ON_WM_WINDOWPOSCHANGED() \
    ZEPHAL_MSG_ENTRY(WM_WINDOWPOSCHANGED, 0, 0, 0, zThis->OnWindowPosChanged(ZEPHAL_L_WINDOWPOS))
#define ON_WM_NCHITTEST() ZEPHAL_MSG_ENTRY(WM_NCHITTEST, 0, 0, 0, *zR = zThis->OnNcHitTest(ZEPHAL_PT_LPARAM))
#define ON_WM_GETDLGCODE() ZEPHAL_MSG_ENTRY(WM_GETDLGCODE, 0, 0, 0, *zR = zThis->OnGetDlgCode())
#define ON_WM_KEYDOWN() ZEPHAL_MSG_ENTRY(WM_KEYDOWN, 0, 0, 0, zThis->OnKeyDown(ZEPHAL_KEY_ARGS))
#define ON_WM_KEYUP() ZEPHAL_MSG_ENTRY(WM_KEYUP, 0, 0, 0, zThis->OnKeyUp(ZEPHAL_KEY_ARGS))
#define ON_WM_CHAR() ZEPHAL_MSG_ENTRY(WM_CHAR, 0, 0, 0, zThis->OnChar(ZEPHAL_KEY_ARGS))
#define ON_WM_SYSKEYDOWN() ZEPHAL_MSG_ENTRY(WM_SYSKEYDOWN, 0, 0, 0, zThis->OnSysKeyDown(ZEPHAL_KEY_ARGS))
#define ON_WM_SYSCOMMAND() ZEPHAL_MSG_ENTRY(WM_SYSCOMMAND, 0, 0, 0, zThis->OnSysCommand(ZEPHAL_W_UINT, zL))
#define ON_WM_TIMER() ZEPHAL_MSG_ENTRY(WM_TIMER, 0, 0, 0, zThis->OnTimer(static_cast<UINT_PTR>(zW)))
#define ON_WM_HSCROLL() \
    ZEPHAL_MSG_ENTRY(WM_HSCROLL, 0, 0, 0, zThis->OnHScroll(LOWORD(zW), HIWORD(zW), ZEPHAL_L_BAR))
#define ON_WM_VSCROLL() \
    ZEPHAL_MSG_ENTRY(WM_VSCROLL, 0, 0, 0, zThis->OnVScroll(LOWORD(zW), HIWORD(zW), ZEPHAL_L_BAR))
// One entry answers every WM_CTLCOLORxxx; nCtlColor is CTLCOLOR_EDIT, CTLCOLOR_STATIC, ...
#define ON_WM_CTLCOLOR()                                                                             \
    ZEPHAL_MSG_ENTRY(WM_CTLCOLOR, 0, 0, 0,                                                           \
                     *zR = reinterpret_cast<LRESULT>(                                                \
                         zThis->OnCtlColor(ZEPHAL_W_DC, ZEPHAL_L_WND, zM - WM_CTLCOLORMSGBOX)))
#define ON_WM_MOUSEMOVE() ZEPHAL_MSG_ENTRY(WM_MOUSEMOVE, 0, 0, 0, zThis->OnMouseMove(ZEPHAL_MOUSE_ARGS))
#define ON_WM_LBUTTONDOWN() ZEPHAL_MSG_ENTRY(WM_LBUTTONDOWN, 0, 0, 0, zThis->OnLButtonDown(ZEPHAL_MOUSE_ARGS))
#define ON_WM_LBUTTONUP() ZEPHAL_MSG_ENTRY(WM_LBUTTONUP, 0, 0, 0, zThis->OnLButtonUp(ZEPHAL_MOUSE_ARGS))
#define ON_WM_LBUTTONDBLCLK() \
    ZEPHAL_MSG_ENTRY(WM_LBUTTONDBLCLK, 0, 0, 0, zThis->OnLButtonDblClk(ZEPHAL_MOUSE_ARGS))
#define ON_WM_RBUTTONDOWN() ZEPHAL_MSG_ENTRY(WM_RBUTTONDOWN, 0, 0, 0, zThis->OnRButtonDown(ZEPHAL_MOUSE_ARGS))
#define ON_WM_RBUTTONUP() ZEPHAL_MSG_ENTRY(WM_RBUTTONUP, 0, 0, 0, zThis->OnRButtonUp(ZEPHAL_MOUSE_ARGS))
#define ON_WM_MOUSEWHEEL()                                                                            \
    ZEPHAL_MSG_ENTRY(WM_MOUSEWHEEL, 0, 0, 0,                                                          \
                     *zR = zThis->OnMouseWheel(LOWORD(zW), static_cast<short>(HIWORD(zW)), ZEPHAL_PT_LPARAM))
#define ON_WM_MOUSELEAVE() ZEPHAL_MSG_ENTRY(WM_MOUSELEAVE, 0, 0, 0, zThis->OnMouseLeave())
#define ON_WM_MOUSEHOVER() ZEPHAL_MSG_ENTRY(WM_MOUSEHOVER, 0, 0, 0, zThis->OnMouseHover(ZEPHAL_MOUSE_ARGS))
#define ON_WM_CAPTURECHANGED() \
    ZEPHAL_MSG_ENTRY(WM_CAPTURECHANGED, 0, 0, 0, zThis->OnCaptureChanged(ZEPHAL_L_WND))
#define ON_WM_DEVICECHANGE() \
    ZEPHAL_MSG_ENTRY(WM_DEVICECHANGE, 0, 0, 0, \
                     *zR = zThis->OnDeviceChange(ZEPHAL_W_UINT, static_cast<DWORD_PTR>(zL)))

// clang-format on

// ---- command targets ----------------------------------------------------------------------------
class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;
    // Routes a command or control notification through this object's message map (WM_COMMAND entries
    // keyed by code and id). pHandlerInfo non-null: only asks whether a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    static const ::zephal::afx::MessageMap* GetThisMessageMap();
    virtual const ::zephal::afx::MessageMap* GetMessageMap() const;
    template <class ZephalPartTag>
    static const ::zephal::afx::MsgMapEntry* ZephalMapPartEntries();
    DECLARE_DYNAMIC(CCmdTarget)
};

// ---- windows ---------------------------------------------------------------------------------------
// A CWnd is bound to its HWND in one of three ways: subclassed (SubclassWindow, SubclassDlgItem,
// DDX_Control, dialogs from DoModal, windows from Create): the object's WindowProc sees every message
// and Default() hands it to the original procedure; attached (Attach): FromHandle finds it but messages
// do not pass through it; or as a proxy: FromHandle of any other window returns one object per HWND,
// kept for the life of the process, so two lookups of the same window compare equal.
class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }  // NOLINT
    // Null-safe: console code calls it through pointers that may be null (a missing dialog item).
    HWND GetSafeHwnd() const;
    bool operator==(const CWnd& other) const { return m_hWnd == other.m_hWnd; }
    bool operator!=(const CWnd& other) const { return m_hWnd != other.m_hWnd; }

    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // ---- identity and binding ----
    // The bound object of hWnd, else its stable proxy; null for a null handle. Any thread.
    static CWnd* FromHandle(HWND hWnd);
    // The bound object only (no proxy); null when none.
    static CWnd* FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWnd);
    HWND Detach();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // ---- creation and destruction ----
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          LPVOID lpParam = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();

    // ---- message processing ----
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called for every message retrieved by a loop of the layer, for the target window and each of its
    // ancestors up to the top-level window, innermost first; TRUE consumes the message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // A parent offers a child's notification (WM_COMMAND, WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLORxxx)
    // to the child's bound object first; TRUE means the child handled it and *pResult is the answer.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();
    // The message being handled on this thread, passed to the original procedure.
    LRESULT Default();
    static const MSG* GetCurrentMessage();
    // Offers the message being handled to the bound object of hWndChild (OnChildNotify).
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // ---- tree ----
    CWnd* GetDlgItem(int nID) const;
    void GetDlgItem(int nID, HWND* phWnd) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetWindow(UINT nCmd) const;
    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
    static BOOL IsWindow(HWND hWnd) { return ::IsWindow(hWnd); }

    // ---- text ----
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;

    // ---- state, geometry ----
    BOOL ShowWindow(int nCmdShow);
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    // ---- painting ----
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;
    CMenu* GetSystemMenu(BOOL bRevert) const;

    // ---- timers, focus, capture ----
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD));
    BOOL KillTimer(UINT_PTR nIDEvent);
    static CWnd* GetFocus();
    CWnd* SetFocus();
    static CWnd* GetActiveWindow();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static CWnd* WindowFromPoint(POINT point);

protected:
    // ---- default handlers: each passes the current message to the original procedure ----
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnIconEraseBkgnd(CDC* pDC);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    // The base owner-draw handlers reflect the message to the control's bound object (OnChildNotify),
    // and fall back to the original procedure when the control does not take it.
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnSetFont(HFONT hFont, BOOL bRedraw);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);

    WNDPROC m_pfnSuper = nullptr;  // the procedure the window had before it was subclassed

    DECLARE_DYNAMIC(CWnd)
    DECLARE_MESSAGE_MAP()

private:
    friend struct CWndAccess;
    explicit CWnd(HWND special);      // the wndTop... markers and proxies: never own their window
    WNDPROC m_pfnOriginal = nullptr;  // what UnsubclassWindow puts back
    bool m_proxy = false;
    bool m_subclassed = false;
};

namespace zephal::afx {
// The temporary object FromHandle gives a window that no object is bound to is made by the factory
// registered for the window's class, so that the usual cast of GetDlgItem() to the control's class
// (CEdit*, CComboBox*) names an object of that very type. Classes without a factory get a plain CWnd.
using ProxyFactory = CWnd* (*)();
void RegisterProxyClass(const char16_t* className, ProxyFactory factory);
}  // namespace zephal::afx

// The window procedure of every subclassed window (and of classes from AfxRegisterWndClass).
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace zephal::afx {
// Installs the pre-translation chain as the window system's hook (done by the first subclassing; safe
// to call again).
void InstallPreTranslateHook();
// The chain itself: from msg->hwnd up to its top-level window, each bound object's PreTranslateMessage.
bool PreTranslateChain(MSG* msg);
// The objects CWnd::FromHandle made for windows that no object binds, not yet freed (for tests).
size_t ProxiesAlive();

// Makes a message the current one (what Default() passes on) for a scope, for the few messages that
// reach an object other than through AfxWndProc (WM_INITDIALOG through the dialog procedure).
class CurrentMessageScope {
public:
    CurrentMessageScope(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    ~CurrentMessageScope();
    CurrentMessageScope(const CurrentMessageScope&) = delete;
    CurrentMessageScope& operator=(const CurrentMessageScope&) = delete;

private:
    MSG m_saved;
};
}  // namespace zephal::afx
