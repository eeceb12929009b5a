// Choosing and checking the firmware image, asking the processor into its upgrade mode, and starting the
// transfer with its progress window once the processor is there. The blocks themselves go out from the
// reply threads (link/reply_dispatch.cpp), which read the image installed here.
//
// An image is chosen only whole: the file is read and its sum tested before the path, the image and its
// size are installed together under g_LinkLock. A file that fails for any reason leaves no image chosen,
// and the image of a running transfer is never touched: not even by an import whose file dialog was open
// when the transfer started.
#include "app/control_ids.h"
#include "app/firmware_upgrade.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "app/messages.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/load_percent.h"
#include "link/link_state.h"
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

// Poll period of the link watch while the progress window is shown.
constexpr UINT kTransferWatchMs = 50;

// The upgrade start is asking the user for the image the processor wants: no transfer runs yet, although
// g_UpgradeMode is already 1.
std::atomic<bool> g_AwaitingImage{false};

// The window whose links the transfer watch follows, while it runs.
CZephal_ConsoleDlg* g_WatchedWindow = nullptr;

// A transfer runs: the processor is taking an image over a link that is up. While the upgrade start
// asks for the image, the mode is already on but nothing is sent.
bool TransferStarted(const CZephal_ConsoleDlg& dlg)
{
    return g_UpgradeMode.load() == 1 && !g_AwaitingImage.load() && dlg.AnyLinkUp();
}

bool ImageChosen()
{
    std::lock_guard lock(g_LinkLock);
    return !g_FirmwarePath.IsEmpty() && g_FirmwareImage != nullptr;
}

// Forgets the chosen image, if any; false, with nothing changed, when a transfer has started since the
// import began (the processor's reply 254 may start one while the file dialog is open), as the reply
// threads read the image under the same lock.
bool DiscardImage(const CZephal_ConsoleDlg& dlg)
{
    std::lock_guard lock(g_LinkLock);
    if (TransferStarted(dlg))
        return false;
    delete[] g_FirmwareImage;
    g_FirmwareImage = nullptr;
    g_FirmwareSize = 0;
    g_FirmwarePath.Empty();
    return true;
}

// Makes `bytes` the chosen image; false, with nothing changed, when a transfer has started since the
// import began.
bool InstallImage(const CZephal_ConsoleDlg& dlg, const CString& path, const std::vector<uint8_t>& bytes)
{
    auto image = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(image.get(), bytes.data(), bytes.size());
    std::lock_guard lock(g_LinkLock);
    if (TransferStarted(dlg))
        return false;
    delete[] g_FirmwareImage;
    g_FirmwareImage = image.release();
    g_FirmwareSize = bytes.size();
    g_FirmwareTrailer = bytes.back();
    g_FirmwarePath = path;
    return true;
}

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

// While the progress window is shown: a transfer whose link went away never ends by itself, so the
// window is closed and the transfer counts as ended. The USB removal closes it at once; this also
// catches the network link falling.
void CALLBACK WatchTransferLink(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_WatchedWindow == nullptr || g_UpgradeMode.load() != 1 || g_WatchedWindow->AnyLinkUp())
        return;
    g_UpgradeMode = 0;
    g_TransferProgress = 1000;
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

bool CZephal_ConsoleDlg::TransferRunning()
{
    return TransferStarted(*this);
}

void CZephal_ConsoleDlg::OnImportFirmware()
{
    // The image of a running transfer must stay as it is until the transfer ends.
    if (TransferRunning())
        return;
    CFileDialog fileDialog(TRUE, u"img", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                           u"(*.img)|*.img|(*.*)|*.*||", this);
    if (fileDialog.DoModal() != IDOK)
        return;
    const CString path = fileDialog.GetPathName();

    // From here on a transfer may have started while the dialog was open: the image then stays as the
    // transfer found it, and the import ends as silently as the check above ends it.
    if (!FirmwareNameFits(fileDialog.GetFileName(), g_ModelCode.load(), g_AnyModelUpgrade == 1)) {
        if (DiscardImage(*this))
            ShowMessage(IDS_FIRMWARE_WRONG_FILE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    std::vector<uint8_t> bytes;
    FirmwareImageCheck check = FirmwareImageCheck::TooLarge;
    try {
        if (ReadImageFile(path, bytes) == ReadResult::Read)
            check = CheckFirmwareImage(bytes.data(), bytes.size());
    } catch (CFileException* e) {
        if (DiscardImage(*this))
            e->ReportError();
        e->Delete();
        return;
    }
    if (check != FirmwareImageCheck::Accepted) {
        if (DiscardImage(*this))
            ShowMessage(check == FirmwareImageCheck::BadSum ? IDS_FIRMWARE_BAD_SUM : IDS_FIRMWARE_WRONG_FILE,
                        MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    if (!InstallImage(*this, path, bytes))
        return;
    // From now on the processor is about to take an image: nothing of the settings is uploaded any more,
    // and a store still due would go to a processor that no longer keeps settings.
    StopParamSync();
    DropPendingStore();
    SendSimpleCommand(CMD_ENTER_UPGRADE);
}

BYTE CZephal_ConsoleDlg::StartFirmwareUpgrade()
{
    if (!ImageChosen()) {
        g_AwaitingImage = true;
        ShowMessage(IDS_FIRMWARE_IMPORT, MB_OK);
        g_AnyModelUpgrade = 1;
        OnImportFirmware();
        g_AnyModelUpgrade = 0;
        g_AwaitingImage = false;
        if (!ImageChosen())
            return 0;
    }

    // The counter starts before the processor hears of the transfer: a short image may be through before
    // the progress window opens, and its end must not be overwritten.
    g_TransferProgress = 0;
    g_UpgradeMode = 1;
    if (!SendSimpleCommand(CMD_FIRMWARE_START)) {
        // Nothing started (the send ring was full): no window that nothing would ever close.
        g_UpgradeMode = 0;
        g_TransferProgress = 1000;
        return 1;
    }

    g_WatchedWindow = this;
    const UINT_PTR watch = ::SetTimer(nullptr, 0, kTransferWatchMs, WatchTransferLink);
    CLoadPercent progress(this);
    progress.DoModal();
    ::KillTimer(nullptr, watch);
    // A removal closes the window before the watch may have seen the link go.
    WatchTransferLink(nullptr, 0, 0, 0);
    g_WatchedWindow = nullptr;
    return 1;
}

LRESULT CZephal_ConsoleDlg::OnDeviceUpgradeMode(WPARAM, LPARAM)
{
    if (g_UpgradeMode.load() == 1)
        return 0;
    g_UpgradeMode = 1;
    if (StartFirmwareUpgrade() == 0)
        PostMessage(WM_CLOSE);
    return 0;
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, firmwareUpgrade)
    ON_COMMAND(ID_IMPORT_FIRMWARE, &CZephal_ConsoleDlg::OnImportFirmware)
    ON_BN_CLICKED(IDC_IMPORT_FIRMWARE, &CZephal_ConsoleDlg::OnImportFirmware)
    ON_MESSAGE(WM_DEVICE_UPGRADE_MODE, &CZephal_ConsoleDlg::OnDeviceUpgradeMode)
END_MESSAGE_MAP_PART()
// clang-format on
