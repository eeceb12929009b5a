// The sound-mode load and save dialogs driven through the window system's input: the slot list and the
// name shown for the chosen slot, name records in the ANSI code page, the save dialog's 10-character name
// with the framework's message, the results and getters, colours, and screenshots in both languages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ui_state.h"
#include "dialogs/import_mode_dsp.h"
#include "dialogs/save_mode_to_dsp.h"
#include "model/name_records.h"
#include "test/test_hooks.h"
#include "tests/dialogs/support/dialog_fixture.h"

namespace {

using dialogtest::ControlRect;
using dialogtest::ControlText;
using dialogtest::RunModal;
using dialogtest::UiScope;
namespace hooks = zephal::test;

enum class Kind { Load, Save };

const char* KindName(Kind kind)
{
    return kind == Kind::Load ? "load" : "save";
}

// Eight name records as the processor sends them: zero padded, or all 20 bytes used.
struct Records {
    char bytes[kModeNameRecords][20] = {};

    void Set(int slot, const std::string& raw)
    {
        std::memset(bytes[slot], 0, 20);
        std::memcpy(bytes[slot], raw.data(), std::min<size_t>(raw.size(), 20));
    }
};

Records SampleRecords()
{
    Records r;
    r.Set(0, "Live");
    r.Set(1, "");
    r.Set(2, "ABCDEFGHIJKL");  // longer than a typed name may be
    r.Set(3, "Rock");
    r.Set(4, "\xD6\xD0\xCE\xC4");  // "中文" in GBK
    r.Set(5, "Jazz");
    r.Set(6, "Pop");
    r.Set(7, "Night run");
    return r;
}

std::unique_ptr<CModeSlotDialog> MakeDialog(Kind kind, int slot, const Records& records)
{
    if (kind == Kind::Load)
        return std::make_unique<CImportModeDsp>(slot, records.bytes);
    return std::make_unique<CSaveModeToDsp>(slot, records.bytes);
}

HWND Item(HWND dlg, int id)
{
    return ::GetDlgItem(dlg, id);
}

int ListSelection(HWND dlg)
{
    return static_cast<int>(::SendMessageW(Item(dlg, IDC_MODE_SLOT_LIST), CB_GETCURSEL, 0, 0));
}

std::string ListItemText(HWND dlg, int i)
{
    return hooks::ComboItemText(Item(dlg, IDC_MODE_SLOT_LIST), i);
}

// A click `dx` pixels right of the control's centre (two clicks on one spot in quick succession would
// make a double click).
void ClickCentre(HWND dlg, int id, int dx = 0)
{
    const RECT r = ControlRect(dlg, id);
    hooks::SimulateClick(Item(dlg, id), (r.right - r.left) / 2 + dx, (r.bottom - r.top) / 2);
}

// Opens the slot list with a click on its field and clicks item `index` in the list that drops below.
void ChooseSlotWithMouse(HWND dlg, int index)
{
    HWND list = Item(dlg, IDC_MODE_SLOT_LIST);
    ClickCentre(dlg, IDC_MODE_SLOT_LIST);
    ASSERT_TRUE(::SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) << "the click did not open the list";
    hooks::ClickDroppedItem(list, index);
    ASSERT_FALSE(::SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0)) << "the list stayed open";
}

// Gives the name edit the focus with a click and selects its whole text, as a user about to retype it.
void FocusNameAndSelectAll(HWND dlg)
{
    ClickCentre(dlg, IDC_MODE_NAME);
    ASSERT_EQ(::GetFocus(), Item(dlg, IDC_MODE_NAME));
    hooks::SimulateKey('A', hooks::kCtrl);
}

void TypeChars(const std::u16string& text)
{
    for (char16_t ch : text)
        hooks::SimulateChar(ch);
}

using zephal::test::PixelAt;

// Whether some pixel of control `id`'s area (dialog client coordinates) passes `test`.
template <class Test>
bool AnyPixelIn(HWND dlg, int id, Test test)
{
    const RECT r = ControlRect(dlg, id);
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
        for (int x = r.left + 1; x < r.right - 1; ++x)
            if (test(PixelAt(dlg, x, y)))
                return true;
    return false;
}

bool IsLight(COLORREF c)
{
    return GetRValue(c) >= 0xF0 && GetGValue(c) >= 0xF0 && GetBValue(c) >= 0xF0;
}

// The text colours and the skin's dark blue-grey panel, not white.
bool IsDark(COLORREF c)
{
    return GetRValue(c) < 0x60 && GetGValue(c) < 0x60 && GetBValue(c) < 0x60;
}

class ModeDialogs : public ::testing::Test {
protected:
    void TearDown() override { hooks::ResetScripts(); }
};

TEST_F(ModeDialogs, OpenOnTheGivenSlotWithItsNameAndTheSevenListItems)
{
    struct Case {
        Kind kind;
        LANGID language;
        int slot;
        int selection;
        const char* name;
    };
    const Case cases[] = {
        {Kind::Load, 1033, 3, 3, "Rock"},
        {Kind::Save, 1033, 3, 3, "Rock"},
        {Kind::Load, 2052, 0, 0, "Live"},
        {Kind::Save, 2052, 6, 6, "Pop"},
        // The processor's own slot 7 is not in the list: nothing selected, its name shown.
        {Kind::Load, 1033, 7, -1, "Night run"},
        {Kind::Save, 2052, 7, -1, "Night run"},
    };
    const Records records = SampleRecords();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(KindName(c.kind)) + " lang " + std::to_string(c.language) + " slot " +
                     std::to_string(c.slot));
        UiScope ui(c.language, 96);
        auto dlg = MakeDialog(c.kind, c.slot, records);
        bool ran = false;
        RunModal(
            *dlg,
            [&](HWND h) {
                EXPECT_EQ(ListSelection(h), c.selection);
                EXPECT_EQ(ControlText(h, IDC_MODE_NAME), c.name);
                EXPECT_EQ(::SendMessageW(Item(h, IDC_MODE_SLOT_LIST), CB_GETCOUNT, 0, 0), 7);
                EXPECT_EQ(ListItemText(h, 0), c.language == 2052 ? "当前" : "Default");
                for (int i = 1; i <= 6; ++i)
                    EXPECT_EQ(ListItemText(h, i), std::to_string(i));
                const bool load = c.kind == Kind::Load;
                const char* title = c.language == 2052 ? (load ? "加载 机器预置场景" : "保存 机器预置场景")
                                                       : (load ? "LoadSoundFromDevice" : "SaveSoundToDevice");
                EXPECT_EQ(ControlText(h, load ? IDC_IMPORT_TITLE : IDC_SAVE_TITLE), title);
            },
            &ran);
        EXPECT_TRUE(ran);
    }
}

TEST_F(ModeDialogs, OkReturnsTheSlotTheDialogOpenedWithOrTheOneChosen)
{
    struct Case {
        Kind kind;
        int slot;
        int choose;  // list item picked with the mouse, -1 none
        bool byEnter;
        int expectedSlot;
        const char* shownAfter;
    };
    const Case cases[] = {
        {Kind::Load, 7, -1, true, 7, "Night run"}, {Kind::Save, 7, -1, false, 7, "Night run"},
        {Kind::Load, 7, 5, false, 5, "Jazz"},      {Kind::Load, 3, 0, true, 0, "Live"},
        {Kind::Save, 0, 6, true, 6, "Pop"},
    };
    const Records records = SampleRecords();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(KindName(c.kind)) + " slot " + std::to_string(c.slot) + " choose " +
                     std::to_string(c.choose));
        UiScope ui(1033, 96);
        auto dlg = MakeDialog(c.kind, c.slot, records);
        const INT_PTR result = RunModal(*dlg, [&](HWND h) {
            if (c.choose >= 0) {
                ChooseSlotWithMouse(h, c.choose);
                EXPECT_EQ(ListSelection(h), c.choose);
                EXPECT_EQ(dlg->GetSlot(), c.choose);
            }
            EXPECT_EQ(ControlText(h, IDC_MODE_NAME), c.shownAfter);
            if (c.byEnter) {
                hooks::SimulateKey(VK_RETURN);
            } else {
                ClickCentre(h, IDOK);
            }
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg->GetSlot(), c.expectedSlot);
        if (c.kind == Kind::Save) {
            EXPECT_EQ(static_cast<CSaveModeToDsp*>(dlg.get())->GetName().ToUtf8(), c.shownAfter);
        }
    }
}

TEST_F(ModeDialogs, CancelAndEscapeReturnCancel)
{
    const Records records = SampleRecords();
    for (Kind kind : {Kind::Load, Kind::Save}) {
        for (bool escape : {false, true}) {
            SCOPED_TRACE(std::string(KindName(kind)) + (escape ? " escape" : " cancel"));
            UiScope ui(1033, 96);
            auto dlg = MakeDialog(kind, 3, records);
            const INT_PTR result = RunModal(*dlg, [&](HWND h) {
                ChooseSlotWithMouse(h, 5);
                if (escape)
                    hooks::SimulateKey(VK_ESCAPE);
                else
                    ClickCentre(h, IDCANCEL);
            });
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(hooks::MessageBoxLog().empty());
        }
    }
}

TEST_F(ModeDialogs, NameRecordsAreReadUpToTwentyBytesInTheAnsiCodePage)
{
    struct Case {
        const char* what;
        std::string raw;
        const char* shown;
    };
    const Case cases[] = {
        {"no zero byte, single-byte", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
        {"double-byte", "\xD6\xD0\xCE\xC4 1", "中文 1"},
        // Ten double-byte characters fill the record with no zero after them.
        {"no zero byte, double-byte",
         "\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4",
         "中文中文中文中文中文"},
        {"empty", "", ""},
    };
    for (Kind kind : {Kind::Load, Kind::Save}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.what);
            UiScope ui(2052, 96);
            Records records = SampleRecords();
            records.Set(4, c.raw);
            // The byte after record 4 is record 5's first: a reader that ran on would show it.
            records.Set(5, "XYZ");
            auto dlg = MakeDialog(kind, 4, records);
            EXPECT_EQ(dlg->GetModeName(4).ToUtf8(), c.shown);
            RunModal(*dlg, [&](HWND h) { EXPECT_EQ(ControlText(h, IDC_MODE_NAME), c.shown); });
        }
    }
}

TEST_F(ModeDialogs, SaveTakesAtMostTenTypedCharactersAndReturnsThem)
{
    struct Case {
        const char* what;
        std::u16string typed;      // by key
        std::u16string committed;  // by the input method
        std::u16string name;
    };
    const Case cases[] = {
        {"eleventh key refused", u"ABCDEFGHIJK", u"", u"ABCDEFGHIJ"},
        {"input method", u"", u"客厅模式", u"客厅模式"},
        {"mixed", u"Mix ", u"夜晚", u"Mix 夜晚"},
        {"input method past the limit", u"", u"一二三四五六七八九十百", u"一二三四五六七八九十"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiScope ui(2052, 96);
        CSaveModeToDsp dlg(3, SampleRecords().bytes);
        const INT_PTR result = RunModal(dlg, [&](HWND h) {
            FocusNameAndSelectAll(h);
            TypeChars(c.typed);
            if (!c.committed.empty())
                hooks::SimulateText(c.committed);
            EXPECT_EQ(ControlText(h, IDC_MODE_NAME), CString(c.name).ToUtf8());
            hooks::SimulateKey(VK_RETURN);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(hooks::MessageBoxLog().empty());
        EXPECT_EQ(dlg.GetSlot(), 3);
        CString name;
        dlg.GetName(name);
        EXPECT_EQ(name.ToUtf8(), CString(c.name).ToUtf8());
        // Whatever the dialog lets through fits a name record whole.
        char record[20];
        StringToAnsiRecord(name, record);
        EXPECT_EQ(AnsiRecordToString(record).ToUtf8(), name.ToUtf8());
    }
}

TEST_F(ModeDialogs, ChoosingAnotherSlotReplacesTheTypedName)
{
    UiScope ui(1033, 96);
    CSaveModeToDsp dlg(1, SampleRecords().bytes);
    const INT_PTR result = RunModal(dlg, [&](HWND h) {
        FocusNameAndSelectAll(h);
        TypeChars(u"Typed");
        EXPECT_EQ(ControlText(h, IDC_MODE_NAME), "Typed");
        ChooseSlotWithMouse(h, 5);
        EXPECT_EQ(ControlText(h, IDC_MODE_NAME), "Jazz");
        ClickCentre(h, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetSlot(), 5);
    EXPECT_EQ(dlg.GetName().ToUtf8(), "Jazz");
}

TEST_F(ModeDialogs, StoredNameOverTheLimitIsRefusedOnceUntilShortened)
{
    struct Case {
        LANGID language;
        bool byEnter;
        const char* message;
    };
    const Case cases[] = {
        {1033, false, "Please enter no more than 10 characters."},
        {2052, true, "请输入不超过 10 个字符。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + (c.byEnter ? " enter" : " click"));
        UiScope ui(c.language, 96);
        hooks::ResetScripts();
        hooks::AnswerMessageBoxes(u"", IDOK);
        CSaveModeToDsp dlg(0, SampleRecords().bytes);
        auto confirm = [&](HWND h, int dx) {
            if (c.byEnter)
                hooks::SimulateKey(VK_RETURN);
            else
                ClickCentre(h, IDOK, dx);
        };
        const INT_PTR result = RunModal(dlg, [&](HWND h) {
            ChooseSlotWithMouse(h, 2);
            ASSERT_EQ(ControlText(h, IDC_MODE_NAME), "ABCDEFGHIJKL");
            confirm(h, 0);
            dialogtest::Settle();
            const auto boxes = hooks::MessageBoxLog();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(CString(boxes[0].text).ToUtf8(), c.message);
            ASSERT_TRUE(::IsWindow(h));
            EXPECT_FALSE(zephal::win::IsDialogEnded(h));
            EXPECT_EQ(::GetFocus(), Item(h, IDC_MODE_NAME));

            // Two characters off the end, then OK again.
            hooks::SimulateKey(VK_END);
            hooks::SimulateKey(VK_BACK);
            hooks::SimulateKey(VK_BACK);
            EXPECT_EQ(ControlText(h, IDC_MODE_NAME), "ABCDEFGHIJ");
            // No box in between takes a click here, so the second click must not land on the first's spot.
            confirm(h, 10);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(hooks::MessageBoxLog().size(), 1u);
        EXPECT_EQ(dlg.GetSlot(), 2);
        EXPECT_EQ(dlg.GetName().ToUtf8(), "ABCDEFGHIJ");
    }
}

TEST_F(ModeDialogs, LoadShowsTheNameBlackOnWhiteAndBothShowLightLabels)
{
    for (Kind kind : {Kind::Load, Kind::Save}) {
        SCOPED_TRACE(KindName(kind));
        UiScope ui(1033, 96);
        auto dlg = MakeDialog(kind, 3, SampleRecords());
        RunModal(*dlg, [&](HWND h) {
            const RECT name = ControlRect(h, IDC_MODE_NAME);
            // Inside the frame, right of the text: the field's own background.
            EXPECT_EQ(PixelAt(h, name.right - 6, (name.top + name.bottom) / 2), RGB(0xFF, 0xFF, 0xFF));
            EXPECT_TRUE(AnyPixelIn(h, IDC_MODE_NAME, IsDark)) << "no dark text in the name";
            const int title = kind == Kind::Load ? IDC_IMPORT_TITLE : IDC_SAVE_TITLE;
            const int label = kind == Kind::Load ? IDC_IMPORT_SLOT_LABEL : IDC_SAVE_SLOT_LABEL;
            for (int id : {title, label}) {
                EXPECT_TRUE(AnyPixelIn(h, id, IsLight)) << "no light text in " << id;
                // Transparent: the background shows around the text.
                EXPECT_TRUE(AnyPixelIn(h, id, IsDark)) << "no background around the text of " << id;
            }
        });
    }
}

TEST_F(ModeDialogs, Screenshots)
{
    for (Kind kind : {Kind::Load, Kind::Save}) {
        for (LANGID language : {LANGID(1033), LANGID(2052)}) {
            UiScope ui(language, 96);
            Records records = SampleRecords();
            records.Set(3,
                        language == 2052 ? "\xBF\xCD\xCC\xFC\xC4\xA3\xCA\xBD" : "Living room");  // 客厅模式
            auto dlg = MakeDialog(kind, 3, records);
            const std::string name =
                std::string(kind == Kind::Load ? "import_mode_dsp" : "save_mode_to_dsp") +
                (language == 2052 ? "_zh" : "_en") + "_96";
            RunModal(*dlg, [&](HWND h) { EXPECT_TRUE(dialogtest::SaveScreenshot(h, name)) << name; });
        }
    }
}

}  // namespace
