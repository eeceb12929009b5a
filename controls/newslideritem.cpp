#include "controls/newslideritem.h"

CNewSliderItem::CNewSliderItem(UINT, int frameWidth, int frameHeight)
    : m_nFrameWidth(frameWidth), m_nFrameHeight(frameHeight)
{
}

CNewSliderItem::~CNewSliderItem() = default;

BOOL CNewSliderItem::GetFrameRect(RECT*, int, BOOL, POINT*) const
{
    return FALSE;
}

BOOL CNewSliderItem::DrawFrame(CDC*, int, BOOL, POINT*)
{
    return FALSE;
}

BOOL CNewSliderItem::DrawPart(CDC*, int, int, int, int, int, int)
{
    return FALSE;
}
