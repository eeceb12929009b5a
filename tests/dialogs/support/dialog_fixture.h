// Helpers of the dialog tests: a dialog run modally around a test body, the UI language and DPI set for
// a test's scope, control texts as UTF-8, and screenshots under the build folder.
#pragma once

#include <string>

#include "layer.h"
#include "tests/harness/ui_helpers.h"

namespace dialogtest {

// The shared modal runner: the body runs once inside the dialog's own loop; a dialog it left open ends
// with kClosedByFixture.
using zephal::test::kClosedByFixture;
using zephal::test::RunModal;

// The UI language (g_LanguageId and the thread's resource language) and the DPI (g_Dpi and the
// layer's DPI, on a screen that holds the main window of every tier: the dialogs take the DPI's own tier)
// for a test's scope; both are put back at its end.
class UiScope {
public:
    UiScope(LANGID language, int dpi);
    ~UiScope();
    UiScope(const UiScope&) = delete;
    UiScope& operator=(const UiScope&) = delete;

private:
    LANGID m_savedLanguage;
    LANGID m_savedThreadLanguage;
    int m_savedDpi;
    int m_savedFitTier;
};

// A top-level window run by `proc`, installed as the application's main window for its scope, standing
// in for the main window the dialogs report to.
class StandInMainWindow {
public:
    StandInMainWindow(const char16_t* className, WNDPROC proc);
    ~StandInMainWindow();
    StandInMainWindow(const StandInMainWindow&) = delete;
    StandInMainWindow& operator=(const StandInMainWindow&) = delete;

    HWND hwnd() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
    CWnd* m_saved = nullptr;
};

// What `dlg` answers a colour message (WM_CTLCOLOR*) for `control`, asked with a DC of the control that
// held text colour RGB(7, 7, 7) and an opaque background: the brush it returned and what it left in the
// DC.
struct ColourAnswer {
    HBRUSH brush;
    COLORREF text;
    int backgroundMode;
    COLORREF background;
};
ColourAnswer AskColours(HWND dlg, UINT message, HWND control);
// The colour of a solid brush.
COLORREF BrushColour(HBRUSH brush);

// Text of control `id` of `dlg` (or of `dlg` itself for id 0), as UTF-8.
std::string ControlText(HWND dlg, int id);
// Control `id`'s rectangle in `dlg`'s client coordinates.
RECT ControlRect(HWND dlg, int id);

// Writes the top-level window of `hwnd` as <build>/screenshots/dialogs/<name>.png (pending work settled
// first); false when it could not.
bool SaveScreenshot(HWND hwnd, const std::string& name);

using zephal::test::Settle;

}  // namespace dialogtest
