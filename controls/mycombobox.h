// The skinned drop-down list: the box draws its closed field and its list items itself (dark
// background, optional icon and a text colour per item, a rounded mark on the item under the mouse,
// the drop arrow from two PNG images). Selection, keyboard and CBN_SELCHANGE stay the list's own.
// Painting, hot tracking, the arrow images and the item font are added to this file and its source;
// for now the box only keeps what it is given.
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

    CMyComboBox();
    ~CMyComboBox() override;

    // iconId 0: no icon.
    void AddItem(CString text, UINT iconId, COLORREF textColour);
    // The flag and the colour are kept for the owners; the drawing does not use them.
    void SetItemFont(int height, CString face, int flag, COLORREF textColour, int weight);
    // PNG resources of the drop arrow, pressed and normal. Without both, the system's arrow is drawn.
    void SetArrowImages(UINT pngPressed, UINT pngNormal);
    // Repaints the closed field inside its 2-pixel frame.
    void InvalidateFrame();
    // The PNG resource `id` of `type` as a GDI+ image, or null when it is missing or does not decode.
    static Gdiplus::Image* LoadPngResource(HINSTANCE module, UINT id, LPCWSTR type);

    DECLARE_DYNAMIC(CMyComboBox)
    DECLARE_MESSAGE_MAP()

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
};
