#include "dialogs/skinned_dialog.h"

#include <algorithm>

#include "app/ui_state.h"
#include "model/value_codes.h"

ButtonBitmaps CloseButtonBitmaps(int dpi)
{
    const int tier = std::clamp(DpiTier(dpi), 1, 5);
    return kCloseButtonBitmaps[tier - 1];
}

UINT ComboArrowImage(int dpi)
{
    if (dpi < 110)
        return 202;
    if (dpi < 132)
        return 316;
    if (dpi < 168)
        return 690;
    return 689;
}

IMPLEMENT_DYNAMIC(CSkinnedDialog, CDialogEx)

// clang-format off
BEGIN_MESSAGE_MAP(CSkinnedDialog, CDialogEx)
    ON_WM_NCHITTEST()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()
// clang-format on

CSkinnedDialog::CSkinnedDialog(UINT nIDTemplate, CWnd* pParent) : CDialogEx(nIDTemplate, pParent) {}

CSkinnedDialog::~CSkinnedDialog() = default;

BOOL CSkinnedDialog::LoadBackground(UINT bitmapId)
{
    m_background.DeleteObject();
    m_backgroundHeader = BITMAP{};
    if (!m_background.LoadBitmap(bitmapId))
        return FALSE;
    m_background.GetBitmap(&m_backgroundHeader);
    return TRUE;
}

CBrush* CSkinnedDialog::FindBrush(COLORREF colour) const
{
    for (const auto& [c, brush] : m_brushes)
        if (c == colour)
            return brush.get();
    return nullptr;
}

CBrush* CSkinnedDialog::AddBrush(COLORREF colour)
{
    if (CBrush* existing = FindBrush(colour))
        return existing;
    auto brush = std::make_unique<CBrush>();
    brush->CreateSolidBrush(colour);
    m_brushes.emplace_back(colour, std::move(brush));
    return m_brushes.back().second.get();
}

CFont* CSkinnedDialog::AddStaticFont(int height, std::initializer_list<int> ids)
{
    auto font = std::make_unique<CFont>();
    font->CreateFont(ScaleByDpi(height), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, kSkinFontFace);
    m_fonts.push_back(std::move(font));
    ApplyFont(m_fonts.back().get(), ids);
    return m_fonts.back().get();
}

void CSkinnedDialog::ApplyFont(CFont* font, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (CWnd* control = GetDlgItem(id))
            control->SetFont(font, TRUE);
}

void CSkinnedDialog::SetEditColours(COLORREF text, COLORREF back)
{
    m_editColours = true;
    m_editText = text;
    m_editBack = back;
    AddBrush(back);
}

void CSkinnedDialog::KeepDefaultColours(int id)
{
    m_controlColours.push_back({id, true, 0, nullptr});
}

void CSkinnedDialog::SetControlTextColour(int id, COLORREF text)
{
    m_controlColours.push_back({id, false, text, nullptr});
}

void CSkinnedDialog::SetControlColours(int id, COLORREF text, COLORREF back)
{
    m_controlColours.push_back({id, false, text, AddBrush(back)});
}

const CSkinnedDialog::ControlColour* CSkinnedDialog::FindControlColour(int id) const
{
    // The newest rule for an id wins, so a dialog can change its mind after the base set one.
    for (auto it = m_controlColours.rbegin(); it != m_controlColours.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

void CSkinnedDialog::AddBitmapButton(int id, ButtonBitmaps bitmaps, UINT captionStringId,
                                     COLORREF captionColour)
{
    m_buttons.push_back({id, false, bitmaps, captionStringId, captionColour});
}

void CSkinnedDialog::AddCloseButton(int id)
{
    m_buttons.push_back({id, true, {0, 0}, 0, 0});
}

UINT CSkinnedDialog::CaptionStringOf(int id) const
{
    for (const SkinButton& button : m_buttons)
        if (button.id == id)
            return button.captionStringId;
    return 0;
}

void CSkinnedDialog::SizeControl(int id, int width, int height)
{
    if (CWnd* control = GetDlgItem(id))
        control->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSkinnedDialog::SizeCloseButtonForDpi(int id)
{
    SizeControl(id, ScaleByDpi(42), ScaleByDpi(22));
    // The template puts the button at the top right in dialog units, which do not grow in step with
    // ScaleByDpi at every DPI: one that would run past the right edge moves left until it fits.
    CWnd* button = GetDlgItem(id);
    if (button == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CRect r;
    button->GetWindowRect(&r);
    ScreenToClient(&r);
    if (r.right > client.right)
        button->SetWindowPos(nullptr, std::max(0, static_cast<int>(client.right - r.Width())), r.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CSkinnedDialog::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CDialogEx::OnNcHitTest(point);
    return hit == HTCLIENT ? HTCAPTION : hit;
}

void CSkinnedDialog::PaintBackground(CDC* dc, const CRect& client)
{
    if (m_background.GetSafeHandle() == nullptr)
        return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(&m_background);
    dc->StretchBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, m_backgroundHeader.bmWidth,
                   m_backgroundHeader.bmHeight, SRCCOPY);
    memory.SelectObject(old);
    memory.DeleteDC();
}

void CSkinnedDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PaintBackground(&dc, client);
}

HBRUSH CSkinnedDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH answer = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
    const int id = pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0;
    if (const ControlColour* rule = FindControlColour(id)) {
        if (rule->keepDefault)
            return answer;
        pDC->SetTextColor(rule->text);
        if (rule->brush == nullptr) {
            pDC->SetBkMode(TRANSPARENT);
            return reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
        }
        LOGBRUSH lb{};
        rule->brush->GetLogBrush(&lb);
        pDC->SetBkColor(lb.lbColor);
        return *rule->brush;
    }
    switch (nCtlColor) {
    case CTLCOLOR_STATIC:
    case CTLCOLOR_BTN:
        pDC->SetTextColor(m_textColour);
        pDC->SetBkMode(TRANSPARENT);
        return reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
        if (!m_editColours)
            return answer;
        pDC->SetTextColor(m_editText);
        pDC->SetBkColor(m_editBack);
        return *FindBrush(m_editBack);
    default:
        return answer;
    }
}

BOOL CSkinnedDialog::DrawBitmapButton(LPDRAWITEMSTRUCT lpDIS, UINT bitmapId, UINT captionStringId,
                                      COLORREF captionColour)
{
    CDC dc;
    dc.Attach(lpDIS->hDC);
    const CRect item(lpDIS->rcItem);
    CBitmap bitmap;
    const BOOL loaded = bitmap.LoadBitmap(bitmapId);
    if (loaded) {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* old = memory.SelectObject(&bitmap);
        BITMAP header{};
        bitmap.GetBitmap(&header);
        // Width and height are the rectangle's right and bottom: an item rectangle starts at 0, 0.
        dc.StretchBlt(item.left, item.top, item.right, item.bottom, &memory, 0, 0, header.bmWidth,
                      header.bmHeight, SRCCOPY);
        memory.SelectObject(old);
        memory.DeleteDC();
        bitmap.DeleteObject();
    }
    if (captionStringId != 0) {
        CString caption;
        caption.LoadString(captionStringId);
        CFont font;
        font.CreateFont(ScaleByDpi(12), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, kSkinFontFace);
        CFont* oldFont = dc.SelectObject(&font);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        const COLORREF oldColour = dc.SetTextColor(captionColour);
        CRect text = item;
        dc.DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.SetTextColor(oldColour);
        dc.SetBkMode(oldMode);
        dc.SelectObject(oldFont);
        font.DeleteObject();
    }
    dc.Detach();
    return loaded;
}

void CSkinnedDialog::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct != nullptr && lpDrawItemStruct->CtlType == ODT_BUTTON) {
        for (const SkinButton& button : m_buttons) {
            if (button.id != nIDCtl)
                continue;
            const ButtonBitmaps bitmaps = button.close ? CloseButtonBitmaps(LayoutDpi()) : button.bitmaps;
            DrawBitmapButton(lpDrawItemStruct, IsPressed(lpDrawItemStruct) ? bitmaps.pressed : bitmaps.normal,
                             button.captionStringId, button.captionColour);
            break;
        }
    }
    CDialogEx::OnDrawItem(nIDCtl, lpDrawItemStruct);
}
