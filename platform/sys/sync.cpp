#include "sys/sync.h"

#include <thread>

#include "sys/sysapi.h"

namespace zephal::sys {

void Event::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    m_cv.notify_all();
}

void Event::Reset()
{
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

DWORD Event::Wait(DWORD timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (timeoutMs == INFINITE) {
        m_cv.wait(lock, [this] { return m_signalled; });
    } else if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_signalled; })) {
        return WAIT_TIMEOUT;
    }
    if (!m_manualReset)
        m_signalled = false;
    return WAIT_OBJECT_0;
}

bool SignalEventHandle(HANDLE h)
{
    auto event = FindHandleAs<Event>(h);
    if (event)
        event->Set();
    return event != nullptr;
}

bool ResetEventHandle(HANDLE h)
{
    auto event = FindHandleAs<Event>(h);
    if (event)
        event->Reset();
    return event != nullptr;
}

}  // namespace zephal::sys

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR)
{
    return zephal::sys::AddHandle(std::make_shared<zephal::sys::Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event)
{
    if (zephal::sys::SignalEventHandle(event))
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL ResetEvent(HANDLE event)
{
    if (zephal::sys::ResetEventHandle(event))
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == INFINITE) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
