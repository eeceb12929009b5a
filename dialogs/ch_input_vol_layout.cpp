// Opening the input-volume dialog: window size and background by processor model and DPI tier, the
// close button, the labels, and every field and trackbar placed, filled from the model and enabled by
// the audio source. All of it runs once; nothing is laid out again while the dialog is open.
#include <algorithm>

#include "app/ui_state.h"
#include "app/value_codes_ui.h"
#include "dialogs/ch_input_vol.h"
#include "model/device_state.h"
#include "model/parameter_model.h"
#include "model/value_domains.h"

using namespace input_volume;

namespace {

// Per DPI tier (index tier - 1).
struct TierGeometry {
    int fieldX0, fieldY0;
    int columnPitch, rowPitch;
    int fieldWidth;
    int sliderX0, sliderY0;
    int columnLabelX0, columnLabelY;
    int rowLabelX, rowLabelY0;
    int titleBand;  // the height in which the close button is centred
    UINT thumb, activeTrack, plainTrack;
    int thumbOffset;
};

constexpr TierGeometry kTiers[5] = {
    {77, 68, 96, 33, 32, 110, 66, 114, 42, 8, 70, 36, 312, 313, 311, 1},
    {84, 86, 115, 36, 38, 122, 84, 124, 54, 6, 86, 40, 378, 381, 384, 0},
    {120, 103, 144, 43, 46, 167, 101, 163, 63, 16, 104, 49, 379, 382, 385, 0},
    {130, 120, 162, 50, 52, 184, 118, 172, 78, 14, 120, 56, 672, 674, 684, 0},
    {160, 136, 194, 56, 58, 220, 134, 209, 87, 14, 136, 72, 380, 383, 386, 0},
};

const TierGeometry& Tier()
{
    return kTiers[LayoutTier() - 1];
}

struct WindowSkin {
    UINT background;
    SIZE size[5];  // by tier; a height of 0 is the background bitmap's own
};

// By layout model 1..9 (model 1 without AUX-3/AUX-4 has a shorter window of its own; 7 is never a layout).
constexpr WindowSkin kModel1NoAux34 = {738, {{850, 458}, {1010, 520}, {1280, 620}, {1432, 720}, {1720, 805}}};
constexpr WindowSkin kWindowSkins[10] = {
    {},
    {718, {{850, 530}, {1010, 590}, {1280, 704}, {1432, 820}, {1710, 920}}},
    {718, {{1245, 590}, {1490, 710}, {1868, 850}, {2090, 1020}, {2472, 1124}}},
    {718, {{1045, 650}, {1250, 830}, {1556, 960}, {1750, 1220}, {2080, 1328}}},
    {310, {{1045, 0}, {1250, 640}, {1556, 760}, {1750, 920}, {2080, 1000}}},
    {717, {{846, 390}, {990, 478}, {1268, 566}, {1410, 684}, {1688, 744}}},
    {718, {{846, 590}, {990, 710}, {1268, 850}, {1410, 1020}, {1688, 1124}}},
    {},
    {718, {{1245, 650}, {1490, 830}, {1868, 960}, {2090, 1220}, {2472, 1328}}},
    {718, {{1245, 730}, {1490, 950}, {1868, 1070}, {2090, 1420}, {2472, 1528}}},
};

// String ids of the row labels by routing-mask bit, and the USB names of the Bluetooth rows.
constexpr UINT kSourceLabelStringIds[kSources] = {187, 188, 189, 190, 191, 192, 193, 194, 195, 196,
                                                  197, 198, 216, 217, 226, 227, 238, 241, 764, 765};
constexpr UINT kUsbLeftString = 233;
constexpr UINT kUsbRightString = 234;

constexpr COLORREF kDialogColour = RGB(0x21, 0x2C, 0x3D);
constexpr int kFirstFocusSlider = 1049;  // CH1 Hi.1
constexpr int kSourceUsb = 9;

// Every background of the dialog draws a title band 36 bitmap pixels high and, under it, the panel that
// frames the grid, 8 bitmap pixels inside the bitmap's edges and under the band.
constexpr int kBackgroundBand = 36;
constexpr int kPanelInset = 8;
// What the grid keeps clear of the panel's frame, by tier.
constexpr int kPanelMargin[5] = {4, 5, 6, 7, 8};

// Bitmap pixel v of a background `bitmapSize` long, stretched over `clientSize`, rounded.
int Stretched(int v, int bitmapSize, int clientSize)
{
    return bitmapSize > 0 ? static_cast<int>((static_cast<long long>(v) * clientSize * 2 + bitmapSize) /
                                             (2LL * bitmapSize))
                          : v;
}

// The panel's frame in client pixels, empty without a background.
CRect PanelRect(const BITMAP& background, const CRect& client)
{
    if (background.bmWidth <= 0 || background.bmHeight <= 0)
        return CRect();
    const int w = background.bmWidth;
    const int h = background.bmHeight;
    // Rounded inwards, so that whatever lies inside the result lies inside the drawn frame.
    CRect panel(Stretched(kPanelInset, w, client.Width()),
                Stretched(kBackgroundBand + kPanelInset, h, client.Height()),
                Stretched(w - kPanelInset, w, client.Width()),
                Stretched(h - kPanelInset, h, client.Height()));
    return panel;
}

// The smallest client length whose stretched panel edge at bitmap pixel `edge` of `bitmapSize` reaches
// `needed`.
int LengthReaching(int needed, int edge, int bitmapSize, int length)
{
    while (Stretched(edge, bitmapSize, length) < needed)
        ++length;
    return length;
}

SIZE BitmapSize(UINT id)
{
    CBitmap bitmap;
    BITMAP header{};
    if (bitmap.LoadBitmap(id))
        bitmap.GetBitmap(&header);
    return {header.bmWidth, header.bmHeight};
}

// Whether bit k belongs to the row group of the audio source (for the trackbar skins: the whole group,
// whatever the model has).
bool InActiveGroup(int source, int bit)
{
    const int group = SourceGroupOfBit(bit);
    switch (source) {
        case 1:
            return group == 1;
        case 2:
            return group == 2;
        case 3:
        case kSourceUsb:
            return group == 3;
        case 5:
            return group == 5;
        default:
            return false;
    }
}

}  // namespace

BOOL CDialogChInputVol::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();

    m_layoutModel = LayoutModel(g_ModelCode);
    m_aux34Hidden = g_Aux34Hidden != 0;
    m_openingSource = g_AudioSource;
    std::fill(std::begin(m_layoutRow), std::end(m_layoutRow), -1);
    const SourceRows rows = ShownSourceRows(m_layoutModel, m_aux34Hidden);
    for (int r = 0; r < rows.count; ++r)
        m_layoutRow[rows.bits[r]] = r;

    const WindowSkin& skin =
        m_layoutModel == 1 && m_aux34Hidden ? kModel1NoAux34 : kWindowSkins[m_layoutModel];
    if (LoadBackground(skin.background)) {
        const SIZE size = skin.size[LayoutTier() - 1];
        const int height = size.cy != 0 ? size.cy : m_backgroundHeader.bmHeight;
        const SIZE grown = GrownToHoldTheGrid(SIZE{size.cx, height}, rows.count);
        SetWindowPos(nullptr, 0, 0, grown.cx, grown.cy, SWP_NOMOVE | SWP_NOZORDER);
    }

    m_brush.CreateSolidBrush(kDialogColour);
    m_darkBrush.CreateSolidBrush(kDialogColour);
    AddCloseButton(IDCANCEL);

    PlaceCloseButton();
    LayoutGridLabels();
    LayoutVolumeEdits();
    LayoutVolumeSliders();

    if (CWnd* first = GetDlgItem(kFirstFocusSlider))
        first->SetFocus();
    return FALSE;
}

// The tier's window sizes were drawn for the grid, but at the higher tiers the last column's trackbar
// runs past the right edge of the panel (10 pixels at 192 DPI with twelve channels): the window grows
// just enough for the panel to hold the grid with the tier's margin. Sizes that hold it stay as they are.
SIZE CDialogChInputVol::GrownToHoldTheGrid(SIZE size, int rowCount) const
{
    const BITMAP& bm = m_backgroundHeader;
    const int columns = ShownChannelCount(m_layoutModel);
    if (bm.bmWidth <= kPanelInset * 2 || bm.bmHeight <= kBackgroundBand + kPanelInset * 2 || columns <= 0 ||
        rowCount <= 0)
        return size;
    const TierGeometry& tier = Tier();
    const int margin = kPanelMargin[LayoutTier() - 1];
    const SIZE track = BitmapSize(tier.activeTrack);
    const int lastColumn = (columns - 1) * tier.columnPitch;
    const int lastRow = (rowCount - 1) * tier.rowPitch;
    const int right = std::max(tier.sliderX0 + lastColumn + static_cast<int>(track.cx),
                               tier.fieldX0 + lastColumn + tier.fieldWidth);
    const int bottom = std::max(tier.sliderY0 + lastRow + static_cast<int>(track.cy),
                                tier.fieldY0 + lastRow + ScaleByDpi(16));
    // A size whose panel holds the grid at all stays; one that does not grows to leave the margin.
    SIZE grown = size;
    if (Stretched(bm.bmWidth - kPanelInset, bm.bmWidth, size.cx) < right)
        grown.cx = LengthReaching(right + margin, bm.bmWidth - kPanelInset, bm.bmWidth, size.cx);
    if (Stretched(bm.bmHeight - kPanelInset, bm.bmHeight, size.cy) < bottom)
        grown.cy = LengthReaching(bottom + margin, bm.bmHeight - kPanelInset, bm.bmHeight, size.cy);
    return grown;
}

CRect CDialogChInputVol::Panel() const
{
    CRect client;
    GetClientRect(&client);
    return PanelRect(m_backgroundHeader, client);
}

void CDialogChInputVol::PlaceCloseButton()
{
    const TierGeometry& tier = Tier();
    const SIZE bitmap = BitmapSize(CloseButtonBitmaps(LayoutDpi()).pressed);
    CRect client;
    GetClientRect(&client);
    const int x = client.Width() - 3 * (bitmap.cx / 2);
    int y = (tier.titleBand - bitmap.cy + 1) / 2;
    // A window shorter than its background squeezes the band: the button stays above the panel.
    const CRect panel = Panel();
    if (!panel.IsRectEmpty() && y + bitmap.cy > panel.top)
        y = std::max(0, static_cast<int>(panel.top - bitmap.cy));
    if (CWnd* close = GetDlgItem(IDCANCEL))
        close->SetWindowPos(nullptr, x, y, bitmap.cx, bitmap.cy, SWP_NOZORDER);
}

bool CDialogChInputVol::IsCellShown(int channel, int bit) const
{
    return channel >= 0 && channel < ShownChannelCount(m_layoutModel) && bit >= 0 && bit < kSources &&
           m_layoutRow[bit] >= 0;
}

int CDialogChInputVol::LayoutRowOfBit(int bit) const
{
    return bit >= 0 && bit < kSources ? m_layoutRow[bit] : -1;
}

bool CDialogChInputVol::IsCellEnabled(int, int bit) const
{
    switch (m_openingSource) {
        case 1:
            // Only the high-level inputs the model has.
            return InActiveGroup(1, bit) && m_layoutRow[bit] >= 0;
        case 2:
            if (bit == 14 || bit == 15)
                return !m_aux34Hidden || m_layoutModel == 9;
            return InActiveGroup(2, bit);
        default:
            return InActiveGroup(m_openingSource, bit);
    }
}

void CDialogChInputVol::LayoutGridLabels()
{
    const TierGeometry& tier = Tier();
    m_columnLabelFont.CreateFont(ScaleByDpi(14), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, u"黑体");
    const int columns = ShownChannelCount(m_layoutModel);
    // The labels stand inside the panel's frame: where the window is taller or shorter than its
    // background the frame moves, and the tier's y would cut its top line through the text.
    const CRect panel = Panel();
    const int columnLabelY =
        panel.IsRectEmpty() ? tier.columnLabelY : std::max(tier.columnLabelY, static_cast<int>(panel.top));
    const int rowLabelX =
        panel.IsRectEmpty() ? tier.rowLabelX : std::max(tier.rowLabelX, static_cast<int>(panel.left));
    for (int c = 0; c < kChannels; ++c) {
        CWnd* label = GetDlgItem(kGridLabelIds[c]);
        if (label == nullptr)
            continue;
        if (c >= columns) {
            label->ShowWindow(SW_HIDE);
            continue;
        }
        label->SetFont(&m_columnLabelFont, TRUE);
        label->SetWindowPos(nullptr, tier.columnLabelX0 + c * tier.columnPitch, columnLabelY, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER);
    }

    m_rowLabelFont.CreateFont(ScaleByDpi(12), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS,
                              kSkinFontFace);
    for (int k = 0; k < kSources; ++k) {
        CWnd* label = GetDlgItem(kGridLabelIds[kChannels + k]);
        if (label == nullptr)
            continue;
        const int row = m_layoutRow[k];
        if (row < 0) {
            label->ShowWindow(SW_HIDE);
        } else {
            // A row label reaches up to its row's first field and no further: the template's width,
            // taken in the dialog units of the layout's DPI, would run under the field.
            CRect r;
            label->GetWindowRect(&r);
            const int width = std::max(1, tier.fieldX0 - 1 - rowLabelX);
            label->SetWindowPos(nullptr, rowLabelX, tier.rowLabelY0 + row * tier.rowPitch, width, r.Height(),
                                SWP_NOZORDER);
        }
    }
    const bool usb = g_AudioSource == kSourceUsb;
    for (int k = 0; k < kSources; ++k) {
        CWnd* label = GetDlgItem(kGridLabelIds[kChannels + k]);
        if (label == nullptr)
            continue;
        label->SetFont(&m_rowLabelFont, TRUE);
        UINT stringId = kSourceLabelStringIds[k];
        if (usb && k == 10)
            stringId = kUsbLeftString;
        else if (usb && k == 11)
            stringId = kUsbRightString;
        CString text;
        text.LoadString(stringId);
        label->SetWindowText(text);
    }
    if (CWnd* title = GetDlgItem(kTitleId)) {
        title->SetFont(&m_rowLabelFont, TRUE);
        // The title stays in the band: a template box taller than the band ends at the panel's frame.
        CRect r;
        title->GetWindowRect(&r);
        ScreenToClient(&r);
        if (!panel.IsRectEmpty() && r.bottom > panel.top && panel.top > r.top)
            title->SetWindowPos(nullptr, 0, 0, r.Width(), panel.top - r.top, SWP_NOMOVE | SWP_NOZORDER);
    }
}

void CDialogChInputVol::LayoutVolumeEdits()
{
    const TierGeometry& tier = Tier();
    for (int c = 0; c < kChannels; ++c) {
        for (int k = 0; k < kSources; ++k)
            pInputVolEditCrtl[c][k]->Init(c, 1 << k);
        for (int k = 0; k < kSources; ++k) {
            CString text;
            FormatInputVolume(text, c, 1 << k);
            pInputVolEditCrtl[c][k]->SetWindowText(text);
        }
    }

    for (int c = 0; c < kChannels; ++c) {
        for (int k = 0; k < kSources; ++k) {
            CEditGain* field = pInputVolEditCrtl[c][k];
            if (!IsCellShown(c, k)) {
                field->ShowWindow(SW_HIDE);
                continue;
            }
            field->SetWindowPos(nullptr, tier.fieldX0 + c * tier.columnPitch,
                                tier.fieldY0 + m_layoutRow[k] * tier.rowPitch, tier.fieldWidth,
                                ScaleByDpi(16), SWP_NOZORDER);
        }
    }

    FitFieldFont();

    // Model 1's columns CH9..CH12 are hidden and keep what the template gave them.
    const int enabledColumns = m_layoutModel == 1 ? 8 : kChannels;
    for (int c = 0; c < enabledColumns; ++c) {
        for (int k = 0; k < kSources; ++k)
            pInputVolEditCrtl[c][k]->EnableWindow(IsCellEnabled(c, k) ? TRUE : FALSE);
    }
}

// The widest text a cell shows is "-45dB"; at the narrow cells of the low tiers it would lose its last
// letters, so the face is condensed until it fits between the edit's margins.
void CDialogChInputVol::FitFieldFont()
{
    CEditGain* probe = pInputVolEditCrtl[0][0];
    if (probe == nullptr || probe->GetSafeHwnd() == nullptr)
        return;
    constexpr int kEditTextInset = 2;  // the edit's text margin on each side
    CRect client;
    probe->GetClientRect(&client);
    const int room = client.Width() - 2 * kEditTextInset - ((probe->GetStyle() & WS_BORDER) != 0 ? 2 : 0);
    CFont* current = probe->GetFont();
    if (current == nullptr)
        return;
    LOGFONT lf{};
    current->GetLogFont(&lf);
    auto widest = [probe](CFont* font, TEXTMETRIC* metrics) {
        CClientDC dc(probe);
        CFont* old = dc.SelectObject(font);
        const int cx = dc.GetTextExtent(CString(u"-45dB")).cx;
        if (metrics != nullptr)
            dc.GetTextMetrics(metrics);
        dc.SelectObject(old);
        return cx;
    };
    TEXTMETRIC metrics{};
    int needed = widest(current, &metrics);
    if (room <= 0 || needed <= room || metrics.tmAveCharWidth <= 0)
        return;
    lf.lfWidth = std::max(1, static_cast<int>(metrics.tmAveCharWidth * room / needed));
    for (int attempt = 0; attempt < 4; ++attempt) {
        m_fieldFont.DeleteObject();
        m_fieldFont.CreateFontIndirect(&lf);
        needed = widest(&m_fieldFont, nullptr);
        if (needed <= room || lf.lfWidth == 1)
            break;
        --lf.lfWidth;
    }
    for (int c = 0; c < kChannels; ++c)
        for (int k = 0; k < kSources; ++k)
            pInputVolEditCrtl[c][k]->SetFont(&m_fieldFont, TRUE);
}

void CDialogChInputVol::LayoutVolumeSliders()
{
    const TierGeometry& tier = Tier();
    const SIZE thumb = BitmapSize(tier.thumb);
    const SIZE track = BitmapSize(tier.activeTrack);
    const int source = g_AudioSource;
    const ValueDomain& levels = DomainOf(ValueKind::kInputLevel);

    for (int c = 0; c < kChannels; ++c) {
        for (int k = 0; k < kSources; ++k)
            pInputVolSliderCrtl[c][k]->SetPos(GetInputVolume(c, 1 << k));
        for (int k = 0; k < kSources; ++k) {
            CNewSliderCtrl* slider = pInputVolSliderCrtl[c][k];
            slider->SetRange(levels.low, levels.high, FALSE);
            slider->SetLineSize(1);
            slider->SetThumbOffset(tier.thumbOffset);
            slider->SetThumbBitmap(tier.thumb, thumb.cx, thumb.cy);
            if (InActiveGroup(source, k))
                slider->SetChannelBitmaps(tier.activeTrack, tier.plainTrack);
            else
                slider->SetChannelBitmaps(tier.plainTrack, tier.plainTrack);
        }
    }

    for (int c = 0; c < kChannels; ++c) {
        for (int k = 0; k < kSources; ++k) {
            CNewSliderCtrl* slider = pInputVolSliderCrtl[c][k];
            if (!IsCellShown(c, k)) {
                slider->ShowWindow(SW_HIDE);
                continue;
            }
            slider->SetWindowPos(nullptr, tier.sliderX0 + c * tier.columnPitch,
                                 tier.sliderY0 + m_layoutRow[k] * tier.rowPitch, track.cx, track.cy,
                                 SWP_NOZORDER);
        }
    }

    const int enabledColumns = m_layoutModel == 1 ? 8 : kChannels;
    for (int c = 0; c < enabledColumns; ++c) {
        for (int k = 0; k < kSources; ++k)
            pInputVolSliderCrtl[c][k]->EnableWindow(IsCellEnabled(c, k) ? TRUE : FALSE);
    }
}
