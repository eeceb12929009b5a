// Registration of the standard control classes, called by the window core before the first window
// is created (see win/control_registry.h).
#include "ctl/controls.h"
#include "ctl/ctl_internal.h"

namespace zephal::ctl {

void RegisterStandardControls()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    struct Entry {
        const char16_t* name;
        WNDPROC proc;
        UINT style;
    };
    // Buttons, statics, edits and combos see double clicks (BN_DOUBLECLICKED, STN_DBLCLK, word
    // selection); the trackbar does not, so a quick second press on a thumb is a press again.
    const Entry entries[] = {
        {kEditClass, &EditWndProc, CS_DBLCLKS},
        {kButtonClass, &ButtonWndProc, CS_DBLCLKS},
        {kStaticClass, &StaticWndProc, CS_DBLCLKS},
        {kComboBoxClass, &ComboBoxWndProc, CS_DBLCLKS},
        {kComboListClass, &ComboListWndProc, CS_DBLCLKS | CS_SAVEBITS},
        {kTrackbarClass, &TrackbarWndProc, 0},
        {kProgressClass, &ProgressWndProc, 0},
    };
    // A window of these classes that no object is bound to is looked up as its wrapper type.
    zephal::afx::RegisterProxyClass(kEditClass, [] { return static_cast<CWnd*>(new CEdit); });
    zephal::afx::RegisterProxyClass(kButtonClass, [] { return static_cast<CWnd*>(new CButton); });
    zephal::afx::RegisterProxyClass(kStaticClass, [] { return static_cast<CWnd*>(new CStatic); });
    zephal::afx::RegisterProxyClass(kComboBoxClass, [] { return static_cast<CWnd*>(new CComboBox); });
    zephal::afx::RegisterProxyClass(kTrackbarClass, [] { return static_cast<CWnd*>(new CSliderCtrl); });
    zephal::afx::RegisterProxyClass(kProgressClass, [] { return static_cast<CWnd*>(new CProgressCtrl); });
    for (const Entry& e : entries) {
        WNDCLASSW wc{};
        wc.style = e.style;
        wc.lpfnWndProc = e.proc;
        wc.lpszClassName = e.name;
        RegisterClassW(&wc);
    }
}

}  // namespace zephal::ctl
