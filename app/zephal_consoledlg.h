// The main window: one modal dialog on template 102 that owns every control of the window as a member,
// the response display, the TCP client and the USB thread objects, and receives every program-defined
// window message. Handlers of the editing panels are defined in panels/, one source per panel.
#pragma once

#include <array>
#include <span>

#include "app/resource.h"
#include "app/ui_state.h"
#include "controls/cut_freq_edits.h"
#include "controls/delay_edits.h"
#include "controls/eq_freq_edits.h"
#include "controls/eq_gain_edits.h"
#include "controls/eq_q_edits.h"
#include "controls/level_edits.h"
#include "controls/mycombobox.h"
#include "controls/newsliderctrl.h"
#include "controls/spectrum.h"
#include "layer.h"
#include "link/tcp_client.h"
#include "model/device_state.h"

class CZephal_ConsoleDlg : public CDialogEx {
public:
    explicit CZephal_ConsoleDlg(CWnd* pParent = nullptr);

    enum { IDD = IDD_ZEPHAL_CONSOLE_DIALOG };

    // Start-up steps of OnInitDialog.
    // Ends the process (exit code 0) after telling the user when another instance runs.
    void CheckSingleInstance();
    // Sets g_Dpi from the dialog's device context; 96 without one.
    void CaptureScreenDpi();

    // ---- control set-up (once, from OnInitDialog) ----
    void SetupBandFreqEdits();
    void SetupBandGainEdits();
    void SetupBandSliders();
    void SetupBandQEdits();
    void SetupDelayEdits();
    void SetupChannelGainEdits();
    void FillComboBoxes();
    // Caption, band-label and delay-label fonts, the captions by id, band numbers and source labels.
    void ApplyCaptions();
    // The client area as large as the DPI tier's geometry needs.
    void SizeWindowForTier();
    // The response display as wide as its plot needs at the DPI tier.
    void FitResponseDisplay();
    // The 31 fields of each band row and the CH1..CH6 level fields, by index.
    std::array<CBandFreqEdit*, 31> BandFreqEdits();
    std::array<CBandGainEdit*, 31> BandGainEdits();
    std::array<CBandQEdit*, 31> BandQEdits();
    std::array<CChannelLevelEdit*, 6> SpeakerLevelEdits();

    // ---- placement by DPI tier ----
    void SetupGainSliders();
    void SetupSystemVolume();
    void LayoutPanelButtons();
    void LayoutTopBarButtons();
    void LayoutLinkIndicators();
    void LayoutChannelButtons();
    void LayoutGainEdits();
    void LayoutMuteButtons();
    void LayoutPhaseButtons();
    void LayoutDelayEdits();
    void LayoutDelayLabels();
    void LayoutDelayUnitButtons();
    void LayoutGainSliders();
    void LayoutBridgeButtons();
    void LayoutLinkButtons();
    void LayoutCurveButtons();
    void DrawSystemVolumeTicks();
    void LayoutSystemVolumeLabels();
    void LayoutScaleLabels();
    void LayoutRowTitles();
    // Moves child `id` to `rect` (client pixels) without changing the z-order; no-op without the control.
    void PlaceControl(int id, int x, int y, int cx, int cy);

    // ---- placement and show/hide by processor model ----
    void RelayoutAll();
    void OnLayoutSwitchChanged();
    afx_msg LRESULT OnApplyModelLayout(WPARAM wParam, LPARAM lParam);
    void LayoutMixMatrix();
    void LayoutSourceLabels();
    void RelabelSwitchedSources();
    // Shows and enables, or hides and disables, child `id`.
    void ShowControl(int id, bool show);

    // ---- parameter model: defaults ----
    // Every parameter back to its reset value, controls and response display included.
    void ResetAllToDefaults();
    // Flattens every band of every channel; 1 when a band of the channel being edited changed.
    int ResetEqFlat();
    // Copies the filters and bands of owner `channel` to the other members of its link group.
    void CopyToLinkedChannels(int channel);
    void ClearInputVolumes();
    void SetDefaultMixMasks();
    // Sets channel c's mute bit and mute button caption from its level (600 is muted).
    void SyncChannelMute(int channel);
    // Sets channel c's phase button caption ("  0°" or " 180°") from its bit in g_PhaseBits.
    void ShowChannelPhase(int channel);
    // Moves the system-volume slider to g_SystemVolume and writes its text into the field.
    void ShowSystemVolume();
    // The delay field of channel c (0..11), null outside.
    CChannelDelayEdit* DelayField(int channel);
    // Channel c's strip from the model: level slider and text, mute bit and caption, phase caption.
    void ShowChannelStrip(int channel);
    // What every loader shows after storing: each strip, the system volume and its mute (the caption
    // written even when its bit stays clear with `captionSystemMute`), and the band fields of the edited
    // channel.
    void ShowAllChannelStrips(bool captionSystemMute = false);

    // ---- value codes: the captions and texts the main window writes ----
    void SetChannelGainText(int channel, int controlId);
    void ApplyBandGainSlider(int band, CNewSliderCtrl* slider, int editId);
    int GetSourceLabelKind(int controlId);
    void UpdateSourceCaption();
    void UpdateCurrentModeCaption();
    void UpdateSavedModeCaption();

    // ---- channel coupling ----
    void OnBridgeButton12();
    void OnBridgeButton34();
    void OnBridgeButton56();
    void OnBridgeButton78();
    void OnBridgeButton910();
    void OnBridgeButton1112();
    void ToggleBridge12();
    void ToggleBridge34();
    void ToggleBridge56();
    void ToggleBridge78();
    void ToggleBridge910();
    void ToggleBridge1112();
    // The toggle of pair p (0 CH1+CH2 .. 5 CH11+CH12) that the six toggles share.
    void ToggleBridgePair(int pair);
    void OnSelchangeGroupMode();
    void OnLinkButtonCh1();
    void OnLinkButtonCh2();
    void OnLinkButtonCh3();
    void OnLinkButtonCh4();
    void OnLinkButtonCh5();
    void OnLinkButtonCh6();
    void OnLinkButtonCh7();
    void OnLinkButtonCh8();
    void OnLinkButtonCh9();
    void OnLinkButtonCh10();
    void OnLinkButtonCh11();
    void OnLinkButtonCh12();
    void ToggleChannelLink(unsigned channelBit);
    void ToggleEqBandBypass(int band);
    LRESULT OnMirrorPairDelay(WPARAM wParam, LPARAM lParam);

    // ---- the two parameter blocks ----
    void PackOutputBlock();
    LRESULT OnOutputBlockRead(WPARAM wParam, LPARAM lParam);
    void PackRoutingBlock();
    LRESULT OnRoutingBlockRead(WPARAM wParam, LPARAM lParam);
    LRESULT OnMixVolumeChanged(WPARAM volume, LPARAM lParam);

    // ---- device link ----
    // Start the network threads, then the USB threads with the device notification (once each).
    void StartNetLink();
    void StartHidLink();
    // Starts the write of send-ring slot `slot`; 1 when written or pending, 0 when nothing was started.
    int StartHidWrite(int slot);
    afx_msg BOOL OnDeviceChange(UINT eventType, DWORD_PTR data);
    void CloseDeviceHandles();
    // The keep-alive: asks the processor for its device information.
    bool RequestDeviceInfo();
    // Marks a store-to-mode command as due at the next synchronisation tick, to slot g_CurrentMode or to
    // the slot given.
    void RequestStoreMode();
    void RequestStoreMode(int slot);
    // A firmware transfer runs: from CMD_FIRMWARE_START until the processor's 255 FF FF or a removal.
    bool TransferRunning();
    // Either link to the processor is up: the USB device is open or the network client is connected.
    bool AnyLinkUp() const { return g_HidConnected.load() == 1 || m_tcpClient.GetState() != 0; }

    // ---- timer loop ----
    // Ends the synchronisation ticks; the next routing-block load starts them again.
    void StopParamSync();
    // The three permanent timers, from a state of no connection.
    void StartTimerLoop();
    // Switches the processor to stored mode `slot` and reads it back under the read watchdog, without a
    // progress dialog; the synchronisation stops until both blocks are in, and a store still due is dropped.
    void BeginRecallRead(int slot);
    void OnKeepAliveTick();
    void OnReadWatchdogTick();
    void OnParamSyncTick();
    void OnCurveSyncTick();
    void OnStatusTick();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    LRESULT OnLinkLost(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeviceInfo(WPARAM wParam, LPARAM lParam);
    LRESULT OnNoSignalMuteChanged(WPARAM wParam, LPARAM lParam);

    // ---- microcontroller export and firmware upgrade ----
    void OnExportMcuParams();
    // Chooses and checks an image file; an accepted one sends the processor into its upgrade mode.
    void OnImportFirmware();
    // Starts the transfer of the chosen image (asking for one first when none is) and shows its progress
    // until it ends; 0 when no image was chosen.
    BYTE StartFirmwareUpgrade();
    LRESULT OnDeviceUpgradeMode(WPARAM wParam, LPARAM lParam);

    // ---- sound modes, channel names and the settings file ----
    // 1 when the setting may be stored: the system volume is not off and every silenced speaker channel
    // (CH1..CH6) was confirmed; 0 after a refusal or a No.
    BYTE ConfirmSaveOutputs();
    void OnSaveModeToDevice();
    void OnLoadDeviceMode();
    void EditChannelName(signed char channel);
    void OnSaveSettingsToPc();
    void OnLoadSettingsFromPc();
    LRESULT OnModeFileCommand(WPARAM command, LPARAM lParam);

    // ---- display refresh ----
    void RefreshEqCurve(BYTE redraw);
    void RefreshBandTexts();
    // Repaints one child control (no-op when the dialog has no such control).
    void InvalidateControl(int id, BOOL erase = TRUE);
    void RedrawChannelButtons();
    void RedrawLinkButtons();
    void InvalidateControlArea(int controlId);

    // ---- message boxes ----
    // String `stringId` in a box of this window with the program's caption and type `type`, in the UI
    // language; the button the user chose.
    int ShowMessage(UINT stringId, UINT type = MB_OK)
    {
        CString text;
        text.LoadString(stringId);
        return ::MessageBoxExW(GetSafeHwnd(), text, g_MsgCaption, type, g_LanguageId);
    }

    // ---- window chrome, colours and the About box (app/window_chrome.cpp) ----
    void OnAbout();

    // ---- owner-drawn skin (app/owner_draw_ui.cpp) ----

    // ---- display refresh: source labels, source selector, status pictures (app/display_refresh.cpp) ----
    void RedrawSourceLabels();
    void SetSourceLabelTexts(int channel, int source);
    void UpdateSourceCombo();

    // ---- channel strips (panels/channel_select.cpp, output_levels.cpp, mute_phase.cpp, delays.cpp) ----

    // ---- equaliser panel and curve toggles (panels/eq_bands.cpp, eq_bypass_reset.cpp, curve_toggles.cpp) --
    void ApplyEqPanelMode();

    // ---- crossover controls and the filter-setup dialog (panels/crossover.cpp) ----
    void OnSelchangeHighPassType();
    void OnSelchangeHighPassSlope();
    void OnSelchangeLowPassType();
    void OnSelchangeLowPassSlope();

    // ---- input-mix matrix and the input-volume launcher (panels/input_matrix.cpp) ----

    // ---- launchers: settings, audio source, combo dispatch (app/dialog_launchers.cpp) ----

    // ---- launchers: mode-file menu and delay calculator (app/file_delay_launchers.cpp) ----

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Escape does not close the main window.
    void OnCancel() override;

    afx_msg void OnClose();
    // Follows the two block reads to their ends for the read watchdog (see timer_loop.cpp).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

public:
    HICON m_hIcon;
    int m_readPhase;
    int m_rxState;
    BYTE m_rxBusy;
    CEditDelayFL m_editDelayFL;
    CEditDelayFR m_editDelayFR;
    CEditDelayRL m_editDelayRL;
    CEditDelayRR m_editDelayRR;
    CEditDelayCenter m_editDelayCenter;
    CEditDelaySubwoofer m_editDelaySubwoofer;
    CEditDelay m_editDelay[6];
    CNewSliderCtrl m_sliderGain[12];
    CEditGainFL m_editGainFL;
    CEditGainFR m_editGainFR;
    CEditGainRL m_editGainRL;
    CEditGainRR m_editGainRR;
    CEditGainCenter m_editGainCenter;
    CEditGainSubwoofer m_editGainSubwoofer;
    CEditGain m_editGain[6];
    CNewSliderCtrl m_sliderSystemVol;
    CEditSystemVol m_editSystemVol;
    CNewSliderCtrl m_sliderBand[31];
    CEditFre1 m_editFre1;
    CEditFre2 m_editFre2;
    CEditFre3 m_editFre3;
    CEditFre4 m_editFre4;
    CEditFre5 m_editFre5;
    CEditFre6 m_editFre6;
    CEditFre7 m_editFre7;
    CEditFre8 m_editFre8;
    CEditFre9 m_editFre9;
    CEditFre10 m_editFre10;
    CEditFre11 m_editFre11;
    CEditFre12 m_editFre12;
    CEditFre13 m_editFre13;
    CEditFre14 m_editFre14;
    CEditFre15 m_editFre15;
    CEditFre16 m_editFre16;
    CEditFre17 m_editFre17;
    CEditFre18 m_editFre18;
    CEditFre19 m_editFre19;
    CEditFre20 m_editFre20;
    CEditFre21 m_editFre21;
    CEditFre22 m_editFre22;
    CEditFre23 m_editFre23;
    CEditFre24 m_editFre24;
    CEditFre25 m_editFre25;
    CEditFre26 m_editFre26;
    CEditFre27 m_editFre27;
    CEditFre28 m_editFre28;
    CEditFre29 m_editFre29;
    CEditFre30 m_editFre30;
    CEditFre31 m_editFre31;
    CEditFreqGain1 m_editFreqGain1;
    CEditFreqGain2 m_editFreqGain2;
    CEditFreqGain3 m_editFreqGain3;
    CEditFreqGain4 m_editFreqGain4;
    CEditFreqGain5 m_editFreqGain5;
    CEditFreqGain6 m_editFreqGain6;
    CEditFreqGain7 m_editFreqGain7;
    CEditFreqGain8 m_editFreqGain8;
    CEditFreqGain9 m_editFreqGain9;
    CEditFreqGain10 m_editFreqGain10;
    CEditFreqGain11 m_editFreqGain11;
    CEditFreqGain12 m_editFreqGain12;
    CEditFreqGain13 m_editFreqGain13;
    CEditFreqGain14 m_editFreqGain14;
    CEditFreqGain15 m_editFreqGain15;
    CEditFreqGain16 m_editFreqGain16;
    CEditFreqGain17 m_editFreqGain17;
    CEditFreqGain18 m_editFreqGain18;
    CEditFreqGain19 m_editFreqGain19;
    CEditFreqGain20 m_editFreqGain20;
    CEditFreqGain21 m_editFreqGain21;
    CEditFreqGain22 m_editFreqGain22;
    CEditFreqGain23 m_editFreqGain23;
    CEditFreqGain24 m_editFreqGain24;
    CEditFreqGain25 m_editFreqGain25;
    CEditFreqGain26 m_editFreqGain26;
    CEditFreqGain27 m_editFreqGain27;
    CEditFreqGain28 m_editFreqGain28;
    CEditFreqGain29 m_editFreqGain29;
    CEditFreqGain30 m_editFreqGain30;
    CEditFreqGain31 m_editFreqGain31;
    CEditQ1 m_editQ1;
    CEditQ2 m_editQ2;
    CEditQ3 m_editQ3;
    CEditQ4 m_editQ4;
    CEditQ5 m_editQ5;
    CEditQ6 m_editQ6;
    CEditQ7 m_editQ7;
    CEditQ8 m_editQ8;
    CEditQ9 m_editQ9;
    CEditQ10 m_editQ10;
    CEditQ11 m_editQ11;
    CEditQ12 m_editQ12;
    CEditQ13 m_editQ13;
    CEditQ14 m_editQ14;
    CEditQ15 m_editQ15;
    CEditQ16 m_editQ16;
    CEditQ17 m_editQ17;
    CEditQ18 m_editQ18;
    CEditQ19 m_editQ19;
    CEditQ20 m_editQ20;
    CEditQ21 m_editQ21;
    CEditQ22 m_editQ22;
    CEditQ23 m_editQ23;
    CEditQ24 m_editQ24;
    CEditQ25 m_editQ25;
    CEditQ26 m_editQ26;
    CEditQ27 m_editQ27;
    CEditQ28 m_editQ28;
    CEditQ29 m_editQ29;
    CEditQ30 m_editQ30;
    CEditQ31 m_editQ31;
    CEidtLowCutFreq m_editLowCut;
    CEditHighCutFreq m_editHighCut;
    CFont m_bandFont;
    CBrush m_dlgBrush;
    CBitmap m_background;
    BITMAP m_backgroundInfo;
    CBrush m_editBrush;
    CSpectrum m_spectrum;
    int m_bParametricEq;
    CStatic m_staticSavedMode;
    CStatic m_staticCurrentMode;
    CStatic m_staticSource;
    CWinThread* m_pHidWriteThread;
    CWinThread* m_pHidReplyThread;
    CWinThread* m_pHidDiscoveryThread;
    CTcpClient m_tcpClient;
    CMyComboBox m_comboBridge12;
    CMyComboBox m_comboBridge34;
    CMyComboBox m_comboBridge56;
    CMyComboBox m_comboGroupMode;
    CMyComboBox m_comboBridge78;
    CMyComboBox m_comboHighPassType;
    CMyComboBox m_comboHighPassSlope;
    CMyComboBox m_comboLowPassType;
    CMyComboBox m_comboLowPassSlope;
    CMyComboBox m_comboSource;
    CFont m_bandLabelFont;
    CFont m_captionFont;
    CFont m_delayLabelFont;
    int m_channelDistance[12];
};

// Selects entry `index` of `combo` and repaints it (no-op while the list has no window).
void SelectAndRepaint(CMyComboBox& combo, int index);
// Repaints the child controls `ids` of `dlg`.
void InvalidateControls(CZephal_ConsoleDlg& dlg, std::span<const int> ids);

// The main window opens bare: no defaults written over the model, no link started, no timers. Tests that
// drive the model and the link by hand set it before they open the window.
extern bool g_OpenMainWindowBare;
