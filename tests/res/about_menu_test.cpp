// The About box template and the command menu as the window system finds them: the About box in both
// languages with the fields its initialisation fills and hides, the menu in Chinese with the command
// ids the main window's message map binds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer.h"

using zephal::res::ControlTemplate;
using zephal::res::DialogTemplate;
using zephal::res::MenuItemTemplate;
using zephal::res::MenuTemplate;

namespace {

constexpr LANGID kEn = 1033, kZh = 2052;
constexpr UINT kAboutBox = 100;
constexpr UINT kCommandMenu = 134;
constexpr UINT kAppIcon = 128;
constexpr int kMcuVersion = 1254, kAppVersion = 1255, kMediaVersion = 1256, kMediaLabel = 1850;

const ControlTemplate* ControlById(const DialogTemplate& t, int id)
{
    const ControlTemplate* found = nullptr;
    for (const ControlTemplate& c : t.controls) {
        if (c.id == id) {
            if (found)
                return nullptr;  // an id twice would make GetDlgItem pick one at random
            found = &c;
        }
    }
    return found;
}

const ControlTemplate* StaticByText(const DialogTemplate& t, std::u16string_view text)
{
    for (const ControlTemplate& c : t.controls)
        if (c.className == u"Static" && c.text == text)
            return &c;
    return nullptr;
}

INT_PTR CALLBACK PlainDlgProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

}  // namespace

TEST(AboutBox, TemplateExistsInEachLanguageWithItsFieldsAndButton)
{
    struct Case {
        LANGID lang;
        const char16_t* caption;
        const char16_t* button;
    };
    for (const Case& c : {Case{kEn, u"About", u"Cancel"}, Case{kZh, u"关于", u"退出"}}) {
        SCOPED_TRACE(c.lang);
        const DialogTemplate* t = zephal::res::FindDialogTemplate(kAboutBox, c.lang);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->lang, c.lang);  // its own template, not the other language's by fallback
        EXPECT_EQ(t->caption, c.caption);
        EXPECT_EQ(t->cx, 170);
        EXPECT_EQ(t->cy, 75);
        const DWORD frame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;
        EXPECT_EQ(t->style & frame, frame);
        EXPECT_EQ(t->fontName, u"MS Shell Dlg");
        EXPECT_EQ(t->fontPointSize, 9);

        // The version fields start empty and are plain left-aligned statics the dialog writes into.
        for (int id : {kAppVersion, kMcuVersion, kMediaVersion}) {
            const ControlTemplate* f = ControlById(*t, id);
            ASSERT_NE(f, nullptr) << "field " << id;
            EXPECT_EQ(f->className, u"Static") << "field " << id;
            EXPECT_EQ(f->style & SS_TYPEMASK, static_cast<DWORD>(SS_LEFT)) << "field " << id;
            EXPECT_TRUE(f->text.empty()) << "field " << id;
        }
        // The MEDIA label has an id of its own so that it can be hidden with its field.
        const ControlTemplate* media = ControlById(*t, kMediaLabel);
        ASSERT_NE(media, nullptr);
        EXPECT_EQ(media->text, u"MEDIA:");
        for (const char16_t* label : {u"APP:", u"MCU:"}) {
            const ControlTemplate* s = StaticByText(*t, label);
            ASSERT_NE(s, nullptr) << CString(label).ToUtf8();
            EXPECT_EQ(s->id, IDC_STATIC);
        }

        const ControlTemplate* ok = ControlById(*t, IDOK);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->className, u"Button");
        EXPECT_EQ(ok->text, c.button);
        EXPECT_EQ(ok->style & 0x0F, static_cast<DWORD>(BS_DEFPUSHBUTTON));

        for (const ControlTemplate& k : t->controls) {
            EXPECT_GE(k.x, 0) << "control " << k.id;
            EXPECT_GE(k.y, 0) << "control " << k.id;
            EXPECT_LE(k.x + k.cx, t->cx) << "control " << k.id << " runs past the right edge";
            EXPECT_LE(k.y + k.cy, t->cy) << "control " << k.id << " runs past the bottom edge";
        }
    }
}

TEST(AboutBox, CreatedDialogShowsTheApplicationIconAndTheLanguagesButton)
{
    // The icon static names its icon in the template; it must reach the icon the program registers
    // as 128. A small stand-in is registered language-neutral, so the program's own icon (English or
    // Chinese) would still be found first.
    ASSERT_TRUE(zephal::res::RegisterBitmapPixels(kAppIcon, 0, 2, 2, {0xFF2C213Du, 0xFF2C213Du, 0xFF2C213Du,
                                                                      0xFF2C213Du},
                                                  RT_GROUP_ICON));
    const HICON expected = LoadIconW(nullptr, MAKEINTRESOURCE(kAppIcon));
    ASSERT_NE(expected, nullptr);

    struct Case {
        LANGID lang;
        const char16_t* button;
    };
    for (const Case& c : {Case{kEn, u"Cancel"}, Case{kZh, u"退出"}}) {
        SCOPED_TRACE(c.lang);
        SetThreadUILanguage(c.lang);
        HWND dlg = CreateDialogParamW(nullptr, MAKEINTRESOURCE(kAboutBox), nullptr, PlainDlgProc, 0);
        ASSERT_NE(dlg, nullptr);

        HWND icon = nullptr;
        for (HWND k = GetWindow(dlg, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT))
            if ((GetWindowLongPtrW(k, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && GetDlgCtrlID(k) == IDC_STATIC)
                icon = k;
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0)), expected);

        for (int id : {kAppVersion, kMcuVersion, kMediaVersion, kMediaLabel, static_cast<int>(IDOK)})
            EXPECT_NE(GetDlgItem(dlg, id), nullptr) << "control " << id;
        WCHAR text[32] = {};
        GetDlgItemTextW(dlg, IDOK, text, 32);
        EXPECT_EQ(std::u16string(text), c.button);

        DestroyWindow(dlg);
    }
    SetThreadUILanguage(0);
}

TEST(CommandMenu, ChineseMenuHoldsTheBoundCommandsUnderTheirPopups)
{
    struct Popup {
        const char16_t* title;
        std::vector<std::pair<UINT, std::u16string>> items;
    };
    const std::vector<Popup> expected = {
        {u"保存模式", {{32801, u"保存到DSP设备"}, {32802, u"保存到电脑上"}}},
        {u"调用模式", {{32804, u"调用DSP内置模式"}, {32805, u"从电脑上传到DSP设备"}}},
        {u"音源", {{32822, u"DSP输入音源"}}},
        {u"固件升级", {{32824, u"导入文件"}}},
        {u"帮助", {{32810, u"关于..."}}},
    };

    const MenuTemplate* m = zephal::res::FindMenuTemplate(kCommandMenu, kZh);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->lang, kZh);
    ASSERT_EQ(m->items.size(), expected.size());
    for (size_t p = 0; p < expected.size(); ++p) {
        const MenuItemTemplate& popup = m->items[p];
        SCOPED_TRACE(p);
        EXPECT_EQ(popup.text, expected[p].title);
        EXPECT_TRUE(popup.flags & MF_POPUP);
        ASSERT_EQ(popup.children.size(), expected[p].items.size());
        for (size_t i = 0; i < popup.children.size(); ++i) {
            const MenuItemTemplate& item = popup.children[i];
            EXPECT_EQ(item.id, expected[p].items[i].first);
            EXPECT_EQ(item.text, expected[p].items[i].second);
            EXPECT_FALSE(item.flags & (MF_POPUP | MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) << "item " << item.id;
        }
    }
}

TEST(CommandMenu, EnglishLookupReadsTheChineseMenu)
{
    // The menu has no English variant; a lookup in an English UI must still find it rather than fail.
    EXPECT_EQ(zephal::res::ResolvedLanguage(RT_MENU, kCommandMenu, kEn), kZh);
    const MenuTemplate* m = zephal::res::FindMenuTemplate(kCommandMenu, kEn);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->lang, kZh);
}
