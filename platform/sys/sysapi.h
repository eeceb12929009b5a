// The system calls of the console: handles and events, threads, the single-instance mutex, the
// language and version queries and the end of the process.
//
// Threads: AfxBeginThread runs the procedure on a std::thread that waits for ResumeThread when created
// suspended. The CWinThread it returns lives until the process ends (the console keeps pointers to its
// thread objects and never deletes them; m_bAutoDelete is accepted but never frees the object).
// Priorities and stack sizes are accepted and ignored.
//
// The single-instance guard: a named mutex is a kernel lock (flock) on a file in ZEPHAL_LOCK_DIR
// (default $XDG_RUNTIME_DIR, or /tmp). The lock lives while any handle of this process to the mutex is
// open and is dropped by the kernel when the process dies, however it dies. As on Windows,
// ERROR_ALREADY_EXISTS tells that the named object exists (in this or another process), whoever owns it.
#pragma once

#include "win/wintypes.h"

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

#ifndef ERROR_NOT_OWNER
#define ERROR_NOT_OWNER 288L
#endif
#ifndef ERROR_BUSY
#define ERROR_BUSY 170L
#endif
#define VER_PLATFORM_WIN32_NT 2

// ---- handles, events, waiting ---------------------------------------------------------------------
BOOL CloseHandle(HANDLE h);
// Events are process-local; a name is accepted and ignored.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Events (an auto-reset event is reset by the wait it releases) and thread handles (signalled when
// the thread has ended).
DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);
void Sleep(DWORD milliseconds);

// ---- threads --------------------------------------------------------------------------------------
using AFX_THREADPROC = UINT (*)(LPVOID);

class CWinThread {
public:
    virtual ~CWinThread() = default;
    // Starts a thread created suspended; returns the previous suspend count (1), 0 when it was running
    // and (DWORD)-1 on failure.
    DWORD ResumeThread();
    BOOL SetThreadPriority(int priority);
    int GetThreadPriority() const;

    HANDLE m_hThread = nullptr;  // waitable; signalled when the procedure has returned
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;
};

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0,
                           LPSECURITY_ATTRIBUTES attributes = nullptr);
DWORD ResumeThread(HANDLE thread);
// The calling thread (a pseudo-handle, as on Windows: it names whichever thread uses it).
HANDLE GetCurrentThread();
// Names the calling thread for the system's tools (a debugger, top -H, /proc/<pid>/task/*/comm): the
// first 15 characters, ASCII. Only the calling thread can be named (E_FAIL for any other handle).
HRESULT SetThreadDescription(HANDLE thread, LPCWSTR description);

// ---- single instance ------------------------------------------------------------------------------
// Named: see the file comment. Unnamed (name null): an ordinary in-process mutex object.
// GetLastError() after the call: ERROR_ALREADY_EXISTS when the named mutex existed already (the
// returned handle is then not the owner), else 0. Null with last error set when the lock file cannot
// be made.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// ---- language, version, process -------------------------------------------------------------------
// From ZEPHAL_LANG, else the first of LC_ALL, LC_MESSAGES, LANG that is set: "zh..." gives 2052
// (Chinese, simplified), anything else 1033 (English, United States).
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();
// Reports Windows 10.0 (major 10): the console only asks whether the major version is 6 or more.
BOOL GetVersionExW(LPOSVERSIONINFOW info);
// Flushes the standard streams and ends the process at once: no static destructors run under the
// worker threads that are still going.
[[noreturn]] void ExitProcess(UINT exitCode);
