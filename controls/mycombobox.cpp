#include "controls/mycombobox.h"

IMPLEMENT_DYNAMIC(CMyComboBox, CComboBox)

// clang-format off
BEGIN_MESSAGE_MAP(CMyComboBox, CComboBox)
END_MESSAGE_MAP()
// clang-format on

CMyComboBox::CMyComboBox()
{
    m_pen.CreatePen(PS_SOLID, 1, RGB(33, 44, 61));
    m_font.CreateFont(15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, u"宋体");
}

CMyComboBox::~CMyComboBox() = default;

void CMyComboBox::AddItem(CString text, UINT, COLORREF textColour)
{
    auto item = std::make_unique<tagITEMLIST>();
    item->strText = text;
    item->crText = textColour;
    m_items.push_back(std::move(item));
}

void CMyComboBox::SetItemFont(int, CString, int flag, COLORREF textColour, int)
{
    m_fontFlag = flag;
    m_crFontText = textColour;
}

void CMyComboBox::SetArrowImages(UINT, UINT) {}

void CMyComboBox::InvalidateFrame() {}

Gdiplus::Image* CMyComboBox::LoadPngResource(HINSTANCE, UINT, LPCWSTR)
{
    return nullptr;
}
