// Kernel-object handles of the layer (events, mutexes, threads, HID device handles, sockets).
//
// A HANDLE is a number from a table, never a pointer to the object and never reused: a thread that
// still holds a stale handle after CloseHandle gets ERROR_INVALID_HANDLE instead of reaching a freed
// object or, worse, a new object that happens to get the same address. An operation in progress keeps
// its object alive through the shared_ptr it looked up, so closing a handle while another thread is
// inside a call on it is safe.
#pragma once

#include <memory>

#include "win/wintypes.h"

namespace zephal::sys {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Called once, by CloseHandle (or closesocket), after the handle left the table. Ends whatever
    // the object has in progress; other threads may still be inside calls on it.
    virtual void OnClose() {}
    // WaitForSingleObject on this object: WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED (+ last error).
    virtual DWORD Wait(DWORD timeoutMs);
};

// Puts `object` into the table and returns its new handle.
void* AddHandle(std::shared_ptr<KernelObject> object);
// The object behind `handle`, or null when the handle is not (or no longer) open.
std::shared_ptr<KernelObject> FindHandle(const void* handle);
// Takes the object out of the table (without calling OnClose); null when it was not open.
std::shared_ptr<KernelObject> RemoveHandle(const void* handle);

template <class T>
std::shared_ptr<T> FindHandleAs(const void* handle)
{
    return std::dynamic_pointer_cast<T>(FindHandle(handle));
}

}  // namespace zephal::sys
