// The single-line edit through injected keys, characters and mouse presses.
#include "support/control_fixture.h"

namespace ctltest {
namespace {

using zephal::test::kCtrl;
using zephal::test::kShift;
using zephal::test::SimulateChar;
using zephal::test::SimulateKey;

class EditTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        edit = Child(u"Edit", u"", ES_LEFT | ES_AUTOHSCROLL, 10, 10, 200, 22, 1238);
        other = Child(u"Edit", u"", ES_LEFT, 10, 40, 200, 22, 1239);
        SetFocus(edit);
        Pump();
    }
    void Type(const std::u16string& s)
    {
        for (char16_t c : s)
            SimulateChar(c);
    }
    std::pair<int, int> Sel() const
    {
        DWORD s = 0, e = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        return {static_cast<int>(s), static_cast<int>(e)};
    }
    HWND edit = nullptr;
    HWND other = nullptr;
};

TEST_F(EditTest, TypingLatinAndChineseUnitsNotifiesEachChange)
{
    rec.events.clear();
    Type(u"Ch1 中文");
    Type(u"\U0002A700");  // outside the BMP: two WM_CHARs, one insertion
    EXPECT_EQ(Text(edit), u"Ch1 中文\U0002A700");
    EXPECT_EQ(GetWindowTextLengthW(edit), 8);  // UTF-16 units
    EXPECT_EQ(rec.Count(WM_COMMAND, EN_CHANGE), 7);
    // An input-method commit arrives as WM_IME_CHAR.
    SendMessageW(edit, WM_IME_CHAR, u'名', 0);
    EXPECT_EQ(Text(edit), u"Ch1 中文\U0002A700名");
}

struct KeyCase {
    const char* name;
    std::u16string start;
    std::vector<std::pair<UINT, UINT>> keys;  // vk, modifiers; vk 0: the char in the modifiers
    std::u16string text;
    int selStart;
    int selEnd;
};

TEST_F(EditTest, KeyboardEditing)
{
    const std::vector<KeyCase> cases = {
        {"backspace at end", u"hello", {{VK_END, 0}, {0, 0x08}}, u"hell", 4, 4},
        {"home then delete", u"hello", {{VK_HOME, 0}, {VK_DELETE, 0}}, u"ello", 0, 0},
        {"shift+left selects", u"hello", {{VK_END, 0}, {VK_LEFT, kShift}, {VK_LEFT, kShift}}, u"hello", 3, 5},
        {"typing replaces the selection", u"hello", {{VK_HOME, 0}, {VK_END, kShift}, {0, 'x'}}, u"x", 1, 1},
        {"up and down only move the caret",
         u"12.5",
         {{VK_END, 0}, {VK_UP, 0}, {VK_UP, 0}, {VK_DOWN, 0}},
         u"12.5",
         3,
         3},
        {"ctrl+a selects all", u"hello", {{VK_HOME, 0}, {'A', kCtrl}}, u"hello", 0, 5},
        {"left collapses a selection", u"hello", {{'A', kCtrl}, {VK_LEFT, 0}}, u"hello", 0, 0},
        {"delete removes a selection",
         u"hello",
         {{VK_HOME, 0}, {VK_RIGHT, kShift}, {VK_DELETE, 0}},
         u"ello",
         0,
         0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowTextW(edit, c.start.c_str());
        for (auto [vk, mods] : c.keys) {
            if (vk == 0)
                SimulateChar(static_cast<char16_t>(mods));
            else
                SimulateKey(vk, mods);
        }
        EXPECT_EQ(Text(edit), c.text);
        EXPECT_EQ(Sel(), std::make_pair(c.selStart, c.selEnd));
    }
}

TEST_F(EditTest, EnterIsNotTheEditsAndReadOnlyRefusesTyping)
{
    EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, 0, 0) & (DLGC_WANTCHARS | DLGC_WANTARROWS),
              DLGC_WANTCHARS | DLGC_WANTARROWS);
    EXPECT_FALSE(SendMessageW(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
    SetWindowTextW(edit, u"name");
    SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    SimulateKey(VK_END);
    Type(u"x");
    SimulateChar(0x08);
    EXPECT_EQ(Text(edit), u"name");
}

TEST_F(EditTest, SelectionMessagesAndScrollFlag)
{
    // The console casts GetDlgItem() of an unbound edit to CEdit*: the object must really be one.
    CEdit* e = dynamic_cast<CEdit*>(CWnd::FromHandle(edit));
    ASSERT_NE(e, nullptr);
    SetWindowTextW(edit, u"-12.5");
    e->SetSel(0, -1);
    EXPECT_EQ(Sel(), std::make_pair(0, 5));
    e->SetSel(-1, 0);  // deselects, the caret stays
    EXPECT_EQ(Sel(), std::make_pair(5, 5));
    e->SetSel(1, 3, TRUE);
    EXPECT_EQ(LOWORD(e->GetSel()), 1);
    EXPECT_EQ(HIWORD(e->GetSel()), 3);
    e->ReplaceSel(u"9");
    EXPECT_EQ(Text(edit), u"-9.5");
}

TEST_F(EditTest, ClipboardRoundTrip)
{
    SetWindowTextW(edit, u"通道1");
    SimulateKey('A', kCtrl);
    SimulateKey('C', kCtrl);
    SimulateKey(VK_END);
    SimulateKey('V', kCtrl);
    EXPECT_EQ(Text(edit), u"通道1通道1");
    SimulateKey(VK_HOME);
    SimulateKey(VK_RIGHT, kShift);
    SimulateKey('X', kCtrl);
    EXPECT_EQ(Text(edit), u"道1通道1");
    std::u16string clip;
    ASSERT_TRUE(zephal::GetClipboardText(&clip));
    EXPECT_EQ(clip, u"通");
}

TEST_F(EditTest, LimitTextRefusesTheCharacterPastTheLimit)
{
    CEdit* e = static_cast<CEdit*>(CWnd::FromHandle(edit));
    e->LimitText(10);
    rec.events.clear();
    Type(u"abcdefghijk");
    EXPECT_EQ(Text(edit), u"abcdefghij");
    EXPECT_EQ(rec.Count(WM_COMMAND, EN_CHANGE), 10);
    EXPECT_EQ(rec.Count(WM_COMMAND, EN_MAXTEXT), 1);
    // Text set from code is not limited.
    SetWindowTextW(edit, u"0123456789AB");
    EXPECT_EQ(GetWindowTextLengthW(edit), 12);
}

TEST_F(EditTest, SetWindowTextNotifiesChangeOnly)
{
    rec.events.clear();
    SetWindowTextW(edit, u"-3.0");
    ASSERT_EQ(rec.Of(WM_COMMAND).size(), 2u);
    EXPECT_EQ(rec.Count(WM_COMMAND, EN_UPDATE), 1);
    EXPECT_EQ(rec.Count(WM_COMMAND, EN_CHANGE), 1);
}

TEST_F(EditTest, FocusNotificationsArriveInsideSetFocus)
{
    rec.events.clear();
    int killSeenInside = -1;
    rec.hook = [&](UINT msg, WPARAM wParam, LPARAM) {
        if (msg == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS && LOWORD(wParam) == 1238) {
            killSeenInside = GetFocus() == other ? 1 : 0;
        }
    };
    SetFocus(other);
    rec.hook = nullptr;
    EXPECT_EQ(killSeenInside, 1);  // already during the call, and GetFocus names the new window
    const int kill = rec.IndexOf(WM_COMMAND, EN_KILLFOCUS);
    const int set = rec.IndexOf(WM_COMMAND, EN_SETFOCUS);
    ASSERT_GE(kill, 0);
    ASSERT_GE(set, 0);
    EXPECT_LT(kill, set);
    EXPECT_EQ(rec.events[static_cast<size_t>(set)].from, other);
}

TEST_F(EditTest, MousePlacesTheCaretDragsASelectionAndDoubleClickSelects)
{
    SetWindowTextW(edit, u"gain 12");
    SetFocus(other);
    zephal::test::SimulateMouseDown(edit, 1, 10);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Sel(), std::make_pair(0, 0));
    zephal::test::SimulateMouseMove(edit, 190, 10);
    zephal::test::SimulateMouseUp(edit, 190, 10);
    EXPECT_EQ(Sel(), std::make_pair(0, 7));
    EXPECT_EQ(GetCapture(), nullptr);
    zephal::test::SimulateDoubleClick(edit, 12, 10);  // away from the last press: a fresh double click
    EXPECT_EQ(Sel(), std::make_pair(0, 4));
}

TEST_F(EditTest, ColoursComeFromTheParentByState)
{
    SetWindowTextW(edit, u"1");
    rec.ctlBrush = CreateSolidBrush(RGB(255, 0, 0));
    struct Case {
        const char* name;
        bool enabled;
        bool readOnly;
        UINT msg;
    };
    for (const Case& c :
         {Case{"editable", true, false, WM_CTLCOLOREDIT}, Case{"read-only", true, true, WM_CTLCOLORSTATIC},
          Case{"disabled", false, false, WM_CTLCOLORSTATIC}}) {
        SCOPED_TRACE(c.name);
        EnableWindow(edit, c.enabled);
        SendMessageW(edit, EM_SETREADONLY, c.readOnly, 0);
        rec.events.clear();
        InvalidateRect(edit, nullptr, TRUE);
        Pump();
        bool asked = false;
        for (const Event& e : rec.events)
            asked = asked || (e.msg == c.msg && e.from == edit);
        EXPECT_TRUE(asked);
        EXPECT_EQ(Pixel(edit, 199, 20), RGB(255, 0, 0));
    }
    // The null brush fills nothing: the parent's green shows through.
    EnableWindow(edit, TRUE);
    SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
    DeleteObject(rec.ctlBrush);
    rec.ctlBrush = reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    InvalidateRect(parent, nullptr, TRUE);
    Pump();
    EXPECT_EQ(Pixel(edit, 199, 20), RGB(0, 128, 0));
}

}  // namespace
}  // namespace ctltest
