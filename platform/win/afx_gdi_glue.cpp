// The members of CWnd that hand out drawing objects. They need the drawing layer's classes, which are
// written alongside; until those exist the calls still work on handles and return no objects.
#include "win/afx_wnd.h"

#if __has_include("gdi/afx_gdi.h")
#include "gdi/afx_gdi.h"
#define ZEPHAL_AFX_HAVE_GDI_CLASSES 1
#endif

namespace zephal::afx {

CDC* DcFromHandle(HDC hdc)
{
#ifdef ZEPHAL_AFX_HAVE_GDI_CLASSES
    return hdc ? CDC::FromHandle(hdc) : nullptr;
#else
    (void)hdc;
    return nullptr;
#endif
}

}  // namespace zephal::afx

CDC* CWnd::GetDC()
{
    return zephal::afx::DcFromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return zephal::afx::DcFromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
#ifdef ZEPHAL_AFX_HAVE_GDI_CLASSES
    return pDC ? ::ReleaseDC(m_hWnd, pDC->GetSafeHdc()) : 0;
#else
    (void)pDC;
    return 0;
#endif
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
#ifdef ZEPHAL_AFX_HAVE_GDI_CLASSES
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->GetSafeHandle() : nullptr), bRedraw);
#else
    (void)pFont;
    (void)bRedraw;
#endif
}

CFont* CWnd::GetFont() const
{
#ifdef ZEPHAL_AFX_HAVE_GDI_CLASSES
    auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0));
    return font ? CFont::FromHandle(font) : nullptr;
#else
    return nullptr;
#endif
}
