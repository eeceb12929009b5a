// The 20-byte name records: what a record reads as, and how a typed name is cut to fit one without
// leaving half a double-byte character at its end.
#include "model/name_records.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

std::u16string Repeat(const std::u16string& piece, int times)
{
    std::u16string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

struct CutCase {
    const char* what;
    std::u16string typed;
    std::u16string kept;  // what the record reads back as
    size_t bytes;         // non-zero bytes at the front of the record
};

class NameRecordCut : public testing::TestWithParam<CutCase> {};

TEST_P(NameRecordCut, KeepsWholeCharactersWithinTwentyBytes)
{
    const CutCase& c = GetParam();
    // A record that held a longer name before: everything past the new name must be cleared.
    char record[kNameBytes + 4];
    std::memset(record, 'Z', sizeof record);
    StringToAnsiRecord(CString(c.typed), record);

    EXPECT_EQ(std::string(record + kNameBytes, 4), "ZZZZ") << "wrote past the record";
    EXPECT_EQ(std::strlen(std::string(record, kNameBytes).c_str()), c.bytes);
    for (size_t i = c.bytes; i < kNameBytes; ++i)
        EXPECT_EQ(record[i], 0) << "byte " << i;
    EXPECT_EQ(std::string(record, c.bytes), CString(c.kept).ToAnsi());
    EXPECT_EQ(AnsiRecordToString(record), CString(c.kept));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameRecordCut,
    testing::Values(
        CutCase{"short ASCII", u"Sub L", u"Sub L", 5},
        CutCase{"twenty ASCII", Repeat(u"A", 20), Repeat(u"A", 20), 20},
        CutCase{"ASCII cut at twenty", u"abcdefghijklmnopqrstuvwxyz", u"abcdefghijklmnopqrst", 20},
        CutCase{"ten Chinese fill it", Repeat(u"低", 10), Repeat(u"低", 10), 20},
        CutCase{"eleven Chinese keep ten", Repeat(u"低", 11), Repeat(u"低", 10), 20},
        CutCase{"odd boundary leaves the last byte zero", u"L" + Repeat(u"音", 10), u"L" + Repeat(u"音", 9),
                19},
        CutCase{"mixed, exact fit", u"左前高音" + Repeat(u"x", 12), u"左前高音" + Repeat(u"x", 12), 20},
        CutCase{"empty", u"", u"", 0}),
    [](const testing::TestParamInfo<CutCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p != 0; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(NameRecordRead, StopsAtTwentyBytesWithoutATerminator)
{
    // The record sits in a larger block whose following bytes are not zero: they must not be read.
    char block[40];
    std::memset(block, 'Q', sizeof block);
    std::memcpy(block, "0123456789abcdefghij", kNameBytes);
    EXPECT_EQ(AnsiRecordToString(block), CString(u"0123456789abcdefghij"));
}

TEST(NameRecordRead, StopsAtTheFirstZeroAndDecodesDoubleByteText)
{
    char record[kNameBytes] = {};
    const std::string bytes = CString(u"主音箱").ToAnsi();
    ASSERT_EQ(bytes.size(), 6u);
    std::memcpy(record, bytes.data(), bytes.size());
    record[8] = 'x';  // left over behind the terminator
    EXPECT_EQ(AnsiRecordToString(record), CString(u"主音箱"));

    const char empty[kNameBytes] = {};
    EXPECT_TRUE(AnsiRecordToString(empty).IsEmpty());
}

}  // namespace
