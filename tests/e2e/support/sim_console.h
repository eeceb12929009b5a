// The console's main window run against the in-process simulator: the simulator on one link, the
// windows that close themselves, the console and the processor in step, and what went over the wire.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialog_logo.h"
#include "dialogs/load_percent.h"
#include "layer.h"
#include "sim/simulator.h"

class CZephal_ConsoleDlg;

namespace zephal::test {

using Bytes = std::vector<uint8_t>;

// How long a test waits on the system's clock for an event the behaviour sets no bound for (a link coming
// up, the connection's read getting through, a window the console opens) before the case fails naming
// it: only a hang reaches it, whatever the machine's load. A wait the behaviour bounds is counted on the
// clock the behaviour counts on (the layer's virtual clock, a link's deadline) with that bound instead.
inline constexpr int kNoBoundMs = 45000;

// The read's progress window closes when the read ends, the processor-model picker when a processor
// answers.
inline constexpr UINT kProgressTemplate = CLoadPercent::IDD;
inline constexpr UINT kPickerTemplate = IDD_DIALOG_LOGO;
bool ClosesByItself(UINT templateId);

// The model back at its start values and the main window to open as the program opens it (defaults
// written, links started, timers running), its USB side on the virtual device polled every `pollMs`, and
// every message box answered with `boxAnswer`.
void PrepareConsoleRun(int pollMs, int boxAnswer);

// The console's USB side talks to the in-process virtual device, polled every `pollMs` (0: the default).
void UseSimulatedUsb(int pollMs);

// A simulator that outlives the test (the link threads keep talking to it until the process ends), with
// the console pointed at it: on TCP at a loopback port of its own, on USB at port 1 where nobody listens.
// The options' hidAttached is taken as given.
zephal::sim::Simulator* StartSimulator(const zephal::sim::SimOptions& options, zephal::sim::Link link);

// The read is done, the model packs into what the console believes the processor holds, and the processor
// holds exactly that (the output block alone without `routingToo`). The working copies are put back
// afterwards: during a read they hold the packets received so far, which the block's load still has to
// take.
bool InStep(zephal::sim::Simulator& sim, CZephal_ConsoleDlg& dlg, bool routingToo = true);

// Runs the main window as the program does, its object kept for the link threads: the progress window and
// the picker close themselves, any other nested dialog goes to `others`. The body runs once the first
// read is done and the console is in step (see InStep).
void RunInStep(zephal::sim::Simulator& sim, const std::function<void(CZephal_ConsoleDlg&)>& body,
               const std::function<bool(HWND, UINT)>& others = {}, bool routingToo = true);

// Selects a slot in a sound-mode dialog's list and tells the dialog, as a choice in the list does; with a
// name, types it into the dialog's name field.
void ChooseModeSlot(HWND dialog, int slot, const char16_t* name = nullptr);

// The payloads of the console's frames with command `code` since entry `fromSeq`.
std::vector<Bytes> CommandsSent(zephal::sim::Simulator& sim, uint8_t code, uint64_t fromSeq = 0);

// The console's side of `link` is up.
bool LinkUp(CZephal_ConsoleDlg& dlg, zephal::sim::Link link);

// A firmware image of `size` bytes: the body runs i % 251 (never the 0xFF fill of a last block), the last
// byte is the 8-bit sum of the body.
Bytes FirmwareImage(size_t size);

// Writes `bytes` to `path`, making its folder first; returns the path.
std::filesystem::path WriteBytes(const std::filesystem::path& path, const Bytes& bytes);

// The texts of the message boxes shown so far, as UTF-8.
std::vector<std::string> MessageBoxTexts();

// Names a case of a test run over both links.
std::string LinkName(const testing::TestParamInfo<zephal::sim::Link>& info);

}  // namespace zephal::test
