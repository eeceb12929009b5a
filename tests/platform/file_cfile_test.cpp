// CFile, CFileException and the path calls on the console's Windows paths, with drive C mapped to a
// scratch folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "res/resources.h"
#include "test/test_hooks.h"
#include "win/file.h"

namespace fs = std::filesystem;

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("cfile_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_root / "Modes");
        ::setenv("ZEPHAL_DRIVE_C", m_root.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("ZEPHAL_DRIVE_C");
        fs::remove_all(m_root);
    }

    fs::path m_root;
};

}  // namespace

TEST_F(FileTest, WriteThenReadBackOnAWindowsPath)
{
    const unsigned char bytes[] = {0xFF, 0xFE, 'A', 0, 0, 0x80, '\n', 0x1A};
    {
        CFile f;
        ASSERT_TRUE(f.Open(u"C:\\Modes\\Name1.c", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        f.Write(bytes, sizeof bytes);
        EXPECT_EQ(f.GetFilePath(), CString(u"C:\\Modes\\Name1.c"));
        EXPECT_EQ(f.GetFileName(), CString(u"Name1.c"));
        f.Close();
    }
    EXPECT_TRUE(fs::exists(m_root / "Modes" / "Name1.c"));  // '\' became a separator

    CFile f(u"C:\\Modes\\Name1.c", CFile::modeRead | CFile::typeBinary);
    EXPECT_EQ(f.GetLength(), sizeof bytes);
    unsigned char back[16] = {};
    EXPECT_EQ(f.Read(back, sizeof back), sizeof bytes);
    EXPECT_EQ(std::memcmp(back, bytes, sizeof bytes), 0);
    EXPECT_EQ(f.Read(back, 1), 0u);  // at the end
    EXPECT_EQ(f.Seek(-2, CFile::end), sizeof bytes - 2);
    EXPECT_EQ(f.Read(back, 4), 2u);
    EXPECT_EQ(back[0], '\n');
    f.SeekToBegin();
    EXPECT_EQ(f.GetPosition(), 0u);
}

TEST_F(FileTest, CreateTruncatesUnlessToldNotTo)
{
    std::ofstream(m_root / "DspLanguage.ini") << "0123456789";
    {
        CFile f;
        ASSERT_TRUE(f.Open(u"C:\\DspLanguage.ini", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
        EXPECT_EQ(f.GetLength(), 10u);
    }
    {
        CFile f;
        ASSERT_TRUE(f.Open(u"C:\\DspLanguage.ini", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        EXPECT_EQ(f.GetLength(), 0u);
        f.Write("ab", 2);
    }
    EXPECT_EQ(fs::file_size(m_root / "DspLanguage.ini"), 2u);
}

TEST_F(FileTest, OpenFailureReportsTheCauseWithoutThrowing)
{
    struct Case {
        const char16_t* path;
        UINT flags;
        int cause;
        LONG osError;
    };
    const Case cases[] = {
        {u"C:\\Missing.bin", CFile::modeRead | CFile::typeBinary, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
        {u"C:\\NoFolder\\x.bin", CFile::modeCreate | CFile::modeWrite, CFileException::badPath,
         ERROR_PATH_NOT_FOUND},
        {u"C:\\Modes", CFile::modeRead, CFileException::accessDenied, ERROR_ACCESS_DENIED},
        {u"Q:\\nowhere.bin", CFile::modeRead, CFileException::badPath, ERROR_PATH_NOT_FOUND},
        {u"", CFile::modeRead, CFileException::badPath, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(c.path, c.flags, &e)) << CString(c.path).ToUtf8();
        EXPECT_EQ(e.m_cause, c.cause) << CString(c.path).ToUtf8();
        EXPECT_EQ(e.m_lOsError, c.osError) << CString(c.path).ToUtf8();
        EXPECT_EQ(e.m_strFileName, CString(c.path));
        EXPECT_FALSE(f.IsOpen());
        EXPECT_FALSE(f.Open(c.path, c.flags));  // no exception object: just FALSE
    }
}

TEST_F(FileTest, ThrowingConstructorAndClosedFileThrowCFileExceptionPointers)
{
    CFileException* caught = nullptr;
    try {
        CFile f(u"C:\\Missing.bin", CFile::modeRead | CFile::typeBinary);
    } catch (CFileException* e) {
        caught = e;
    }
    ASSERT_NE(caught, nullptr);
    EXPECT_EQ(caught->m_cause, CFileException::fileNotFound);
    char16_t msg[256];
    SetThreadUILanguage(1033);
    ASSERT_TRUE(caught->GetErrorMessage(msg, 256));
    EXPECT_EQ(CString(msg), CString(u"C:\\Missing.bin was not found."));
    SetThreadUILanguage(2052);
    ASSERT_TRUE(caught->GetErrorMessage(msg, 8));  // truncated, terminated
    EXPECT_EQ(CString(msg).GetLength(), 7);
    SetThreadUILanguage(0);
    caught->Delete();

    // The cause thrown by fn, or -1 when it throws nothing.
    auto thrownCause = [](auto fn) {
        try {
            fn();
        } catch (CFileException* e) {
            const int cause = e->m_cause;
            e->Delete();
            return cause;
        }
        return -1;
    };
    CFile closed;
    char buf[4];
    EXPECT_EQ(thrownCause([&] { closed.Read(buf, 4); }), CFileException::invalidFile);
    EXPECT_EQ(thrownCause([&] { closed.GetLength(); }), CFileException::invalidFile);
    EXPECT_NO_THROW(closed.Close());  // closing a closed file is harmless
}

TEST_F(FileTest, PathFileExistsAndDeleteFile)
{
    std::ofstream(m_root / "DspLanguage.ini") << "1";
    EXPECT_TRUE(PathFileExistsW(u"C:\\DspLanguage.ini"));
    EXPECT_TRUE(PathFileExistsW(u"C:\\Modes"));  // folders exist too
    EXPECT_FALSE(PathFileExistsW(u"C:\\Other.ini"));
    EXPECT_FALSE(PathFileExistsW(nullptr));

    EXPECT_TRUE(DeleteFileW(u"C:\\DspLanguage.ini"));
    EXPECT_FALSE(PathFileExistsW(u"C:\\DspLanguage.ini"));
    EXPECT_FALSE(DeleteFileW(u"C:\\DspLanguage.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(DeleteFileW(u"C:\\Modes"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(fs::exists(m_root / "Modes"));
}

TEST_F(FileTest, ReportErrorShowsTheMessageInABox)
{
    zephal::test::ResetScripts();
    zephal::test::AnswerMessageBoxes(u"", IDOK);
    SetThreadUILanguage(1033);
    CFileException e;
    CFile f;
    ASSERT_FALSE(f.Open(u"C:\\Missing.bin", CFile::modeRead, &e));
    EXPECT_EQ(e.ReportError(), IDOK);
    const auto log = zephal::test::MessageBoxLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().text, u"C:\\Missing.bin was not found.");
    SetThreadUILanguage(0);
    zephal::test::ResetScripts();
}
