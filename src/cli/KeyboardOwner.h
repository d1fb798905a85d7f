#pragma once
// Which process talks to the keyboard. While the window runs it owns the keyboard and takes
// zentrikctl's commands over its socket; otherwise zentrikctl opens the keyboard itself. A lock
// file makes sure that two processes never have the keyboard open at once. The files live in
// the user's runtime folder and are named after the keyboard: the attached one, or a simulated
// one kept in a file. A simulated keyboard kept only in memory belongs to its process alone.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ProcessLock.h"

namespace zentrik::cli {

// The window program's instance name; the leading space is part of it.
inline constexpr char ProgramInstanceName[] = " {57D1171D-1a34-0804-8A3A-65ABA2150010}";

struct OwnerFiles {
    std::filesystem::path windowLock;    // held by the window for as long as it runs
    std::filesystem::path socket;        // where the window listens
    std::filesystem::path keyboardLock;  // held by whichever process has the keyboard open
};

// `simulationFile` is made absolute and its links resolved, so that every spelling of one file
// names one keyboard. Empty for a simulated keyboard in memory (simulate without a file).
std::optional<OwnerFiles> OwnerFilesFor(const std::filesystem::path& runtimeFolder, bool simulate,
                                        const std::optional<std::filesystem::path>& simulationFile);

struct KeyboardClaim {
    enum class Outcome {
        Window,     // the window runs: hand the command to it over `windowSocket`
        Own,        // this process holds the keyboard's lock (in `lock`)
        NotShared,  // a simulated keyboard in memory: nobody else can reach it
        Busy,       // another process kept the keyboard for longer than we waited
        Failed,     // no runtime folder, or the lock cannot be taken; see problem
    };
    Outcome outcome = Outcome::Failed;
    int windowSocket = -1;
    std::unique_ptr<platform::ProcessLock> lock;
    std::string problem;
};

// Asks the window first; when no window listens, takes the keyboard's lock, waiting up to
// `patience` for another process to finish with it.
KeyboardClaim ClaimKeyboard(bool simulate,
                            const std::optional<std::filesystem::path>& simulationFile,
                            const std::string& holder, std::chrono::milliseconds patience);

// Whether a window listens for `simulate`/`simulationFile`'s keyboard now.
bool WindowIsRunning(bool simulate, const std::optional<std::filesystem::path>& simulationFile);

}  // namespace zentrik::cli
