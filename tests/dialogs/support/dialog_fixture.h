// Helpers of the dialog tests: a dialog run modally around a test body, the UI language and DPI set for
// a test's scope, control texts as UTF-8, and screenshots under the build folder.
#pragma once

#include <functional>
#include <string>

#include "layer.h"

namespace dialogtest {

// What DoModal returns when the body left the dialog open and RunModal closed it.
inline constexpr INT_PTR kClosedByFixture = 0x7E57;

// Runs `dlg` modally and calls `body` once, inside its loop, with the dialog shown (pending paints
// done). A body may end the dialog itself (keys, clicks); if it did not, the dialog is ended with
// kClosedByFixture. Returns DoModal's result. A dialog that ends before its loop starts returns
// without the body running: `bodyRan` (optional) tells.
INT_PTR RunModal(CDialog& dlg, const std::function<void(HWND)>& body, bool* bodyRan = nullptr);

// The UI language (g_LanguageId and the thread's resource language) and the DPI (g_Dpi and the
// layer's DPI) for a test's scope; both are put back at its end.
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
};

// Text of control `id` of `dlg` (or of `dlg` itself for id 0), as UTF-8.
std::string ControlText(HWND dlg, int id);
// Control `id`'s rectangle in `dlg`'s client coordinates.
RECT ControlRect(HWND dlg, int id);

// <build>/screenshots/dialogs/<name>.png, its folder created.
std::string ScreenshotPath(const std::string& name);
// Writes the top-level window of `hwnd` there (pending paints done first); false when it could not.
bool SaveScreenshot(HWND hwnd, const std::string& name);

// Pumps until nothing is pending, so paints and posted notifications have happened.
void Settle();

}  // namespace dialogtest
