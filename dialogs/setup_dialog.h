// The settings dialog: what is not part of a sound. The volume the high-level inputs are mixed in at,
// the UI language (the language file, read at the next start), the switch that mutes the high-level
// inputs while they carry no signal, and three commands the main window carries out: firmware upgrade,
// factory reset and the About box. The dialog changes nothing in the parameter model itself; it reports
// every change to the application's main window and writes or deletes the language file.
#pragma once

#include "controls/level_edits.h"
#include "controls/mycombobox.h"
#include "dialogs/skinned_dialog.h"

inline constexpr UINT IDD_DIALOG_SETUP = 304;
inline constexpr int IDC_SETUP_NO_SIGNAL_MUTE = 3;
inline constexpr int IDC_SETUP_MIX_LABEL = 1532;
inline constexpr int IDC_SETUP_MIX_VOLUME = 1533;
inline constexpr int IDC_SETUP_LANGUAGE = 1534;
inline constexpr int IDC_SETUP_LANGUAGE_LABEL = 1535;
inline constexpr int IDC_SETUP_NO_SIGNAL_LABEL = 1536;
inline constexpr int IDC_SETUP_FIRMWARE = 1495;
inline constexpr int IDC_SETUP_FACTORY_RESET = 1496;
inline constexpr int IDC_SETUP_ABOUT = 1497;
inline constexpr int IDC_SETUP_TITLE = 1759;

// Polls the processor's no-signal report, so button 3 shows what the processor last said.
inline constexpr UINT_PTR TIMER_SETUP_POLL = 1;
inline constexpr UINT kSetupPollMs = 10;

// The commands of WM_SETTINGS_COMMAND (wParam).
inline constexpr WPARAM kSettingsImportFirmware = 0;
inline constexpr WPARAM kSettingsFactoryReset = 1;
inline constexpr WPARAM kSettingsAbout = 2;
inline constexpr WPARAM kSettingsToggleNoSignalMute = 3;

// Items of the language list, in order.
inline constexpr int kLanguageAuto = 0;
inline constexpr int kLanguageChinese = 1;
inline constexpr int kLanguageEnglish = 2;

// Strings the dialog shows.
inline constexpr UINT IDS_SETUP_RESTART_NOTE = 158;   // "After restarting the software, it takes effect."
inline constexpr UINT IDS_SETUP_FACTORY_RESET = 210;  // "This operation will restore factory settings!"
inline constexpr UINT IDS_SETUP_TITLE = 221;          // "Setup"
inline constexpr UINT IDS_SETUP_FILE_ERROR = 242;     // "File error"
inline constexpr UINT IDS_NO_SIGNAL_MUTED = 245;      // "Mute at high level without signal"
inline constexpr UINT IDS_NO_SIGNAL_UNMUTED = 246;    // "Unmute at high level without signal"

// What a language choice did to the language files: 1 when every copy that had to go is gone and (for
// the languages that write) one copy was written; 0 when a copy could not be deleted or none written.
// Selection 0 ("Auto") deletes every copy that exists, on C:\, D:\ and in the current folder, so that no
// older copy decides the next start; every selection then writes its language id (2 English 1033, any
// other 2052), low byte first, into the first of the three that opens.
int WriteLanguageChoice(int selection);

// The mix volume (attenuation 0..60 dB) a text of the mix-volume field names, or -1 for a text that names
// none: every form the field shows ("-20dB", "0dB", "-60dB"), the same without its unit or with its "d"
// alone or a lower-case "b" ("-20", "-20d", "-20db"), and "OFF" in any case for 60. Anything else, a
// number above 60 included, names nothing.
int ParseMixVolumeText(const CString& text);

class CDialogSetup : public CSkinnedDialog {
public:
    explicit CDialogSetup(int mixVolume, CWnd* pParent = nullptr);
    ~CDialogSetup() override;

    int GetMixVolume() const { return m_mixVolume; }
    void SetMixVolume(int volume);
    // The no-signal state button 3 shows now.
    BYTE GetShownNoSignalMute() const { return m_noSignalMute; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void InitMixVolumeField();
    void PlaceCloseButton();
    void FillLanguageCombo();
    void InitLabelFonts();
    void UpdateMixVolumeText();
    void RedrawMuteToggle();
    // The volume the model holds (what the main window stores and a read loads), or the dialog's own
    // when the model holds none.
    int ModelMixVolume() const;
    // The window the dialog reports to: the application's main window, else its owner.
    CWnd* ReportWindow();
    void Report(UINT message, WPARAM wParam);

    afx_msg LRESULT OnStepMixVolume(WPARAM key, LPARAM lParam);
    afx_msg LRESULT OnCommitMixVolume(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSelchangeLanguage();
    afx_msg void OnToggleNoSignalMute();
    afx_msg void OnFirmwareUpgrade();
    afx_msg void OnFactoryReset();
    afx_msg void OnAbout();
    afx_msg void OnEnterPressed();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);

    CEditVol m_editMixVolume;
    CMyComboBox m_comboLanguage;
    int m_mixVolume;
    BYTE m_noSignalMute = 0;

    DECLARE_DYNAMIC(CDialogSetup)
    DECLARE_MESSAGE_MAP()
};
