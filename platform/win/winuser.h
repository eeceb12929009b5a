// The flat window API of the layer: window classes, windows, messages, timers, focus, capture and
// painting. The class-library wrappers (CWnd and friends) and the standard controls are written on it.
// Every call may be made from any thread: off the UI thread it is carried over to the UI thread and
// the caller waits for the result (PostMessageW only queues).
#pragma once

#include <string>
#include <string_view>

#include "win/wintypes.h"

struct WNDCLASSW {
    UINT style;            // CS_* (CS_DBLCLKS decides whether double clicks are reported)
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;  // null: DefWindowProc erases nothing
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// ---- classes and windows -------------------------------------------------------------------------
ATOM RegisterClassW(const WNDCLASSW* wc);
BOOL GetClassInfoW(HINSTANCE hInstance, LPCWSTR className, WNDCLASSW* wc);
int GetClassNameW(HWND hWnd, LPWSTR name, int maxCount);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE hInstance, LPVOID param);
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
LRESULT DefWindowProcW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtrW(HWND hWnd, int index);       // GWL_STYLE, GWL_EXSTYLE, GWLP_ID, GWLP_WNDPROC, GWLP_USERDATA
LONG_PTR SetWindowLongPtrW(HWND hWnd, int index, LONG_PTR value);
HWND GetParent(HWND hWnd);
HWND GetWindow(HWND hWnd, UINT cmd);
HWND GetDlgItem(HWND hDlg, int id);
int GetDlgCtrlID(HWND hWnd);
HWND GetAncestorTopLevel(HWND hWnd);  // the top-level window that holds hWnd
HWND GetDesktopWindow();

// ---- messages ------------------------------------------------------------------------------------
LRESULT SendMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// As SendMessageW, but a caller off the UI thread waits at most `timeoutMs` for the UI thread to serve
// the call: then it returns 0 with ERROR_TIMEOUT and the call is taken back if it had not started (one
// that started still runs, with its own copies of the arguments: lParam must not point at the caller's
// stack). On the UI thread the call runs at once. Nonzero when served; *result gets the handler's result.
LRESULT SendMessageTimeoutW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            DWORD_PTR* result);
#define SMTO_NORMAL 0x0000
void PostQuitMessage(int exitCode);
BOOL GetMessageW(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
BOOL IsDialogMessageW(HWND hDlg, LPMSG msg);
BOOL InSendMessage();
DWORD GetMessageTime();
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// ---- text ----------------------------------------------------------------------------------------
BOOL SetWindowTextW(HWND hWnd, LPCWSTR text);
int GetWindowTextW(HWND hWnd, LPWSTR buffer, int maxCount);
int GetWindowTextLengthW(HWND hWnd);
BOOL SetDlgItemTextW(HWND hDlg, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND hDlg, int id, LPWSTR buffer, int maxCount);

// ---- geometry, visibility, state -----------------------------------------------------------------
BOOL GetClientRect(HWND hWnd, LPRECT rect);
BOOL GetWindowRect(HWND hWnd, LPRECT rect);  // screen coordinates
BOOL ScreenToClient(HWND hWnd, LPPOINT pt);
BOOL ClientToScreen(HWND hWnd, LPPOINT pt);
int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count);
BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL ShowWindow(HWND hWnd, int cmd);
BOOL IsWindowVisible(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL enable);
BOOL IsWindowEnabled(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* wp);
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* wp);
HWND WindowFromPoint(POINT pt);
HWND ChildWindowFromPoint(HWND parent, POINT pt);
int GetSystemMetrics(int index);
// SPI_GETWORKAREA only: the screen's work area (the screen less the desktop's panels) into the RECT at
// `param`.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, PVOID param, UINT winIni);
// The monitor that holds the most of the rectangle (of the window); where it lies on none, null, the
// primary monitor or the nearest one as `flags` (MONITOR_DEFAULTTO*) says. SPI_GETWORKAREA is the
// primary monitor's work area.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND hWnd, DWORD flags);
// The monitor's whole area, its work area and MONITORINFOF_PRIMARY; FALSE for a monitor that is gone.
BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info);

// ---- focus, capture, keyboard and mouse state ----------------------------------------------------
HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hWnd);
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
BOOL GetCursorPos(LPPOINT pt);
BOOL SetCursorPos(int x, int y);
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme);
UINT GetDoubleClickTime();
HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE hMod, DWORD threadId);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL UnhookWindowsHookEx(HHOOK hook);

// ---- caret (the edit control's) ------------------------------------------------------------------
BOOL CreateCaret(HWND hWnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
BOOL ShowCaret(HWND hWnd);
BOOL HideCaret(HWND hWnd);

// ---- timers --------------------------------------------------------------------------------------
// WM_TIMER is queued, at most one pending per (window, id), behind posted messages, and delivered by
// whatever loop runs, so a handler that runs a modal loop keeps receiving its own ticks.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hWnd, UINT_PTR id);

// ---- painting ------------------------------------------------------------------------------------
BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase);  // rect null: the whole client area
BOOL ValidateRect(HWND hWnd, const RECT* rect);
BOOL UpdateWindow(HWND hWnd);
BOOL RedrawWindow(HWND hWnd, const RECT* rect, HRGN region, UINT flags);
BOOL GetUpdateRect(HWND hWnd, LPRECT rect, BOOL erase);
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hWnd);
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hdc);
#define RDW_INVALIDATE 0x0001
#define RDW_ERASE 0x0004
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400

// ---- message boxes and dialogs -------------------------------------------------------------------
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD languageId);
BOOL EndDialog(HWND hDlg, INT_PTR result);
BOOL MessageBeep(UINT type);

// ---- dialogs from templates ---------------------------------------------------------------------
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
// Creates the dialog of template `templateName` (MAKEINTRESOURCE(id)) in the calling thread's UI
// language with all its controls, sends WM_SETFONT to each, then WM_INITDIALOG (lParam = initParam)
// to `proc`. Shown only if the template has WS_VISIBLE (a modal loop shows it). Null when the template
// does not exist (last error ERROR_RESOURCE_NAME_NOT_FOUND).
HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam);
INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam);
// Dialog units to pixels for this dialog's font and the layer's DPI.
BOOL MapDialogRect(HWND hDlg, LPRECT rect);
HWND GetNextDlgTabItem(HWND hDlg, HWND ctl, BOOL previous);
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16

namespace zephal::win {
// Runs the modal loop of `dlg`: disables its owner, shows it, dispatches every message of the UI
// thread until EndDialog(dlg) (which may have been called already, even inside WM_INITDIALOG: then
// the loop returns at once without showing), re-enables the owner and restores the focus. Returns the
// EndDialog result, -1 for a bad window.
INT_PTR RunModalLoop(HWND dlg);
// True while EndDialog has been called on `dlg` and its loop has not yet returned.
bool IsDialogEnded(HWND dlg);
// Called by every message loop of the layer for each retrieved message before it is translated and
// dispatched (the class library's pre-translation chain: target window, its ancestors, the dialog's
// PreTranslateMessage and the dialog keys). Returning true consumes the message.
using PreTranslateHook = bool (*)(MSG* msg);
void SetPreTranslateHook(PreTranslateHook hook);
// Called on the UI thread for each window as it is destroyed (after its WM_NCDESTROY, its handle still
// valid), and each time one of the UI thread's message loops finds no message waiting: the class library
// lets go of its objects for windows that are gone there, as the thread rests between messages.
using WindowGoneHook = void (*)(HWND hwnd);
using IdleHook = void (*)();
void SetWindowGoneHooks(WindowGoneHook gone, IdleHook idle);
// True on the thread that runs the windows.
bool IsUiThread();
// Pumps one round of messages without waiting (for code that polls).
void PumpPending();
// The application's name (its title): the window manager names a top-level window that has no caption
// by it, in its task bar and its window switcher.
void SetApplicationName(const std::u16string& name);
// A window-class name in the one form the window system finds classes by: ASCII letters in lower case,
// every other unit as it is. "Edit", "EDIT" and "edit" name one class.
std::u16string FoldClassName(std::u16string_view name);
inline bool SameClassName(std::u16string_view a, std::u16string_view b)
{
    return FoldClassName(a) == FoldClassName(b);
}
// Where a top-level window `cx` x `cy` pixels large belongs over `owner` (null for none): centred on the
// owner where the user sees it (shown, not minimised), else on the work area, or left at `*keep` where
// that is given; wholly on the work area of the owner's monitor either way (of `self`'s without an
// owner), its top-left corner kept on the area where the window is larger than it.
POINT PlaceOnWorkArea(HWND owner, HWND self, int cx, int cy, const POINT* keep = nullptr);
}  // namespace zephal::win

// ---- menus (the system menu: a small popup the window system shows on Alt+Space) ------------------
HMENU GetSystemMenu(HWND hWnd, BOOL revert);
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR text);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int pos);

// ---- rectangles ----------------------------------------------------------------------------------
BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rc);
BOOL IsRectEmpty(const RECT* rc);
BOOL PtInRect(const RECT* rc, POINT pt);
BOOL OffsetRect(LPRECT rc, int dx, int dy);
BOOL InflateRect(LPRECT rc, int dx, int dy);
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL CopyRect(LPRECT dst, const RECT* src);

// ---- clipboard (text only: the edit control's cut, copy and paste) --------------------------------
namespace zephal {
bool SetClipboardText(const char16_t* text, int length);
bool GetClipboardText(std::u16string* text);
}  // namespace zephal
