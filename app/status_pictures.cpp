// The three status pictures of the top bar: the network link, the USB link and the header. The paint
// handler draws them from the state as it is at every paint, over the freshly painted background; a
// change of state only has the next paint draw them again, so a picture is never lost under a repaint.
#include "app/control_ids.h"
#include "app/owner_draw.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "model/device_state.h"

namespace {

// The picture controls are plain statics in the template: as pictures without an image of their own
// they paint nothing and leave what was drawn on them.
void MakePictureStatic(CWnd& control)
{
    control.ModifyStyle(SS_TYPEMASK, SS_BITMAP | SS_CENTERIMAGE);
}

// Stretches bitmap `bitmapId` over `target` of `dc`.
void StretchBitmap(CDC& dc, UINT bitmapId, const CRect& target)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId))
        return;
    BITMAP header{};
    bitmap.GetBitmap(&header);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&bitmap);
    dc.StretchBlt(target.left, target.top, target.Width(), target.Height(), &memory, 0, 0, header.bmWidth,
                  header.bmHeight, SRCCOPY);
    memory.SelectObject(old);
    memory.DeleteDC();
    bitmap.DeleteObject();
}

// A link picture fills its own control.
void DrawLinkPicture(CZephal_ConsoleDlg& dlg, int controlId, int state)
{
    CWnd* control = dlg.GetDlgItem(controlId);
    if (control == nullptr)
        return;
    MakePictureStatic(*control);
    // A hidden picture shows nothing (the Chinese window has no network picture).
    const int bitmap = StatusPictureBitmap(controlId, state, LayoutTier());
    if (bitmap == 0 || !control->IsWindowVisible())
        return;
    CDC* dc = control->GetDC();
    if (dc == nullptr)
        return;
    CRect client;
    control->GetClientRect(&client);
    StretchBitmap(*dc, static_cast<UINT>(bitmap), client);
    control->ReleaseDC(dc);
}

// Where the header goes: its control's size, centred across the client area at the control's height.
CRect HeaderRect(CZephal_ConsoleDlg& dlg, CWnd& control)
{
    CRect client;
    dlg.GetClientRect(&client);
    CRect place;
    control.GetWindowRect(&place);
    dlg.ScreenToClient(&place);
    const int x = (client.Width() - place.Width()) / 2;
    return CRect(x, place.top, x + place.Width(), place.bottom);
}

}  // namespace

int CZephal_ConsoleDlg::LinkPictureState(int controlId) const
{
    if (ProcessorGivenUp())
        return 0;
    return controlId == IDC_NET_INDICATOR ? m_tcpClient.GetState() : g_HidConnected.load();
}

void CZephal_ConsoleDlg::DrawNetLinkIndicator()
{
    DrawLinkPicture(*this, IDC_NET_INDICATOR, LinkPictureState(IDC_NET_INDICATOR));
}

void CZephal_ConsoleDlg::DrawUsbLinkIndicator()
{
    DrawLinkPicture(*this, IDC_USB_INDICATOR, LinkPictureState(IDC_USB_INDICATOR));
}

void CZephal_ConsoleDlg::DrawHeaderBitmap()
{
    CWnd* control = GetDlgItem(IDC_HEADER_PICTURE);
    if (control == nullptr)
        return;
    MakePictureStatic(*control);
    const int bitmap = StatusPictureBitmap(IDC_HEADER_PICTURE, 0, LayoutTier());
    if (bitmap == 0 || !control->IsWindowVisible())
        return;
    // Centred on the window rather than on its control, so it is drawn on the window itself.
    CDC* dc = GetDC();
    if (dc == nullptr)
        return;
    StretchBitmap(*dc, static_cast<UINT>(bitmap), HeaderRect(*this, *control));
    ReleaseDC(dc);
}

CRect CZephal_ConsoleDlg::StatusPictureArea(int controlId)
{
    CWnd* control = GetDlgItem(controlId);
    if (control == nullptr)
        return CRect();
    if (controlId == IDC_HEADER_PICTURE)
        return HeaderRect(*this, *control);
    CRect area;
    control->GetWindowRect(&area);
    ScreenToClient(&area);
    return area;
}

void CZephal_ConsoleDlg::InvalidateStatusPicture(int controlId)
{
    const CRect area = StatusPictureArea(controlId);
    if (!area.IsRectEmpty())
        InvalidateRect(&area, TRUE);
}
