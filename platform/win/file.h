// Files as the console uses them: CFile (binary reads and writes of its settings, name and mode files),
// CFileException with its standard report, PathFileExistsW and DeleteFileW.
//
// Paths are the Windows paths the console builds ("C:\DspLanguage.ini", folder + "\\Name1.c"); they
// are mapped onto this system's folders by zephal::MapWindowsPath (platform/sys/paths.h): drive roots
// come from settings, '\' is a separator.
#pragma once

#include "win/cstring.h"
#include "win/wintypes.h"

// The root of the framework's exceptions. Thrown as pointers, as the console catches them:
//   catch (CFileException* e) { e->ReportError(); e->Delete(); }
class CException {
public:
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
    virtual ~CException() = default;
    // Frees a heap exception (the usual case); a no-op for one that is not auto-deleted.
    void Delete();
    // Copies the message (terminated, truncated to maxUnits - 1) into buf; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPWSTR buf, UINT maxUnits, UINT* helpContext = nullptr) const;
    // Shows the message in a message box; returns the box's answer.
    virtual int ReportError(UINT type = MB_OK, UINT messageId = 0) const;

    BOOL m_bAutoDelete;
};

class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, LONG osError = -1, LPCWSTR fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName ? fileName : u"")
    {
    }
    // "<file> was not found." and the like, in the calling thread's UI language (English or Chinese).
    BOOL GetErrorMessage(LPWSTR buf, UINT maxUnits, UINT* helpContext = nullptr) const override;
    CString GetErrorMessageText() const;

    // The cause for an errno value, and the Windows error code for it.
    static int OsErrorToException(LONG osError);
    static LONG ErrnoToWindowsError(int err);
    // Throws a new heap CFileException.
    [[noreturn]] static void ThrowOsError(LONG osError, LPCWSTR fileName = nullptr);

    int m_cause;
    LONG m_lOsError;  // the Windows error code (ERROR_FILE_NOT_FOUND, ...), -1 when none
    CString m_strFileName;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Opens or throws a heap CFileException*.
    CFile(LPCWSTR fileName, UINT openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();  // closes without throwing

    // FALSE on failure, with *error (when given) filled in; never throws. Share flags are accepted and
    // ignored. modeCreate truncates unless modeNoTruncate is given. A file already open is an error.
    virtual BOOL Open(LPCWSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // These throw CFileException* on failure; reading at the end returns 0.
    virtual UINT Read(void* buf, UINT count);
    virtual void Write(const void* buf, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual void Flush();
    // Throws when the file cannot be closed cleanly; Abort never throws.
    virtual void Close();
    virtual void Abort();

    // The path as given to Open, and its last component.
    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;
    bool IsOpen() const { return m_fd >= 0; }

    static const HANDLE hFileNull;
    HANDLE m_hFile = INVALID_HANDLE_VALUE;  // the descriptor as a handle; hFileNull when closed

private:
    [[noreturn]] void ThrowErrno(int err) const;

    int m_fd = -1;
    CString m_strFileName;
};

// TRUE when the path names an existing file or folder.
BOOL PathFileExistsW(LPCWSTR path);
// Deletes a file; FALSE with ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND or ERROR_ACCESS_DENIED (also for
// a folder) otherwise.
BOOL DeleteFileW(LPCWSTR path);

inline BOOL PathFileExists(LPCWSTR path) { return PathFileExistsW(path); }
inline BOOL DeleteFile(LPCWSTR path) { return DeleteFileW(path); }
