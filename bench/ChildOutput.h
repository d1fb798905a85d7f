#pragma once
// What the benchmarks that start programs read back from one: its standard output, up to its
// end, whether it then exited with status 0, and the processor time it used.

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

struct ChildOutput {
    std::string output;
    bool succeeded = false;
    // User and system time of all its threads; on a machine others also use, a steadier figure
    // than the wall time.
    double processorSeconds = 0;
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
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    result.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    result.processorSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return result;
}
