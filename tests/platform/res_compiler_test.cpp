// The resource compiler as the build runs it: a good source compiles to registration tables; a bad one
// fails with file:line and says what is wrong.
#include <gtest/gtest.h>


#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/harness/run_program.h"
#include "tests/harness/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct CompileResult {
    int exitCode = -1;
    std::string errors;
    std::string output;
};

class ResCompiler : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.empty());
    }

    void WriteFile(const std::string& name, const std::string& content)
    {
        std::ofstream(m_dir / name, std::ios::binary) << content;
    }

    CompileResult Compile(const std::string& source)
    {
        WriteFile("t.res.txt", source);
        const fs::path out = m_dir / "t.cpp";
        fs::remove(out);
        // The project root, two levels above tests/data (which need not exist).
        const std::string root = fs::path(ZEPHAL_TEST_DATA_DIR).parent_path().parent_path().string();
        const zephal::test::ProgramRun run =
            zephal::test::RunProgram(std::string(ZEPHAL_BINARY_DIR) + "/tools/rescomp/rescomp",
                                     {"--constants", root + "/platform/win/wintypes.h", "--output",
                                      out.string(), (m_dir / "t.res.txt").string()});
        CompileResult r;
        r.exitCode = run.exitCode;
        r.errors = run.errors;
        std::ifstream o(out);
        r.output.assign(std::istreambuf_iterator<char>(o), {});
        return r;
    }

    std::string Where(int line) const { return (m_dir / "t.res.txt").string() + ":" + std::to_string(line) + ":"; }

    zephal::test::ScopedTempDir m_temp{"rescomp-test"};
    const fs::path& m_dir = m_temp.path();
};

}  // namespace

TEST_F(ResCompiler, GoodSourceBecomesRegistrationTables)
{
    WriteFile("img.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
    const CompileResult r = Compile(R"(# a comment
define IDC_GO 1001
language zh
dialog 300 0, 0, 100, 50
    style WS_POPUP | DS_FIXEDSYS
    font 8, "MS Shell Dlg"
    control Button IDC_GO "开始" 5, 5, 40, 14 style BS_OWNERDRAW | ~WS_VISIBLE
    control "MyCustomClass" IDC_GO+1 1 2 3 4
end
strings
    57344 "标题 \"quoted\"\t😀"
end
png 202 "img.png"
)");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    // Style of the owner-drawn button: WS_CHILD | BS_OWNERDRAW, visible bit cleared.
    EXPECT_NE(r.output.find("{1001, u\"Button\", u\"\\u5F00\\u59CB\", 0x4000000Bu"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("{1002, u\"MyCustomClass\", u\"\", 0x50000000u"), std::string::npos);
    // DS_SETFONT is implied by the font line.
    EXPECT_NE(r.output.find("{300, 2052, 0x80000048u"), std::string::npos);
    // Escapes, a character outside the basic plane, and the length in UTF-16 units (2 + 1 + 8 + 1 + 2).
    EXPECT_NE(r.output.find("{57344, 2052, u\"\\u6807\\u9898 \\\"quoted\\\"\\011\\U0001F600\", 14}"),
              std::string::npos);
    EXPECT_NE(r.output.find(".incbin"), std::string::npos);
    EXPECT_NE(r.output.find("u\"PNG\", 202, 2052"), std::string::npos);
}

TEST_F(ResCompiler, ErrorsNameFileLineAndCause)
{
    WriteFile("fake.png", "not a png");
    struct Case {
        const char* source;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"dialog 1 0 0 10 10\n    style WS_POPUP\n    control Button 5 0 0 1 1 style BS_OWNRDRAW\nend\n", 3,
         "unknown style name 'BS_OWNRDRAW'"},
        {"strings\n    101 \"unterminated\nend\n", 2, "unterminated string"},
        {"strings\n    101 \"a\"\n", 2, "strings opened on line 1 has no 'end'"},
        {"dialg 1 0 0 10 10\n", 1, "unknown statement 'dialg'"},
        {"strings\n  101 \"a\"\n  101 \"b\"\nend\n", 3, "duplicate string id for this language (first defined on line 2)"},
        {"\nbitmap 5 \"missing.bmp\"\n", 2, "cannot read 'missing.bmp'"},
        {"png 5 \"fake.png\"\n", 1, "'fake.png' is not a PNG file"},
        {"strings\n    70000 \"x\"\nend\n", 2, "string id 70000 is outside 0..65535"},
        {"dialog 1 0 0 10 10\n    control Edit 5 0 0 1 1 stile WS_BORDER\nend\n", 2,
         "'style' or 'exstyle' expected, found 'stile'"},
        {"dialog 1 0 0 10 10\n    control Edit NO_SUCH_ID 0 0 1 1\nend\n", 2, "unknown name 'NO_SUCH_ID'"},
        {"dialog 1 0 0 10 10\n  control Edit 5 0 0 1 1\n  control Edit 5 0 0 1 1\nend\n", 1,
         "dialog 1 has control id 5 twice"},
        {"menu 1\n    item 10 \"a\" bold\nend\n", 2, "unknown item option 'bold'"},
        {"language klingon\n", 1, "unknown name 'klingon'"},
        {"end\n", 1, "'end' without a block"},
    };
    for (const Case& c : cases) {
        const CompileResult r = Compile(c.source);
        EXPECT_EQ(r.exitCode, 1) << c.source;
        EXPECT_NE(r.errors.find(Where(c.line) + " error: " + c.message), std::string::npos)
            << "source:\n" << c.source << "stderr:\n" << r.errors;
        EXPECT_EQ(r.output, "") << "no output on error";
    }
}

TEST_F(ResCompiler, ABadHeaderLineSkipsItsBlockAndLaterErrorsAreStillReported)
{
    const CompileResult r = Compile(R"(dialog 1 0 0 BAD 10
    style NOT_A_STYLE
    control Edit 5 0 0 1 1
end
strings
    7 "ok"
    8 missing_quotes
end
)");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.errors.find(Where(1) + " error: unknown name 'BAD'"), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("NOT_A_STYLE"), std::string::npos) << "skipped block reported: " << r.errors;
    EXPECT_NE(r.errors.find(Where(7) + " error: string text (a quoted string) expected"), std::string::npos)
        << r.errors;
}
