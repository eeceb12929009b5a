// The console's string table as the code reads it: every id exists in English and in Chinese (a
// missing entry would silently fall back to the other language), and the texts that the code compares,
// formats or shows as captions come back unit for unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer.h"

namespace {

constexpr LANGID kEn = 1033, kZh = 2052;

std::vector<UINT> AllStringIds()
{
    std::vector<UINT> ids;
    for (UINT id = 101; id <= 249; ++id)
        ids.push_back(id);
    ids.insert(ids.end(), {764, 765, 57344});
    return ids;
}

// Through the paths the program uses: the thread's UI language, then CString::LoadString(id) (the
// console's own code) or LoadStringW's read-only pointer (the framework's message boxes and title).
std::u16string LoadIn(LANGID lang, UINT id)
{
    SetThreadUILanguage(lang);
    CString s;
    if (!s.LoadString(id))
        return u"<missing>";
    return s.str();
}

std::u16string LoadPointerIn(LANGID lang, UINT id)
{
    SetThreadUILanguage(lang);
    LPCWSTR direct = nullptr;
    const int n = LoadStringW(nullptr, id, reinterpret_cast<LPWSTR>(&direct), 0);
    if (n <= 0 || direct == nullptr)
        return u"<missing>";
    return std::u16string(direct, n);
}

class StringTable : public ::testing::Test {
protected:
    void TearDown() override { SetThreadUILanguage(0); }
};

struct Texts {
    UINT id;
    const char16_t* en;
    const char16_t* zh;
};

void ExpectTexts(const std::vector<Texts>& table)
{
    for (const Texts& t : table) {
        EXPECT_EQ(LoadIn(kEn, t.id), std::u16string(t.en)) << "English string " << t.id;
        EXPECT_EQ(LoadIn(kZh, t.id), std::u16string(t.zh)) << "Chinese string " << t.id;
        EXPECT_EQ(LoadPointerIn(kEn, t.id), std::u16string(t.en)) << "English string " << t.id;
        EXPECT_EQ(LoadPointerIn(kZh, t.id), std::u16string(t.zh)) << "Chinese string " << t.id;
    }
}

}  // namespace

TEST_F(StringTable, EveryIdIsPresentInItsOwnLanguageAndNotEmpty)
{
    const std::vector<UINT> ids = AllStringIds();
    for (LANGID lang : {kEn, kZh}) {
        for (UINT id : ids) {
            // A fallback hit would hide a missing entry: the table's own language must answer.
            EXPECT_EQ(zephal::res::ResolvedLanguage(RT_STRING, id, lang), lang)
                << "string " << id << " in language " << lang;
            CString s;
            EXPECT_TRUE(s.LoadString(nullptr, id, lang)) << "string " << id << " in language " << lang;
            EXPECT_FALSE(s.IsEmpty()) << "string " << id << " in language " << lang;
        }
    }
}

TEST_F(StringTable, TextsThatCodeComparesOrFormatsAreExact)
{
    // Leading blanks tell the crossover "off" item (111) from the selector "off" item (102); the phase
    // buttons compare their own caption with 123 / 124; 247 is a format with two %s and a full-width
    // question mark in both languages; 147 carries inner quotes; 158 names both languages.
    ExpectTexts({
        {102, u"     OFF", u"      关"},
        {111, u"   OFF", u"    关"},
        {123, u"  0\u00B0", u"正相"},
        {124, u" 180\u00B0", u"反相"},
        {147, u"Save failed! The \"system volume\" can not be set to silence.",
         u"保存不成功！\u201C总音量\u201D不能设置为静音"},
        {158, u"重启软件后生效(After restarting the software, it takes effect).",
         u"After restarting the software, it takes effect.(重启软件后生效)"},
        {247, u"Are you sure to copy %s setting of EQ and Filter to %s\uFF1F",
         u"确定要将%s的EQ和滤波器设置复制给%s吗\uFF1F"},
        {249, u"The software is running!", u"软件正在运行！"},
        {57344, u"Alert", u"提示"},
    });
}

TEST_F(StringTable, CaptionsAndSourceLabelsKeepTheirSpacing)
{
    // Chinese captions are spread with blanks to fill their label; English source labels of the
    // high-level and AUX inputs start with one blank, the later high-level inputs do not.
    ExpectTexts({
        {175, u"File", u"场  景"},
        {183, u"Delay", u"延      时"},
        {186, u"Volume", u"总 音 量"},
        {221, u"Setup", u"设  置"},
        {224, u"Ch Name", u"通 道 名 称"},
        {187, u" Hi.1", u"高电平1"},
        {226, u" AUX-3", u"低电平3"},
        {238, u"Hi.9", u"高电平9"},
        {765, u"Hi.12", u"高电平12"},
        {233, u"USB-L", u"USB-L"},
        {125, u"MS", u"MS"},
        {228, u"MS", u"毫秒"},
    });
}
