// CFile and the path calls over POSIX descriptors, with the console's Windows paths mapped by
// zephal::MapWindowsPath.
#include "win/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "res/resources.h"
#include "sys/paths.h"
#include "win/afx_app.h"

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// The mapped path, or empty (with the error set) when the path names no folder of this system.
std::string Mapped(LPCWSTR path, LONG* error)
{
    if (!path || !*path) {
        *error = ERROR_PATH_NOT_FOUND;
        return {};
    }
    std::string p = zephal::MapWindowsPath(path);
    if (p.empty())
        *error = ERROR_PATH_NOT_FOUND;
    return p;
}

// Windows tells a missing folder (ERROR_PATH_NOT_FOUND) from a missing file (ERROR_FILE_NOT_FOUND);
// errno says ENOENT for both.
LONG ErrorFor(int err, const std::string& path)
{
    if (err == ENOENT) {
        const size_t slash = path.find_last_of('/');
        if (slash != std::string::npos && slash > 0) {
            struct stat st {};
            const std::string parent = path.substr(0, slash);
            if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                return ERROR_PATH_NOT_FOUND;
        }
    }
    return CFileException::ErrnoToWindowsError(err);
}

}  // namespace

// ---- exceptions ---------------------------------------------------------------------------------

void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPWSTR buf, UINT maxUnits, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (buf && maxUnits)
        buf[0] = 0;
    return FALSE;
}

int CException::ReportError(UINT type, UINT messageId) const
{
    char16_t buf[512];
    CString text;
    if (GetErrorMessage(buf, 512))
        text = buf;
    else if (messageId == 0 || !text.LoadString(messageId))
        text = u"An unsupported operation was attempted.";
    return AfxMessageBox(text, type, 0);
}

LONG CFileException::ErrnoToWindowsError(int err)
{
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EMFILE:
    case ENFILE: return 4L;  // ERROR_TOO_MANY_OPEN_FILES
    case ENOSPC: return 112L;  // ERROR_DISK_FULL
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ESPIPE: return 132L;  // ERROR_SEEK_ON_DEVICE
    default: return ERROR_GEN_FAILURE;
    }
}

int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND: return badPath;
    case 4L: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case 112L: return diskFull;
    case 132L:
    case ERROR_INVALID_PARAMETER: return badSeek;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, LPCWSTR fileName)
{
    throw new CFileException(OsErrorToException(osError), osError, fileName);
}

CString CFileException::GetErrorMessageText() const
{
    const bool zh = PRIMARYLANGID(GetThreadUILanguage()) == LANG_CHINESE;
    const CString name = m_strFileName.IsEmpty() ? CString(zh ? u"文件" : u"The file") : m_strFileName;
    struct Text {
        const char16_t* en;
        const char16_t* zh;
    };
    // %s is the file name; every cause of the enumeration has a sentence.
    static const Text texts[] = {
        {u"No error occurred with %s.", u"%s 没有发生错误。"},
        {u"An unexpected error occurred while accessing %s.", u"访问 %s 时发生意外错误。"},
        {u"%s was not found.", u"未找到 %s。"},
        {u"%s contains an invalid path.", u"%s 包含无效的路径。"},
        {u"%s could not be opened because there are too many open files.", u"打开的文件过多，无法打开 %s。"},
        {u"Access to %s was denied.", u"拒绝访问 %s。"},
        {u"An unsupported operation was attempted on %s.", u"对 %s 尝试了不受支持的操作。"},
        {u"%s is the current folder and cannot be removed.", u"%s 是当前文件夹，无法删除。"},
        {u"The folder of %s is full.", u"%s 所在的文件夹已满。"},
        {u"A seek in %s failed.", u"在 %s 中定位失败。"},
        {u"A hardware input/output error was reported while accessing %s.", u"访问 %s 时发生硬件输入/输出错误。"},
        {u"A sharing violation occurred while accessing %s.", u"访问 %s 时发生共享冲突。"},
        {u"A locking violation occurred while accessing %s.", u"访问 %s 时发生锁定冲突。"},
        {u"The disk is full while accessing %s.", u"访问 %s 时磁盘已满。"},
        {u"An attempt was made to access %s past its end.", u"试图越过 %s 的末尾进行访问。"},
    };
    const int cause = (m_cause >= 0 && m_cause <= endOfFile) ? m_cause : genericException;
    CString text;
    text.Format(zh ? texts[cause].zh : texts[cause].en, name);
    return text;
}

BOOL CFileException::GetErrorMessage(LPWSTR buf, UINT maxUnits, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (!buf || maxUnits == 0)
        return FALSE;
    const CString text = GetErrorMessageText();
    const UINT n = std::min<UINT>(static_cast<UINT>(text.GetLength()), maxUnits - 1);
    std::copy_n(text.GetString(), n, buf);
    buf[n] = 0;
    return TRUE;
}

// ---- CFile --------------------------------------------------------------------------------------

CFile::CFile(LPCWSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCWSTR fileName, UINT openFlags, CFileException* error)
{
    auto fail = [&](LONG osError) {
        if (error) {
            error->m_cause = CFileException::OsErrorToException(osError);
            error->m_lOsError = osError;
            error->m_strFileName = fileName ? fileName : u"";
        }
        SetLastError(static_cast<DWORD>(osError));
        return FALSE;
    };
    if (m_fd >= 0)
        return fail(ERROR_INVALID_HANDLE);  // the framework asserts here; a failed open is kinder
    LONG mapError = 0;
    const std::string path = Mapped(fileName, &mapError);
    if (path.empty())
        return fail(mapError);

    int flags = O_CLOEXEC;
    switch (openFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
    }
    if (openFlags & modeCreate)
        flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        return fail(ErrorFor(errno, path));
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(ERROR_ACCESS_DENIED);  // a folder opens as a file on no system the console knows
    }
    m_fd = fd;
    m_hFile = reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
    m_strFileName = fileName;
    if (error) {
        error->m_cause = CFileException::none;
        error->m_lOsError = ERROR_SUCCESS;
    }
    return TRUE;
}

void CFile::ThrowErrno(int err) const
{
    CFileException::ThrowOsError(CFileException::ErrnoToWindowsError(err), m_strFileName);
}

UINT CFile::Read(void* buf, UINT count)
{
    if (m_fd < 0)
        CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
    if (count == 0)
        return 0;
    if (!buf)
        CFileException::ThrowOsError(ERROR_INVALID_PARAMETER, m_strFileName);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_fd, static_cast<char*>(buf) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buf, UINT count)
{
    if (m_fd < 0)
        CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
    if (count == 0)
        return;
    if (!buf)
        CFileException::ThrowOsError(ERROR_INVALID_PARAMETER, m_strFileName);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, static_cast<const char*>(buf) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (m_fd < 0)
        CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : from == end ? SEEK_END : -1;
    if (whence < 0)
        CFileException::ThrowOsError(ERROR_INVALID_PARAMETER, m_strFileName);
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (pos < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_fd < 0)
        CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const
{
    if (m_fd < 0)
        CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG length)
{
    if (m_fd < 0)
        CFileException::ThrowOsError(ERROR_INVALID_HANDLE, m_strFileName);
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        ThrowErrno(errno);
}

void CFile::Flush()
{
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    m_hFile = hFileNull;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void CFile::Abort()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_hFile = hFileNull;
}

CString CFile::GetFileName() const
{
    const std::u16string& s = m_strFileName.str();
    const size_t slash = s.find_last_of(u"\\/");
    return slash == std::u16string::npos ? m_strFileName : CString(s.substr(slash + 1));
}

// ---- paths ----------------------------------------------------------------------------------------

BOOL PathFileExistsW(LPCWSTR path)
{
    LONG error = 0;
    const std::string p = Mapped(path, &error);
    struct stat st {};
    if (p.empty() || ::stat(p.c_str(), &st) != 0) {
        SetLastError(static_cast<DWORD>(p.empty() ? error : ErrorFor(errno, p)));
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR path)
{
    LONG error = 0;
    const std::string p = Mapped(path, &error);
    if (p.empty()) {
        SetLastError(static_cast<DWORD>(error));
        return FALSE;
    }
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(p.c_str()) != 0) {
        SetLastError(static_cast<DWORD>(ErrorFor(errno, p)));
        return FALSE;
    }
    return TRUE;
}
