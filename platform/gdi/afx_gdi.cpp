// The class library's drawing classes, and the temporary wrappers FromHandle hands out.
#include "gdi/afx_gdi.h"

#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "gdi/gdi_internal.h"

namespace zephal::gdi {

namespace {

// Wrappers made by FromHandle, per handle. They go when their handle is deleted (DeleteObject,
// DeleteDC, ReleaseDC/EndPaint), so a handler can keep using the pointer it was given for as long as
// the handle lives, and nobody has to free it.
std::mutex& TempMutex()
{
    static std::mutex m;
    return m;
}
std::unordered_map<const void*, std::vector<CObject*>>& Temps()
{
    static auto& temps = *new std::unordered_map<const void*, std::vector<CObject*>>;
    return temps;
}

void Release(CObject* o)
{
    if (auto* g = dynamic_cast<CGdiObject*>(o))
        g->m_hObject = nullptr;
    else if (auto* dc = dynamic_cast<CDC*>(o))
        dc->m_hDC = dc->m_hAttribDC = nullptr;
    delete o;
}

}  // namespace

void ForgetTemporaries(const void* handle)
{
    std::vector<CObject*> gone;
    {
        std::lock_guard<std::mutex> lock(TempMutex());
        auto it = Temps().find(handle);
        if (it == Temps().end())
            return;
        gone.swap(it->second);
        Temps().erase(it);
    }
    for (CObject* o : gone)
        Release(o);
}

template <class T>
T* Temporary(const void* handle)
{
    if (handle == nullptr || Lookup(handle) == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(TempMutex());
    std::vector<CObject*>& list = Temps()[handle];
    for (CObject* o : list)
        if (typeid(*o) == typeid(T))
            return static_cast<T*>(o);
    T* t = new T;
    if constexpr (std::is_base_of_v<CDC, T>)
        t->m_hDC = t->m_hAttribDC = static_cast<HDC>(const_cast<void*>(handle));
    else
        t->m_hObject = static_cast<HGDIOBJ>(const_cast<void*>(handle));
    list.push_back(t);
    return t;
}

}  // namespace zephal::gdi

using zephal::gdi::Temporary;

namespace {

template <class H>
const void* Raw(H h)
{
    return reinterpret_cast<const void*>(h);
}

}  // namespace

// ---- CGdiObject and kinds ---------------------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    // A volatile copy keeps the compiler from assuming `this` is non-null.
    const CGdiObject* volatile self = this;
    return self != nullptr ? self->m_hObject : nullptr;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) { return Temporary<CGdiObject>(Raw(h)); }

BOOL CGdiObject::Attach(HGDIOBJ h)
{
    if (h == nullptr || m_hObject != nullptr)
        return FALSE;
    m_hObject = h;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

CPen* CPen::FromHandle(HPEN h) { return Temporary<CPen>(Raw(h)); }
BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    return Attach(reinterpret_cast<HGDIOBJ>(::CreatePen(style, width, color)));
}
BOOL CPen::CreatePenIndirect(LOGPEN* lp) { return Attach(reinterpret_cast<HGDIOBJ>(::CreatePenIndirect(lp))); }

CBrush* CBrush::FromHandle(HBRUSH h) { return Temporary<CBrush>(Raw(h)); }
BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    return Attach(reinterpret_cast<HGDIOBJ>(::CreateSolidBrush(color)));
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb)
{
    return Attach(reinterpret_cast<HGDIOBJ>(::CreateBrushIndirect(lb)));
}

CFont* CFont::FromHandle(HFONT h) { return Temporary<CFont>(Raw(h)); }
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR face)
{
    return Attach(reinterpret_cast<HGDIOBJ>(::CreateFontW(height, width, escapement, orientation, weight, italic,
                                                          underline, strikeOut, charSet, outPrecision,
                                                          clipPrecision, quality, pitchAndFamily, face)));
}
BOOL CFont::CreateFontIndirect(const LOGFONT* lf)
{
    return Attach(reinterpret_cast<HGDIOBJ>(::CreateFontIndirectW(lf)));
}
BOOL CFont::CreatePointFont(int pointSize, LPCTSTR face, CDC* pDC)
{
    LOGFONT lf{};
    lf.lfHeight = pointSize;
    lf.lfCharSet = DEFAULT_CHARSET;
    for (int i = 0; face != nullptr && face[i] != 0 && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = face[i];
    return CreatePointFontIndirect(&lf, pDC);
}
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* pDC)
{
    if (lf == nullptr)
        return FALSE;
    const int dpi = pDC != nullptr && pDC->GetSafeHdc() != nullptr ? pDC->GetDeviceCaps(LOGPIXELSY)
                                                                    : zephal::gdi::LayerDpi();
    LOGFONT scaled = *lf;
    scaled.lfHeight = -std::abs(zephal::gdi::MulDivRound(dpi, lf->lfHeight, 720));
    return CreateFontIndirect(&scaled);
}

CBitmap* CBitmap::FromHandle(HBITMAP h) { return Temporary<CBitmap>(Raw(h)); }
BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCE(id)); }
BOOL CBitmap::LoadBitmap(LPCTSTR name)
{
    return Attach(reinterpret_cast<HGDIOBJ>(::LoadBitmapW(nullptr, name)));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int width, int height)
{
    // A null pDC asks for a bitmap compatible with the screen.
    const HDC hdc = pDC != nullptr ? pDC->GetSafeHdc() : nullptr;
    return Attach(reinterpret_cast<HGDIOBJ>(::CreateCompatibleBitmap(hdc, width, height)));
}
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    return Attach(reinterpret_cast<HGDIOBJ>(::CreateBitmap(width, height, planes, bitsPerPixel, bits)));
}

CRgn* CRgn::FromHandle(HRGN h) { return Temporary<CRgn>(Raw(h)); }
BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    return Attach(reinterpret_cast<HGDIOBJ>(::CreateRectRgn(left, top, right, bottom)));
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rc) { return Attach(reinterpret_cast<HGDIOBJ>(::CreateRectRgnIndirect(rc))); }
int CRgn::CombineRgn(CRgn* a, CRgn* b, int mode)
{
    return ::CombineRgn(*this, a != nullptr ? static_cast<HRGN>(*a) : nullptr,
                        b != nullptr ? static_cast<HRGN>(*b) : nullptr, mode);
}

// ---- CDC ----------------------------------------------------------------------------------------------

CDC::~CDC()
{
    if (m_hDC != nullptr)
        ::DeleteDC(Detach());
}

HDC CDC::GetSafeHdc() const
{
    const CDC* volatile self = this;
    return self != nullptr ? self->m_hDC : nullptr;
}

CDC* CDC::FromHandle(HDC hdc) { return Temporary<CDC>(Raw(hdc)); }

BOOL CDC::Attach(HDC hdc)
{
    if (hdc == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = m_hAttribDC = hdc;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

CWnd* CDC::GetWindow() const
{
    HWND w = ::WindowFromDC(m_hDC);
    return w != nullptr ? CWnd::FromHandle(w) : nullptr;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // A null pDC asks for a context compatible with the screen.
    return Attach(::CreateCompatibleDC(pDC != nullptr ? pDC->GetSafeHdc() : nullptr));
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == nullptr)
        return FALSE;
    return ::DeleteDC(Detach());
}

CPen* CDC::SelectObject(CPen* pen)
{
    return CPen::FromHandle(reinterpret_cast<HPEN>(::SelectObject(m_hDC, pen->GetSafeHandle())));
}
CBrush* CDC::SelectObject(CBrush* brush)
{
    return CBrush::FromHandle(reinterpret_cast<HBRUSH>(::SelectObject(m_hDC, brush->GetSafeHandle())));
}
CFont* CDC::SelectObject(CFont* font)
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SelectObject(m_hDC, font->GetSafeHandle())));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return CBitmap::FromHandle(reinterpret_cast<HBITMAP>(::SelectObject(m_hDC, bitmap->GetSafeHandle())));
}
CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object->GetSafeHandle()));
}
CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

CPen* CDC::GetCurrentPen() const
{
    return CPen::FromHandle(reinterpret_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}
CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(reinterpret_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(reinterpret_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

void CDC::FillSolidRect(LPCRECT rc, COLORREF color)
{
    ::SetBkColor(m_hDC, color);
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, rc, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    const RECT rc{x, y, x + cx, y + cy};
    FillSolidRect(&rc, color);
}

void CDC::Draw3dRect(LPCRECT rc, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::GetCurrentPosition() const
{
    POINT pt{0, 0};
    ::GetCurrentPositionEx(m_hDC, &pt);
    return CPoint(pt);
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const
{
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(m_hDC, text, count, &size);
    return CSize(size);
}

// ---- window DCs -------------------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
