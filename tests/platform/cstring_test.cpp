#include <gtest/gtest.h>

#include <cstring>

#include "win/cstring.h"

namespace {

TEST(CStringTest, CountsUtf16Units)
{
    const CString s(u"\u9759\u97F3\U0001F50A");  // two CJK characters and one astral character
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s.GetAt(2), 0xD83D);
    EXPECT_EQ(s.GetAt(99), u'\0');
}

TEST(CStringTest, ConvertsToAndFromGbk)
{
    const CString name(u"\u524D\u5DE6 FL");  // 前左 FL
    const std::string gbk = name.ToAnsi();
    EXPECT_EQ(gbk, std::string("\xC7\xB0\xD7\xF3 FL"));
    EXPECT_EQ(CString(gbk.c_str()), name);
}

TEST(CStringTest, NeverCutsADoubleByteCharacter)
{
    // 19 ASCII bytes then a CJK character: the 20-byte buffer holds only the ASCII part.
    const CString name(u"abcdefghijklmnopqrs\u4E2D");
    char buf[20];
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, name, name.GetLength(), buf, 20, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(buf, 19), "abcdefghijklmnopqrs");
    EXPECT_EQ(buf[19], 'X');

    // Size query with the terminator, then a conversion that fits.
    const CString two(u"\u4E2D\u6587");
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, two, -1, nullptr, 0, nullptr, nullptr), 5);
    char out[5];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, two, -1, out, 5, nullptr, nullptr), 5);
    EXPECT_STREQ(out, "\xD6\xD0\xCE\xC4");

    // A half character at the end of narrow input is dropped, not turned into garbage.
    const char half[] = "ab\xD6";
    EXPECT_EQ(CString(half), CString(u"ab"));
}

TEST(CStringTest, FormatsLikeTheClassLibrary)
{
    struct Case {
        const char16_t* expected;
        CString actual;
    };
    CString s;
    const CString name(u"CH1");
    auto fmt = [](auto... args) {
        CString r;
        r.Format(args...);
        return r;
    };
    const Case cases[] = {
        {u"-12.5dB", fmt(u"-%.1fdB", 12.5)},
        {u"3.142", fmt(u"%.3lf", 3.14159)},
        {u"0a ff", fmt(u"%02x %02x", 10, 255)},
        {u"7 8", fmt(u"%d %i", 7, 8)},
        {u"-1", fmt(u"%d", 0xFFFFFFFFu)},
        {u"[CH1  ]", fmt(u"[%-5s]", name)},
        {u"100%", fmt(u"%d%%", 100)},
        {u"1.00", fmt(u"%.2lf", 1.0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, CString(c.expected)) << c.actual.ToUtf8();
}

TEST(CStringTest, EditsAndSearches)
{
    CString s(u"  Hi.1 AUX-1  ");
    s.Trim();
    EXPECT_EQ(s, u"Hi.1 AUX-1");
    EXPECT_EQ(s.Find(u"AUX"), 5);
    EXPECT_EQ(s.Mid(5, 3), u"AUX");
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(s.Right(1), u"1");
    EXPECT_EQ(s.Replace(u"AUX", u"aux"), 1);
    EXPECT_EQ(s.CompareNoCase(u"HI.1 AUX-1"), 0);
    char16_t* buf = s.GetBuffer(32);
    buf[2] = u'\0';
    s.ReleaseBuffer();
    EXPECT_EQ(s, u"Hi");
}

}  // namespace
