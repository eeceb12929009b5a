#include "dialogs/setup_dialog.h"

#include "app/ui_state.h"
#include "model/device_state.h"
#include "model/messages.h"
#include "model/parameter_model.h"
#include "model/value_codes.h"
#include "model/value_domains.h"

namespace {

constexpr COLORREF kPanelColour = RGB(0x21, 0x2C, 0x3D);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kCommandCaptionColour = RGB(0xF5, 0xF5, 0xF5);
constexpr COLORREF kPressedCaptionColour = RGB(0x52, 0xC8, 0xD6);
constexpr COLORREF kLanguageTextColour = RGB(0xFE, 0xFE, 0xFE);
constexpr UINT IDB_SETUP_BACKGROUND = 299;
constexpr ButtonBitmaps kCommandButtonBitmaps = {199, 200};

constexpr UINT kLanguageItemStrings[] = {218, 208, 209};  // "Auto", "Chinese", "English"

// Where the language file is looked for and written, in this order.
const char16_t* const kLanguageFileCandidates[] = {u"C:\\DspLanguage.ini", u"D:\\DspLanguage.ini",
                                                   kLanguageFileName};

int LanguageFieldHeight(int dpi)
{
    if (dpi < 110)
        return 18;
    if (dpi < 132)
        return 23;
    if (dpi < 168)
        return 30;
    return 40;
}

bool IsLetter(char16_t c, char16_t upper)
{
    return c == upper || c == upper - u'A' + u'a';
}

}  // namespace

int ParseMixVolumeText(const CString& text)
{
    int n = text.GetLength();
    // The unit, as the field writes it ("-20dB"), in either case of its B, or cut to its "d".
    bool unit = false;
    if (n >= 2 && text[n - 2] == u'd' && IsLetter(text[n - 1], u'B')) {
        n -= 2;
        unit = true;
    } else if (n >= 1 && text[n - 1] == u'd') {
        n -= 1;
        unit = true;
    }
    const CString number = text.Left(n);
    // "OFF" is no number of decibels and takes no unit.
    if (unit && ParseVolumeText(number) == kMutedVolume)
        return -1;
    // The field shows 60 as "-60dB", so "-60" types it as well as "OFF".
    return ParseVolumeText(number, true);
}

int WriteLanguageChoice(int selection)
{
    if (selection == kLanguageAuto) {
        // "Auto" is the absence of a choice: with no copy left, the next start follows the system's
        // language. A copy left behind would decide it instead.
        for (const char16_t* path : kLanguageFileCandidates) {
            if (PathFileExistsW(path) && !DeleteFileW(path))
                return 0;
        }
        return 1;
    }

    const LANGID language = selection == kLanguageEnglish ? 1033 : 2052;
    const BYTE bytes[2] = {static_cast<BYTE>(language & 0xFF), static_cast<BYTE>(language >> 8)};
    for (const char16_t* path : kLanguageFileCandidates) {
        CFile file;
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
            continue;
        try {
            file.Write(bytes, sizeof bytes);
            file.Close();
        } catch (CFileException* e) {
            e->Delete();
            file.Abort();
            return 0;
        }
        return 1;
    }
    return 0;
}

IMPLEMENT_DYNAMIC(CDialogSetup, CSkinnedDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CDialogSetup, CSkinnedDialog)
    ON_MESSAGE(WM_LEVEL_STEPPED, &CDialogSetup::OnStepMixVolume)
    ON_MESSAGE(WM_LEVEL_COMMIT, &CDialogSetup::OnCommitMixVolume)
    ON_CBN_SELCHANGE(IDC_SETUP_LANGUAGE, &CDialogSetup::OnSelchangeLanguage)
    ON_BN_CLICKED(IDC_SETUP_NO_SIGNAL_MUTE, &CDialogSetup::OnToggleNoSignalMute)
    ON_BN_CLICKED(IDC_SETUP_FIRMWARE, &CDialogSetup::OnFirmwareUpgrade)
    ON_BN_CLICKED(IDC_SETUP_FACTORY_RESET, &CDialogSetup::OnFactoryReset)
    ON_BN_CLICKED(IDC_SETUP_ABOUT, &CDialogSetup::OnAbout)
    ON_BN_CLICKED(IDOK, &CDialogSetup::OnEnterPressed)
    ON_WM_TIMER()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()
// clang-format on

CDialogSetup::CDialogSetup(int mixVolume, CWnd* pParent)
    : CSkinnedDialog(IDD_DIALOG_SETUP, pParent), m_mixVolume(mixVolume)
{
}

CDialogSetup::~CDialogSetup() = default;

void CDialogSetup::DoDataExchange(CDataExchange* pDX)
{
    CSkinnedDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETUP_MIX_VOLUME, m_editMixVolume);
    DDX_Control(pDX, IDC_SETUP_LANGUAGE, m_comboLanguage);
}

BOOL CDialogSetup::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    LoadBackground(IDB_SETUP_BACKGROUND);
    AddBrush(kPanelColour);
    SetTextColour(kWhite);
    SetEditColours(kWhite, kPanelColour);
    AddBitmapButton(IDC_SETUP_FIRMWARE, kCommandButtonBitmaps, 166, kCommandCaptionColour);
    AddBitmapButton(IDC_SETUP_FACTORY_RESET, kCommandButtonBitmaps, 205, kCommandCaptionColour);
    AddBitmapButton(IDC_SETUP_ABOUT, kCommandButtonBitmaps, 101, kCommandCaptionColour);

    InitMixVolumeField();
    PlaceCloseButton();
    FillLanguageCombo();
    InitLabelFonts();

    m_noSignalMute = g_NoSignalMute.load();
    SetTimer(TIMER_SETUP_POLL, kSetupPollMs, nullptr);
    return TRUE;
}

void CDialogSetup::SetMixVolume(int volume)
{
    m_mixVolume = volume;
    if (GetSafeHwnd() != nullptr)
        UpdateMixVolumeText();
}

void CDialogSetup::InitMixVolumeField()
{
    UpdateMixVolumeText();
    SizeControl(IDC_SETUP_MIX_VOLUME, ScaleByDpi(70), ScaleByDpi(16));
}

void CDialogSetup::PlaceCloseButton()
{
    AddCloseButton(IDCANCEL);
    SizeCloseButtonForDpi(IDCANCEL);
}

void CDialogSetup::FillLanguageCombo()
{
    if (m_comboLanguage.GetSafeHwnd() == nullptr)
        return;
    for (UINT id : kLanguageItemStrings) {
        CString text;
        text.LoadString(id);
        m_comboLanguage.AddItem(text, 0, kWhite);
    }
    m_comboLanguage.SetItemFont(ScaleByDpi(12), kSkinFontFace, 1, kLanguageTextColour, 400);
    const UINT arrow = ComboArrowImage(LayoutDpi());
    m_comboLanguage.SetArrowImages(arrow, arrow);
    m_comboLanguage.SetArrowWidth(ScaleByDpi(CMyComboBox::kArrowWidth));
    m_comboLanguage.SetItemHeight(-1, LanguageFieldHeight(LayoutDpi()));
    m_comboLanguage.SetCurSel(g_LanguageChoice);
}

void CDialogSetup::InitLabelFonts()
{
    AddStaticFont(12, {IDC_SETUP_MIX_LABEL, IDC_SETUP_LANGUAGE_LABEL, IDC_SETUP_TITLE});
    CString title;
    title.LoadString(IDS_SETUP_TITLE);
    SetDlgItemText(IDC_SETUP_TITLE, title);
}

void CDialogSetup::UpdateMixVolumeText()
{
    CString text;
    if (m_mixVolume == 0)
        text.Format(u"%ddB", m_mixVolume);
    else if (m_mixVolume >= 1 && m_mixVolume <= DomainOf(ValueKind::kMixVolume).high)
        text.Format(u"-%ddB", m_mixVolume);
    SetDlgItemText(IDC_SETUP_MIX_VOLUME, text);
    RedrawMuteToggle();
}

void CDialogSetup::RedrawMuteToggle()
{
    CWnd* button = GetDlgItem(IDC_SETUP_NO_SIGNAL_MUTE);
    if (button == nullptr)
        return;
    CRect rect;
    button->GetWindowRect(&rect);
    ScreenToClient(&rect);
    InvalidateRect(&rect, TRUE);
}

CWnd* CDialogSetup::ReportWindow()
{
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main != this && ::IsWindow(main->GetSafeHwnd()))
        return main;
    // Run without an application window (a test's own host): the owner hears the reports.
    HWND owner = GetSafeHwnd() != nullptr ? ::GetWindow(GetSafeHwnd(), GW_OWNER) : nullptr;
    return owner != nullptr ? CWnd::FromHandle(owner) : nullptr;
}

void CDialogSetup::Report(UINT message, WPARAM wParam)
{
    if (CWnd* target = ReportWindow())
        target->SendMessage(message, wParam, 0);
}

LRESULT CDialogSetup::OnStepMixVolume(WPARAM key, LPARAM)
{
    // The step starts from the volume the model holds now: a reconnection under the dialog reads the
    // processor's again, and a step from the one of the dialog's opening would write that back.
    m_mixVolume = ModelMixVolume();
    if (key == VK_DOWN && m_mixVolume < DomainOf(ValueKind::kMixVolume).high) {
        ++m_mixVolume;
        Report(WM_MIX_VOLUME_CHANGED, static_cast<WPARAM>(m_mixVolume));
    } else if (key == VK_UP && m_mixVolume > 0) {
        --m_mixVolume;
        Report(WM_MIX_VOLUME_CHANGED, static_cast<WPARAM>(m_mixVolume));
    }
    UpdateMixVolumeText();
    return 0;
}

LRESULT CDialogSetup::OnCommitMixVolume(WPARAM, LPARAM)
{
    // The model is the reference, not the dialog's last value: a reconnection may have read the
    // processor's volume under the dialog, and the field still shows the one before it.
    const int model = ModelMixVolume();
    m_mixVolume = model;
    // Only a text the user typed is read: a field passed through (a click and Tab, a click elsewhere, the
    // dialog closed) reports nothing.
    CWnd* field = GetDlgItem(IDC_SETUP_MIX_VOLUME);
    if (field != nullptr && field->SendMessage(EM_GETMODIFY, 0, 0) != 0) {
        CString text;
        GetDlgItemText(IDC_SETUP_MIX_VOLUME, text);
        const int typed = ParseMixVolumeText(text);
        if (typed >= 0 && typed != model) {
            m_mixVolume = typed;
            Report(WM_MIX_VOLUME_CHANGED, static_cast<WPARAM>(m_mixVolume));
        }
    }
    // Taken, refused or the same: the field shows the volume in its own form, which is not typed text.
    UpdateMixVolumeText();
    if (m_editMixVolume.GetSafeHwnd() != nullptr) {
        m_editMixVolume.SetModify(FALSE);
        m_editMixVolume.SetSel(0, -1);
    }
    return 0;
}

int CDialogSetup::ModelMixVolume() const
{
    const int model = g_HighLevelMixVolume;
    const ValueDomain& domain = DomainOf(ValueKind::kMixVolume);
    return model >= domain.low && model <= domain.high ? model : m_mixVolume;
}

void CDialogSetup::OnSelchangeLanguage()
{
    const int selection = m_comboLanguage.GetCurSel();
    const int written = WriteLanguageChoice(selection);
    // Telling the user the choice takes effect after a restart would be wrong when no file carries it.
    CString text;
    text.LoadString(written ? IDS_SETUP_RESTART_NOTE : IDS_SETUP_FILE_ERROR);
    ::MessageBoxExW(GetSafeHwnd(), text, g_MsgCaption, written ? MB_OK : MB_OK | MB_ICONEXCLAMATION,
                    g_LanguageId);
}

void CDialogSetup::OnToggleNoSignalMute()
{
    // The caption follows the processor's report (OnTimer), not the click.
    Report(WM_SETTINGS_COMMAND, kSettingsToggleNoSignalMute);
}

void CDialogSetup::OnFirmwareUpgrade()
{
    SendMessage(WM_CLOSE, 0, 0);
    Report(WM_SETTINGS_COMMAND, kSettingsImportFirmware);
}

void CDialogSetup::OnFactoryReset()
{
    CString text;
    text.LoadString(IDS_SETUP_FACTORY_RESET);
    if (::MessageBoxExW(GetSafeHwnd(), text, g_MsgCaption, MB_YESNO | MB_ICONEXCLAMATION, g_LanguageId) !=
        IDYES)
        return;
    SendMessage(WM_CLOSE, 0, 0);
    Report(WM_SETTINGS_COMMAND, kSettingsFactoryReset);
}

void CDialogSetup::OnAbout()
{
    SendMessage(WM_CLOSE, 0, 0);
    Report(WM_SETTINGS_COMMAND, kSettingsAbout);
}

void CDialogSetup::OnEnterPressed()
{
    // Enter commits the mix-volume field; it never closes the dialog.
}

void CDialogSetup::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_SETUP_POLL) {
        const BYTE reported = g_NoSignalMute.load();
        if (m_noSignalMute != reported) {
            m_noSignalMute = reported;
            if (CWnd* button = GetDlgItem(IDC_SETUP_NO_SIGNAL_MUTE))
                button->Invalidate(TRUE);
        }
    }
    CSkinnedDialog::OnTimer(nIDEvent);
}

void CDialogSetup::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl == IDC_SETUP_NO_SIGNAL_MUTE && lpDrawItemStruct != nullptr) {
        // Both states wear the pressed face; only the caption's colour tells a press.
        const bool pressed = IsPressed(lpDrawItemStruct);
        DrawBitmapButton(lpDrawItemStruct, kCommandButtonBitmaps.pressed);
        CDC dc;
        dc.Attach(lpDrawItemStruct->hDC);
        CString caption;
        caption.LoadString(m_noSignalMute == 1 ? IDS_NO_SIGNAL_MUTED : IDS_NO_SIGNAL_UNMUTED);
        CFont* oldFont = nullptr;
        if (CWnd* button = GetDlgItem(IDC_SETUP_NO_SIGNAL_MUTE))
            if (CFont* font = button->GetFont())
                oldFont = dc.SelectObject(font);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        const COLORREF oldColour = dc.SetTextColor(pressed ? kPressedCaptionColour : kWhite);
        CRect text(lpDrawItemStruct->rcItem);
        dc.DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.SetTextColor(oldColour);
        dc.SetBkMode(oldMode);
        if (oldFont != nullptr)
            dc.SelectObject(oldFont);
        dc.Detach();
    }
    // The close and command buttons, then the default handling (the language list's closed field).
    CSkinnedDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}
