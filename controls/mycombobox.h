// The skinned drop-down list: the box draws its closed field and its list items itself (dark
// background, optional icon and a text colour per item, a rounded mark on the item under the mouse,
// the drop arrow from two PNG images or, without them, the system's scroll arrow). Selection, keyboard
// and CBN_SELCHANGE stay the native list's own: every item goes into the native list, so SetCurSel and
// GetCurSel work on the items AddItem appended, and nothing set from code notifies.
//
// Owner-drawn boxes (the main window's) draw their open list here as well; in the dialogs the box only
// paints its closed field and the open list is the platform's.
#pragma once

#include <memory>
#include <vector>

#include "layer.h"

// One list entry as the box draws it.
struct tagITEMLIST {
    HICON hIcon = nullptr;  // an application icon shared with others: the box never destroys it
    CString strText;
    COLORREF crText = 0;
    int nIndex = -1;  // the index the list gave the item when it was added
};

class CMyComboBox : public CComboBox {
public:
    // No hot item in the open list.
    static constexpr int kNoHotItem = 666666666;
    // Left edge of an item's text without an icon, in the closed field and the list.
    static constexpr int kTextLeft = 5;
    // Width of the arrow box at the right end of the closed field at 96 DPI.
    static constexpr int kArrowWidth = 22;

    CMyComboBox();
    ~CMyComboBox() override;

    // iconId 0 (or an id without an icon): no icon.
    void AddItem(CString text, UINT iconId, COLORREF textColour);
    // The flag and the colour are kept for the owners; the drawing does not use them.
    void SetItemFont(int height, CString face, int flag, COLORREF textColour, int weight);
    // PNG resources of the drop arrow, pressed and normal. Without both, the system's arrow is drawn.
    void SetArrowImages(UINT pngPressed, UINT pngNormal);
    // Width of the arrow box, which the owner scales as it scales the item font (kArrowWidth at 96 DPI).
    void SetArrowWidth(int width);
    int GetArrowWidth() const { return m_arrowWidth; }
    // Repaints the closed field inside its 2-pixel frame.
    void InvalidateFrame();
    // The PNG resource `id` of `type` as a GDI+ image, or null when it is missing or does not decode.
    static Gdiplus::Image* LoadPngResource(HINSTANCE module, UINT id, LPCWSTR type);

    // The record drawn for list index `index`, or null when no item of AddItem has that index (-1, past
    // the end, or an item added to the native list directly).
    const tagITEMLIST* FindItem(int index) const;
    int GetHotItem() const { return m_hotItem; }
    int GetPrevHotItem() const { return m_prevHotItem; }
    BOOL HasArrowImages() const { return m_arrowNormal != nullptr && m_arrowPressed != nullptr; }
    BOOL IsPressed() const { return m_bPressed; }
    // Where the closed field draws its arrow images, in client pixels of a box `client`.
    CRect ArrowImageRect(const CRect& client) const;
    // The arrow image's own size (0 x 0 without images) and the font of every item text.
    CSize ArrowImageSize() const;
    HFONT ItemFont() const { return m_font; }
    int GetItemRecordCount() const { return static_cast<int>(m_items.size()); }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    DECLARE_DYNAMIC(CMyComboBox)
    DECLARE_MESSAGE_MAP()

    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL m_bHover = FALSE;  // the mouse is over the closed field
    CPen m_pen;             // frame of the closed field
    BOOL m_bPressed = FALSE;
    CFont m_font;  // every item text
    int m_hotItem = kNoHotItem;
    int m_prevHotItem = kNoHotItem;
    COLORREF m_crHotFill = RGB(0, 0, 255);
    COLORREF m_crBack = RGB(33, 44, 61);
    std::vector<std::unique_ptr<tagITEMLIST>> m_items;  // in list order
    // Either both are set or neither.
    std::unique_ptr<Gdiplus::Image> m_arrowPressed;
    std::unique_ptr<Gdiplus::Image> m_arrowNormal;
    int m_fontFlag = 0;
    COLORREF m_crFontText = 0;
    int m_arrowWidth = kArrowWidth;

private:
    void PaintCombo(CDC* dc);
    void DrawComboItem(UINT state, const CRect& rect, CDC* dc, int index);
    // Icon at x 5 and the text after it, as the closed field and every list item show an item.
    void DrawItemContent(CDC* dc, const tagITEMLIST& item, const CRect& rect);
    void DrawItemText(CDC* dc, const CString& text, CRect rect, COLORREF colour);
    // Hot tracking of the open list, on each of its paints: the item under the cursor becomes hot.
    void TrackHotItem(HWND list);
};
