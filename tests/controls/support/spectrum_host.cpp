#include "tests/controls/support/spectrum_host.h"

#include "app/ui_state.h"
#include "tests/platform/support/dialog_template.h"

namespace spectrumtest {

namespace {

constexpr UINT kHostTemplate = 9611;

void RegisterHostTemplate()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    zephal::res::DialogTemplate t =
        zephal::test::EmptyTemplate(kHostTemplate, WS_POPUP | DS_SETFONT, 700, 160, 8);
    t.controls = {
        {kDisplayId, u"Static", u"", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOTIFY, 0, 5, 5, 567, 122}};
    zephal::res::RegisterDialogTemplate(t);
}

}  // namespace

CSpectrumHostDlg::CSpectrumHostDlg() : CDialogEx(kHostTemplate)
{
    RegisterHostTemplate();
}

void CSpectrumHostDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, kDisplayId, m_spectrum);
}

CRect CSpectrumHostDlg::SizeDisplayAsMainWindow()
{
    m_spectrum.SetWindowPos(nullptr, 8, 8, kDisplayWidth, kDisplayHeight, SWP_NOZORDER);
    CRect client;
    m_spectrum.GetClientRect(&client);
    return client;
}

void SpectrumHostTest::SetUp()
{
    m_savedDpi = g_Dpi;
    g_Dpi = 96;
}

void SpectrumHostTest::TearDown()
{
    g_Dpi = m_savedDpi;
}

}  // namespace spectrumtest
