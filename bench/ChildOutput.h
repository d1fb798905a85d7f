#pragma once
// What the benchmarks that start programs read back from one: its standard output, up to its
// end, and whether it then exited with status 0.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

struct ChildOutput {
    std::string output;
    bool succeeded = false;
};

// Reads `readEnd` until the child closes it, then waits for the child.
inline ChildOutput CollectChild(pid_t child, int readEnd) {
    ChildOutput result;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(readEnd, buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<std::size_t>(count));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    result.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}
