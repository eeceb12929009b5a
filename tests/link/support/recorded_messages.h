// The program-defined messages that reach a window, recorded by subclassing it. The device link's
// tests read from it what the reply threads sent or posted to the main window.
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

#include "layer.h"

namespace zephal::test {

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// One recorder at a time: it stands in the window procedure until destroyed. With `swallow`, the
// link's messages stop here (unit tests of the dispatch want no model load behind them); otherwise
// they go on to the window's own handlers.
class MessageRecorder {
public:
    MessageRecorder(HWND window, bool swallow) : m_window(window), m_swallow(swallow)
    {
        s_current = this;
        m_previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    ~MessageRecorder()
    {
        ::SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
        s_current = nullptr;
    }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<RecordedMessage> All() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    int Count(UINT message) const
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(
            std::count_if(m_messages.begin(), m_messages.end(),
                          [&](const RecordedMessage& m) { return m.message == message; }));
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_messages.clear();
    }

private:
    static bool IsLinkMessage(UINT message) { return message >= WM_USER + 0x60 && message <= WM_USER + 0x80; }

    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        MessageRecorder* self = s_current;
        if (IsLinkMessage(message)) {
            {
                std::lock_guard lock(self->m_mutex);
                self->m_messages.push_back({message, wParam, lParam});
            }
            if (self->m_swallow)
                return 0;
        }
        return ::CallWindowProcW(self->m_previous, hwnd, message, wParam, lParam);
    }

    inline static MessageRecorder* s_current = nullptr;
    HWND m_window;
    bool m_swallow;
    WNDPROC m_previous = nullptr;
    mutable std::mutex m_mutex;
    std::vector<RecordedMessage> m_messages;
};

}  // namespace zephal::test
