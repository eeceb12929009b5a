// Drive-root mapping, language and version queries, and the end of the process.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/harness/temp_dir.h"
#include "sys/paths.h"
#include "sys/sysapi.h"
#include "support/scoped_env.h"

namespace {

using zephal::test::ScopedEnv;

bool IsDirectory(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(SysPaths, DriveRootsRelativeAndLinuxPaths)
{
    ScopedEnv c("ZEPHAL_DRIVE_C", "/srv/c-root");
    ScopedEnv d("ZEPHAL_DRIVE_D", "/srv/d-root/");
    ScopedEnv e("ZEPHAL_DRIVE_E", nullptr);
    ScopedEnv f("ZEPHAL_DRIVE_F", "/srv/f");
    struct Case {
        const char16_t* in;
        const char* out;
    } cases[] = {
        {u"C:\\DspLanguage.ini", "/srv/c-root/DspLanguage.ini"},
        {u"c:/DspLanguage.ini", "/srv/c-root/DspLanguage.ini"},
        {u"C:\\a\\b\\Name1.c", "/srv/c-root/a/b/Name1.c"},
        {u"C:\\", "/srv/c-root/"},
        {u"\\DspLanguage.ini", "/srv/c-root/DspLanguage.ini"},
        {u"D:\\DspLanguage.ini", "/srv/d-root/DspLanguage.ini"},
        {u"d:DspLanguage.ini", "/srv/d-root/DspLanguage.ini"},
        {u"F:\\x", "/srv/f/x"},
        {u"E:\\DspLanguage.ini", ""},  // a drive without a folder does not exist
        {u"DspLanguage.ini", "DspLanguage.ini"},
        {u"sub\\Name3.c", "sub/Name3.c"},
        {u"/home/user/settings\\Name2.c", "/home/user/settings/Name2.c"},
        {u"\u8bbe\u7f6e\\a.bin", "\xe8\xae\xbe\xe7\xbd\xae/a.bin"},
        {u"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zephal::MapWindowsPath(c.in), c.out) << std::string(c.out);
    EXPECT_EQ(zephal::MapWindowsPath(nullptr), "");
}

TEST(SysPaths, DefaultsFollowTheConfigFolderAndDriveCIsMadeOnFirstUse)
{
    const std::string config = zephal::test::MakeTempDir("zephal-paths-test").string();
    ScopedEnv c("ZEPHAL_DRIVE_C", nullptr);
    ScopedEnv d("ZEPHAL_DRIVE_D", nullptr);
    ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
    EXPECT_EQ(zephal::MapWindowsPath(u"C:\\DspLanguage.ini"), config + "/zephal-console/DspLanguage.ini");
    EXPECT_TRUE(IsDirectory(config + "/zephal-console"));
    EXPECT_EQ(zephal::MapWindowsPath(u"D:\\DspLanguage.ini"), "/etc/zephal-console/DspLanguage.ini");

    ScopedEnv noXdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", config.c_str());
    EXPECT_EQ(zephal::MapWindowsPath(u"C:\\x"), config + "/.config/zephal-console/x");
}

TEST(SysLanguage, SettingThenLocaleVariablesInOrder)
{
    struct Case {
        const char* zephalLang;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        LANGID expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", 2052},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", 1033},
        {nullptr, nullptr, nullptr, nullptr, 1033},
        {nullptr, nullptr, nullptr, "C.UTF-8", 1033},
        {nullptr, nullptr, "zh_TW", "en_GB", 2052},
        {nullptr, "en_US", "zh_CN", "zh_CN", 1033},
        {nullptr, "zh_CN.GBK", nullptr, "en_US", 2052},
        {nullptr, "", "", "zh_SG", 2052},  // empty counts as unset
        {"zh", "en_US", nullptr, nullptr, 2052},
        {"en", "zh_CN", nullptr, nullptr, 1033},
        {"ZH_cn", nullptr, nullptr, nullptr, 2052},
    };
    for (const Case& c : cases) {
        ScopedEnv a("ZEPHAL_LANG", c.zephalLang);
        ScopedEnv b("LC_ALL", c.lcAll);
        ScopedEnv m("LC_MESSAGES", c.lcMessages);
        ScopedEnv l("LANG", c.lang);
        EXPECT_EQ(GetSystemDefaultLangID(), c.expected) << (c.lang ? c.lang : "-");
        EXPECT_EQ(GetUserDefaultUILanguage(), c.expected);
        EXPECT_EQ(PRIMARYLANGID(GetSystemDefaultLangID()), c.expected == 2052 ? LANG_CHINESE : LANG_ENGLISH);
    }
}

TEST(SysVersion, ReportsMajorSixOrMoreAndRefusesABadSize)
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_EQ(sizeof info, 276u);
    EXPECT_TRUE(GetVersionExW(&info));
    EXPECT_GE(info.dwMajorVersion, 6u);

    OSVERSIONINFOW bad{};
    SetLastError(0);
    EXPECT_FALSE(GetVersionExW(&bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetVersionExW(nullptr));
}

TEST(SysProcess, ExitProcessFlushesOutputKeepsTheCodeAndSkipsExitHandlers)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        std::atexit([] { std::printf("+exit-handler"); });
        std::printf("buffered");  // no newline: still in the stdio buffer when the process ends
        ExitProcess(7);
    }
    close(out[1]);
    std::string text;
    char buf[64];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(text, "buffered");
}

}  // namespace
