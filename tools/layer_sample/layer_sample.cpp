// layer-sample: the platform layer's own demonstration program. It runs the sample dialog in the
// system's language, as the console picks its UI language.
#include "layer.h"
#include "sample_dialog.h"

class CLayerSampleApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        CWinApp::InitInstance();
        SetThreadUILanguage(GetSystemDefaultLangID());
        layer_sample::CSampleDialog dlg;
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr;
        // No message loop after the dialog: the program ends with it.
        return FALSE;
    }
};

CLayerSampleApp theApp;
