// Choosing and checking the firmware image, asking the processor into its upgrade mode, and starting the
// transfer with its progress window once the processor is there. The transfer itself, its stages and the
// image it sends belong to link/firmware_transfer.h; the blocks go out from the reply threads.
//
// An image is chosen only whole: the file is read and its sum tested before the transfer's owner
// (link/firmware_transfer.h) installs path, image and size together. A file refused for its name changes
// nothing; a file whose name fits but whose bytes fail leaves no image chosen. The image of a running
// transfer is never touched: not even by an import whose file dialog was open when the transfer started.
#include "app/firmware_upgrade.h"

#include <optional>
#include <vector>

#include "app/control_ids.h"
#include "app/layout_model.h"
#include "model/messages.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/load_percent.h"
#include "link/firmware_transfer.h"
#include "link/link_state.h"
#include "link/waits.h"
#include "app/user_requests.h"
#include "model/device_state.h"

int g_AnyModelUpgrade = 0;

namespace {

struct ImageName {
    int modelCode;
    const char16_t* name;
};

constexpr ImageName kImageNames[] = {
    {1, u"system_TarskB.img"}, {1, u"system_TarskK.img"}, {2, u"system_TarskG.img"},
    {3, u"system_TarskD.img"}, {4, u"system_TarskF.img"}, {5, u"system_TarskC.img"},
    {6, u"system_TarskA.img"}, {7, u"system_TarskE.img"}, {8, u"system_TarskH.img"},
    {9, u"system_TarskJ.img"},
};

// Poll period of the transfer watch while the progress window is shown.
constexpr UINT kTransferWatchMs = 50;
// The import's file dialog is titled as the button that opens it: "Updata".
constexpr UINT kImportTitleString = 166;

// The window whose links the progress window's watch follows, while it runs.
CZephal_ConsoleDlg* g_WatchedWindow = nullptr;
// How the progress window's watch ended the transfer, when it did.
std::optional<TransferEnd> g_WatchedEnd;

enum class ReadResult { Read, TooLarge };

// Reads the whole file, throwing the file exception when it cannot be opened or read whole. A file larger
// than any transfer is not read at all.
ReadResult ReadImageFile(const CString& path, std::vector<uint8_t>& bytes)
{
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
    const ULONGLONG length = file.GetLength();
    if (length > kMaxFirmwareImageSize)
        return ReadResult::TooLarge;
    bytes.resize(static_cast<size_t>(length));
    if (length > 0 && file.Read(bytes.data(), static_cast<UINT>(length)) != length)
        CFileException::ThrowOsError(ERROR_HANDLE_EOF, path);  // shrank while it was read
    file.Close();
    return ReadResult::Read;
}

// While the progress window is shown: a transfer whose link went away, or that its processor takes no
// further, never ends by itself; the watch ends it, which closes the window.
void CALLBACK WatchTransferInWindow(HWND, UINT, UINT_PTR, DWORD time)
{
    if (g_WatchedWindow == nullptr)
        return;
    if (const std::optional<TransferEnd> end = WatchFirmwareTransfer(time, g_WatchedWindow->AnyLinkUp()))
        g_WatchedEnd = end;
}

}  // namespace

bool FirmwareNameFits(const char16_t* fileName, int modelCode, bool anyModel)
{
    if (fileName == nullptr)
        return false;
    const std::u16string_view name(fileName);
    for (const ImageName& entry : kImageNames)
        if (name == entry.name && (anyModel || entry.modelCode == modelCode))
            return true;
    return false;
}

FirmwareImageCheck CheckFirmwareImage(const uint8_t* bytes, uint64_t size)
{
    if (size > kMaxFirmwareImageSize)
        return FirmwareImageCheck::TooLarge;
    if (size == 0)
        return FirmwareImageCheck::BadSum;
    uint8_t sum = 0;
    for (uint64_t i = 0; i + 1 < size; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum == bytes[size - 1] ? FirmwareImageCheck::Accepted : FirmwareImageCheck::BadSum;
}

bool UpgradeModeReported()
{
    return FirmwareTransferStage() != TransferStage::Idle || !FirmwareImageChosen();
}

bool CZephal_ConsoleDlg::TransferRunning()
{
    return FirmwareTransferRunning() && !FirmwareTransferLinkLost(AnyLinkUp());
}

void WatchFirmwareTransferWithoutWindow(CZephal_ConsoleDlg& dlg, DWORD time)
{
    // The progress window's own watch looks more often.
    if (g_WatchedWindow != nullptr)
        return;
    if (WatchFirmwareTransfer(time, dlg.AnyLinkUp()) == TransferEnd::Stalled && TakeTransferStallReport())
        dlg.ShowMessage(IDS_FIRMWARE_IMPORT_FAILED);
}

void CZephal_ConsoleDlg::OnImportFirmware()
{
    // A transfer whose link is gone is over, whether or not a watch has seen it yet.
    if (FirmwareTransferLinkLost(AnyLinkUp()))
        EndFirmwareTransfer(TransferEnd::LinkLost);
    // The image of a running transfer must stay as it is until the transfer ends: the user is told that
    // nothing was done.
    if (TransferRunning()) {
        RequireProcessorFor(UserRequest::FirmwareImport);
        return;
    }
    CFileDialog fileDialog(TRUE, u"img", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                           u"(*.img)|*.img|(*.*)|*.*||", this);
    CString title;
    title.LoadString(kImportTitleString);
    fileDialog.m_ofn.lpstrTitle = title;
    if (fileDialog.DoModal() != IDOK)
        return;
    const CString path = fileDialog.GetPathName();

    // From here on a transfer may have started while the dialog was open: the image then stays as the
    // transfer found it, and the import ends as silently as the check above ends it.
    if (!FirmwareNameFits(fileDialog.GetFileName(), g_ModelCode.load(), g_AnyModelUpgrade == 1)) {
        // Only the name was looked at: an image chosen earlier stays chosen.
        if (!FirmwareTransferRunning())
            ShowMessage(IDS_FIRMWARE_WRONG_FILE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // A file whose name fits takes the place of the earlier image, also when its bytes then fail.
    std::vector<uint8_t> bytes;
    FirmwareImageCheck check = FirmwareImageCheck::TooLarge;
    try {
        if (ReadImageFile(path, bytes) == ReadResult::Read)
            check = CheckFirmwareImage(bytes.data(), bytes.size());
    } catch (CFileException* e) {
        if (GiveUpChosenImage())
            e->ReportError();
        e->Delete();
        return;
    }
    if (check != FirmwareImageCheck::Accepted) {
        if (GiveUpChosenImage())
            ShowMessage(check == FirmwareImageCheck::BadSum ? IDS_FIRMWARE_BAD_SUM : IDS_FIRMWARE_WRONG_FILE,
                        MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    if (!InstallFirmwareImage(path, bytes.data(), bytes.size()))
        return;
    // From now on the processor is about to take an image: nothing of the settings is uploaded while the
    // console waits for its upgrade mode, and that wait has its bound.
    // A store the user asked for before goes first, while the processor still keeps settings; one the
    // link did not take goes, and the user is told.
    CarryOutPendingStore();
    DropPendingStoreAndTell();
    // With no link to take the request the image stays chosen for a processor that comes up waiting
    // for one (the USB upgrade product id); nothing is awaited then.
    // Nor while the processor waits for an image already, or while a request sent before still awaits
    // its report, which the new image now answers.
    const auto grant = GrantRequest(UserRequest::FirmwareImport);
    if (!grant)
        return;
    AwaitReply(Wait::UpgradeMode);
    if (!SendSimpleCommand(*grant, CMD_ENTER_UPGRADE))
        EndAwaitedReply();
}

bool CZephal_ConsoleDlg::GiveUpChosenImage()
{
    if (!DiscardFirmwareImage())
        return false;
    // The processor asked into its upgrade mode for that image is no longer awaited: the synchronisation
    // goes on where the read allows it. A late report of the mode asks the user for an image.
    WithdrawAwaitedReply(Wait::UpgradeMode);
    return true;
}

BYTE CZephal_ConsoleDlg::StartFirmwareUpgrade()
{
    if (!FirmwareImageChosen()) {
        ShowMessage(IDS_FIRMWARE_IMPORT, MB_OK);
        g_AnyModelUpgrade = 1;
        OnImportFirmware();
        g_AnyModelUpgrade = 0;
        if (!FirmwareImageChosen()) {
            EndFirmwareTransfer(TransferEnd::Abandoned);
            return 0;
        }
    }

    // A processor asked over the network that loses its link keeps waiting for an image, and answers
    // nothing once the console has reconnected; a USB processor that comes back waiting asks again. The
    // link is taken before the start goes out: the processor's first request may already be cut off.
    const bool overNetwork = g_HidConnected.load() == 0 && m_tcpClient.GetState() != 0;
    switch (BeginFirmwareTransfer()) {
    case TransferBegin::Started:
    case TransferBegin::AlreadyRunning:  // the USB reply 254 started it while the user chose the image
        break;
    case TransferBegin::NoImage:
        EndFirmwareTransfer(TransferEnd::Abandoned);
        return 0;
    case TransferBegin::NotSent:  // ended already: no window that nothing would close
        return 1;
    }

    g_WatchedEnd.reset();
    g_WatchedWindow = this;
    const UINT_PTR watch = ::SetTimer(nullptr, 0, kTransferWatchMs, WatchTransferInWindow);
    CLoadPercent progress(this);
    progress.DoModal();
    ::KillTimer(nullptr, watch);
    g_WatchedWindow = nullptr;
    // The window may have been closed for the lost link before the watch saw it go.
    if (FirmwareTransferLinkLost(AnyLinkUp()) && EndFirmwareTransfer(TransferEnd::LinkLost))
        g_WatchedEnd = TransferEnd::LinkLost;
    const bool cutOff = overNetwork && g_WatchedEnd == TransferEnd::LinkLost;
    if (TakeTransferStallReport() || cutOff)
        ShowMessage(IDS_FIRMWARE_IMPORT_FAILED);
    return 1;
}

LRESULT CZephal_ConsoleDlg::OnDeviceUpgradeMode(WPARAM, LPARAM)
{
    // A transfer, or the wait for its image, is under way already.
    if (!AwaitFirmwareImage())
        return 0;
    if (StartFirmwareUpgrade() == 0) {
        // The console ends. A processor waiting for an image never tells its model, so the model picker
        // of the start-up may stand in front of this window: it goes too, or the close waits behind it.
        PostMessage(WM_CLOSE);
        EndModelPicker();
    }
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, firmwareUpgrade)
    ON_COMMAND(ID_IMPORT_FIRMWARE, &CZephal_ConsoleDlg::OnImportFirmware)
    ON_BN_CLICKED(IDC_IMPORT_FIRMWARE, &CZephal_ConsoleDlg::OnImportFirmware)
    ON_MESSAGE(WM_DEVICE_UPGRADE_MODE, &CZephal_ConsoleDlg::OnDeviceUpgradeMode)
END_MESSAGE_MAP_PART()
// clang-format on
