#include <pthread.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sys/sync.h"
#include "sys/sysapi.h"

namespace zephal::sys {
namespace {

// What a thread handle waits on: a manual-reset event set when the procedure returned.
class ThreadObject : public KernelObject {
public:
    DWORD Wait(DWORD timeoutMs) override { return done.Wait(timeoutMs); }

    Event done{true, false};

    // The start gate: the thread exists at once but runs the procedure only after Resume.
    std::mutex gateMutex;
    std::condition_variable gateCv;
    bool resumed = false;
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
};

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<CWinThread*, std::shared_ptr<ThreadObject>>> threads;
};

// Thread objects are never freed (the console keeps their pointers for the life of the process).
Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

std::atomic<DWORD> g_nextThreadId{1};

std::shared_ptr<ThreadObject> objectOf(const CWinThread* thread)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& [t, object] : r.threads)
        if (t == thread)
            return object;
    return nullptr;
}

DWORD resume(const std::shared_ptr<ThreadObject>& object)
{
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    std::lock_guard lock(object->gateMutex);
    if (object->resumed)
        return 0;
    object->resumed = true;
    object->gateCv.notify_all();
    return 1;
}

}  // namespace
}  // namespace zephal::sys

using namespace zephal::sys;

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES)
{
    if (proc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>();
    object->priority.store(priority);
    auto* thread = new CWinThread;
    thread->m_hThread = AddHandle(object);
    thread->m_nThreadID = g_nextThreadId.fetch_add(1);
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        r.threads.emplace_back(thread, object);
    }
    try {
        std::thread([object, proc, param] {
            {
                std::unique_lock lock(object->gateMutex);
                object->gateCv.wait(lock, [&] { return object->resumed; });
            }
            proc(param);
            object->done.Set();
        }).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if ((createFlags & CREATE_SUSPENDED) == 0)
        resume(object);
    return thread;
}

DWORD CWinThread::ResumeThread() { return resume(objectOf(this)); }

BOOL CWinThread::SetThreadPriority(int priority)
{
    auto object = objectOf(this);
    if (!object)
        return FALSE;
    object->priority.store(priority);
    return TRUE;
}

int CWinThread::GetThreadPriority() const
{
    auto object = objectOf(this);
    return object ? object->priority.load() : THREAD_PRIORITY_NORMAL;
}

DWORD ResumeThread(HANDLE thread)
{
    return resume(FindHandleAs<ThreadObject>(thread));
}

namespace {
// What GetCurrentThread returns: no handle of the table has this value.
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}  // namespace

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}

HRESULT SetThreadDescription(HANDLE thread, LPCWSTR description)
{
    if (thread != kCurrentThread || description == nullptr)
        return E_FAIL;
    // The kernel keeps 15 bytes of a thread's name.
    std::string name;
    for (LPCWSTR c = description; *c != 0 && name.size() < 15; ++c)
        name.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
    return pthread_setname_np(pthread_self(), name.c_str()) == 0 ? S_OK : E_FAIL;
}
