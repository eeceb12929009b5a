// The channel rename dialog: the current name it shows for a record (the channel's label for an empty
// one, all 20 bytes of a full one), the label as its title, the focus waiting in the new-name field,
// and what it returns for Enter, OK, Cancel and Escape, Chinese names included.
#include "dialogs/save_channel_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/name_records.h"
#include "test/test_hooks.h"
#include "tests/dialogs/support/dialog_fixture.h"

namespace {

using dialogtest::ControlText;
using dialogtest::RunModal;
using zephal::test::SimulateKey;
using zephal::test::SimulateText;

constexpr int kCurrent = CSaveChannelName::kCurrentNameEdit;
constexpr int kNew = CSaveChannelName::kNewNameEdit;

class SaveChannelName : public testing::Test {
protected:
    void TearDown() override { zephal::test::ResetScripts(); }
    dialogtest::UiScope m_ui{1033, 96};
};

TEST_F(SaveChannelName, EmptyRecordShowsTheChannelLabelWhichIsAlwaysTheTitle)
{
    struct Case {
        int channel;
        const char* record;  // null: all zero bytes
        const char* shown;
        const char* title;
    };
    const Case cases[] = {
        {4, nullptr, "CH5", "CH5"},          {0, nullptr, "CH1", "CH1"},  {5, nullptr, "CH6", "CH6"},
        {6, nullptr, "CH7", "CH7"},          {7, nullptr, "CH8", "CH8"},  {8, nullptr, "CH9", "CH9"},
        {11, nullptr, "CH12", "CH12"},       {12, nullptr, "CH1", "CH1"}, {-1, nullptr, "CH1", "CH1"},
        {9, "Sub left", "Sub left", "CH10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel);
        char record[20] = {};
        if (c.record != nullptr)
            std::memcpy(record, c.record, std::strlen(c.record));
        CSaveChannelName dlg(c.channel, record);
        RunModal(dlg, [&](HWND h) {
            EXPECT_EQ(ControlText(h, kCurrent), c.shown);
            EXPECT_EQ(ControlText(h, 0), c.title);
            EXPECT_EQ(ControlText(h, kNew), "");
        });
    }
}

TEST_F(SaveChannelName, FullRecordsAreShownWhole)
{
    // Each record is followed by bytes that are not part of it.
    struct Case {
        std::u16string name;
    };
    const Case cases[] = {{u"ABCDEFGHIJKLMNOPQRST"}, {u"左右前后高中低音箱通"}, {u"x主音箱左前高音低中"}};
    for (const Case& c : cases) {
        const std::string bytes = CString(c.name).ToAnsi();
        ASSERT_LE(bytes.size(), 20u);
        char block[32];
        std::memset(block, 'W', sizeof block);
        std::memset(block, 0, 20);
        std::memcpy(block, bytes.data(), bytes.size());
        CSaveChannelName dlg(2, block);
        RunModal(dlg, [&](HWND h) { EXPECT_EQ(ControlText(h, kCurrent), CString(c.name).ToUtf8()); });
    }
}

TEST_F(SaveChannelName, FocusWaitsInTheNewNameSoTypingAndEnterReturnIt)
{
    struct Case {
        std::u16string typed;
    };
    const Case cases[] = {{u"Woofer"}, {u"左前高音"}, {u"Sub 低音"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.typed).ToUtf8());
        char record[20] = {'O', 'l', 'd'};
        CSaveChannelName dlg(3, record);
        const INT_PTR result = RunModal(dlg, [&](HWND h) {
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(h, kNew));
            SimulateText(c.typed);
            SimulateKey(VK_RETURN);
        });
        EXPECT_EQ(result, IDOK);
        CString name;
        dlg.GetName(name);
        EXPECT_EQ(name, CString(c.typed));
    }
}

// The processor keeps 20 bytes of the name in the ANSI code page, a Chinese character taking two: the
// field takes no character beyond them, so the name it shows is the one the channel is given, whole.
TEST_F(SaveChannelName, TheFieldTakesNoMoreThanTheTwentyBytesTheProcessorKeeps)
{
    struct Case {
        const char* name;
        std::u16string typed;
        std::u16string shown;
    };
    const Case cases[] = {
        {"eleven Chinese characters", u"左右前后高中低音箱通主", u"左右前后高中低音箱通"},
        {"21 letters", u"ABCDEFGHIJKLMNOPQRSTU", u"ABCDEFGHIJKLMNOPQRST"},
        {"a Chinese character that would end in half", u"ABCDEFGHIJKLMNOPQRS左T", u"ABCDEFGHIJKLMNOPQRST"},
        {"mixed, twenty bytes and one more", u"Sub 低音 left 左前右X", u"Sub 低音 left 左前右"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char record[20] = {};
        CSaveChannelName dlg(1, record);
        const INT_PTR result = RunModal(dlg, [&](HWND h) {
            SimulateText(c.typed);
            EXPECT_EQ(ControlText(h, kNew), CString(c.shown).ToUtf8());
            SimulateKey(VK_RETURN);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dlg.GetName(), CString(c.shown));
        char sent[20];
        StringToAnsiRecord(dlg.GetName(), sent);
        EXPECT_EQ(AnsiRecordToString(sent), CString(c.shown)) << "what the processor gets";
    }
}

// Text put in at once (pasted) keeps what fits, up to the character that would not.
TEST_F(SaveChannelName, PastedTextKeepsWhatFits)
{
    char record[20] = {};
    CSaveChannelName dlg(1, record);
    RunModal(dlg, [&](HWND h) {
        const HWND field = ::GetDlgItem(h, kNew);
        SimulateText(u"左右前后");
        ::SendMessageW(field, EM_SETSEL, 2, 2);
        ::SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"ABCDEFGHIJKLMN"));
        EXPECT_EQ(ControlText(h, kNew), CString(u"左右ABCDEFGHIJKL前后").ToUtf8());
        SimulateKey(VK_ESCAPE);
    });
}

TEST_F(SaveChannelName, ButtonsAndKeysEndIt)
{
    enum Action { kClickOk, kClickCancel, kEscape };
    struct Case {
        Action action;
        const char16_t* typed;
        INT_PTR result;
        const char16_t* name;
    };
    const Case cases[] = {
        {kClickOk, u"", IDOK, u""},
        {kClickOk, u"Centre", IDOK, u"Centre"},
        {kClickCancel, u"Centre", IDCANCEL, u""},
        {kEscape, u"Centre", IDCANCEL, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action);
        char record[20] = {};
        CSaveChannelName dlg(1, record);
        const INT_PTR result = RunModal(dlg, [&](HWND h) {
            if (*c.typed != 0)
                SimulateText(c.typed);
            if (c.action == kEscape) {
                SimulateKey(VK_ESCAPE);
                return;
            }
            // Clicked with the mouse, so the owner-drawn buttons' own click path is what ends it.
            const RECT r = dialogtest::ControlRect(h, c.action == kClickOk ? IDOK : IDCANCEL);
            zephal::test::SimulateClick(h, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dlg.GetName(), CString(c.name));
    }
}

TEST(SaveChannelNameLook, Screenshots)
{
    for (LANGID language : {LANGID{1033}, LANGID{2052}}) {
        dialogtest::UiScope ui(language, 96);
        const std::string current = CString(language == 1033 ? u"Front left" : u"左前高音").ToAnsi();
        char record[20] = {};
        std::memcpy(record, current.data(), current.size());
        CSaveChannelName dlg(0, record);
        RunModal(dlg, [&](HWND h) {
            SimulateText(language == 1033 ? u"Front left tweeter" : u"左前高音喇叭");
            // The title static differs per language.
            EXPECT_NE(::GetDlgItem(h, language == 1033 ? 1763 : 1764), nullptr);
            EXPECT_TRUE(dialogtest::SaveScreenshot(
                h, language == 1033 ? "save_channel_name_en_96" : "save_channel_name_zh_96"));
        });
    }
    zephal::test::ResetScripts();
}

}  // namespace
