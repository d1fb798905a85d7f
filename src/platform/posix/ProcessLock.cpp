/*
 * Implements ProcessLock with flock on a regular file, opened without following a symbolic link.
 * TryTake opens and checks the file, takes the lock without waiting, then writes the holder line.
 * Release empties the file before closing it, and closing the descriptor gives the lock up. Holder
 * opens its own descriptor, so it works whether or not this process holds the lock.
 */
#include "ProcessLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

namespace zentrik::platform {

namespace {

// The longest holder line kept and read back.
constexpr std::size_t HolderLimit = 512;

// Turns an errno from open or flock into the reason at the end of Problem's line. Codes not listed
// fall back to the system's text for them.
std::string Why(int error, const std::filesystem::path& file) {
    const auto folder = file.parent_path();
    std::error_code ignored;
    switch (error) {
        case ENOENT:
            return "the folder " + folder.string() + " does not exist";
        case ENOTDIR:
            return "the folder " + folder.string() + " does not exist";
        case EISDIR:
            return "a folder in its place holds no running copy's lock";
        // ELOOP is what O_NOFOLLOW gives when the file's own name is a symbolic link.
        case ELOOP:
            return "a symbolic link is in its place";
        case EACCES:
        case EPERM:
        case EROFS:
            return "the folder " + folder.string() + " is not writable";
        default:
            return std::error_code(error, std::generic_category()).message();
    }
}

}  // namespace

ProcessLock::ProcessLock(std::filesystem::path file) : file_(std::move(file)) {}

ProcessLock::~ProcessLock() {
    Release();
}

// While the lock is already held, this answers Taken at once and does not touch the file.
LockAttempt ProcessLock::TryTake(const std::string& holder) {
    problem_.clear();
    if (Held()) {
        return LockAttempt::Taken;
    }
    // Mode 0600 applies only when the file is created here; a file that already exists keeps its
    // own permissions.
    const int descriptor =
        ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (descriptor < 0) {
        problem_ = "cannot take the lock file " + file_.string() + ": " + Why(errno, file_);
        return LockAttempt::Failed;
    }
    struct stat status {};
    // Anything but a regular file, such as a FIFO or a device, is refused before any lock is
    // tried.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        problem_ = "cannot take the lock file " + file_.string() +
                   ": something other than a file is in its place";
        return LockAttempt::Failed;
    }
    int result = 0;
    do {
        // With LOCK_NB, a lock held elsewhere fails at once with EWOULDBLOCK, which means Busy,
        // not Failed. errno is saved before close can change it.
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) {
            return LockAttempt::Busy;
        }
        problem_ = "cannot take the lock file " + file_.string() + ": " + Why(error, file_);
        return LockAttempt::Failed;
    }
    descriptor_ = descriptor;
    // Who holds it is a courtesy for the message of whoever finds it taken.
    const std::string line =
        (holder + " (process " + std::to_string(::getpid()) + ")").substr(0, HolderLimit - 1) +
        '\n';
    // The file is emptied before writing, so a shorter line leaves no tail of an earlier, longer
    // one. The line is cut to HolderLimit bytes including its newline (511 characters plus '\n'),
    // so Holder's buffer of the same size reads it whole.
    if (::ftruncate(descriptor_, 0) == 0) {
        (void)!::pwrite(descriptor_, line.data(), line.size(), 0);
    }
    return LockAttempt::Taken;
}

// Does nothing when the lock is not held, so the destructor can call it after an explicit Release.
void ProcessLock::Release() {
    if (descriptor_ < 0) {
        return;
    }
    // The holder line goes first, so that nobody reads a holder that has gone.
    (void)!::ftruncate(descriptor_, 0);
    ::close(descriptor_);
    descriptor_ = -1;
}

// Reads at most HolderLimit bytes from the start and keeps the text before the first newline. A
// failed open or an empty file gives an empty string.
std::string ProcessLock::Holder() const {
    const int descriptor = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) {
        return {};
    }
    std::array<char, HolderLimit> buffer{};
    const ssize_t count = ::pread(descriptor, buffer.data(), buffer.size(), 0);
    ::close(descriptor);
    if (count <= 0) {
        return {};
    }
    std::string text(buffer.data(), static_cast<std::size_t>(count));
    if (const auto end = text.find('\n'); end != std::string::npos) {
        text.resize(end);
    }
    return text;
}

}  // namespace zentrik::platform
