#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <condition_variable>

#include "sys/handles.h"
#include "sys/settings.h"
#include "sys/sysapi.h"
#include "win/cstring.h"

namespace zephal::sys {
namespace {

// One named or unnamed mutex. Ownership is recursive per thread, as on Windows.
class MutexObject : public KernelObject {
public:
    ~MutexObject() override
    {
        if (lockFd >= 0)
            ::close(lockFd);  // drops the flock: the name ceases to exist for other processes
    }

    bool Acquire()
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return count == 0 || owner == std::this_thread::get_id(); });
        owner = std::this_thread::get_id();
        ++count;
        return true;
    }

    bool Release()
    {
        std::lock_guard lock(m);
        if (count == 0 || owner != std::this_thread::get_id())
            return false;
        if (--count == 0) {
            owner = {};
            cv.notify_all();
        }
        return true;
    }

    DWORD Wait(DWORD timeoutMs) override
    {
        std::unique_lock lock(m);
        auto free = [&] { return count == 0 || owner == std::this_thread::get_id(); };
        if (timeoutMs == INFINITE)
            cv.wait(lock, free);
        else if (!cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), free))
            return WAIT_TIMEOUT;
        owner = std::this_thread::get_id();
        ++count;
        return WAIT_OBJECT_0;
    }

    int lockFd = -1;  // the lock file holding the name, for a named mutex created by this process
    std::string name;

private:
    std::mutex m;
    std::condition_variable cv;
    std::thread::id owner;
    int count = 0;
};

// Named mutexes of this process: a second CreateMutexW with the same name gets the same object.
// Entries are weak so that closing the last handle frees the name.
struct Names {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<MutexObject>> byName;
};
Names& names()
{
    static Names* n = new Names;
    return *n;
}

}  // namespace

std::string LockFileName(const std::u16string& name)
{
    // Every byte outside a small safe set is escaped, so that any title (Chinese, slashes, dots
    // only) gives a distinct, valid file name.
    const std::string utf8 = CString(name).ToUtf8();
    std::string out = "zephal-";
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : utf8) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (out.size() > 200) {
        char tail[32];
        std::snprintf(tail, sizeof tail, "~%016zx", std::hash<std::string>{}(utf8));
        out = out.substr(0, 180) + tail;
    }
    return out + ".lock";
}

std::string LockDirectory()
{
    std::string dir = GetSetting("ZEPHAL_LOCK_DIR");
    if (dir.empty())
        dir = GetSetting("XDG_RUNTIME_DIR", "/tmp");
    return dir;
}

}  // namespace zephal::sys

using namespace zephal::sys;

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name)
{
    if (name == nullptr || *name == 0) {
        auto object = std::make_shared<MutexObject>();
        if (initialOwner)
            object->Acquire();
        SetLastError(ERROR_SUCCESS);
        return AddHandle(object);
    }
    const std::string dir = LockDirectory();
    ::mkdir(dir.c_str(), 0700);  // the runtime directory normally exists; a test's folder may not
    const std::string path = dir + "/" + LockFileName(name);
    // Keyed by the lock file, so that a changed ZEPHAL_LOCK_DIR means another name space.
    const std::string& key = path;
    Names& n = names();
    std::lock_guard lock(n.mutex);
    if (auto existing = n.byName[key].lock()) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return AddHandle(existing);
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        std::fprintf(stderr, "zephal: cannot create the single-instance lock %s: %s\n", path.c_str(),
                     std::strerror(err));
        SetLastError(err == EACCES || err == EPERM ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    // The lock file is never deleted: unlinking it would let a third process lock a new file of the
    // same name while a second still waits on the old one.
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    auto object = std::make_shared<MutexObject>();
    object->name = key;
    if (rc != 0) {
        // Another process holds the name. Hand out a handle that owns nothing, as Windows does.
        ::close(fd);
        SetLastError(ERROR_ALREADY_EXISTS);
        return AddHandle(object);
    }
    object->lockFd = fd;
    n.byName[key] = object;
    if (initialOwner)
        object->Acquire();
    SetLastError(ERROR_SUCCESS);
    return AddHandle(object);
}

BOOL ReleaseMutex(HANDLE mutex)
{
    auto object = FindHandleAs<MutexObject>(mutex);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!object->Release()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
