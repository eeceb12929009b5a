// Saving the console's whole setting as a settings file on the PC and loading one back: the file dialogs,
// the file itself, and bringing a loaded setting into the model and onto every control. The format is
// model/settings_file's; a file is applied only after it parsed as sound, never line by line.
#include <cstring>
#include <mutex>
#include <vector>

#include "app/control_ids.h"
#include "app/file_replace.h"
#include "app/resource.h"
#include "app/user_requests.h"
#include "app/zephal_consoledlg.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/settings_file.h"

namespace {

constexpr UINT kMenuSaveToPc = 32802;
constexpr UINT kMenuLoadFromPc = 32805;

constexpr UINT kSaveFilterString = 137;   // "Text(*.txt)|*.txt|All(*.*)|*.*||"
constexpr UINT kSaveNameString = 138;     // the proposed file name
constexpr UINT kSaveTitleString = 139;    // "Save"
constexpr UINT kLoadTitleString = 201;    // "LoadSoundFromPC", as the menu button that opens it
constexpr UINT kLoadFailedString = 157;   // "Failure. File damage or model mismatch!"
constexpr UINT kFileErrorString = 242;    // some values were replaced
constexpr const char16_t* kLoadFilter = u"(*.txt)|*.txt|(*.*)|*.*||";

void ReportFileError(CFileException* e)
{
    e->ReportError();
    e->Delete();
}

// The whole file, or false after the file exception's report. A file above the size limit is not
// read at all: `tooLarge` tells the caller to refuse it as damaged.
bool ReadWholeFile(const CString& path, std::vector<uint8_t>& bytes, bool& tooLarge)
{
    tooLarge = false;
    try {
        CFile file(path, CFile::modeRead | CFile::typeBinary);
        const ULONGLONG length = file.GetLength();
        if (length > kSettingsMaxFileBytes) {
            tooLarge = true;
            file.Close();
            return true;
        }
        bytes.resize(static_cast<size_t>(length));
        size_t got = 0;
        while (got < bytes.size()) {
            const UINT n = file.Read(bytes.data() + got, static_cast<UINT>(bytes.size() - got));
            if (n == 0)
                break;
            got += n;
        }
        bytes.resize(got);  // a file that shrank while being read parses as what was there
        file.Close();
        return true;
    } catch (CFileException* e) {
        ReportFileError(e);
        return false;
    }
}

}  // namespace

void CZephal_ConsoleDlg::OnSaveSettingsToPc()
{
    CString filter, name, title;
    filter.LoadString(kSaveFilterString);
    name.LoadString(kSaveNameString);
    title.LoadString(kSaveTitleString);
    CFileDialog dialog(FALSE, u"txt", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK)
        return;

    SettingsSnapshot values;
    CaptureModelSettings(values);
    for (int c = 0; c < kChannelCount; ++c)
        values.delay[c] = DelayField(c)->GetDelay();
    values.displayMask = m_spectrum.GetChannelMask();
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(values.channelNames, g_ChannelNames, sizeof values.channelNames);
    }
    const std::vector<uint8_t> text = FormatSettingsFile(values);
    try {
        WriteFileReplacing(dialog.GetPathName(), text.data(), text.size());
    } catch (CFileException* e) {
        ReportFileError(e);
        return;
    }
    ShowMessage(IDS_SAVE_DONE);
}

void CZephal_ConsoleDlg::OnLoadSettingsFromPc()
{
    CFileDialog dialog(TRUE, u"txt", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kLoadFilter, this);
    CString title;
    title.LoadString(kLoadTitleString);
    dialog.m_ofn.lpstrTitle = title;
    if (dialog.DoModal() != IDOK)
        return;
    std::vector<uint8_t> bytes;
    bool tooLarge = false;
    if (!ReadWholeFile(dialog.GetPathName(), bytes, tooLarge))
        return;
    SettingsLoad load;
    if (tooLarge ||
        ParseSettingsFile(bytes.data(), bytes.size(), g_FirmwareNumber.load(), load) != SettingsLoadResult::kLoaded) {
        ShowMessage(kLoadFailedString);
        return;
    }
    // A channel whose level/phase word was damaged keeps its phase (its level loads as OFF); a damaged
    // equaliser or crossover line keeps the channel's value.
    KeepModelValuesOfDamagedLines(load);
    const SettingsSnapshot& v = load.staging;

    // What the buttons show changes only where the value does.
    int oldMixMask[kChannelCount];
    std::memcpy(oldMixMask, g_MixMask, sizeof oldMixMask);
    const BYTE oldMixOn = g_HighLevelMixOn;

    StoreModelSettings(v);

    for (int c = 0; c < kChannelCount; ++c) {
        DelayField(c)->SetDelay(v.delay[c]);
        if (g_MixMask[c] != oldMixMask[c])
            for (int k = 0; k < kSourceCount; ++k)
                InvalidateControl(kMixButtonIds[c][k]);
    }
    // The mute bits follow the loaded levels through the buttons, as after a read of the block; the
    // equaliser and crossover controls show the channel being edited, and the response display follows
    // the model at its next curve tick.
    ShowAllChannelStrips();
    if (g_HighLevelMixOn != oldMixOn)
        InvalidateControl(IDC_HIGH_LEVEL_MIX);
    m_spectrum.SetChannelMask(v.displayMask);
    // The names are the processor's: with a link up they are a request of the table, and the window
    // names the channels only as the processor is told to; a request refused (the processor given up,
    // taking an image or about to) is told and the names stay as the processor has them. With no link
    // the window shows the file's names, as every other value of it, until a connection's read brings
    // the processor's own.
    bool namesTaken = !AnyLinkUp();
    if (!namesTaken)
        if (const auto grant = RequireProcessorFor(UserRequest::ChannelName))
            namesTaken = SentOrTold(
                SendAsTheLinkTakes([&] { return SendAllChannelNames(*grant, v.channelNames); }));
    if (namesTaken) {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(g_ChannelNames, v.channelNames, sizeof g_ChannelNames);
    }

    // The bridge and group-mode lists (1058, 1198, 1199, 1248, 1278) back at their first entry.
    CMyComboBox* const selectors[] = {&m_comboBridge12, &m_comboBridge34, &m_comboGroupMode, &m_comboBridge56,
                                      &m_comboBridge78};
    for (CMyComboBox* combo : selectors)
        SelectAndRepaint(*combo, 0);

    RedrawChannelButtons();
    RedrawLinkButtons();
    InvalidateControls(*this, kCurveButtonIds);
    if (load.replaced)
        ShowMessage(kFileErrorString);
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, settingsFile)
    ON_COMMAND(kMenuSaveToPc, &CZephal_ConsoleDlg::OnSaveSettingsToPc)
    ON_COMMAND(kMenuLoadFromPc, &CZephal_ConsoleDlg::OnLoadSettingsFromPc)
    ON_BN_CLICKED(IDC_SAVE_SETTINGS_TO_PC, &CZephal_ConsoleDlg::OnSaveSettingsToPc)
    ON_BN_CLICKED(IDC_LOAD_SETTINGS_FROM_PC, &CZephal_ConsoleDlg::OnLoadSettingsFromPc)
END_MESSAGE_MAP_PART()
// clang-format on
