// The microcontroller export: the output and routing blocks, packed from the model as the synchronisation
// tick packs them, as two C array fragments, and a sound-mode name as a third. Nothing goes to the
// processor, and the blocks the link reads into keep what they held.
#include "app/control_ids.h"
#include "app/mcu_export.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "app/file_replace.h"
#include "app/sound_modes.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/save_mode_to_dsp.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/name_records.h"
#include "model/parameter_model.h"

int g_ExportCounter = 1;

namespace {

constexpr int kBytesPerLine = 10;

void AppendHexByte(std::string& text, uint8_t value)
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "0x%02x", static_cast<unsigned>(value));
    text += digits;
}

// A block file that cannot be written gets the standard file error report and ends the export; a block
// file written before it stays.
bool WriteBlockFile(const CString& path, const std::string& text)
{
    try {
        WriteFileReplacing(path, text.data(), text.size());
        return true;
    } catch (CFileException* e) {
        e->ReportError();
        e->Delete();
        return false;
    }
}

std::string LittleEndianBytes(const std::u16string& text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

}  // namespace

std::string FormatBlockFragment(const char* countName, const char* arrayName, const uint8_t* bytes, int count)
{
    std::string text;
    text.reserve(static_cast<size_t>(count) * 6 + 200);
    text += "//#define ";
    text += countName;
    text += "                 ";  // 17 blanks
    text += std::to_string(count);
    text += "\r\n";
    text += "const unsigned char ";
    text += arrayName;
    text += "[";
    text += countName;
    text += "] =\r\n";
    text += "{\r\n";
    for (int k = 0; k < count; ++k) {
        AppendHexByte(text, bytes[k]);
        if (k + 1 < count)
            text += ", ";
        if (k + 1 == count || (k + 1) % kBytesPerLine == 0)
            text += "\r\n";
    }
    text += "};\r\n";
    return text;
}

std::u16string FormatModeNameFragment(const char* record20)
{
    std::string text = "{";
    for (int i = 0; i < kNameBytes; ++i) {
        AppendHexByte(text, static_cast<uint8_t>(record20[i]));
        text += i + 1 < kNameBytes ? ", " : "}";
    }
    return std::u16string(text.begin(), text.end());
}

void CZephal_ConsoleDlg::OnExportMcuParams()
{
    if (ConfirmSaveOutputs() != 1)
        return;

    CFileDialog fileDialog(FALSE, u"txt", u"UserEq", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           u"文本文件(*.c)|*.c|所有文件(*.*)|*.*||", this);
    fileDialog.m_ofn.lpstrTitle = u"导出";
    if (fileDialog.DoModal() != IDOK)
        return;
    const CString path = fileDialog.GetPathName();

    std::string outputText;
    std::string routingText;
    {
        // The blocks are the link's too: the reply threads fill them with the packets of a read, which
        // must find them as they left them. The packing runs on the blocks themselves (it writes only
        // the bytes the model holds, the rest stay as read) and puts back what they held before.
        std::lock_guard lock(g_LinkLock);
        std::vector<uint8_t> savedOutput(g_OutputBlock, g_OutputBlock + OUTPUT_BLOCK_SIZE);
        std::vector<uint8_t> savedRouting(g_RoutingBlock, g_RoutingBlock + ROUTING_BLOCK_SIZE);
        PackOutputBlock();
        PackRoutingBlock();
        outputText = FormatBlockFragment("EQ_USER_PARA_NUM", "EqUser", g_OutputBlock, OUTPUT_BLOCK_SIZE);
        routingText = FormatBlockFragment("SAVE_PARA_2_END", "EqUser2", g_RoutingBlock, ROUTING_BLOCK_SIZE);
        std::memcpy(g_OutputBlock, savedOutput.data(), savedOutput.size());
        std::memcpy(g_RoutingBlock, savedRouting.data(), savedRouting.size());
    }
    if (!WriteBlockFile(path, outputText))
        return;
    if (!WriteBlockFile(path + u"2", routingText))
        return;

    char names[kModeCount][kNameBytes];
    CopyModeNames(names);
    CSaveModeToDsp modeDialog(g_CurrentMode.load(), names, this);
    if (modeDialog.DoModal() != IDOK)
        return;
    const int slot = modeDialog.GetSlot();
    char record[kNameBytes];
    // The export sends nothing, so the name goes into its file only: the name table is the processor's,
    // and a store under this name later must still find the name the processor has and send the new one.
    TakeChosenModeName(modeDialog, slot, record);
    g_CurrentMode = slot;

    CString namePath;
    namePath.Format(u"%s\\Name%d.c", static_cast<const char16_t*>(fileDialog.GetFolderPath()),
                    g_ExportCounter);
    ++g_ExportCounter;
    // A name file that cannot be written is left out without a word.
    try {
        const std::string bytes = LittleEndianBytes(FormatModeNameFragment(record));
        WriteFileReplacing(namePath, bytes.data(), bytes.size());
    } catch (CFileException* e) {
        e->Delete();
    }
}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, mcuExport)
    ON_BN_CLICKED(IDC_MCU_EXPORT, &CZephal_ConsoleDlg::OnExportMcuParams)
END_MESSAGE_MAP_PART()
// clang-format on
