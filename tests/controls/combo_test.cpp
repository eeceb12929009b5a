// The skinned combo box: items with icon and colour go into the native list and are drawn from their
// records, the item under the mouse is marked in the open list, the selection changes by keys and mouse
// with CBN_SELCHANGE only from the user, the arrow comes from the images or the system, and an index
// without a record draws nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/mycombobox.h"
#include "layer.h"
#include "test/test_hooks.h"
#include "tests/controls/support/skin_fixture.h"
#include "tests/platform/support/dialog_template.h"
#include "tests/platform/support/memory_canvas.h"

namespace {

using skintest::DialogBackground;
using skintest::PixelAt;
using skintest::Rgb;
using skintest::RunInDialog;
using skintest::Settle;

constexpr UINT kTemplate = 9481;
constexpr int kDrawnId = 1054;  // owner-drawn, as in the main window
constexpr int kPlainId = 1534;  // a plain drop-down list, as in the dialogs
constexpr int kEditId = 1051;

constexpr UINT kIcon = 39201;          // 16 x 16 icon
constexpr UINT kArrowPressed = 39202;  // 22 x 20 "PNG"
constexpr UINT kArrowNormal = 39203;
constexpr UINT kMissing = 39999;

const COLORREF kIconColour = Rgb(0, 200, 0);
const COLORREF kPressedColour = Rgb(220, 0, 0);
const COLORREF kNormalColour = Rgb(0, 220, 0);
const COLORREF kBack = Rgb(33, 44, 61);
const COLORREF kHotFill = Rgb(0, 0, 255);

bool Yellowish(COLORREF c)
{
    return GetRValue(c) > 170 && GetGValue(c) > 170 && GetBValue(c) < 110;
}
bool Cyanish(COLORREF c)
{
    return GetRValue(c) < 110 && GetGValue(c) > 170 && GetBValue(c) > 170;
}

class CComboHostDlg : public CDialogEx {
public:
    CComboHostDlg() : CDialogEx(kTemplate) {}

    CMyComboBox m_drawn;
    CMyComboBox m_plain;
    int m_drawnChanges = 0;
    int m_plainChanges = 0;

    // The owners' filling: texts with their colours, one item with an icon.
    void Fill(CMyComboBox& box)
    {
        box.AddItem(u"Butterworth", kIcon, Rgb(255, 255, 0));
        box.AddItem(u"Bessel", 0, Rgb(0, 255, 255));
        box.AddItem(u"     OFF", 0, Rgb(255, 255, 255));
        box.SetItemFont(16, u"宋体", 1, Rgb(255, 255, 255), 400);
        box.SetItemHeight(-1, 24);
        box.SetItemHeight(0, 22);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialogEx::DoDataExchange(pDX);
        DDX_Control(pDX, kDrawnId, m_drawn);
        DDX_Control(pDX, kPlainId, m_plain);
    }
    afx_msg void OnDrawnChange() { ++m_drawnChanges; }
    afx_msg void OnPlainChange() { ++m_plainChanges; }
    DECLARE_MESSAGE_MAP()
};

// clang-format off
BEGIN_MESSAGE_MAP(CComboHostDlg, CDialogEx)
    ON_CBN_SELCHANGE(kDrawnId, &CComboHostDlg::OnDrawnChange)
    ON_CBN_SELCHANGE(kPlainId, &CComboHostDlg::OnPlainChange)
END_MESSAGE_MAP()
// clang-format on

class ComboTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        zephal::res::DialogTemplate t =
            zephal::test::EmptyTemplate(kTemplate, WS_POPUP | DS_SETFONT, 300, 160, 9);
        t.controls = {
            {kDrawnId, u"ComboBox", u"",
             WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 0, 10, 10, 110, 100},
            {kPlainId, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 150, 10,
             110, 100},
            {kEditId, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL, 0, 10, 130, 40, 12},
        };
        zephal::res::RegisterDialogTemplate(t);
        skintest::RegisterSolid(kIcon, 16, 16, kIconColour, RT_GROUP_ICON);
        skintest::RegisterSolid(kArrowPressed, 22, 20, kPressedColour, u"PNG");
        skintest::RegisterSolid(kArrowNormal, 22, 20, kNormalColour, u"PNG");
    }
};

CRect ClientOf(const CWnd& w)
{
    CRect r;
    w.GetClientRect(&r);
    return r;
}

// The open list of `box`: a window of its own that hangs below the box.
HWND OpenList(const CMyComboBox& box)
{
    Settle();
    if (!box.GetDroppedState())
        return nullptr;
    CRect rc;
    box.GetWindowRect(&rc);
    HWND h = ::WindowFromPoint(POINT{rc.left + 5, rc.bottom + 3});
    WCHAR cls[32] = {};
    ::GetClassNameW(h, cls, 32);
    return std::u16string(cls) == u"ComboLBox" ? h : nullptr;
}

RECT ItemRect(HWND list, int i)
{
    RECT r{};
    EXPECT_NE(::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)),
              LB_ERR);
    return r;
}

// A pixel of item i of the open list away from its text and its rounded corners.
COLORREF ItemFill(HWND list, int i)
{
    const RECT r = ItemRect(list, i);
    return PixelAt(list, r.right - 6, (r.top + r.bottom) / 2);
}

TEST_F(ComboTest, ItemsGoIntoTheNativeListAndTheClosedBoxShowsTheSelectedOnesIconTextAndColour)
{
    CComboHostDlg dlg;
    const bool ran = RunInDialog(dlg, [&](HWND) {
        for (CMyComboBox* box : {&dlg.m_drawn, &dlg.m_plain}) {
            SCOPED_TRACE(box == &dlg.m_drawn ? "owner-drawn box" : "plain box");
            dlg.Fill(*box);
            ASSERT_EQ(box->GetCount(), 3);
            EXPECT_EQ(box->GetCurSel(), -1);
            for (int i = 0; i < 3; ++i) {
                const tagITEMLIST* item = box->FindItem(i);
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->nIndex, i);
                EXPECT_EQ(box->GetItemDataPtr(i), item) << "the list's data names the record";
            }
            CString text;
            box->GetLBText(1, text);
            EXPECT_EQ(text, CString(u"Bessel"));
            EXPECT_NE(box->FindItem(0)->hIcon, nullptr);
            EXPECT_EQ(box->FindItem(1)->hIcon, nullptr);

            const CRect c = ClientOf(*box);
            const int mid = c.Height() / 2;
            HWND h = box->GetSafeHwnd();
            EXPECT_EQ(box->SetCurSel(0), 0);
            EXPECT_EQ(PixelAt(h, 12, mid - 1), kIconColour) << "icon at x 5, 4 below the top";
            EXPECT_EQ(PixelAt(h, 12, 3), kBack) << "above the icon";
            EXPECT_EQ(PixelAt(h, 2, mid), kBack) << "left of the icon";
            EXPECT_TRUE(skintest::AnyPixel(h, CRect(26, 2, c.right - 22, c.bottom - 2), Yellowish))
                << "the text in its own colour after the icon";
            EXPECT_FALSE(skintest::AnyPixel(h, CRect(0, 0, 25, c.bottom), Yellowish));
            EXPECT_NE(PixelAt(h, c.right - 11, mid), kBack) << "the system's arrow at the right end";

            EXPECT_EQ(box->SetCurSel(1), 1);
            EXPECT_FALSE(skintest::AnyPixel(h, CRect(0, 0, c.right - 22, c.bottom),
                                          [](COLORREF p) { return p == kIconColour; }));
            EXPECT_TRUE(skintest::AnyPixel(h, CRect(5, 2, 20, c.bottom - 2), Cyanish))
                << "without an icon the text starts at x 5";
        }
        EXPECT_EQ(dlg.m_drawnChanges, 0) << "filling and selecting from code never notifies";
        EXPECT_EQ(dlg.m_plainChanges, 0);
    });
    EXPECT_TRUE(ran);
}

TEST_F(ComboTest, AnIndexWithoutARecordDrawsNothingAndNothingNotifies)
{
    CComboHostDlg dlg;
    const bool ran = RunInDialog(dlg, [&](HWND h) {
        const COLORREF background = DialogBackground(h);
        CMyComboBox& box = dlg.m_drawn;
        HWND bh = box.GetSafeHwnd();
        const CRect c = ClientOf(box);
        box.Invalidate();
        EXPECT_EQ(PixelAt(bh, c.Width() / 2, c.Height() / 2), background) << "an empty box shows nothing";

        dlg.Fill(box);
        box.AddItem(u"no icon here", kMissing, Rgb(255, 255, 0));
        EXPECT_EQ(box.FindItem(3)->hIcon, nullptr) << "an id without an icon gives an item without one";
        for (int index : {-1, 4, 99}) {
            SCOPED_TRACE(index);
            box.SetCurSel(index);
            EXPECT_EQ(box.GetCurSel(), -1);
            EXPECT_EQ(PixelAt(bh, c.Width() / 2, c.Height() / 2), background) << "not even the frame";
        }

        // An item put into the list without AddItem has no record: the box draws its field and arrow only.
        const int bare = box.AddString(u"bare");
        EXPECT_EQ(bare, 4);
        EXPECT_EQ(box.FindItem(bare), nullptr);
        box.SetCurSel(bare);
        EXPECT_EQ(PixelAt(bh, 8, c.Height() / 2), kBack);
        EXPECT_FALSE(skintest::AnyPixel(bh, CRect(0, 0, c.right - 22, c.bottom), Yellowish));

        // Draw requests for indexes without records, or for other control types, touch nothing.
        zephal::test::MemoryCanvas canvas(60, 30);
        const COLORREF white = Rgb(255, 255, 255);
        struct Request {
            const char* what;
            UINT type;
            UINT item;
        };
        const Request requests[] = {{"index -1", ODT_COMBOBOX, static_cast<UINT>(-1)},
                                    {"past the end", ODT_COMBOBOX, 5},
                                    {"no record", ODT_COMBOBOX, static_cast<UINT>(bare)},
                                    {"a button's request", ODT_BUTTON, 0}};
        for (const Request& r : requests) {
            SCOPED_TRACE(r.what);
            DRAWITEMSTRUCT dis{};
            dis.CtlType = r.type;
            dis.itemID = r.item;
            dis.itemState = ODS_SELECTED;
            dis.hDC = canvas.dc;
            dis.rcItem = RECT{0, 0, 60, 30};
            box.DrawItem(&dis);
            EXPECT_EQ(GetPixel(canvas.dc, 30, 15), white);
            EXPECT_EQ(GetPixel(canvas.dc, 2, 2), white);
        }
        box.DrawItem(nullptr);
        box.MeasureItem(nullptr);
        MEASUREITEMSTRUCT mis{};
        box.MeasureItem(&mis);
        EXPECT_EQ(mis.itemHeight, 30u);
        EXPECT_EQ(mis.itemWidth, 400u);
        EXPECT_EQ(dlg.m_drawnChanges, 0);
    });
    EXPECT_TRUE(ran);
}

TEST_F(ComboTest, TheItemUnderTheMouseIsMarkedAndStaysMarkedWhenTheListOpensAgain)
{
    CComboHostDlg dlg;
    const bool ran = RunInDialog(dlg, [&](HWND) {
        CMyComboBox& box = dlg.m_drawn;
        dlg.Fill(box);
        box.SetCurSel(0);
        zephal::test::SimulateClick(box.GetSafeHwnd(), 10, 10);
        HWND list = OpenList(box);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(box.GetHotItem(), CMyComboBox::kNoHotItem) << "nothing is hot before the mouse is over it";

        // The selected item is already the list's own hot one, so moving onto it repaints nothing; the
        // mark starts with the first item the mouse brings into the list's repaint.
        for (int item : {2, 0, 1}) {
            SCOPED_TRACE(item);
            const RECT r = ItemRect(list, item);
            zephal::test::SimulateMouseMove(list, r.right - 20, r.top + 3);
            Settle();
            EXPECT_EQ(box.GetHotItem(), item);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(ItemFill(list, i), i == item ? kHotFill : kBack) << "item " << i;
            EXPECT_EQ(PixelAt(list, r.left, (r.top + r.bottom) / 2), Rgb(141, 178, 227)) << "the mark's edge";
        }
        // Moving within the hot item keeps it.
        const RECT r1 = ItemRect(list, 1);
        zephal::test::SimulateMouseMove(list, r1.right - 8, r1.bottom - 3);
        Settle();
        EXPECT_EQ(box.GetHotItem(), 1);
        EXPECT_EQ(ItemFill(list, 1), kHotFill);

        zephal::test::SimulateKey(VK_ESCAPE);
        ASSERT_EQ(OpenList(box), nullptr);
        EXPECT_EQ(box.GetCurSel(), 0) << "Escape keeps the selection";
        zephal::test::SimulateClick(box.GetSafeHwnd(), 10, 10);
        list = OpenList(box);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ItemFill(list, 1), kHotFill) << "the last hot item is marked again before the mouse moves";
        EXPECT_EQ(ItemFill(list, 0), kBack) << "the selected item is not marked";
        zephal::test::SimulateKey(VK_ESCAPE);

        // The dialogs' boxes leave the open list to the platform; the mouse is still followed.
        dlg.Fill(dlg.m_plain);
        zephal::test::SimulateClick(dlg.m_plain.GetSafeHwnd(), 10, 10);
        HWND plainList = OpenList(dlg.m_plain);
        ASSERT_NE(plainList, nullptr);
        const RECT p2 = ItemRect(plainList, 2);
        zephal::test::SimulateMouseMove(plainList, p2.right - 20, p2.top + 3);
        Settle();
        EXPECT_EQ(dlg.m_plain.GetHotItem(), 2);
        zephal::test::SimulateKey(VK_ESCAPE);
        EXPECT_EQ(dlg.m_drawnChanges + dlg.m_plainChanges, 0);
    });
    EXPECT_TRUE(ran);
}

TEST_F(ComboTest, KeysAndClicksSelectWithOneNotificationPerChangeAndCodeNeverNotifies)
{
    CComboHostDlg dlg;
    const bool ran = RunInDialog(dlg, [&](HWND) {
        for (CMyComboBox* box : {&dlg.m_drawn, &dlg.m_plain}) {
            SCOPED_TRACE(box == &dlg.m_drawn ? "owner-drawn box" : "plain box");
            int& changes = box == &dlg.m_drawn ? dlg.m_drawnChanges : dlg.m_plainChanges;
            dlg.Fill(*box);
            box->SetCurSel(0);
            HWND h = box->GetSafeHwnd();

            // The mouse: open, then click the second item.
            zephal::test::SimulateClick(h, 10, 10);
            HWND list = OpenList(*box);
            ASSERT_NE(list, nullptr);
            const RECT r = ItemRect(list, 1);
            zephal::test::SimulateMouseMove(list, r.left + 30, r.top + 4);
            zephal::test::SimulateClick(list, r.left + 30, r.top + 4);
            EXPECT_EQ(OpenList(*box), nullptr);
            EXPECT_EQ(box->GetCurSel(), 1);
            EXPECT_EQ(changes, 1);
            const CRect c = ClientOf(*box);
            EXPECT_TRUE(skintest::AnyPixel(h, CRect(5, 2, c.right - 22, c.bottom - 2), Cyanish))
                << "the closed box shows the new selection";

            // The keys, with the focus on the box.
            ASSERT_EQ(::GetFocus(), h);
            struct Key {
                UINT vk;
                int selection, changes;
            };
            const Key keys[] = {
                {VK_DOWN, 2, 2}, {VK_DOWN, 2, 2}, {VK_HOME, 0, 3}, {VK_UP, 0, 3}, {VK_END, 2, 4}};
            for (const Key& k : keys) {
                SCOPED_TRACE(k.vk);
                zephal::test::SimulateKey(k.vk);
                EXPECT_EQ(box->GetCurSel(), k.selection);
                EXPECT_EQ(changes, k.changes);
            }
            box->SetCurSel(0);
            box->SetCurSel(1);
            Settle();
            EXPECT_EQ(changes, 4) << "selections from code are silent";
        }
    });
    EXPECT_TRUE(ran);
}

TEST_F(ComboTest, TheArrowComesFromBothImagesOrElseFromTheSystemAndShowsThePress)
{
    CComboHostDlg dlg;
    const bool ran = RunInDialog(dlg, [&](HWND) {
        CMyComboBox& box = dlg.m_drawn;
        dlg.Fill(box);
        box.SetCurSel(1);
        HWND h = box.GetSafeHwnd();
        const CRect c = ClientOf(box);
        const CRect arrow(c.right - 22, c.top, c.right, c.bottom);
        const std::vector<COLORREF> systemArrow = skintest::Pixels(h, arrow);

        // The system's arrow looks pushed while the button is down on the box.
        zephal::test::SimulateMouseDown(h, 10, 10);
        EXPECT_TRUE(box.IsPressed());
        EXPECT_NE(skintest::Pixels(h, arrow), systemArrow);
        zephal::test::SimulateMouseUp(h, 10, 10);
        EXPECT_FALSE(box.IsPressed());
        EXPECT_EQ(skintest::Pixels(h, arrow), systemArrow);
        zephal::test::SimulateKey(VK_ESCAPE);

        // One image missing: neither is used.
        for (const auto& [pressed, normal] :
             {std::pair<UINT, UINT>{kArrowPressed, kMissing}, {kMissing, kArrowNormal}}) {
            box.SetArrowImages(pressed, normal);
            EXPECT_FALSE(box.HasArrowImages());
            box.Invalidate();
            EXPECT_EQ(skintest::Pixels(h, arrow), systemArrow);
        }

        box.SetArrowImages(kArrowPressed, kArrowNormal);
        ASSERT_TRUE(box.HasArrowImages());
        box.Invalidate();
        const int mid = c.Height() / 2;
        EXPECT_EQ(PixelAt(h, c.right - 1, mid), kNormalColour) << "stretched over the last 22 pixels";
        EXPECT_EQ(PixelAt(h, c.right - 22, mid), kNormalColour);
        EXPECT_NE(PixelAt(h, c.right - 23, mid), kNormalColour);
        EXPECT_EQ(PixelAt(h, c.right - 11, 0), kBack) << "one pixel below the top";
        // Far from the first press, so that the platform sees no double click.
        zephal::test::SimulateMouseDown(h, 50, 10);
        EXPECT_TRUE(box.IsPressed());
        EXPECT_EQ(PixelAt(h, c.right - 11, mid), kPressedColour);
        zephal::test::SimulateMouseUp(h, 50, 10);
        EXPECT_EQ(PixelAt(h, c.right - 11, mid), kNormalColour);
        zephal::test::SimulateKey(VK_ESCAPE);

        // A failed load drops images loaded before; the skin's own arrow loads.
        box.SetArrowImages(kMissing, kMissing);
        EXPECT_FALSE(box.HasArrowImages());
        box.SetArrowImages(202, 202);
        EXPECT_TRUE(box.HasArrowImages());
        EXPECT_EQ(CMyComboBox::LoadPngResource(nullptr, kMissing, u"PNG"), nullptr);
        EXPECT_EQ(CMyComboBox::LoadPngResource(nullptr, kArrowNormal, RT_BITMAP), nullptr) << "wrong type";
    });
    EXPECT_TRUE(ran);
}

TEST_F(ComboTest, ScreenshotsOfTheBoxClosedAndOpen)
{
    CComboHostDlg dlg;
    const bool ran = RunInDialog(dlg, [&](HWND h) {
        CMyComboBox& box = dlg.m_drawn;
        dlg.Fill(box);
        box.SetArrowImages(202, 202);
        box.SetCurSel(0);
        dlg.Fill(dlg.m_plain);
        dlg.m_plain.SetArrowImages(202, 202);
        dlg.m_plain.SetCurSel(1);
        EXPECT_TRUE(skintest::SaveScreenshot(h, "combo_closed.png"));

        // Held down on the box: the list is open, the arrow pressed, the mouse over the second item.
        zephal::test::SimulateMouseDown(box.GetSafeHwnd(), 10, 10);
        HWND list = OpenList(box);
        ASSERT_NE(list, nullptr);
        const RECT r = ItemRect(list, 1);
        zephal::test::SimulateMouseMove(list, r.right - 20, r.top + 4);
        EXPECT_EQ(box.GetHotItem(), 1);
        EXPECT_TRUE(skintest::SaveScreenshot(h, "combo_open.png"));
        EXPECT_TRUE(skintest::SaveScreenshot(list, "combo_open_list.png"));
        zephal::test::SimulateKey(VK_ESCAPE);
    });
    EXPECT_TRUE(ran);
}

}  // namespace
