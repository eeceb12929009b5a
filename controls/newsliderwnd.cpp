#include "controls/newsliderwnd.h"

#include "controls/newslideritem.h"

// clang-format off
BEGIN_MESSAGE_MAP(CNewSliderWnd, CWnd)
END_MESSAGE_MAP()
// clang-format on

CNewSliderWnd::~CNewSliderWnd()
{
    if (m_bOwnImage)
        delete m_pImage;
}

BOOL CNewSliderWnd::CreateThumbWindow(DWORD, CWnd*, UINT)
{
    return FALSE;
}

void CNewSliderWnd::SetImage(UINT, int, int) {}
