/*
 * Decides who drives the keyboard: a running window reached through a local socket, or this
 * process holding a per-keyboard lock file. Every file lives in the user's runtime folder under a
 * name hashed from the program instance and the keyboard, so the attached keyboard and each
 * simulation file get separate files. ClaimKeyboard polls the socket and the lock every 50 ms
 * until one answers or its patience runs out.
 */
#include "KeyboardOwner.h"

#include <cstdint>
#include <string_view>
#include <system_error>
#include <thread>

#include "LocalSocket.h"
#include "RuntimeFolder.h"

namespace zentrik::cli {

namespace {

using namespace std::chrono_literals;

// FNV-1a, 64 bits: short file names for any keyboard name.
std::string Fingerprint(std::string_view text) {
    // Each byte is XORed in before the multiply. The hash is written as 16 lowercase hex digits,
    // lowest nibble last, so one text always yields one name.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i) {
        hex[static_cast<std::size_t>(i)] = digits[hash & 0xF];
        hash >>= 4;
    }
    return hex;
}

}  // namespace

std::optional<OwnerFiles> OwnerFilesFor(
    const std::filesystem::path& runtimeFolder, bool simulate,
    const std::optional<std::filesystem::path>& simulationFile) {
    // A simulation is named by its file's resolved absolute path, so two spellings of one file
    // share an owner; a simulation without a file gets no owner files.
    std::string keyboard = "attached keyboard";
    if (simulate) {
        if (!simulationFile) {
            return std::nullopt;
        }
        std::error_code error;
        auto file = std::filesystem::weakly_canonical(
            std::filesystem::absolute(*simulationFile, error), error);
        // If the path cannot be resolved, its absolute form with . and .. removed lexically is
        // used instead.
        if (error) {
            file = std::filesystem::absolute(*simulationFile, error).lexically_normal();
        }
        keyboard = "simulated keyboard " + file.string();
    }
    const std::string base =
        "zentrik-" + Fingerprint(std::string(ProgramInstanceName) + '\n' + keyboard);
    return OwnerFiles{runtimeFolder / (base + ".window.lock"), runtimeFolder / (base + ".socket"),
                      runtimeFolder / (base + ".keyboard.lock")};
}

KeyboardClaim ClaimKeyboard(bool simulate,
                            const std::optional<std::filesystem::path>& simulationFile,
                            const std::string& holder, std::chrono::milliseconds patience) {
    KeyboardClaim claim;
    // The in-memory simulation is never shared: no lock is taken and no window is asked.
    if (simulate && !simulationFile) {
        claim.outcome = KeyboardClaim::Outcome::NotShared;
        return claim;
    }
    const auto runtime = platform::UserRuntimeFolder(claim.problem);
    if (!runtime) {
        claim.problem = "no runtime folder for the keyboard's lock: " + claim.problem;
        return claim;
    }
    // OwnerFilesFor has a value here, since the only case it refuses returned above.
    const auto files = OwnerFilesFor(*runtime, simulate, simulationFile);
    auto lock = std::make_unique<platform::ProcessLock>(files->keyboardLock);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // The window may hold the keyboard's lock a moment before it listens, so both are asked
        // until one answers.
        if (const int socket = platform::ConnectLocal(files->socket); socket >= 0) {
            claim.outcome = KeyboardClaim::Outcome::Window;
            claim.windowSocket = socket;
            return claim;
        }
        switch (lock->TryTake(holder)) {
            case platform::LockAttempt::Taken:
                claim.outcome = KeyboardClaim::Outcome::Own;
                claim.lock = std::move(lock);
                return claim;
            case platform::LockAttempt::Failed:
                claim.problem = lock->Problem();
                return claim;
            case platform::LockAttempt::Busy:
                break;
        }
        // A busy lock is retried until the deadline, so zero patience gives exactly one round; the
        // message names the holder the lock records, or "another program".
        if (std::chrono::steady_clock::now() >= deadline) {
            const std::string who = lock->Holder();
            claim.outcome = KeyboardClaim::Outcome::Busy;
            claim.problem = "the keyboard is in use by " +
                            (who.empty() ? std::string("another program") : who) +
                            "; try again when it has finished";
            return claim;
        }
        std::this_thread::sleep_for(50ms);
    }
}

bool WindowIsRunning(bool simulate, const std::optional<std::filesystem::path>& simulationFile) {
    std::string problem;
    const auto runtime = platform::UserRuntimeFolder(problem);
    if (!runtime) {
        return false;
    }
    const auto files = OwnerFilesFor(*runtime, simulate, simulationFile);
    if (!files) {
        return false;
    }
    // The connection is only a probe: it is closed at once, and whether it succeeded is the
    // answer.
    const int socket = platform::ConnectLocal(files->socket);
    platform::CloseDescriptor(socket);
    return socket >= 0;
}

}  // namespace zentrik::cli
