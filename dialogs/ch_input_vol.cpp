// The input-volume dialog object: its controls, the two id grids that tie each (channel, source) cell to
// its field and trackbar, the data exchange that binds them, the message map, and the tables of which
// channels and sources each processor model shows.
#include "dialogs/ch_input_vol.h"

#include <iterator>

#include "model/messages.h"

namespace input_volume {

UINT TemplateForModel(int modelCode)
{
    if (modelCode < 0 || modelCode >= static_cast<int>(std::size(kTemplateByModel)))
        return kTemplateByModel[4];
    return kTemplateByModel[modelCode];
}

int LayoutModel(int modelCode)
{
    if (modelCode == 7)
        return 3;
    if (modelCode < 1 || modelCode > 9)
        return 4;
    return modelCode;
}

int ShownChannelCount(int layoutModel)
{
    switch (layoutModel) {
        case 1:
        case 5:
        case 6:
            return 8;
        case 3:
        case 4:
            return 10;
        default:
            return 12;
    }
}

namespace {

// Hi.1..Hi.12 and AUX-1..AUX-4 as routing-mask bits, in numeric order.
constexpr int kHighLevelBits[12] = {0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 18, 19};
constexpr int kLowLevelBits[4] = {6, 7, 14, 15};
constexpr int kOpticalAndBluetoothBits[4] = {8, 9, 10, 11};

int HighLevelRowCount(int layoutModel)
{
    switch (layoutModel) {
        case 1:
        case 4:
            return 6;
        case 5:
            return 4;
        case 2:
        case 6:
            return 8;
        case 3:
        case 8:
            return 10;
        default:
            return 12;
    }
}

int LowLevelRowCount(int layoutModel, bool aux34Hidden)
{
    switch (layoutModel) {
        case 3:
        case 5:
        case 8:
            return 2;
        case 6:
        case 9:
            return 4;
        default:  // 1, 2, 4: AUX-3 and AUX-4 only where the processor has them
            return aux34Hidden ? 2 : 4;
    }
}

}  // namespace

SourceRows ShownSourceRows(int layoutModel, bool aux34Hidden)
{
    SourceRows rows{};
    for (int i = 0; i < HighLevelRowCount(layoutModel); ++i)
        rows.bits[rows.count++] = kHighLevelBits[i];
    for (int i = 0; i < LowLevelRowCount(layoutModel, aux34Hidden); ++i)
        rows.bits[rows.count++] = kLowLevelBits[i];
    for (int bit : kOpticalAndBluetoothBits)
        rows.bits[rows.count++] = bit;
    return rows;
}

int SourceGroupOfBit(int bit)
{
    switch (bit) {
        case 6:
        case 7:
        case 14:
        case 15:
            return 2;
        case 8:
        case 9:
            return 5;
        case 10:
        case 11:
            return 3;
        default:
            return 1;
    }
}

}  // namespace input_volume

using namespace input_volume;

IMPLEMENT_DYNAMIC(CDialogChInputVol, CSkinnedDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CDialogChInputVol, CSkinnedDialog)
    ON_WM_NCHITTEST()
    ON_BN_CLICKED(IDOK, &CDialogChInputVol::OnBnClickedOk)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_PAINT()
    ON_MESSAGE(WM_LEVEL_STEPPED, &CDialogChInputVol::OnCellStepped)
    ON_MESSAGE(WM_LEVEL_COMMIT, &CDialogChInputVol::OnCellCommit)
    ON_WM_HSCROLL()
    ON_MESSAGE(WM_EDIT_NAVIGATE, &CDialogChInputVol::OnNavigateGrid)
END_MESSAGE_MAP()
// clang-format on

CDialogChInputVol::CDialogChInputVol(UINT nIDTemplate, CWnd* pParent) : CSkinnedDialog(nIDTemplate, pParent)
{
    for (int c = 0; c < kChannels; ++c) {
        for (int k = 0; k < kSources; ++k) {
            pInputVolEditCrtl[c][k] = &m_volumeEdits[c][k];
            pInputVolSliderCrtl[c][k] = &m_volumeSliders[c][k];
        }
    }
}

CDialogChInputVol::CDialogChInputVol(CWnd* pParent) : CDialogChInputVol(kTemplateByModel[0], pParent) {}

CDialogChInputVol::~CDialogChInputVol() = default;

void CDialogChInputVol::DoDataExchange(CDataExchange* pDX)
{
    CSkinnedDialog::DoDataExchange(pDX);
    for (int c = 0; c < kChannels; ++c) {
        for (int k = 0; k < kSources; ++k) {
            DDX_Control(pDX, kVolumeEditIds[c][k], *pInputVolEditCrtl[c][k]);
            DDX_Control(pDX, kVolumeSliderIds[c][k], *pInputVolSliderCrtl[c][k]);
        }
    }
}
