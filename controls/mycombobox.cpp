#include "controls/mycombobox.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CMyComboBox, CComboBox)

// clang-format off
BEGIN_MESSAGE_MAP(CMyComboBox, CComboBox)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_MOUSELEAVE, &CMyComboBox::OnMouseLeave)
END_MESSAGE_MAP()
// clang-format on

namespace {

constexpr int kIconSize = 16;
constexpr int kIconLeft = 5;
constexpr int kIconTop = 4;
constexpr int kTextGap = CMyComboBox::kTextLeft;  // before the icon and between icon and text

HICON LoadApplicationIcon(UINT iconId)
{
    if (iconId == 0)
        return nullptr;
    if (CWinApp* app = AfxGetApp())
        return app->LoadIcon(iconId);
    return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCE(iconId));
}

}  // namespace

CMyComboBox::CMyComboBox()
{
    m_pen.CreatePen(PS_SOLID, 1, RGB(33, 44, 61));
    m_font.CreateFont(15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, u"宋体");
}

CMyComboBox::~CMyComboBox()
{
    m_pen.DeleteObject();
    m_font.DeleteObject();
}

void CMyComboBox::AddItem(CString text, UINT iconId, COLORREF textColour)
{
    auto item = std::make_unique<tagITEMLIST>();
    item->hIcon = LoadApplicationIcon(iconId);
    item->strText = text;
    item->crText = textColour;
    if (GetSafeHwnd() != nullptr) {
        const int index = AddString(item->strText);
        if (index >= 0) {
            item->nIndex = index;
            // A list without its own strings keeps only this data: let it name the record.
            SetItemDataPtr(index, item.get());
        }
    }
    m_items.push_back(std::move(item));
}

const tagITEMLIST* CMyComboBox::FindItem(int index) const
{
    if (index < 0)
        return nullptr;
    // The records are in list order, so the record at the index is normally the one; items put into the
    // native list past AddItem shift nothing here, they only have no record.
    if (static_cast<size_t>(index) < m_items.size() && m_items[static_cast<size_t>(index)]->nIndex == index)
        return m_items[static_cast<size_t>(index)].get();
    for (const auto& item : m_items)
        if (item->nIndex == index)
            return item.get();
    return nullptr;
}

void CMyComboBox::SetItemFont(int height, CString face, int flag, COLORREF textColour, int weight)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    const int units = std::min(face.GetLength(), LF_FACESIZE - 1);
    std::copy_n(face.GetString(), units, lf.lfFaceName);
    lf.lfFaceName[units] = 0;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    m_fontFlag = flag;
    m_crFontText = textColour;
}

void CMyComboBox::SetArrowImages(UINT pngPressed, UINT pngNormal)
{
    std::unique_ptr<Gdiplus::Image> pressed(LoadPngResource(AfxGetResourceHandle(), pngPressed, u"PNG"));
    std::unique_ptr<Gdiplus::Image> normal(LoadPngResource(AfxGetResourceHandle(), pngNormal, u"PNG"));
    if (pressed == nullptr || normal == nullptr) {
        m_arrowPressed.reset();
        m_arrowNormal.reset();
        return;
    }
    m_arrowPressed = std::move(pressed);
    m_arrowNormal = std::move(normal);
}

void CMyComboBox::SetArrowWidth(int width)
{
    m_arrowWidth = std::max(1, width);
    InvalidateFrame();
}

Gdiplus::Image* CMyComboBox::LoadPngResource(HINSTANCE module, UINT id, LPCWSTR type)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCE(id), type);
    if (found == nullptr)
        return nullptr;
    const DWORD size = SizeofResource(module, found);
    const void* bytes = LockResource(LoadResource(module, found));
    if (bytes == nullptr || size == 0)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block == nullptr)
        return nullptr;
    void* copy = GlobalLock(block);
    if (copy == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(copy, bytes, size);
    GlobalUnlock(block);
    // The stream owns the block from here on and frees it with its last reference, which the image
    // may hold for as long as it lives.
    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK || stream == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    Gdiplus::Image* image = Gdiplus::Image::FromStream(stream);
    stream->Release();
    if (image == nullptr)
        return nullptr;
    if (image->GetLastStatus() != Gdiplus::Ok) {
        delete image;
        return nullptr;
    }
    return image;
}

void CMyComboBox::InvalidateFrame()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect rc;
    GetWindowRect(&rc);
    ScreenToClient(&rc);
    rc.DeflateRect(2, 2);
    InvalidateRect(&rc, FALSE);
}

void CMyComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct == nullptr || lpDrawItemStruct->CtlType != ODT_COMBOBOX)
        return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (dc == nullptr)
        return;
    DrawComboItem(lpDrawItemStruct->itemState, CRect(lpDrawItemStruct->rcItem), dc,
                  static_cast<int>(lpDrawItemStruct->itemID));
}

void CMyComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct == nullptr)
        return;
    lpMeasureItemStruct->itemHeight = 30;
    lpMeasureItemStruct->itemWidth = 400;
}

LRESULT CMyComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The open list asks for its colours before every paint, which makes that the moment to follow
    // the mouse; the question still goes on to the owner.
    if (message == WM_CTLCOLORLISTBOX)
        TrackHotItem(reinterpret_cast<HWND>(lParam));
    return CComboBox::WindowProc(message, wParam, lParam);
}

void CMyComboBox::TrackHotItem(HWND list)
{
    if (list == nullptr)
        return;
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    if (count == LB_ERR)
        return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(list, &cursor);
    for (int i = 0; i < static_cast<int>(count); ++i) {
        RECT item{};
        if (::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)) ==
            LB_ERR)
            continue;
        if (!::PtInRect(&item, cursor))
            continue;
        m_prevHotItem = m_hotItem;
        m_hotItem = i;
        if (m_prevHotItem == m_hotItem)
            return;
        RECT previous{};
        if (::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(m_prevHotItem),
                           reinterpret_cast<LPARAM>(&previous)) != LB_ERR)
            ::InvalidateRect(list, &previous, TRUE);
        ::InvalidateRect(list, &item, TRUE);
        return;
    }
}

void CMyComboBox::OnPaint()
{
    CPaintDC dc(this);
    PaintCombo(&dc);
}

BOOL CMyComboBox::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CMyComboBox::PaintCombo(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CDC mem;
    if (!mem.CreateCompatibleDC(dc))
        return;
    mem.SetMapMode(dc->GetMapMode());
    CBitmap canvas;
    if (!canvas.CreateCompatibleBitmap(dc, client.Width(), client.Height()))
        return;
    const HGDIOBJ oldBitmap = mem.SelectObject(canvas.m_hObject);

    CBrush back(m_crBack);
    const HGDIOBJ oldPen = mem.SelectObject(m_pen.m_hObject);
    const HGDIOBJ oldBrush = mem.SelectObject(back.m_hObject);
    mem.Rectangle(&client);
    mem.SelectObject(oldPen);
    mem.SelectObject(oldBrush);

    // A box without a selection leaves its area untouched: not even the frame is copied.
    const int current = GetCurSel();
    if (current >= 0) {
        mem.SetBkMode(TRANSPARENT);
        if (const tagITEMLIST* item = FindItem(current))
            DrawItemContent(&mem, *item, client);
        CRect arrow(client.right - m_arrowWidth, client.top, client.right, client.bottom);
        if (m_arrowPressed != nullptr && m_arrowNormal != nullptr) {
            Gdiplus::Graphics graphics(mem.GetSafeHdc());
            const CRect image = ArrowImageRect(client);
            graphics.DrawImage(m_bPressed ? m_arrowPressed.get() : m_arrowNormal.get(), image.left, image.top,
                               image.Width(), image.Height());
        } else {
            mem.DrawFrameControl(&arrow, DFC_SCROLL,
                                 DFCS_SCROLLDOWN | DFCS_FLAT | DFCS_MONO | (m_bPressed ? DFCS_PUSHED : 0));
        }
        dc->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    }
    mem.SelectObject(oldBitmap);
}

CRect CMyComboBox::ArrowImageRect(const CRect& client) const
{
    // The arrow box is m_arrowWidth wide; the image keeps its proportions in it, centred on the field's
    // height, so a tall field at a high DPI does not squeeze it into a sliver.
    const int room = std::max(0, client.Height() - 2);
    int height = room;
    if (m_arrowNormal != nullptr && m_arrowNormal->GetWidth() > 0)
        height = std::min(room, static_cast<int>(m_arrowWidth * m_arrowNormal->GetHeight() /
                                                     static_cast<double>(m_arrowNormal->GetWidth()) +
                                                 0.5));
    const int top = client.top + 1 + (room - height) / 2;
    return CRect(client.right - m_arrowWidth, top, client.right, top + height);
}

CSize CMyComboBox::ArrowImageSize() const
{
    if (m_arrowNormal == nullptr)
        return CSize(0, 0);
    return CSize(static_cast<int>(m_arrowNormal->GetWidth()), static_cast<int>(m_arrowNormal->GetHeight()));
}

void CMyComboBox::DrawComboItem(UINT state, const CRect& rect, CDC* dc, int index)
{
    const tagITEMLIST* item = FindItem(index);
    if (item == nullptr || dc == nullptr)
        return;
    dc->SetBkMode(TRANSPARENT);
    // The closed field shows the selection, so it follows the list.
    if (state & ODS_SELECTED)
        InvalidateFrame();
    if (index == m_hotItem) {
        CPen pen(PS_SOLID, 1, RGB(141, 178, 227));
        CBrush fill(m_crHotFill);
        const HGDIOBJ oldPen = dc->SelectObject(pen.m_hObject);
        const HGDIOBJ oldBrush = dc->SelectObject(fill.m_hObject);
        dc->RoundRect(&rect, CPoint(5, 5));
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    } else {
        CBrush back(m_crBack);
        dc->FillRect(&rect, &back);
    }
    DrawItemContent(dc, *item, rect);
}

void CMyComboBox::DrawItemContent(CDC* dc, const tagITEMLIST& item, const CRect& rect)
{
    CRect text(rect.left + kTextGap, rect.top, rect.right, rect.bottom);
    if (item.hIcon != nullptr) {
        dc->DrawIconEx(rect.left + kIconLeft, rect.top + kIconTop, item.hIcon, kIconSize, kIconSize, 0,
                       nullptr, DI_NORMAL);
        text.left = rect.left + kIconLeft + kIconSize + kTextGap;
    }
    const HGDIOBJ oldFont = dc->SelectObject(m_font.m_hObject);
    DrawItemText(dc, item.strText, text, item.crText);
    dc->SelectObject(oldFont);
}

void CMyComboBox::DrawItemText(CDC* dc, const CString& text, CRect rect, COLORREF colour)
{
    dc->SetTextColor(colour);
    dc->DrawText(text, &rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
}

void CMyComboBox::OnMouseMove(UINT, CPoint)
{
    if (!m_bHover) {
        m_bHover = TRUE;
        InvalidateFrame();
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&track);
    }
    Default();
}

LRESULT CMyComboBox::OnMouseLeave(WPARAM, LPARAM)
{
    m_bHover = FALSE;
    InvalidateFrame();
    return 1;
}

void CMyComboBox::OnLButtonDown(UINT, CPoint)
{
    m_bPressed = TRUE;
    InvalidateFrame();
    Default();
}

void CMyComboBox::OnLButtonUp(UINT, CPoint)
{
    m_bPressed = FALSE;
    InvalidateFrame();
    Default();
}
