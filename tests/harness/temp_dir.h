// Fresh folders under the system's temporary directory for tests that write files or point a setting
// (a drive root, the lock folder) somewhere of their own.
#pragma once

#include <filesystem>
#include <string>

namespace zephal::test {

// A new, empty folder named <prefix>-XXXXXX; an empty path when none could be made.
std::filesystem::path MakeTempDir(const std::string& prefix);

// The same, removed with everything in it when the object goes.
class ScopedTempDir {
public:
    explicit ScopedTempDir(const std::string& prefix) : m_path(MakeTempDir(prefix)) {}
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace zephal::test
