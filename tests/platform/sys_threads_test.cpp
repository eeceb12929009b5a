// Events, threads and the single-instance mutex of the layer's system calls.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/harness/temp_dir.h"
#include "sys/sysapi.h"
#include "support/scoped_env.h"

namespace {

using zephal::test::ScopedEnv;

std::vector<std::string> ListDir(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

TEST(SysEvents, ManualResetStaysSignalledAutoResetReleasesOneWait)
{
    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(manual, nullptr);
    ASSERT_NE(automatic, nullptr);

    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    EXPECT_TRUE(CloseHandle(manual));
    EXPECT_TRUE(CloseHandle(automatic));
}

TEST(SysEvents, SetWakesAThreadWaitingWithoutLimit)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> result{0xdead};
    std::thread waiter([&] { result = WaitForSingleObject(event, INFINITE); });
    SetEvent(event);
    waiter.join();
    EXPECT_EQ(result.load(), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(event);
}

TEST(SysEvents, StaleAndBogusHandlesFailWithInvalidHandle)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(event));
    HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7777));
    for (HANDLE h : {event, bogus, static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        SetLastError(0);
        EXPECT_FALSE(SetEvent(h));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(ResetEvent(h));
        EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
        EXPECT_FALSE(CloseHandle(h));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

struct ThreadProbe {
    std::atomic<bool> ran{false};
    std::atomic<LPVOID> param{nullptr};
};

UINT ProbeProc(LPVOID param)
{
    auto* probe = static_cast<ThreadProbe*>(param);
    probe->param = param;
    probe->ran = true;
    return 0;
}

TEST(SysThreads, SuspendedThreadRunsOnlyAfterResumeAndItsObjectOutlivesIt)
{
    ThreadProbe probe;
    CWinThread* thread =
        AfxBeginThread(&ProbeProc, &probe, THREAD_PRIORITY_ABOVE_NORMAL, 0, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->m_bAutoDelete);
    // Not started: its handle is not signalled and the procedure has not run.
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 20), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(probe.ran.load());

    EXPECT_EQ(thread->ResumeThread(), 1u);
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(probe.ran.load());
    EXPECT_EQ(probe.param.load(), &probe);
    // The console keeps its thread objects after the thread ended; they stay usable.
    EXPECT_EQ(thread->ResumeThread(), 0u);
    EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_ABOVE_NORMAL);
}

TEST(SysThreads, ThreadWithoutSuspendRunsAndNullProcFails)
{
    ThreadProbe probe;
    CWinThread* thread = AfxBeginThread(&ProbeProc, &probe);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(probe.ran.load());

    SetLastError(0);
    EXPECT_EQ(AfxBeginThread(nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The name the system's tools show for a thread (/proc/<pid>/task/<tid>/comm) is the one it gave itself;
// the kernel keeps 15 bytes, and a longer name must not leave the thread unnamed.
TEST(SysThreads, ThreadNamesItselfForTheSystemsTools)
{
    struct Case {
        const char16_t* given;
        const char* shown;
    };
    const Case cases[] = {{u"NetReceive", "NetReceive"}, {u"AThreadNameOfTwentyOne", "AThreadNameOfTw"}};
    for (const Case& c : cases) {
        std::string shown;
        HRESULT result = E_FAIL;
        std::thread([&] {
            result = SetThreadDescription(GetCurrentThread(), c.given);
            FILE* comm = std::fopen("/proc/thread-self/comm", "r");
            char name[32] = {};
            if (comm != nullptr && std::fgets(name, sizeof name, comm) != nullptr)
                shown = name;
            if (comm != nullptr)
                std::fclose(comm);
        }).join();
        EXPECT_EQ(result, S_OK) << c.shown;
        EXPECT_EQ(shown, std::string(c.shown) + "\n");
    }
    // Only the calling thread can be named.
    CWinThread* other = AfxBeginThread([](LPVOID) -> UINT { return 0; }, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(SetThreadDescription(other->m_hThread, u"Other"), E_FAIL);
}

class SysMutex : public testing::Test {
protected:
    std::string m_dir = zephal::test::MakeTempDir("zephal-sys-test").string();
    ScopedEnv m_lockDir{"ZEPHAL_LOCK_DIR", m_dir.c_str()};
};

TEST_F(SysMutex, SecondCreateInTheSameProcessFindsItAndOnlyTheOwnerReleases)
{
    HANDLE first = CreateMutexW(nullptr, TRUE, u"Zephal Console");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    HANDLE second = CreateMutexW(nullptr, TRUE, u"Zephal Console");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    std::thread other([&] {
        EXPECT_FALSE(ReleaseMutex(first));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    });
    other.join();
    EXPECT_TRUE(ReleaseMutex(first));
    EXPECT_FALSE(ReleaseMutex(first));

    // The name lives while any handle is open, and is free again after the last one closes.
    EXPECT_TRUE(CloseHandle(first));
    HANDLE again = CreateMutexW(nullptr, FALSE, u"Zephal Console");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(CloseHandle(again));
    EXPECT_TRUE(CloseHandle(second));
    HANDLE third = CreateMutexW(nullptr, TRUE, u"Other Name");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(third);
}

TEST_F(SysMutex, AnotherProcessIsRefusedWhileTheHolderLivesAndAdmittedWhenItDies)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        CreateMutexW(nullptr, TRUE, u"Zephal Console");
        const char result = GetLastError() == ERROR_SUCCESS ? 'H' : 'X';
        (void)!write(ready[1], &result, 1);
        for (;;)
            pause();  // holds the mutex until it is killed, without ever releasing it
    }
    close(ready[1]);
    char result = 0;
    ASSERT_EQ(read(ready[0], &result, 1), 1);
    close(ready[0]);
    if (result != 'H') {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "the child could not take the mutex";
    }

    HANDLE refused = CreateMutexW(nullptr, TRUE, u"Zephal Console");
    EXPECT_NE(refused, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(ReleaseMutex(refused));  // it owns nothing
    CloseHandle(refused);

    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    HANDLE admitted = CreateMutexW(nullptr, TRUE, u"Zephal Console");
    EXPECT_NE(admitted, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(admitted);
}

TEST_F(SysMutex, AnyNameGivesOneLockFileInsideTheLockFolder)
{
    const char16_t* names[] = {u"a/b\\c", u"..", u"\u8f6f\u4ef6 Console", u"x:y*z?"};
    std::vector<HANDLE> handles;
    for (const char16_t* name : names) {
        handles.push_back(CreateMutexW(nullptr, TRUE, name));
        EXPECT_NE(handles.back(), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    }
    const std::vector<std::string> files = ListDir(m_dir);
    EXPECT_EQ(files.size(), std::size(names));
    for (const std::string& f : files)
        EXPECT_EQ(f.find('/'), std::string::npos) << f;
    for (HANDLE h : handles)
        CloseHandle(h);
}

TEST_F(SysMutex, UnusableLockFolderFailsWithNullNotWithAThrow)
{
    ScopedEnv dir("ZEPHAL_LOCK_DIR", "/proc/zephal-no-such-folder");
    SetLastError(0);
    EXPECT_EQ(CreateMutexW(nullptr, TRUE, u"Zephal Console"), nullptr);
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

}  // namespace
