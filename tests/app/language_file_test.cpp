// Choice of the UI language at start-up: the language file on C:\, D:\ or in the current directory
// (first existing only), else the system default; the choice applied to every resource lookup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/ui_state.h"
#include "app/zephal_console.h"
#include "tests/harness/temp_dir.h"
#include "tests/platform/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using zephal::test::ScopedEnv;

enum Where { kNone, kDriveC, kDriveD, kCurrentDir };

struct LanguageCase {
    const char* name;
    Where where1;
    std::vector<unsigned char> bytes1;
    Where where2;
    std::vector<unsigned char> bytes2;
    const char* systemLanguage;
    LANGID expectedId;
    int expectedChoice;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class LanguageFile : public testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_root.empty());
        for (const char* d : {"c", "d", "cwd"})
            fs::create_directories(m_root / d);
        m_driveC = std::make_unique<ScopedEnv>("ZEPHAL_DRIVE_C", (m_root / "c").c_str());
        m_driveD = std::make_unique<ScopedEnv>("ZEPHAL_DRIVE_D", (m_root / "d").c_str());
        m_oldCwd = fs::current_path();
        fs::current_path(m_root / "cwd");
    }
    void TearDown() override
    {
        fs::current_path(m_oldCwd);
        SetThreadUILanguage(1033);
    }

    fs::path PathOf(Where where) const
    {
        switch (where) {
        case kDriveC: return m_root / "c" / "DspLanguage.ini";
        case kDriveD: return m_root / "d" / "DspLanguage.ini";
        case kCurrentDir: return m_root / "cwd" / "DspLanguage.ini";
        default: return {};
        }
    }
    void Write(Where where, const std::vector<unsigned char>& bytes) const
    {
        if (where == kNone)
            return;
        std::ofstream out(PathOf(where), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    zephal::test::ScopedTempDir m_temp{"zephal-lang"};
    const fs::path& m_root = m_temp.path();
    fs::path m_oldCwd;
    std::unique_ptr<ScopedEnv> m_driveC, m_driveD;
};

TEST_P(LanguageFile, ChoosesTheFirstExistingFileOrTheSystemDefault)
{
    const LanguageCase& c = GetParam();
    Write(c.where1, c.bytes1);
    Write(c.where2, c.bytes2);
    ScopedEnv lang("ZEPHAL_LANG", c.systemLanguage);

    g_LanguageId = 0;
    g_LanguageChoice = -1;
    theApp.SelectUiLanguage();

    EXPECT_EQ(g_LanguageId, c.expectedId);
    EXPECT_EQ(g_LanguageChoice, c.expectedChoice);
}

const std::vector<unsigned char> kEnglish = {0x09, 0x04};
const std::vector<unsigned char> kChinese = {0x04, 0x08};

INSTANTIATE_TEST_SUITE_P(
    Precedence, LanguageFile,
    testing::Values(
        LanguageCase{"DriveCWinsOverDriveD", kDriveC, kEnglish, kDriveD, kChinese, "zh_CN", 1033, 2},
        LanguageCase{"DriveDWinsOverCurrentDir", kDriveD, kChinese, kCurrentDir, kEnglish, "en_US", 2052, 1},
        LanguageCase{"CurrentDirAlone", kCurrentDir, kEnglish, kNone, {}, "zh_CN", 1033, 2},
        LanguageCase{"NoFileChineseSystem", kNone, {}, kNone, {}, "zh_CN.UTF-8", 2052, 0},
        LanguageCase{"NoFileOtherSystem", kNone, {}, kNone, {}, "de_DE", 1033, 0},
        LanguageCase{"OtherValueAppliedUnchanged", kDriveC, {0x07, 0x04}, kNone, {}, "en_US", 1031, 1},
        LanguageCase{"BytesAfterTheFirstTwoIgnored", kDriveC, {0x04, 0x08, 0x09, 0x04}, kNone, {}, "en_US",
                     2052, 1},
        // A file too short to hold a language id is unreadable: the system default applies and the
        // next candidate is not tried.
        LanguageCase{"OneByteFileIsUnreadable", kDriveC, {0x09}, kDriveD, kEnglish, "zh_CN", 2052, 0},
        LanguageCase{"EmptyFileIsUnreadable", kDriveD, {}, kCurrentDir, kChinese, "en_US", 1033, 0}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// A file on C:\ that exists but cannot be read does not hand over to D:\.
TEST_F(LanguageFile, UnreadableDriveCFileDoesNotFallThroughToDriveD)
{
    fs::create_directories(PathOf(kDriveC));  // exists, but is no file to read
    Write(kDriveD, kEnglish);
    ScopedEnv lang("ZEPHAL_LANG", "zh_CN");

    theApp.SelectUiLanguage();

    EXPECT_EQ(g_LanguageId, 2052);
    EXPECT_EQ(g_LanguageChoice, 0);
}

// The language reaches every resource lookup of the thread: the application title in both languages.
TEST_F(LanguageFile, ChosenLanguageAppliesToResourceLookups)
{
    Write(kDriveC, kChinese);
    theApp.SelectUiLanguage();
    CString title;
    ASSERT_TRUE(title.LoadString(57344));
    EXPECT_EQ(std::u16string(title.GetString()), u"提示");

    Write(kDriveC, kEnglish);
    theApp.SelectUiLanguage();
    ASSERT_TRUE(title.LoadString(57344));
    EXPECT_EQ(std::u16string(title.GetString()), u"Alert");
}

TEST(DpiTiers, BoundariesOfTheFiveTiers)
{
    const struct {
        int dpi, tier;
    } cases[] = {{72, 1}, {96, 1}, {109, 1}, {110, 2}, {120, 2}, {131, 2}, {132, 3}, {144, 3},
                 {157, 3}, {158, 4}, {187, 4}, {188, 5}, {192, 5}, {288, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(DpiTier(c.dpi), c.tier) << c.dpi;
}

}  // namespace
