// Shared plumbing of the standard controls (platform code only; may include Qt).
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <memory>
#include <string>
#include <unordered_map>

#include "ctl/control_classes.h"
#include "gdi/gdi.h"
#include "win/winuser.h"

namespace zephal::ctl {

LRESULT CALLBACK EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboListWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TrackbarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ProgressWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace detail {

// Per-window state of one control class, keyed by handle. A handler holds a shared_ptr for its whole
// run, so a parent that destroys the control from inside a notification cannot pull the state away
// under it; the entry itself goes at WM_NCDESTROY.
template <class State>
class StateTable {
public:
    std::shared_ptr<State> Get(HWND hwnd)
    {
        auto it = m_map.find(hwnd);
        if (it != m_map.end()) {
            return it->second;
        }
        auto s = std::make_shared<State>();
        m_map.emplace(hwnd, s);
        return s;
    }
    std::shared_ptr<State> Find(HWND hwnd) const
    {
        auto it = m_map.find(hwnd);
        return it == m_map.end() ? nullptr : it->second;
    }
    void Erase(HWND hwnd) { m_map.erase(hwnd); }
    // The state a window procedure works on for `msg`. At WM_NCDESTROY the entry goes and the answer is
    // null: the procedure leaves that message to DefWindowProc.
    std::shared_ptr<State> ForMessage(HWND hwnd, UINT msg)
    {
        if (msg == WM_NCDESTROY) {
            Erase(hwnd);
            return nullptr;
        }
        return Get(hwnd);
    }

private:
    std::unordered_map<HWND, std::shared_ptr<State>> m_map;
};

// BeginPaint for the life of the object and EndPaint at its end; hdc() is null when there is nothing
// to paint (and then EndPaint is not called).
class PaintScope {
public:
    explicit PaintScope(HWND hwnd) : m_hwnd(hwnd), m_hdc(BeginPaint(hwnd, &m_ps)) {}
    ~PaintScope()
    {
        if (m_hdc) {
            EndPaint(m_hwnd, &m_ps);
        }
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC hdc() const { return m_hdc; }
    RECT Client() const
    {
        RECT rc{};
        GetClientRect(m_hwnd, &rc);
        return rc;
    }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_ps{};
    HDC m_hdc;
};

inline DWORD StyleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

// WM_COMMAND MAKEWPARAM(id, code) with lParam = the control, sent to the parent.
void NotifyParent(HWND hwnd, UINT code);

// Asks the parent for the control's colours (WM_CTLCOLOR*, wParam the DC, lParam the control) after
// putting the defaults into the DC. Returns the brush to fill with: the parent's, or the default
// `fallback` system colour as a brush when the parent leaves it to the defaults (answer 0).
HBRUSH QueryCtlColor(HWND hwnd, HWND target, UINT msg, HDC hdc, COLORREF fallbackBk,
                     COLORREF fallbackText = 0x00000000);
// Fills `rc` with `brush` unless it is the null brush; returns whether anything was filled.
bool FillWithBrush(HDC hdc, const RECT& rc, HBRUSH brush);

// The font a control draws with: its WM_SETFONT font, else the stock GUI font.
HFONT EffectiveFont(HFONT font);
QFont QFontFor(HFONT font);
QColor ToQColor(COLORREF c);
QRect ToQRect(const RECT& rc);
QString ToQString(const std::u16string& s);
QString ToQString(const char16_t* s, int n);

// Copies `text` into a WM_GETTEXT-style buffer of `cap` units (terminated); returns units copied.
int CopyText(const std::u16string& text, WCHAR* buffer, int cap);
std::u16string TextFromPtr(LPCWSTR s);

// A window's text as the core stores it (for classes that leave WM_SETTEXT to DefWindowProc).
std::u16string WindowText(HWND hwnd);

// Invalidates the control and, when its last paint let the parent show through, the parent's area
// under it, so that old pixels of a transparent control are painted over by the parent first.
void InvalidateControl(HWND hwnd, bool transparent);

// Colours the layer's plain look uses where the parent gives none.
inline constexpr COLORREF kWindowColor = 0x00FFFFFF;
inline constexpr COLORREF kFaceColor = 0x00F0F0F0;
inline constexpr COLORREF kTextColor = 0x00000000;
inline constexpr COLORREF kGrayTextColor = 0x006D6D6D;
inline constexpr COLORREF kHighlightColor = 0x00D77800;  // RGB(0, 120, 215)
inline constexpr COLORREF kHighlightTextColor = 0x00FFFFFF;
inline constexpr COLORREF kShadowColor = 0x00A0A0A0;
inline constexpr COLORREF kFrameColor = 0x007A7A7A;

}  // namespace detail
}  // namespace zephal::ctl
