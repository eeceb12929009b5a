// The borderless main window's own frame: its painting, dragging, colours, minimise and close buttons and
// the About box.
#include <algorithm>

#include "app/control_ids.h"
#include "app/layout_geometry.h"
#include "app/resource.h"
#include "app/zephal_consoledlg.h"
#include "dialogs/about_dialog.h"
#include "model/device_state.h"

namespace {

constexpr UINT ID_ABOUT_COMMAND = 32810;
// No menu item carries it; it stays bound so that the command does nothing rather than fall through.
constexpr UINT ID_EMPTY_MENU_COMMAND = 32817;

constexpr COLORREF kTextColour = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kDimmedLabelColour = RGB(0x69, 0x69, 0x69);
constexpr COLORREF kFieldColour = RGB(0x21, 0x2C, 0x3D);

// Edits that ask for static colours while disabled or read-only: the band frequency and Q fields (the
// graphic equaliser disables them) and the level and delay fields of CH9..CH12.
bool IsFieldShownAsStatic(int id)
{
    const auto in = [id](const auto& ids) {
        return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
    };
    constexpr int kLateChannelFields[] = {kGainEditIds[8],   kGainEditIds[9],  kGainEditIds[10],
                                          kGainEditIds[11],  kDelayEditIds[8], kDelayEditIds[9],
                                          kDelayEditIds[10], kDelayEditIds[11]};
    return in(kBandFreqEditIds) || in(kBandQEditIds) || in(kLateChannelFields);
}

// Whether a label of input kind `kind` (GetSourceLabelKind) belongs to the group that audio source
// `source` plays; kind 0 is no source label at all and always reads as active.
bool SourceLabelIsActive(int kind, int source)
{
    switch (kind) {
        case 0:
            return true;
        case 1:
        case 2:
        case 5:
            return source == kind;
        case 3:
            return source == 3 || source == 9;
        default:  // 10: an input the model does not have
            return false;
    }
}

// The pixels the system-volume ticks cover in the client area.
CRect SystemVolumeTickArea()
{
    int count = 0;
    const auto lines = SystemVolumeTickLines(LayoutTier(), &count);
    CRect area;
    for (int i = 0; i < count; ++i) {
        const CRect line(lines[i].x1, lines[i].y, lines[i].x2 + 1, lines[i].y + 1);
        area.UnionRect(&area, &line);
    }
    return area;
}

}  // namespace

void CZephal_ConsoleDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    CDialogEx::OnSysCommand(nID, lParam);
}

void CZephal_ConsoleDlg::OnAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void CZephal_ConsoleDlg::OnPaint()
{
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        CRect client;
        GetClientRect(&client);
        const int x = (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
        return;
    }
    CRect painted;
    {
        CPaintDC dc(this);
        painted = dc.m_ps.rcPaint;
        if (m_background.GetSafeHandle() != nullptr) {
            CRect client;
            GetClientRect(&client);
            CDC memory;
            memory.CreateCompatibleDC(&dc);
            CBitmap* old = memory.SelectObject(&m_background);
            dc.SetStretchBltMode(COLORONCOLOR);
            dc.StretchBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, m_backgroundInfo.bmWidth,
                          m_backgroundInfo.bmHeight, SRCCOPY);
            memory.SelectObject(old);
            memory.DeleteDC();
        }
    }
    // The background just covered whatever these drew before: they follow the state as it is now. They
    // draw on window DCs, which the paint's area does not bound, so each is drawn only when this paint
    // covered some of it: drawn outside the paint it would land on controls that do not paint again (the
    // slider between the ticks' columns).
    auto repainted = [&painted](const CRect& area) {
        CRect common;
        return common.IntersectRect(&painted, &area) != FALSE;
    };
    if (repainted(StatusPictureArea(IDC_NET_INDICATOR)))
        DrawNetLinkIndicator();
    if (repainted(StatusPictureArea(IDC_USB_INDICATOR)))
        DrawUsbLinkIndicator();
    if (repainted(StatusPictureArea(IDC_HEADER_PICTURE)))
        DrawHeaderBitmap();
    if (repainted(SystemVolumeTickArea()))
        DrawSystemVolumeTicks();
    CDialogEx::OnPaint();
}

HCURSOR CZephal_ConsoleDlg::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(m_hIcon);
}

HBRUSH CZephal_ConsoleDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    (void)CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd == this)
        return m_dlgBrush;
    switch (nCtlColor) {
        case CTLCOLOR_STATIC:
        case CTLCOLOR_BTN: {
            const int id = pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0;
            // The inputs of the groups the processor does not play are dimmed.
            const bool white = id == IDC_CONNECTION_STATUS || id == IDC_SYSTEM_VOLUME_CAPTION ||
                               SourceLabelIsActive(GetSourceLabelKind(id), g_AudioSource.load());
            pDC->SetTextColor(white ? kTextColour : kDimmedLabelColour);
            if (IsFieldShownAsStatic(id)) {
                // A disabled field keeps the field colour behind its text too, not the system face.
                pDC->SetBkColor(kFieldColour);
                return m_dlgBrush;
            }
            // The skin shows through every other label and button.
            pDC->SetBkMode(TRANSPARENT);
            return reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
        }
        case CTLCOLOR_EDIT:
        case CTLCOLOR_LISTBOX:
            pDC->SetTextColor(kTextColour);
            pDC->SetBkColor(kFieldColour);
            return m_editBrush;
        default:
            return m_dlgBrush;
    }
}

LRESULT CZephal_ConsoleDlg::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CDialogEx::OnNcHitTest(point);
    return hit == HTCLIENT ? HTCAPTION : hit;
}

void CZephal_ConsoleDlg::OnMinimize()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(&placement);
    placement.showCmd = SW_SHOWMINIMIZED;
    SetWindowPlacement(&placement);
}

void CZephal_ConsoleDlg::OnCloseButton()
{
    SendMessage(WM_CLOSE, 0, 0);
}

void CZephal_ConsoleDlg::OnBnClickedOk() {}

void CZephal_ConsoleDlg::OnChangeDelayCh1() {}

void CZephal_ConsoleDlg::OnEmptyMenuCommand() {}

// clang-format off
BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, windowChrome)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_CTLCOLOR()
    ON_WM_NCHITTEST()
    ON_BN_CLICKED(IDC_MINIMISE_BUTTON, &CZephal_ConsoleDlg::OnMinimize)
    ON_BN_CLICKED(IDC_CLOSE_BUTTON, &CZephal_ConsoleDlg::OnCloseButton)
    ON_BN_CLICKED(IDOK, &CZephal_ConsoleDlg::OnBnClickedOk)
    ON_EN_CHANGE(kDelayEditIds[0], &CZephal_ConsoleDlg::OnChangeDelayCh1)
    ON_COMMAND(ID_EMPTY_MENU_COMMAND, &CZephal_ConsoleDlg::OnEmptyMenuCommand)
    ON_COMMAND(ID_ABOUT_COMMAND, &CZephal_ConsoleDlg::OnAbout)
END_MESSAGE_MAP_PART()
// clang-format on
