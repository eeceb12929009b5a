// The main window as the console's tests need it: the real dialog on template 102, run modally, with a
// test body running inside its loop; and the model put back to its process start values between tests.
#pragma once

#include <functional>
#include <string>

#include "tests/harness/model_start_values.h"

class CZephal_ConsoleDlg;

namespace zephal::test {

// Runs a fresh main dialog modally, calls `body` once its loop has started (every control exists and
// is bound), then closes it. Message boxes and nested dialogs must be scripted by the test. With
// `keepObject` the dialog object is never destroyed, for worker threads that hold it until the process
// ends (the device link's threads never stop); a window that started its links itself is always kept.
void RunMainWindow(const std::function<void(CZephal_ConsoleDlg& dlg)>& body, bool keepObject = false);

// How the harness answers the processor-model picker that the main window opens at start-up, for the next
// RunMainWindow only: dismissed at once without a pick (the default), left to close by itself when a
// processor answers, or a model code 1..9 picked by hand and confirmed.
inline constexpr int kStartPickerDismiss = 0;
inline constexpr int kStartPickerSelfClosing = -1;
void SetStartPicker(int choice);

// Text of control `id` of `dlg`, as UTF-8.
std::string DlgItemText(CZephal_ConsoleDlg& dlg, int id);

}  // namespace zephal::test
