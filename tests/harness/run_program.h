// Runs a program of the build (a resource or art generator) to its end and keeps what it wrote to
// standard error, for tests of its error reports.
#pragma once

#include <string>
#include <vector>

namespace zephal::test {

struct ProgramRun {
    int exitCode = -1;   // -1 when it could not start or did not exit normally
    std::string errors;  // its standard error
};

// `args` are passed as they are, without a shell.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace zephal::test
