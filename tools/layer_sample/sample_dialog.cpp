#include "sample_dialog.h"

namespace layer_sample {

namespace {

struct Channel {
    const char16_t* name;
    COLORREF swatch;
};

// Both scripts in every item: the list must render either one whatever the UI language.
constexpr Channel kChannels[] = {
    {u"Front left 左前", RGB(0xE0, 0x5A, 0x47)},
    {u"Front right 右前", RGB(0xF2, 0xB1, 0x34)},
    {u"Rear left 左后", RGB(0x4C, 0xB8, 0x7A)},
    {u"Rear right 右后", RGB(0x3E, 0xA6, 0xD9)},
    {u"Subwoofer 低音炮", RGB(0xA7, 0x6C, 0xE0)},
};

CRect DluRect(HWND dialog, int x, int y, int cx, int cy)
{
    CRect rc(x, y, x + cx, y + cy);
    ::MapDialogRect(dialog, rc);
    return rc;
}

}  // namespace

// ---- channel combo ----------------------------------------------------------------------------------

void CChannelCombo::AddChannel(LPCTSTR name, COLORREF swatch)
{
    const int index = AddString(name);
    if (index >= 0)
        SetItemData(index, swatch);
}

int CChannelCombo::ItemHeightFor(HWND dialog)
{
    return DluRect(dialog, 0, 0, 0, 11).Height();
}

void CChannelCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // Usually unreached: the combo measures while it is created, before this object is bound. The
    // dialog sets the same height itself once the combo is bound.
    if (CWnd* parent = GetParent())
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(ItemHeightFor(parent->GetSafeHwnd()));
}

void CChannelCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc(lpDrawItemStruct->rcItem);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(rc, selected ? kAccent : kField);
    const int index = static_cast<int>(lpDrawItemStruct->itemID);
    if (index < 0 || index >= GetCount())
        return;

    const int side = rc.Height() - 6;
    CRect swatch(rc.left + 3, rc.top + 3, rc.left + 3 + side, rc.top + 3 + side);
    dc->FillSolidRect(swatch, static_cast<COLORREF>(lpDrawItemStruct->itemData));

    CString name;
    GetLBText(index, name);
    CRect textRect(swatch.right + 5, rc.top, rc.right - 2, rc.bottom);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(kText);
    dc->DrawText(name, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}

// ---- dialog -----------------------------------------------------------------------------------------

// clang-format off
BEGIN_MESSAGE_MAP(CSampleDialog, CDialogEx)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_BN_CLICKED(kButtonId, &CSampleDialog::OnApply)
END_MESSAGE_MAP()
// clang-format on

CSampleDialog::CSampleDialog(CWnd* pParent) : CDialogEx(kDialogId, pParent)
{
    m_backgroundBrush.CreateSolidBrush(kBackground);
    m_fieldBrush.CreateSolidBrush(kField);
}

CSampleDialog::~CSampleDialog() = default;

void CSampleDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, kButtonId, m_apply);
    DDX_Control(pDX, kEditId, m_value);
    DDX_Control(pDX, kComboId, m_channel);
    DDX_Control(pDX, kSliderId, m_slider);
    DDX_Control(pDX, kProgressId, m_progress);
}

bool CSampleDialog::Chinese() const
{
    return zephal::res::ResolvedLanguage(RT_DIALOG, kDialogId) == 2052;
}

BOOL CSampleDialog::OnInitDialog()
{
    CDialogEx::OnInitDialog();

    for (const Channel& c : kChannels)
        m_channel.AddChannel(c.name, c.swatch);
    const int itemHeight = CChannelCombo::ItemHeightFor(m_hWnd);
    m_channel.SetItemHeight(-1, static_cast<UINT>(itemHeight));
    m_channel.SetItemHeight(0, static_cast<UINT>(itemHeight));
    m_channel.SetCurSel(0);

    m_slider.SetRange(0, kSliderMax, TRUE);
    m_slider.SetPageSize(kSliderMax / 10);
    m_slider.SetPos(kInitialPos);
    m_progress.SetRange32(0, kSliderMax);
    m_progress.SetPos(kInitialPos);
    m_value.LimitText(3);
    ShowPosition(kInitialPos);

    m_counter.Create(u"", WS_CHILD | WS_VISIBLE | SS_LEFT, DluRect(m_hWnd, 66, 55, 60, 10), this, kCounterId);
    m_counter.SetFont(GetFont(), FALSE);
    ShowClicks();
    return TRUE;
}

HBRUSH CSampleDialog::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor)
{
    switch (nCtlColor) {
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
        pDC->SetTextColor(kText);
        pDC->SetBkColor(kField);
        return m_fieldBrush;
    case CTLCOLOR_STATIC:
    case CTLCOLOR_BTN:
        pDC->SetTextColor(kText);
        pDC->SetBkMode(TRANSPARENT);
        return m_backgroundBrush;
    default:
        return m_backgroundBrush;
    }
}

void CSampleDialog::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl == kButtonId && lpDrawItemStruct->CtlType == ODT_BUTTON) {
        DrawApplyButton(*lpDrawItemStruct);
        return;
    }
    // The combo draws its own items (reflected to CChannelCombo::DrawItem).
    CDialogEx::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CSampleDialog::DrawApplyButton(const DRAWITEMSTRUCT& dis)
{
    CDC* dc = CDC::FromHandle(dis.hDC);
    CRect rc(dis.rcItem);
    const bool pressed = (dis.itemState & ODS_SELECTED) != 0;
    const bool focused = (dis.itemState & ODS_FOCUS) != 0;
    // The corners outside the rounded face show the dialog behind it.
    dc->FillSolidRect(rc, kBackground);

    const COLORREF face = pressed ? kAccentPressed : kAccent;
    CBrush brush(face);
    CPen pen(PS_SOLID, 1, focused ? kText : face);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    const int radius = rc.Height() / 2;
    dc->RoundRect(rc, CPoint(radius, radius));
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);

    CString caption;
    m_apply.GetWindowText(caption);
    CRect textRect(rc);
    if (pressed)
        textRect.OffsetRect(1, 1);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(kText);
    dc->DrawText(caption, textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}

void CSampleDialog::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (pScrollBar && pScrollBar->GetSafeHwnd() == m_slider.GetSafeHwnd())
        ShowPosition(m_slider.GetPos());
}

void CSampleDialog::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    OnHScroll(nSBCode, nPos, pScrollBar);
}

void CSampleDialog::ShowPosition(int pos)
{
    SetDlgItemInt(kEditId, static_cast<UINT>(pos));
    m_progress.SetPos(pos);
}

// Apply: a valid value typed into the field moves the slider; every click counts.
void CSampleDialog::OnApply()
{
    BOOL valid = FALSE;
    const int typed = static_cast<int>(GetDlgItemInt(kEditId, &valid));
    if (valid && typed >= 0 && typed <= kSliderMax) {
        m_slider.SetPos(typed);
        m_progress.SetPos(typed);
    } else {
        ShowPosition(m_slider.GetPos());
    }
    ++m_clicks;
    ShowClicks();
}

void CSampleDialog::ShowClicks()
{
    CString text;
    text.Format(Chinese() ? u"点击次数：%d" : u"Clicks: %d", m_clicks);
    m_counter.SetWindowText(text);
}

}  // namespace layer_sample
