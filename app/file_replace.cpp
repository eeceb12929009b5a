#include "app/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

// The temporary file a replacing write goes through: beside the target, so that the rename stays on one
// file system.
CString TemporaryPathFor(const CString& path)
{
    return path + u".part";
}

[[noreturn]] void ThrowFor(LONG osError, const CString& path)
{
    CFileException::ThrowOsError(osError, path);
}

}  // namespace

void WriteFileReplacing(const CString& path, const void* bytes, size_t size)
{
    const CString temporary = TemporaryPathFor(path);
    CFile file;
    CFileException openError;
    if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &openError))
        ThrowFor(openError.m_lOsError, path);
    LONG failure = ERROR_SUCCESS;
    try {
        const auto* at = static_cast<const uint8_t*>(bytes);
        size_t left = size;
        while (left > 0) {
            const UINT part = static_cast<UINT>(std::min<size_t>(left, 1u << 30));
            file.Write(at, part);
            at += part;
            left -= part;
        }
        file.Close();
    } catch (CFileException* e) {
        failure = e->m_lOsError == ERROR_SUCCESS || e->m_lOsError == -1 ? ERROR_GEN_FAILURE : e->m_lOsError;
        e->Delete();
    }
    if (failure == ERROR_SUCCESS) {
        const std::string from = zephal::MapWindowsPath(temporary);
        const std::string to = zephal::MapWindowsPath(path);
        if (!from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0)
            return;
        failure = to.empty() ? ERROR_PATH_NOT_FOUND : CFileException::ErrnoToWindowsError(errno);
    }
    file.Abort();
    ::DeleteFileW(temporary);
    ThrowFor(failure, path);
}
