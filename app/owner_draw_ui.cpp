// The main window's owner-drawn buttons: each paint copies the model, asks the skin tables what the button
// shows (app/owner_draw.h) and draws that. Bitmaps and fonts are loaded for each paint and freed after it,
// so a paint never depends on what an earlier one left behind.
#include <cstring>
#include <mutex>

#include "app/control_ids.h"
#include "app/owner_draw.h"
#include "app/ui_state.h"
#include "app/zephal_consoledlg.h"
#include "link/link_state.h"
#include "model/device_state.h"
#include "model/parameter_model.h"

namespace {

// Caption colour of every owner-drawn button: near-white, so it never matches a transparent key colour.
constexpr COLORREF kCaptionColour = RGB(254, 254, 254);

SkinModel CurrentSkinModel(const CZephal_ConsoleDlg& dlg)
{
    SkinModel model;
    model.curChannel = g_CurChannel;
    const int bridges[6] = {g_BridgeFlag12, g_BridgeFlag34,  g_BridgeFlag56,
                            g_BridgeFlag78, g_BridgeFlag910, g_BridgeFlag1112};
    std::memcpy(model.bridgeFlags, bridges, sizeof model.bridgeFlags);
    std::memcpy(model.linkMask, g_LinkMask, sizeof model.linkMask);
    std::memcpy(model.mixMask, g_MixMask, sizeof model.mixMask);
    model.phaseBits = g_PhaseBits;
    model.muteBits = g_MuteBits;
    if (IsChannelIndex(model.curChannel)) {
        std::memcpy(model.bandGain, g_BandGain[model.curChannel], sizeof model.bandGain);
    } else {
        for (int& gain : model.bandGain)
            gain = kFlatGainCode;
    }
    model.delayInCm = g_DelayInCm;
    model.curveMask = dlg.m_spectrum.GetChannelMask();
    model.audioSource = g_AudioSource.load();
    model.highLevelMixOn = g_HighLevelMixOn;
    model.parametricEq = dlg.m_bParametricEq;
    // The link's reply thread stores the names the processor reports under the link lock.
    {
        std::lock_guard lock(g_LinkLock);
        std::memcpy(model.channelNames, g_ChannelNames, sizeof model.channelNames);
    }
    return model;
}

void DrawSkinItem(const DRAWITEMSTRUCT& dis, const SkinItem& item)
{
    CDC dc;
    dc.Attach(dis.hDC);
    const CRect rect(dis.rcItem);
    CBitmap bitmap;
    if (bitmap.LoadBitmap(item.bitmap)) {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* old = memory.SelectObject(&bitmap);
        BITMAP header{};
        bitmap.GetBitmap(&header);
        dc.StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, header.bmWidth,
                      header.bmHeight, SRCCOPY);
        memory.SelectObject(old);
        memory.DeleteDC();
        bitmap.DeleteObject();
    }
    if (item.HasCaption()) {
        CString caption = item.text;
        if (caption.IsEmpty())
            caption.LoadString(item.captionString);
        CFont font;
        font.CreateFont(SkinCaptionFontHeight(item), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0,
                        FF_SWISS, item.fontFace);
        CFont* oldFont = dc.SelectObject(&font);
        // The background mode is the one the window's control-colour answer set for buttons.
        const COLORREF oldColour = dc.SetTextColor(kCaptionColour);
        CRect textRect = rect;
        const UINT format = CaptionFormat(item.leftWhenWide, dc.GetTextExtent(caption).cx, rect.Width());
        dc.DrawText(caption, &textRect, format);
        dc.SetTextColor(oldColour);
        dc.SelectObject(oldFont);
        font.DeleteObject();
    }
    dc.Detach();
}

}  // namespace

BEGIN_MESSAGE_MAP_PART(CZephal_ConsoleDlg, ownerDrawnSkin)
ON_WM_DRAWITEM()
END_MESSAGE_MAP_PART()

void CZephal_ConsoleDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct != nullptr && lpDrawItemStruct->CtlType == ODT_BUTTON) {
        const bool pressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
        const SkinItem item =
            ChooseSkinItem(nIDCtl, pressed, CurrentSkinModel(*this), LayoutTier(), g_ModelCode.load());
        if (item.bitmap != 0)
            DrawSkinItem(*lpDrawItemStruct, item);
    }
    CDialogEx::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CZephal_ConsoleDlg::LoadLinkGroupBitmap(int channelBit, CBitmap* bitmap)
{
    if (bitmap == nullptr)
        return;
    bitmap->LoadBitmap(LinkGroupBitmap(g_LinkMask, static_cast<unsigned>(channelBit), LayoutTier()));
}

void CZephal_ConsoleDlg::RedrawCurveToggles()
{
    InvalidateControls(*this, kCurveButtonIds);
}
