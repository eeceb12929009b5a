// The event object behind CreateEventW, for the layer's own code that completes operations by
// signalling an event (overlapped HID I/O, thread ends).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "sys/handles.h"

namespace zephal::sys {

class Event : public KernelObject {
public:
    Event(bool manualReset, bool initialState) : m_manualReset(manualReset), m_signalled(initialState) {}
    void Set();
    void Reset();
    DWORD Wait(DWORD timeoutMs) override;

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    const bool m_manualReset;
    bool m_signalled;
};

// SetEvent/ResetEvent on a handle that may already be closed; false when it is not an open event.
bool SignalEventHandle(HANDLE h);
bool ResetEventHandle(HANDLE h);

}  // namespace zephal::sys
