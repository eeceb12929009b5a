#include "sim_console.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include "app/zephal_consoledlg.h"
#include "dialogs/mode_slot_dialog.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "platform/hid/hid_virtual.h"
#include "platform/test/test_hooks.h"
#include "sim/hid_endpoint.h"
#include "tests/harness/main_window.h"

namespace zephal::test {

using zephal::sim::Direction;
using zephal::sim::EntryKind;
using zephal::sim::Link;
using zephal::sim::TranscriptEntry;

bool ClosesByItself(UINT templateId)
{
    return templateId == kProgressTemplate || templateId == kPickerTemplate;
}

void UseSimulatedUsb(int pollMs)
{
    setenv("ZEPHAL_HID_BACKEND", "sim", 1);
    if (pollMs > 0)
        setenv("ZEPHAL_HID_POLL_MS", std::to_string(pollMs).c_str(), 1);
}

void PrepareConsoleRun(int pollMs, int boxAnswer)
{
    ResetModelToStartValues();
    UseSimulatedUsb(pollMs);
    g_OpenMainWindowBare = false;
    AnswerMessageBoxes(u"", boxAnswer);
}

zephal::sim::Simulator* StartSimulator(const zephal::sim::SimOptions& options, Link link)
{
    auto* sim = new zephal::sim::Simulator(options);
    zephal::hid::SetInProcessEndpoint(&sim->hidEndpoint());
    const std::string port = link == Link::Tcp ? std::to_string(sim->listenTcp("127.0.0.1", 0)) : "1";
    setenv("ZEPHAL_DEVICE_PORT", port.c_str(), 1);
    return sim;
}

bool InStep(zephal::sim::Simulator& sim, CZephal_ConsoleDlg& dlg, bool routingToo)
{
    if (g_TransferProgress.load() != 1000)
        return false;
    const auto state = sim.state();
    std::lock_guard lock(g_LinkLock);
    const Bytes output(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE);
    const Bytes routing(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE);
    dlg.PackOutputBlock();
    if (routingToo)
        dlg.PackRoutingBlock();
    bool same = std::memcmp(g_OutputBlock, g_OutputBlockShadow, OUTPUT_BLOCK_SIZE) == 0 &&
                std::memcmp(g_OutputBlockShadow, state.output.data(), OUTPUT_BLOCK_SIZE) == 0;
    if (routingToo)
        same = same && std::memcmp(g_RoutingBlock, g_RoutingBlockShadow, ROUTING_BLOCK_SIZE) == 0 &&
               std::memcmp(g_RoutingBlockShadow, state.routing.data(), ROUTING_BLOCK_SIZE) == 0;
    std::memcpy(g_OutputBlock, output.data(), OUTPUT_BLOCK_SIZE);
    std::memcpy(g_RoutingBlock, routing.data(), ROUTING_BLOCK_SIZE);
    return same;
}

void RunInStep(zephal::sim::Simulator& sim, const std::function<void(CZephal_ConsoleDlg&)>& body,
               const std::function<bool(HWND, UINT)>& others, bool routingToo)
{
    RunMainWindow(
        [&](CZephal_ConsoleDlg& dlg) {
            SetModalResponder([others](HWND dialog, UINT templateId) {
                if (ClosesByItself(templateId))
                    return true;
                return others && others(dialog, templateId);
            });
            ASSERT_TRUE(PumpUntil([&] { return InStep(sim, dlg, routingToo); }, kNoBoundMs))
                << "never in step after the read";
            body(dlg);
        },
        true);
}

void ChooseModeSlot(HWND dialog, int slot, const char16_t* name)
{
    HWND list = ::GetDlgItem(dialog, IDC_MODE_SLOT_LIST);
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(slot), 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_MODE_SLOT_LIST, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(list));
    if (name != nullptr) {
        ::SetDlgItemTextW(dialog, IDC_MODE_NAME, name);
        ::SendMessageW(::GetDlgItem(dialog, IDC_MODE_NAME), EM_SETMODIFY, TRUE, 0);
    }
}

std::vector<Bytes> CommandsSent(zephal::sim::Simulator& sim, uint8_t code, uint64_t fromSeq)
{
    std::vector<Bytes> found;
    for (const TranscriptEntry& e : sim.transcript().since(fromSeq))
        if (e.kind == EntryKind::Frame && e.direction == Direction::ToDevice && e.code() == code)
            found.push_back(e.payload());
    return found;
}

bool LinkUp(CZephal_ConsoleDlg& dlg, Link link)
{
    return link == Link::Hid ? g_HidConnected.load() == 1 : dlg.m_tcpClient.GetState() != 0;
}

Bytes FirmwareImage(size_t size)
{
    Bytes bytes(size);
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i % 251);
        sum = static_cast<uint8_t>(sum + bytes[i]);
    }
    if (size > 0)
        bytes.back() = sum;
    return bytes;
}

std::filesystem::path WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<std::string> MessageBoxTexts()
{
    std::vector<std::string> texts;
    for (const auto& box : MessageBoxLog())
        texts.push_back(CString(box.text).ToUtf8());
    return texts;
}

std::string LinkName(const testing::TestParamInfo<Link>& info)
{
    return info.param == Link::Hid ? "Usb" : "Tcp";
}

}  // namespace zephal::test
