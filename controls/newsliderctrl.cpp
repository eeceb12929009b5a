#include "controls/newsliderctrl.h"

#include "controls/newslideritem.h"

// clang-format off
BEGIN_MESSAGE_MAP(CNewSliderCtrl, CSliderCtrl)
END_MESSAGE_MAP()
// clang-format on

CNewSliderCtrl::~CNewSliderCtrl()
{
    FreeChannelParts();
}

void CNewSliderCtrl::SetThumbBitmap(UINT, int, int) {}

void CNewSliderCtrl::SetChannelBitmaps(UINT, UINT) {}

void CNewSliderCtrl::FreeChannelParts()
{
    if (m_bOwnParts) {
        delete m_pPartBefore;
        delete m_pPartAfter;
    }
    m_pPartBefore = nullptr;
    m_pPartAfter = nullptr;
    m_bOwnParts = FALSE;
}

void CNewSliderCtrl::GetThumbWindowRect(CRect* out)
{
    if (out)
        out->SetRectEmpty();
}

void CNewSliderCtrl::DrawChannel(CDC*, BOOL) {}
