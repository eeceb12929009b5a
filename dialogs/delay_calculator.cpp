#include "dialogs/delay_calculator.h"

#include "model/device_state.h"
#include "model/messages.h"
#include "model/value_codes.h"

namespace {

constexpr UINT kBackground = 299;
constexpr COLORREF kPanelColour = RGB(0x21, 0x2C, 0x3D);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kCaptionColour = RGB(0xFE, 0xFE, 0xFE);
constexpr ButtonBitmaps kPushButton = {199, 200};
constexpr UINT kCalculateString = 206;
constexpr UINT kResetString = 207;

// Rows a processor model shows, by the number of channels it has.
int ChannelsOfModel(int model)
{
    switch (model) {
        case 1:
        case 5:
        case 6:
            return 8;
        case 3:
        case 4:
        case 7:  // ten channels, shown as model 3 everywhere
            return 10;
        case 2:
        case 8:
        case 9:
            return 12;
        default:
            return 0;  // unknown: the rows stay as the template has them
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CDialogDelayCale, CSkinnedDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CDialogDelayCale, CSkinnedDialog)
    ON_BN_CLICKED(CDialogDelayCale::kCalculateButton, &CDialogDelayCale::OnCalculate)
    ON_BN_CLICKED(CDialogDelayCale::kResetButton, &CDialogDelayCale::OnReset)
    ON_BN_CLICKED(IDOK, &CDialogDelayCale::OnBnClickedOk)
    ON_EN_KILLFOCUS(CDialogDelayCale::kDistanceFieldIds[0], &CDialogDelayCale::OnKillFocusDistanceCh1)
    ON_EN_KILLFOCUS(CDialogDelayCale::kDistanceFieldIds[1], &CDialogDelayCale::OnKillFocusDistanceCh2)
    ON_EN_KILLFOCUS(CDialogDelayCale::kDistanceFieldIds[2], &CDialogDelayCale::OnKillFocusDistanceCh3)
    ON_EN_KILLFOCUS(CDialogDelayCale::kDistanceFieldIds[3], &CDialogDelayCale::OnKillFocusDistanceCh4)
    ON_EN_KILLFOCUS(CDialogDelayCale::kDistanceFieldIds[4], &CDialogDelayCale::OnKillFocusDistanceCh5)
    ON_EN_KILLFOCUS(CDialogDelayCale::kDistanceFieldIds[5], &CDialogDelayCale::OnKillFocusDistanceCh6)
    ON_EN_KILLFOCUS(CDialogDelayCale::kDistanceFieldIds[6], &CDialogDelayCale::OnKillFocusDistanceCh7)
    ON_EN_KILLFOCUS(CDialogDelayCale::kDistanceFieldIds[7], &CDialogDelayCale::OnKillFocusDistanceCh8)
    ON_EN_KILLFOCUS(CDialogDelayCale::kDistanceFieldIds[8], &CDialogDelayCale::OnKillFocusDistanceCh9)
    ON_EN_KILLFOCUS(CDialogDelayCale::kDistanceFieldIds[9], &CDialogDelayCale::OnKillFocusDistanceCh10)
    ON_EN_KILLFOCUS(CDialogDelayCale::kDistanceFieldIds[10], &CDialogDelayCale::OnKillFocusDistanceCh11)
    ON_EN_KILLFOCUS(CDialogDelayCale::kDistanceFieldIds[11], &CDialogDelayCale::OnKillFocusDistanceCh12)
END_MESSAGE_MAP()
// clang-format on

CDialogDelayCale::CDialogDelayCale(CWnd* pParent) : CSkinnedDialog(IDD, pParent) {}

CDialogDelayCale::~CDialogDelayCale() = default;

void CDialogDelayCale::SetDistances(int ch1, int ch2, int ch3, int ch4, int ch5, int ch6, int ch7, int ch8,
                                    int ch9, int ch10, int ch11, int ch12)
{
    const int distances[kChannels] = {ch1, ch2, ch3, ch4, ch5, ch6, ch7, ch8, ch9, ch10, ch11, ch12};
    SetDistances(distances);
}

void CDialogDelayCale::SetDistances(const int (&distances)[kChannels])
{
    for (int c = 0; c < kChannels; ++c)
        m_distance[c] = distances[c];
}

int CDialogDelayCale::FieldDistance(int channel) const
{
    return channel >= 0 && channel < kChannels ? m_fields[channel].GetDelay() : 0;
}

void CDialogDelayCale::DoDataExchange(CDataExchange* pDX)
{
    CSkinnedDialog::DoDataExchange(pDX);
    for (int c = 0; c < kChannels; ++c)
        DDX_Control(pDX, kDistanceFieldIds[c], m_fields[c]);
}

BOOL CDialogDelayCale::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    LoadBackground(kBackground);
    AddBrush(kPanelColour);
    SetTextColour(kWhite);
    SetEditColours(kWhite, kPanelColour);
    AddCloseButton();
    AddBitmapButton(kCalculateButton, kPushButton, kCalculateString, kCaptionColour);
    AddBitmapButton(kResetButton, kPushButton, kResetString, kCaptionColour);
    InitLabelFonts();
    PlaceCloseButton();
    ShowDistanceFields();
    return TRUE;
}

void CDialogDelayCale::InitLabelFonts()
{
    AddStaticFont(13, {kUnitLabel, kTitle});
    CFont* labels = AddStaticFont(12, {});
    for (int id : kChannelLabelIds)
        if (CWnd* label = GetDlgItem(id))
            label->SetFont(labels, TRUE);
}

void CDialogDelayCale::PlaceCloseButton()
{
    SizeCloseButtonForDpi();
}

void CDialogDelayCale::ShowDistanceFields()
{
    for (int c = 0; c < kChannels; ++c)
        m_fields[c].SetDelay(m_distance[c]);
    const int shown = ChannelsOfModel(g_ModelCode.load());
    if (shown == 0)
        return;
    // CH1..CH8 are in every model; the template shows them already.
    for (int c = 8; c < kChannels; ++c) {
        const int show = c < shown ? SW_SHOW : SW_HIDE;
        for (int id : {kDistanceFieldIds[c], kChannelLabelIds[c]})
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(show);
    }
}

void CDialogDelayCale::OnKillFocusDistance(int channel)
{
    // A field passed through keeps its distance: read back from its text, a distance above the limit of
    // the processor connected now would be clamped to it.
    if (!m_fields[channel].GetModify())
        return;
    CString text;
    GetDlgItemText(kDistanceFieldIds[channel], text);
    if (!ParseDelayText(m_fields[channel].GetDelayPtr(), text, TRUE))
        FormatDelayText(m_fields[channel].GetDelayPtr(), text, TRUE);
    SetDlgItemText(kDistanceFieldIds[channel], text);
}

void CDialogDelayCale::OnCalculate()
{
    // Hidden rows count too: a distance entered under another model still sets the farthest speaker.
    unsigned distance[kChannels];
    unsigned farthest = 0;
    for (int c = 0; c < kChannels; ++c) {
        distance[c] = static_cast<unsigned>(m_fields[c].GetDelay());
        if (distance[c] > farthest)
            farthest = distance[c];
    }
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || main == this || !::IsWindow(main->GetSafeHwnd()))
        return;
    for (int c = 0; c < kChannels; ++c) {
        const unsigned delay = farthest - distance[c];
        main->SendMessage(WM_DELAY_CALC_RESULT, static_cast<WPARAM>(c),
                          static_cast<LPARAM>((distance[c] << 16) | delay));
    }
}

void CDialogDelayCale::OnReset()
{
    for (int c = 0; c < kChannels; ++c) {
        m_distance[c] = 0;
        m_fields[c].SetDelay(0);
    }
    OnCalculate();
}

void CDialogDelayCale::OnBnClickedOk() {}

void CDialogDelayCale::OnKillFocusDistanceCh1()
{
    OnKillFocusDistance(0);
}
void CDialogDelayCale::OnKillFocusDistanceCh2()
{
    OnKillFocusDistance(1);
}
void CDialogDelayCale::OnKillFocusDistanceCh3()
{
    OnKillFocusDistance(2);
}
void CDialogDelayCale::OnKillFocusDistanceCh4()
{
    OnKillFocusDistance(3);
}
void CDialogDelayCale::OnKillFocusDistanceCh5()
{
    OnKillFocusDistance(4);
}
void CDialogDelayCale::OnKillFocusDistanceCh6()
{
    OnKillFocusDistance(5);
}
void CDialogDelayCale::OnKillFocusDistanceCh7()
{
    OnKillFocusDistance(6);
}
void CDialogDelayCale::OnKillFocusDistanceCh8()
{
    OnKillFocusDistance(7);
}
void CDialogDelayCale::OnKillFocusDistanceCh9()
{
    OnKillFocusDistance(8);
}
void CDialogDelayCale::OnKillFocusDistanceCh10()
{
    OnKillFocusDistance(9);
}
void CDialogDelayCale::OnKillFocusDistanceCh11()
{
    OnKillFocusDistance(10);
}
void CDialogDelayCale::OnKillFocusDistanceCh12()
{
    OnKillFocusDistance(11);
}
