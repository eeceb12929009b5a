// The main window: one modal dialog on template 102 that owns every control of the window as a member,
// the response display, the TCP client and the USB thread objects, and receives every program-defined
// window message. Handlers of the editing panels are defined in panels/, one source per panel.
#pragma once

#include <array>
#include <functional>
#include <optional>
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
#include "link/user_commands.h"
#include "model/device_state.h"

enum class Wait : uint8_t;
enum class ReadState : uint8_t;
enum class CopyEvent : uint8_t;

// The tier the main window is laid out in at `dpi` on this screen: the tier of `dpi`, or the highest one
// below it whose window fits the screen's work area.
int MainWindowFitTier(int dpi);

class CZephal_ConsoleDlg : public CDialogEx {
public:
    explicit CZephal_ConsoleDlg(CWnd* pParent = nullptr);

    enum { IDD = IDD_ZEPHAL_CONSOLE_DIALOG };

    // Start-up steps of OnInitDialog.
    // Ends the process (exit code 0) after telling the user when another instance runs.
    void CheckSingleInstance();
    // Sets g_Dpi from the dialog's device context (96 without one), and g_ScreenFitTier from the screen's
    // work area.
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
    // The processor version label at the foot of the window: while the processor is given up it says so
    // with the status caption's word ("Disconnect"), in either layout (the Chinese one shows neither the
    // network picture nor the status caption); the version comes back when it is read again.
    void UpdateVersionLabel(bool givenUp);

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
    // Posted by the USB writer (wParam: the connection, as counted by g_HidConnections) when the device
    // has taken no report within the write deadline: the connection ends as a removal ends it.
    LRESULT OnUsbWriteStalled(WPARAM connection, LPARAM);
    // The USB device is gone for the console: progress window, transfer and handles closed, the next
    // device a new connection.
    void DropUsbDevice();
    void CloseDeviceHandles();
    // The keep-alive: asks the processor for its device information.
    bool RequestDeviceInfo();
    // Marks a store-to-mode command as due at the next synchronisation tick, to slot g_CurrentMode or to
    // the slot given, with the grant of the user's store request, which the tick sends it with.
    void RequestStoreMode(const RequestGrant& grant);
    void RequestStoreMode(const RequestGrant& grant, int slot);
    // With `name` (a record of kNameBytes, or null for none): the name the slot gets, sent just before
    // the store by the same tick, so that the two go together or not at all. False, with nothing
    // changed, while another store is still due (one never takes another's place) or for the grant of
    // another request.
    bool RequestStoreMode(const RequestGrant& grant, int slot, const char* name);
    // A firmware transfer runs: from CMD_FIRMWARE_START until the processor's 255 FF FF or a removal.
    bool TransferRunning();
    // Either link to the processor is up: the USB device is open or the network client is connected.
    bool AnyLinkUp() const { return g_HidConnected.load() == 1 || m_tcpClient.GetState() != 0; }
    // Every try to read the processor on this connection failed (or a stalled transfer left it in its
    // upgrade mode): the console counts it as not connected, so that no edit looks as if it reached it,
    // until it answers the quiet questions and is read again, or the link drops and comes back.
    bool ProcessorGivenUp() const;
    // A link is up and its processor was not given up: what the link pictures, the status caption and
    // the commands that need a processor go by.
    bool ProcessorReachable() const { return AnyLinkUp() && !ProcessorGivenUp(); }
    // A command for the processor belongs to the one the user is looking at: with none reachable the user
    // is shown a box that says so ("Disconnect", the status caption's word) and the caller sends nothing.
    // True when one is reachable.
    bool RequireProcessor();
    // The same for a command the user asked for (app/user_requests.h): its grant when it may go out now,
    // which the builders of its commands take; else the box tells the user, and the caller sends nothing.
    std::optional<RequestGrant> RequireProcessorFor(UserRequest request);
    // The grant as RequireProcessorFor gives it, without a box: for a request whose refusal the caller
    // tells in its own way.
    std::optional<RequestGrant> GrantRequest(UserRequest request);
    // A request's command that the link refused to queue (its ring full, or the processor taking an
    // image) is told with the same box; `sent` as the send answered. Every refusal above shows its box
    // here.
    bool SentOrTold(bool sent);
    // Where the read of the processor stands (model/read_cycle.h).
    ReadState ReadStage() const;
    // Drops the store still due (DropPendingStore); the user asked for it, so a box says it was not done,
    // once the loop gets to it (OnStoreDropped).
    void DropPendingStoreAndTell();
    // Sends a store still due now, after every chunk the synchronisation owes before it, so that the
    // request that follows (a recall, the upgrade mode) finds it carried out. True when none is due
    // afterwards; a store the link did not take within a bound stays due.
    bool CarryOutPendingStore();
    // Calls `send` until it queued its commands, waiting (boundedly) for the link to make room in its
    // ring; false when the link went down or the bound passed.
    bool SendAsTheLinkTakes(const std::function<bool()>& send);
    // A store the user asked for was dropped before it went out: the box says so.
    LRESULT OnStoreDropped(WPARAM, LPARAM);

    // ---- timer loop ----
    // Starts the synchronisation ticks (the routing-block load of a read does). Outside the read cycle's
    // own stages, AwaitReply is what stops them.
    void StartParamSync();
    // The one way the synchronisation stops for a reply from the processor, outside the read cycle (whose
    // stages are rows of the same table): the window waits for the reply of `wait`'s row (one the console
    // counts, link/waits.h) within its bound. The synchronisation stays stopped until the reply comes;
    // at the bound the row's message tells the user and the synchronisation goes on where the read
    // allows it.
    void AwaitReply(Wait wait);
    // The request whose reply AwaitReply awaits never went out: nothing is awaited, and the
    // synchronisation goes on where the read allows it.
    void EndAwaitedReply();
    // What `wait` awaits is no longer wanted (the user gave up the image before the processor answered):
    // the wait ends as EndAwaitedReply ends it, when it is the one that stands.
    void WithdrawAwaitedReply(Wait wait);
    // The window awaits the reply of `wait` (begun by AwaitReply and not ended yet).
    bool AwaitingReply(Wait wait) const;
    // The status tick's look at the awaited reply; `time` the layer's clock.
    void WatchAwaitedReply(DWORD time);
    // Before the window ends: sends every change the synchronisation still owes the processor, waiting
    // (boundedly) for the link to pass it on, when the ticks run on a connection that is up.
    void FlushParamSync();
    // What one synchronisation tick sends; true when nothing is left to send.
    bool SyncStep();
    // Whether the model may be compared with the blocks and written now: both blocks of this connection
    // were read, and that connection is up.
    bool SyncAllowed() const;
    // The three permanent timers, from a state of no connection.
    void StartTimerLoop();
    // Switches the processor to stored mode `slot` and reads it back under the read watchdog, without a
    // progress dialog; the synchronisation stops until both blocks are in, and a store still due is dropped.
    void BeginRecallRead(const RequestGrant& grant, int slot);
    // An event of the read cycle's list (model/read_cycle.h) that the window itself brought about (a
    // factory reset sent): the copy of the processor's setting is no longer trusted, and is read again.
    void CopyUntrusted(CopyEvent event);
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
    // Forgets the chosen image (DiscardFirmwareImage), ending the wait for the upgrade mode it was
    // chosen for; false when there was none to forget or a transfer holds it.
    bool GiveUpChosenImage();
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
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // A press on the skin itself (not on a control) drags the window.
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnMinimize();
    afx_msg void OnCloseButton();
    // Enter does not end the main window.
    afx_msg void OnBnClickedOk();
    afx_msg void OnChangeDelayCh1();
    afx_msg void OnEmptyMenuCommand();

    // ---- owner-drawn skin (app/owner_draw_ui.cpp) ----
    // Paints every owner-drawn button from the model (see app/owner_draw.h), then the base handler.
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Loads the bitmap of the first link group holding `channelBit` (else the no-group image) into `bitmap`.
    void LoadLinkGroupBitmap(int channelBit, CBitmap* bitmap);
    void RedrawCurveToggles();

    // ---- display refresh: source labels, source selector, status pictures (app/display_refresh.cpp) ----
    void RedrawSourceLabels();
    void SetSourceLabelTexts(int channel, int source);
    void UpdateSourceCombo();
    // The three status pictures (app/status_pictures.cpp), drawn from the current state by every paint.
    // The state a link picture shows (its control id): the link's own, or not connected for a processor
    // given up.
    int LinkPictureState(int controlId) const;
    void DrawNetLinkIndicator();
    void DrawUsbLinkIndicator();
    void DrawHeaderBitmap();
    // Has the next paint redraw a status picture whose state changed.
    void InvalidateStatusPicture(int controlId);
    // Where a status picture is drawn, in client coordinates (empty without its control).
    CRect StatusPictureArea(int controlId);

    // ---- channel strips (panels/channel_select.cpp, output_levels.cpp, mute_phase.cpp, delays.cpp) ----
    // The channel buttons: a click selects the channel being edited, a double click renames it.
    void OnSelectChannelCh1();
    void OnSelectChannelCh2();
    void OnSelectChannelCh3();
    void OnSelectChannelCh4();
    void OnSelectChannelCh5();
    void OnSelectChannelCh6();
    void OnSelectChannelCh7();
    void OnSelectChannelCh8();
    void OnSelectChannelCh9();
    void OnSelectChannelCh10();
    void OnSelectChannelCh11();
    void OnSelectChannelCh12();
    void SelectChannel(int channel);
    void OnRenameChannelCh1();
    void OnRenameChannelCh2();
    void OnRenameChannelCh3();
    void OnRenameChannelCh4();
    void OnRenameChannelCh5();
    void OnRenameChannelCh6();
    void OnRenameChannelCh7();
    void OnRenameChannelCh8();
    void OnRenameChannelCh9();
    void OnRenameChannelCh10();
    void OnRenameChannelCh11();
    void OnRenameChannelCh12();
    LRESULT OnRepaintChannelButton(WPARAM wParam, LPARAM lParam);
    // Level sliders, the system-volume slider and the band sliders.
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void ApplyChannelGainSlider(int channel);
    void OnKillFocusChannelGainCh1();
    void OnKillFocusChannelGainCh2();
    void OnKillFocusChannelGainCh3();
    void OnKillFocusChannelGainCh4();
    void OnKillFocusChannelGainCh5();
    void OnKillFocusChannelGainCh6();
    void OnKillFocusChannelGainCh7();
    void OnKillFocusChannelGainCh8();
    void OnKillFocusChannelGainCh9();
    void OnKillFocusChannelGainCh10();
    void OnKillFocusChannelGainCh11();
    void OnKillFocusChannelGainCh12();
    LRESULT OnRefreshChannelGain(WPARAM wParam, LPARAM lParam);
    LRESULT OnCommitChannelGain(WPARAM wParam, LPARAM lParam);
    void OnKillFocusSystemVolume();
    void OnSystemMute();
    // Mute and phase buttons.
    void OnMuteButtonCh1();
    void OnMuteButtonCh2();
    void OnMuteButtonCh3();
    void OnMuteButtonCh4();
    void OnMuteButtonCh5();
    void OnMuteButtonCh6();
    void OnMuteButtonCh7();
    void OnMuteButtonCh8();
    void OnMuteButtonCh9();
    void OnMuteButtonCh10();
    void OnMuteButtonCh11();
    void OnMuteButtonCh12();
    void ToggleChannelMute(int channel);
    void OnPhaseButtonCh1();
    void OnPhaseButtonCh2();
    void OnPhaseButtonCh3();
    void OnPhaseButtonCh4();
    void OnPhaseButtonCh5();
    void OnPhaseButtonCh6();
    void OnPhaseButtonCh7();
    void OnPhaseButtonCh8();
    void OnPhaseButtonCh9();
    void OnPhaseButtonCh10();
    void OnPhaseButtonCh11();
    void OnPhaseButtonCh12();
    void ToggleChannelPhase(int channel);
    // Brings `button`'s caption and channel c's mute bit in line with level 600, judged by the caption.
    void SyncMuteButton(CWnd* button, int channel);
    // Delay fields, the delay unit and the Left/Right rings of the strips.
    void OnKillFocusDelayCh1();
    void OnKillFocusDelayCh2();
    void OnKillFocusDelayCh3();
    void OnKillFocusDelayCh4();
    void OnKillFocusDelayCh5();
    void OnKillFocusDelayCh6();
    void OnKillFocusDelayCh7();
    void OnKillFocusDelayCh8();
    void OnKillFocusDelayCh9();
    void OnKillFocusDelayCh10();
    void OnKillFocusDelayCh11();
    void OnKillFocusDelayCh12();
    void CommitDelayField(int channel);
    void OnToggleDelayUnit();
    void OnDelayUnitButtonCh2();
    void OnDelayUnitButtonCh3();
    void OnDelayUnitButtonCh4();
    void OnDelayUnitButtonCh5();
    void OnDelayUnitButtonCh6();
    void OnDelayUnitButtonCh7();
    void OnDelayUnitButtonCh8();
    void OnDelayUnitButtonCh9();
    void OnDelayUnitButtonCh10();
    void OnDelayUnitButtonCh11();
    void OnDelayUnitButtonCh12();
    LRESULT OnEditNavigate(WPARAM wParam, LPARAM lParam);

    // ---- equaliser panel and curve toggles (panels/eq_bands.cpp, eq_bypass_reset.cpp, curve_toggles.cpp) --
    // Enables the 31 frequency and 31 Q fields in PEQ mode only and gives the display the mode.
    void ApplyEqPanelMode();
    // Band `band` (0..30) fields losing the focus: commit what was typed for the channel being edited and
    // its coupled channels, then show the stored value (a new frequency keeps the digits as typed).
    void OnKillFocusBandFreq(int band);
    void OnKillFocusBandGain(int band);
    void OnKillFocusBandQ(int band);
    // Any field of band `band` taking the focus selects that band on the response display.
    void OnSetFocusBandField(int band);
    // Band `band`'s button: flat or back to its saved gain over the coupled set.
    void OnBandButton(int band);
    void OnResetBandGains();
    void OnToggleParametricEq();
    void OnResetEq();
    void OnResetAll();
    // Curve toggle of channel `channel` (0..11).
    void OnCurveToggle(int channel);
    // One handler per band field, band button and curve toggle (each calls the shared one above).
    // clang-format off
    void OnKillFocusBandFreq1(); void OnKillFocusBandFreq2(); void OnKillFocusBandFreq3();
    void OnKillFocusBandFreq4(); void OnKillFocusBandFreq5(); void OnKillFocusBandFreq6();
    void OnKillFocusBandFreq7(); void OnKillFocusBandFreq8(); void OnKillFocusBandFreq9();
    void OnKillFocusBandFreq10(); void OnKillFocusBandFreq11(); void OnKillFocusBandFreq12();
    void OnKillFocusBandFreq13(); void OnKillFocusBandFreq14(); void OnKillFocusBandFreq15();
    void OnKillFocusBandFreq16(); void OnKillFocusBandFreq17(); void OnKillFocusBandFreq18();
    void OnKillFocusBandFreq19(); void OnKillFocusBandFreq20(); void OnKillFocusBandFreq21();
    void OnKillFocusBandFreq22(); void OnKillFocusBandFreq23(); void OnKillFocusBandFreq24();
    void OnKillFocusBandFreq25(); void OnKillFocusBandFreq26(); void OnKillFocusBandFreq27();
    void OnKillFocusBandFreq28(); void OnKillFocusBandFreq29(); void OnKillFocusBandFreq30();
    void OnKillFocusBandFreq31(); void OnKillFocusBandGain1(); void OnKillFocusBandGain2();
    void OnKillFocusBandGain3(); void OnKillFocusBandGain4(); void OnKillFocusBandGain5();
    void OnKillFocusBandGain6(); void OnKillFocusBandGain7(); void OnKillFocusBandGain8();
    void OnKillFocusBandGain9(); void OnKillFocusBandGain10(); void OnKillFocusBandGain11();
    void OnKillFocusBandGain12(); void OnKillFocusBandGain13(); void OnKillFocusBandGain14();
    void OnKillFocusBandGain15(); void OnKillFocusBandGain16(); void OnKillFocusBandGain17();
    void OnKillFocusBandGain18(); void OnKillFocusBandGain19(); void OnKillFocusBandGain20();
    void OnKillFocusBandGain21(); void OnKillFocusBandGain22(); void OnKillFocusBandGain23();
    void OnKillFocusBandGain24(); void OnKillFocusBandGain25(); void OnKillFocusBandGain26();
    void OnKillFocusBandGain27(); void OnKillFocusBandGain28(); void OnKillFocusBandGain29();
    void OnKillFocusBandGain30(); void OnKillFocusBandGain31(); void OnKillFocusBandQ1();
    void OnKillFocusBandQ2(); void OnKillFocusBandQ3(); void OnKillFocusBandQ4(); void OnKillFocusBandQ5();
    void OnKillFocusBandQ6(); void OnKillFocusBandQ7(); void OnKillFocusBandQ8(); void OnKillFocusBandQ9();
    void OnKillFocusBandQ10(); void OnKillFocusBandQ11(); void OnKillFocusBandQ12();
    void OnKillFocusBandQ13(); void OnKillFocusBandQ14(); void OnKillFocusBandQ15();
    void OnKillFocusBandQ16(); void OnKillFocusBandQ17(); void OnKillFocusBandQ18();
    void OnKillFocusBandQ19(); void OnKillFocusBandQ20(); void OnKillFocusBandQ21();
    void OnKillFocusBandQ22(); void OnKillFocusBandQ23(); void OnKillFocusBandQ24();
    void OnKillFocusBandQ25(); void OnKillFocusBandQ26(); void OnKillFocusBandQ27();
    void OnKillFocusBandQ28(); void OnKillFocusBandQ29(); void OnKillFocusBandQ30();
    void OnKillFocusBandQ31(); void OnSetFocusBandFreq1(); void OnSetFocusBandFreq2();
    void OnSetFocusBandFreq3(); void OnSetFocusBandFreq4(); void OnSetFocusBandFreq5();
    void OnSetFocusBandFreq6(); void OnSetFocusBandFreq7(); void OnSetFocusBandFreq8();
    void OnSetFocusBandFreq9(); void OnSetFocusBandFreq10(); void OnSetFocusBandFreq11();
    void OnSetFocusBandFreq12(); void OnSetFocusBandFreq13(); void OnSetFocusBandFreq14();
    void OnSetFocusBandFreq15(); void OnSetFocusBandFreq16(); void OnSetFocusBandFreq17();
    void OnSetFocusBandFreq18(); void OnSetFocusBandFreq19(); void OnSetFocusBandFreq20();
    void OnSetFocusBandFreq21(); void OnSetFocusBandFreq22(); void OnSetFocusBandFreq23();
    void OnSetFocusBandFreq24(); void OnSetFocusBandFreq25(); void OnSetFocusBandFreq26();
    void OnSetFocusBandFreq27(); void OnSetFocusBandFreq28(); void OnSetFocusBandFreq29();
    void OnSetFocusBandFreq30(); void OnSetFocusBandFreq31(); void OnSetFocusBandGain1();
    void OnSetFocusBandGain2(); void OnSetFocusBandGain3(); void OnSetFocusBandGain4();
    void OnSetFocusBandGain5(); void OnSetFocusBandGain6(); void OnSetFocusBandGain7();
    void OnSetFocusBandGain8(); void OnSetFocusBandGain9(); void OnSetFocusBandGain10();
    void OnSetFocusBandGain11(); void OnSetFocusBandGain12(); void OnSetFocusBandGain13();
    void OnSetFocusBandGain14(); void OnSetFocusBandGain15(); void OnSetFocusBandGain16();
    void OnSetFocusBandGain17(); void OnSetFocusBandGain18(); void OnSetFocusBandGain19();
    void OnSetFocusBandGain20(); void OnSetFocusBandGain21(); void OnSetFocusBandGain22();
    void OnSetFocusBandGain23(); void OnSetFocusBandGain24(); void OnSetFocusBandGain25();
    void OnSetFocusBandGain26(); void OnSetFocusBandGain27(); void OnSetFocusBandGain28();
    void OnSetFocusBandGain29(); void OnSetFocusBandGain30(); void OnSetFocusBandGain31();
    void OnSetFocusBandQ1(); void OnSetFocusBandQ2(); void OnSetFocusBandQ3(); void OnSetFocusBandQ4();
    void OnSetFocusBandQ5(); void OnSetFocusBandQ6(); void OnSetFocusBandQ7(); void OnSetFocusBandQ8();
    void OnSetFocusBandQ9(); void OnSetFocusBandQ10(); void OnSetFocusBandQ11(); void OnSetFocusBandQ12();
    void OnSetFocusBandQ13(); void OnSetFocusBandQ14(); void OnSetFocusBandQ15(); void OnSetFocusBandQ16();
    void OnSetFocusBandQ17(); void OnSetFocusBandQ18(); void OnSetFocusBandQ19(); void OnSetFocusBandQ20();
    void OnSetFocusBandQ21(); void OnSetFocusBandQ22(); void OnSetFocusBandQ23(); void OnSetFocusBandQ24();
    void OnSetFocusBandQ25(); void OnSetFocusBandQ26(); void OnSetFocusBandQ27(); void OnSetFocusBandQ28();
    void OnSetFocusBandQ29(); void OnSetFocusBandQ30(); void OnSetFocusBandQ31(); void OnBandButton1();
    void OnBandButton2(); void OnBandButton3(); void OnBandButton4(); void OnBandButton5();
    void OnBandButton6(); void OnBandButton7(); void OnBandButton8(); void OnBandButton9();
    void OnBandButton10(); void OnBandButton11(); void OnBandButton12(); void OnBandButton13();
    void OnBandButton14(); void OnBandButton15(); void OnBandButton16(); void OnBandButton17();
    void OnBandButton18(); void OnBandButton19(); void OnBandButton20(); void OnBandButton21();
    void OnBandButton22(); void OnBandButton23(); void OnBandButton24(); void OnBandButton25();
    void OnBandButton26(); void OnBandButton27(); void OnBandButton28(); void OnBandButton29();
    void OnBandButton30(); void OnBandButton31(); void OnCurveToggleCh1(); void OnCurveToggleCh2();
    void OnCurveToggleCh3(); void OnCurveToggleCh4(); void OnCurveToggleCh5(); void OnCurveToggleCh6();
    void OnCurveToggleCh7(); void OnCurveToggleCh8(); void OnCurveToggleCh9(); void OnCurveToggleCh10();
    void OnCurveToggleCh11(); void OnCurveToggleCh12();
    // clang-format on
    // The frequency row's font where five digits would not fit a field in the band font (null otherwise).
    CFont m_bandFreqFont;
    // The level fields' font where the widest level text would not fit them in the template's font (the
    // narrow strips of the twelve-channel layout; null otherwise). Fitted again at every layout by model.
    CFont m_levelFont;
    // The same for the delay fields and the widest delay text (centimetres).
    CFont m_delayFont;
    void FitLevelFieldFont();
    void FitDelayFieldFont();

    // ---- crossover controls and the filter-setup dialog (panels/crossover.cpp) ----
    void OnSelchangeHighPassType();
    void OnSelchangeHighPassSlope();
    void OnSelchangeLowPassType();
    void OnSelchangeLowPassSlope();
    // Applies crossover choice `kind` (the filter-setup dialog's kinds: 0 high-pass type, 1 high-pass
    // slope, 2 low-pass type, 3 low-pass slope) of `channel`: taken from the main window's own list, or,
    // with `valueStored`, already in the model; then copied to the channel's coupled channels and shown on
    // the response display with that filter's marker selected.
    void ApplyCrossoverChoice(int kind, bool valueStored, int channel);
    void OnKillFocusHighPassFreq();
    void OnKillFocusLowPassFreq();
    // Commits the typed text of cut-frequency field `controlId` (parser kind 1 high-pass, 2 low-pass).
    void CommitCutFrequency(int controlId, int kind);
    void OnFilterSetup();
    LRESULT OnFilterParamChanged(WPARAM kind, LPARAM index);

    // ---- input-mix matrix and the input-volume launcher (panels/input_matrix.cpp) ----
    // One click on the matrix cell of channel index 0..11 and routing-mask bit 0..19: the bit flips, a
    // bridged partner takes the same new state, and the cells that changed are repainted.
    void ToggleMixSource(int channel, int bit);
    // The 240 cell handlers ToggleMixSourceCh1Bit0 .. ToggleMixSourceCh12Bit19, each bound to the
    // BN_CLICKED of kMixButtonIds[n - 1][k].
#define ZEPHAL_MIX_CELL(n, k) \
    void ToggleMixSourceCh##n##Bit##k() { ToggleMixSource(n - 1, k); }
#define ZEPHAL_MIX_CHANNEL(n) \
    ZEPHAL_MIX_CELL(n, 0) ZEPHAL_MIX_CELL(n, 1) ZEPHAL_MIX_CELL(n, 2) ZEPHAL_MIX_CELL(n, 3) \
    ZEPHAL_MIX_CELL(n, 4) ZEPHAL_MIX_CELL(n, 5) ZEPHAL_MIX_CELL(n, 6) ZEPHAL_MIX_CELL(n, 7) \
    ZEPHAL_MIX_CELL(n, 8) ZEPHAL_MIX_CELL(n, 9) ZEPHAL_MIX_CELL(n, 10) ZEPHAL_MIX_CELL(n, 11) \
    ZEPHAL_MIX_CELL(n, 12) ZEPHAL_MIX_CELL(n, 13) ZEPHAL_MIX_CELL(n, 14) ZEPHAL_MIX_CELL(n, 15) \
    ZEPHAL_MIX_CELL(n, 16) ZEPHAL_MIX_CELL(n, 17) ZEPHAL_MIX_CELL(n, 18) ZEPHAL_MIX_CELL(n, 19)
    ZEPHAL_MIX_CHANNEL(1) ZEPHAL_MIX_CHANNEL(2) ZEPHAL_MIX_CHANNEL(3) ZEPHAL_MIX_CHANNEL(4)
    ZEPHAL_MIX_CHANNEL(5) ZEPHAL_MIX_CHANNEL(6) ZEPHAL_MIX_CHANNEL(7) ZEPHAL_MIX_CHANNEL(8)
    ZEPHAL_MIX_CHANNEL(9) ZEPHAL_MIX_CHANNEL(10) ZEPHAL_MIX_CHANNEL(11) ZEPHAL_MIX_CHANNEL(12)
#undef ZEPHAL_MIX_CHANNEL
#undef ZEPHAL_MIX_CELL
    // Button 1409: the input-volume dialog on the template of the processor model
    // (app/input_volume_launch.cpp).
    void OnInputVolume();

    // ---- launchers: settings, audio source, combo dispatch (app/dialog_launchers.cpp) ----
    void OnSettings();
    void OnAudioSourceButton();
    void OnAudioSourceDialog();
    LRESULT OnSettingsCommand(WPARAM command, LPARAM lParam);
    LRESULT OnComboSelection(WPARAM combo, LPARAM lParam);
    void OnHighLevelMix();
    void OnSelchangeAudioSource();
    // The caption, the input labels and the source selector after g_AudioSource changed.
    void ShowAudioSourceChange();

    // ---- launchers: mode-file menu and delay calculator (app/file_delay_launchers.cpp) ----
    void OnSceneFile();
    void OnDelayCalculator();
    // Channel `channel`'s delay field takes the low 16 bits of `value` (samples, clamped to the field's
    // limit) and the window remembers the high 16 bits as its distance; other channels change nothing.
    LRESULT OnDelayCalcResult(WPARAM channel, LPARAM value);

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
