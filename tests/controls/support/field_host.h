// A test owner for the delay, cut-frequency and level fields: a dialog hosting one or more fields of each
// of these families on the control ids the console gives them, standing in for the main window (it is made
// the application's main window while it runs) and for the dialogs that own cells and the mix volume. It
// records every message a field sends it, with what the focused field showed at that moment, and lets a
// test answer a message as the real owner would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/cut_freq_edits.h"
#include "controls/delay_edits.h"
#include "controls/level_edits.h"
#include "controls/newsliderctrl.h"
#include "layer.h"

namespace fieldtest {

// Control ids of the host. The first ones are the console's own; the cell and the spare edit are not.
enum HostId : int {
    kDelayCh1 = 1002,
    kDelayCh7 = 1237,
    kDistance = 1507,
    kHighPass = 1051,
    kLowPass = 1052,
    kLevelCh1 = 1014,
    kLevelCh2 = 1015,
    kLevelCh7 = 1239,
    kCell = 1600,
    kSystemVolume = 1059,
    kSystemSlider = 1200,
    kSystemMute = 1060,
    kMixVolume = 1533,
    kPlainEdit = 1700,
};

// One message as the owner received it.
struct Received {
    UINT message = 0;  // WM_DELAY_CHANGED, WM_LEVEL_STEPPED, WM_LEVEL_COMMIT, WM_EDIT_NAVIGATE, or IDOK
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    HWND focus = nullptr;           // the window holding the focus at that moment
    std::u16string focusText;       // its text
    bool focusAllSelected = false;  // whether its whole (non-empty) text was selected
};

class CFieldHostDlg : public CDialogEx {
public:
    CFieldHostDlg();

    CEditDelayFL m_delayCh1;
    CEditDelay m_delayCh7;
    CEditDelayCale m_distance;
    CEidtLowCutFreq m_highPass;
    CEditHighCutFreq m_lowPass;
    CEditGainFL m_levelCh1;
    CEditGainFR m_levelCh2;
    CEditGain m_levelCh7;
    CEditGain m_cell;
    CEditSystemVol m_systemVolume;
    CNewSliderCtrl m_systemSlider;
    CWnd m_systemMute;

    CEditVol m_mixVolume;
    CEdit m_plainEdit;  // somewhere else to put the focus

    std::vector<Received> log;
    // Called after a message was recorded, to answer it as the real owner would.
    std::function<void(const Received&)> onMessage;
    // Which of the recorded messages are of `message`.
    std::vector<Received> Of(UINT message) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter reaches the owner as its default command; the owner stays open.
    void OnOK() override;
    afx_msg LRESULT OnDelayChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLevelStepped(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLevelCommit(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEditNavigate(WPARAM wParam, LPARAM lParam);
    void Record(UINT message, WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// Runs a fresh host modally as the application's main window, with the model at its start values, and
// calls `body` inside its loop; the host then ends and the main window is put back.
void RunHost(const std::function<void(CFieldHostDlg& dlg)>& body);

// Input through the window system's own path.
void ClickInto(const CWnd& field);
// A key held down: the first press, `repeats` auto-repeats, then the release.
void HoldKey(UINT key, int repeats);
// Replaces the field's text as a user would: select all, then type.
void TypeInto(const CWnd& field, const std::u16string& text);
std::u16string TextOf(const CWnd& w);
bool AllSelected(const CWnd& field);

}  // namespace fieldtest
