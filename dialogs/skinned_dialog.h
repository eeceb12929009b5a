// The skin every secondary dialog wears: a caption-less popup dragged by its client area, a background
// bitmap stretched over the client area, buttons painted from bitmaps (the close button by DPI tier),
// light text on transparent statics and fonts sized for the main window's tier (LayoutDpi).
//
// A dialog derives from CSkinnedDialog, declares its skin in OnInitDialog (background, brushes, fonts,
// bitmap buttons, colour rules) and keeps its own message map whose OnNcHitTest, OnPaint, OnCtlColor and
// OnDrawItem handle what is its own and call the base's handler for the rest. The base's own map carries
// the same four entries, so a dialog with nothing to add can leave a handler out.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "layer.h"

// A pair of button images: the one shown while the button is held down, and the one shown otherwise.
struct ButtonBitmaps {
    UINT pressed;
    UINT normal;
};

// Close-button images by DPI tier (index DpiTier(dpi) - 1).
inline constexpr ButtonBitmaps kCloseButtonBitmaps[5] = {
    {300, 301},  // up to 109 DPI
    {393, 396},  // 110..131
    {394, 397},  // 132..157
    {609, 608},  // 158..187
    {395, 398},  // 188 and above
};

// The close-button images at `dpi`.
ButtonBitmaps CloseButtonBitmaps(int dpi);

// The drop-arrow image (PNG; the same for the pressed and the normal arrow) of a skinned combo box in
// the settings and filter dialogs. Its thresholds are not the tier bounds: 168 is where the widest
// arrow starts.
UINT ComboArrowImage(int dpi);

// The static face the dialogs' texts and button captions use.
inline constexpr const char16_t* kSkinFontFace = u"宋体";

class CSkinnedDialog : public CDialogEx {
public:
    CSkinnedDialog(UINT nIDTemplate, CWnd* pParent);
    ~CSkinnedDialog() override;

    // The loaded background and its size in pixels (0 x 0 before OnInitDialog loaded it).
    const BITMAP& BackgroundHeader() const { return m_backgroundHeader; }
    // The string drawn as the caption of bitmap button `id`, 0 when it has none.
    UINT CaptionStringOf(int id) const;

protected:
    // ---- set-up, from the dialog's OnInitDialog ----
    // Loads the background bitmap and reads its header once; FALSE when the resource is missing (the
    // dialog then paints nothing of its own).
    BOOL LoadBackground(UINT bitmapId);
    // Creates a solid brush of that colour, kept for the dialog's life; a colour asked twice shares one.
    CBrush* AddBrush(COLORREF colour);
    CBrush* FindBrush(COLORREF colour) const;
    // Creates the face kSkinFontFace at ScaleByDpi(height), weight 400, kept for the dialog's life, and
    // sets it (with redraw) on each of `ids` that exists.
    CFont* AddStaticFont(int height, std::initializer_list<int> ids);
    void ApplyFont(CFont* font, std::initializer_list<int> ids);

    // Text colour of statics and buttons (transparent, on no brush).
    void SetTextColour(COLORREF colour) { m_textColour = colour; }
    // Edits and list boxes: `text` on `back` (a brush of `back` is added). Without this call they keep
    // the default colours.
    void SetEditColours(COLORREF text, COLORREF back);
    // Rules for single controls, tried before the dialog-wide ones.
    // The control keeps the default colours (e.g. a read-only edit, which asks as a static would).
    void KeepDefaultColours(int id);
    // The control's text in `text`, transparent.
    void SetControlTextColour(int id, COLORREF text);
    // The control's text in `text` on `back` (a brush of `back` is added).
    void SetControlColours(int id, COLORREF text, COLORREF back);

    // Owner-drawn button `id` painted from two bitmaps and, when captionStringId is not 0, the string
    // of that id centred on it in `captionColour`.
    void AddBitmapButton(int id, ButtonBitmaps bitmaps, UINT captionStringId = 0, COLORREF captionColour = 0);
    // Owner-drawn button `id` (normally IDCANCEL) painted from kCloseButtonBitmaps by the DPI tier.
    void AddCloseButton(int id = IDCANCEL);
    // Resizes control `id` to width x height pixels where the template put it (its top-left stays).
    void SizeControl(int id, int width, int height);
    // The close button at ScaleByDpi(42) x ScaleByDpi(22), the size most skinned dialogs give it.
    void SizeCloseButtonForDpi(int id = IDCANCEL);

    // ---- drawing, for handlers that paint a button of their own ----
    // Stretches bitmap `bitmapId` over the item rectangle and draws the caption (if any) centred in a
    // kSkinFontFace font of ScaleByDpi(12). FALSE when the bitmap is missing (the caption is still drawn).
    BOOL DrawBitmapButton(LPDRAWITEMSTRUCT lpDIS, UINT bitmapId, UINT captionStringId = 0,
                          COLORREF captionColour = 0);
    static bool IsPressed(const DRAWITEMSTRUCT* lpDIS) { return (lpDIS->itemState & ODS_SELECTED) != 0; }

    // ---- the four handlers; a dialog's own handler calls these for what it does not handle ----
    // HTCAPTION wherever the default answer is HTCLIENT: the background drags the dialog.
    afx_msg LRESULT OnNcHitTest(CPoint point);
    // The background stretched over the whole client area.
    afx_msg void OnPaint();
    // The colour rules above; the default answer for everything they do not name.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // The registered bitmap buttons, then the default handling for every id.
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);

    // Paints the background onto `dc` over `client`; used by OnPaint.
    void PaintBackground(CDC* dc, const CRect& client);

    CBitmap m_background;
    BITMAP m_backgroundHeader{};

    DECLARE_DYNAMIC(CSkinnedDialog)
    DECLARE_MESSAGE_MAP()

private:
    struct ControlColour {
        int id;
        bool keepDefault;
        COLORREF text;
        CBrush* brush;  // null: transparent on the stock NULL_BRUSH
    };
    struct SkinButton {
        int id;
        bool close;  // by DPI tier
        ButtonBitmaps bitmaps;
        UINT captionStringId;
        COLORREF captionColour;
    };
    const ControlColour* FindControlColour(int id) const;

    COLORREF m_textColour = RGB(0xFE, 0xFE, 0xFE);
    bool m_editColours = false;
    COLORREF m_editText = 0;
    COLORREF m_editBack = 0;
    std::vector<ControlColour> m_controlColours;
    std::vector<SkinButton> m_buttons;
    std::vector<std::pair<COLORREF, std::unique_ptr<CBrush>>> m_brushes;
    std::vector<std::unique_ptr<CFont>> m_fonts;
};
