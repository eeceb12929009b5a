// Test hooks of the window system: scripted answers for message boxes, modal dialogs and file dialogs,
// a log of the boxes shown, input injected through the same path as real input, pumping, a virtual
// clock for timers, the DPI override, a dump of the window tree and screenshots. Qt-free.
//
// A program started as a separate process reaches the same answers through the setting
// ZEPHAL_TEST_HOOKS (a script file, see docs/testing.md).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win/wintypes.h"

namespace zephal::test {

// ---- message boxes ----
// Rules are tried newest first; a rule matches when its substring occurs in the text or the caption
// (an empty substring matches every box). The answer is the button id returned.
void AnswerMessageBoxes(const std::u16string& substring, int buttonId);
// A responder consulted before the rules; returns a button id, or 0 to leave the box to the rules.
using MessageBoxResponder = std::function<int(const std::u16string& text, const std::u16string& caption, UINT type)>;
void SetMessageBoxResponder(MessageBoxResponder responder);
struct BoxRecord {
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
    int answer = 0;
    bool fromWorker = false;
};
std::vector<BoxRecord> MessageBoxLog();
void ClearMessageBoxLog();

// ---- modal dialogs ----
// Called when a modal loop starts, with the dialog shown and focused. It may EndDialog, click ids
// (ClickDialogItem), or arrange to end the dialog later; it returns true when it took charge.
using ModalResponder = std::function<bool(HWND dlg, UINT templateId)>;
void SetModalResponder(ModalResponder responder);
// Shorthands: end dialog `templateId` at once with `result`, or click `controlId` in it (BN_CLICKED
// posted, so it runs inside the loop). templateId 0 = any dialog.
void AnswerDialog(UINT templateId, INT_PTR result);
void ClickInDialog(UINT templateId, int controlId);
// Several clicks, in this order.
void ClickInDialog(UINT templateId, const std::vector<int>& controlIds);
// Sends WM_COMMAND(BN_CLICKED) for control `id` of `dlg` as a click would.
void ClickDialogItem(HWND dlg, int id);

// ---- file dialogs ----
// Answers every file dialog with `path` (empty = cancel) until changed.
void AnswerFileDialogs(const std::u16string& path);
void CancelFileDialogs();
using FileDialogResponder = std::function<bool(bool open, const std::u16string& title, std::u16string* path)>;
void SetFileDialogResponder(FileDialogResponder responder);
// Lets an unanswered file dialog show the real one even in strict mode (until ResetScripts), for tests
// of the dialog's own loop. Such a test closes it with CancelOpenFileDialog.
void AllowRealFileDialogs(bool allow = true);
// Cancels the real file dialog that is open now; false when none is.
bool CancelOpenFileDialog();
// What the real file dialog open now shows: its place, size and font in device pixels, its title, the
// texts of its labels and buttons, the columns of its detail list (each one's left edge in the list's
// visible area, its width, and whether it shows) and the rows the list holds so far (the folder is read
// in the background); false when none is open.
struct FileDialogRow {
    std::u16string name;
    std::u16string size;
    std::u16string type;
    std::u16string date;
};
struct FileDialogColumn {
    std::u16string name;
    int left = 0;
    int width = 0;
    bool shown = false;
};
struct FileDialogView {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int fontPixels = 0;
    std::u16string title;
    std::vector<std::u16string> texts;
    std::vector<std::u16string> filters;  // the entries of the file-type list, as shown
    bool detailListShown = false;
    int listWidth = 0;  // the detail list's visible area
    std::vector<FileDialogColumn> columns;
    std::vector<FileDialogRow> rows;
};
bool DescribeOpenFileDialog(FileDialogView* view);
// Cancels whatever real file dialog is open `ms` from now, on a timer of the toolkit's own loop (not
// the layer's), so a test whose layer-side close never comes fails instead of hanging.
void CancelOpenFileDialogAfter(int ms);

// Forgets every rule, responder and the box log.
void ResetScripts();

// ---- strict mode ----
// With ZEPHAL_TEST_STRICT_MODAL=1 an unanswered modal loop, box or file dialog calls this handler
// (default: print and abort), so a forgotten script fails the test instead of hanging it.
void SetStrictFailureHandler(std::function<void(const std::string& what)> handler);
void FailStrict(const std::string& what);

// ---- input, through the top-level surface's event path ----
enum Modifiers : UINT { kShift = 1, kCtrl = 2, kAlt = 4 };
void SimulateKeyDown(UINT vk, UINT modifiers = 0, bool autoRepeat = false);
void SimulateKeyUp(UINT vk, UINT modifiers = 0, bool autoRepeat = false);
void SimulateKey(UINT vk, UINT modifiers = 0);           // down and up
void SimulateChar(char16_t ch);
void SimulateText(const std::u16string& committed);     // input-method commit
// Coordinates are in `hwnd`'s client area (they may lie outside it). button: 0 left, 1 right, 2 middle.
void SimulateMouseDown(HWND hwnd, int x, int y, int button = 0);
void SimulateMouseUp(HWND hwnd, int x, int y, int button = 0);
void SimulateMouseMove(HWND hwnd, int x, int y);
void SimulateClick(HWND hwnd, int x, int y, int button = 0);
void SimulateDoubleClick(HWND hwnd, int x, int y);
void SimulateWheel(HWND hwnd, int x, int y, int delta);
// Each Simulate* call pumps the messages it produced before returning.

// ---- pumping ----
// Pumps until `done` holds or `timeoutMs` of real time passed; returns done(). Under the virtual
// clock an idle loop jumps the clock to the next timer.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the loop for `ms` (virtual milliseconds under the virtual clock, else real ones).
void PumpFor(int ms);

// ---- clock ----
void UseVirtualClock(bool on = true);
void AdvanceClock(int ms);   // moves the virtual clock; due timers fire at the next pump
uint64_t ClockMs();

// ---- DPI ----
void SetDpiOverride(int dpi);  // sets ZEPHAL_DPI (0 removes it)

// ---- inspection ----
// The window tree under `root` as tab-separated text (docs/testing.md): a header line naming the
// columns, a "# " line for `root` itself (its caption and client size), then one line per descendant in
// z-order, depth first: id, class, x y cx cy in `root`'s client pixels, visible, enabled, text. Null =
// every top-level window, one such block after the other. Written beside each ZEPHAL_SCREENSHOT_DIR
// picture.
std::string DumpWindowTree(HWND root = nullptr);
bool SaveWindowImage(HWND hwnd, const std::string& path);
// How many windows hold an update area now. The loop looks for a window to paint only while one does,
// so an idle program has none.
int WindowsOwedPaint();
// What the window system was told of the surface of `hwnd`'s top-level window.
struct SurfaceState {
    bool exists = false;
    bool shown = false;
    bool minimized = false;
    bool dialog = false;          // marked as a dialog (kept in front of the window it is for)
    HWND transientFor = nullptr;  // the top-level window it is the dialog of
    bool staysOnTop = false;      // kept above every other window
    std::u16string title;         // the name the window manager shows for it (task bar, Alt+Tab)
};
SurfaceState SurfaceStateOf(HWND hwnd);
// The window manager minimises or restores the surface by itself (its task bar, a key of its own).
void SimulateWindowManagerMinimize(HWND hwnd, bool minimized);
// The window manager asks the surface of `hwnd`'s top-level window to close (its close button, its
// Alt+F4, a task bar's close), then the messages it produced are pumped.
void SimulateWindowManagerClose(HWND hwnd);
// What the toolkit holds now for the program's windows: its top-level widgets and its windows (each a
// native window on a real display). A destroyed top-level window gives both back at once, so the counts
// stay level however many windows open and close.
struct ToolkitWindows {
    size_t widgets = 0;
    size_t windows = 0;
};
ToolkitWindows ToolkitWindowsAlive();
// The resident memory in KiB (VmRSS of /proc/<pid>/status) of this process, or of process `pid`; 0 where
// it cannot be read.
long ResidentKilobytes(long pid = 0);
// Reads a hooks script (the ZEPHAL_TEST_HOOKS format) now.
bool LoadHooksScript(const std::string& path);

namespace detail {
int ScriptedBoxAnswer(const std::u16string& text, const std::u16string& caption, UINT type);
void LogBox(const std::u16string& text, const std::u16string& caption, UINT type, int answer, bool fromWorker);
// >0 answered with *path, <0 cancelled, 0 no script
int ScriptedFileAnswer(bool open, const std::u16string& title, std::u16string* path);
bool RealFileDialogsAllowed();
bool StrictModal();
long ScriptExitAfterMs();
}  // namespace detail

}  // namespace zephal::test
