// The program's own system pieces: the lock file that one process holds, the user's runtime
// folder, and the local sockets between zentrikctl and the window.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "LocalSocket.h"
#include "ProcessLock.h"
#include "RuntimeFolder.h"
#include "support/TempFolder.h"

namespace zentrik::platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Both locks run in this process, so every expected holder text carries this test's own process id
// after the label given to TryTake.
TEST(ProcessLockTest, OneHolderAtATimeAndTheOthersLearnWhoHoldsIt) {
    testing::TempFolder folder;
    ProcessLock first(folder / "keyboard.lock");
    ProcessLock second(folder / "keyboard.lock");

    // ASSERT rather than EXPECT, since every later expectation presumes that first holds the lock.
    ASSERT_EQ(first.TryTake("zentrikctl set"), LockAttempt::Taken);
    EXPECT_TRUE(first.Held());
    // Locks belong to the open file, so a second holder in this same process is refused too.
    EXPECT_EQ(second.TryTake("zentrikctl show"), LockAttempt::Busy);
    EXPECT_FALSE(second.Held());
    // The refused lock can still report who holds it: the label first passed to TryTake, followed
    // by the process id.
    EXPECT_EQ(second.Holder(), "zentrikctl set (process " + std::to_string(::getpid()) + ")");

    first.Release();
    EXPECT_FALSE(first.Held());
    // Once first has released, second expects an empty name rather than first's label.
    EXPECT_EQ(second.Holder(), "");  // a holder that has gone is not named
    ASSERT_EQ(second.TryTake("zentrikctl show"), LockAttempt::Taken);
    // The roles swap: first is now refused and sees second's label, so the reported holder follows
    // whoever took the lock last.
    EXPECT_EQ(first.TryTake("zentrikctl set"), LockAttempt::Busy);
    EXPECT_EQ(first.Holder(), "zentrikctl show (process " + std::to_string(::getpid()) + ")");
}

// Each case is a path that cannot serve as a lock file; the test expects Failed, not Busy, and a
// Problem() text that contains both the full path and a phrase giving the reason.
TEST(ProcessLockTest, WhatCannotHoldALockIsAFailureNamingTheFile) {
    testing::TempFolder folder;
    fs::create_directory(folder / "folder.lock");
    // The target "elsewhere" is never created, so the link dangles; the last check shows that
    // taking the lock did not create the target.
    fs::create_symlink(folder / "elsewhere", folder / "link.lock");
    const struct {
        fs::path file;
        std::string reason;
    } cases[] = {
        {folder / "folder.lock", "a folder in its place"},
        {folder / "missing" / "x.lock", "does not exist"},
        {folder / "link.lock", "symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ProcessLock lock(c.file);
        EXPECT_EQ(lock.TryTake("zentrik"), LockAttempt::Failed);
        EXPECT_FALSE(lock.Held());
        // Streaming Problem() as the failure message shows the whole text when either search
        // misses.
        EXPECT_NE(lock.Problem().find(c.file.string()), std::string::npos) << lock.Problem();
        EXPECT_NE(lock.Problem().find(c.reason), std::string::npos) << lock.Problem();
    }
    // Nothing was made where the link points.
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
}

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
  public:
    // The old value is saved before it is overwritten, so the destructor can tell an unset
    // variable from one set to an empty string.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        // An empty optional means the variable did not exist, so it is removed rather than set to
        // an empty string.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Copying is deleted because two copies would each restore the variable, the later one undoing
    // the other.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // Only the pointer is kept, so the name passed in must outlive the object; the test passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

// Only a folder that exists, is a directory, has mode exactly 0700 and belongs to this user is
// accepted; a regular file, a 0755 folder, a missing path, a relative path and an empty value all
// give the fallback under /tmp, and problem stays empty in every case.
TEST(RuntimeFolderTest, TheSessionFolderWhenItIsThisUsersAndPrivateElseAPrivateOneInTmp) {
    testing::TempFolder folder;
    fs::create_directory(folder / "runtime");
    // replace sets the mode to exactly 0700, whatever the umask left.
    fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directory(folder / "open");
    fs::permissions(folder / "open",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    std::ofstream(folder / "file").put('x');
    fs::create_directory(folder / "others");
    fs::permissions(folder / "others", fs::perms::owner_all, fs::perm_options::replace);
    // Without root the "others" folder stays this user's own, so that case then expects the folder
    // itself.
    const bool root = ::geteuid() == 0;
    if (root) {
        // As root the folder is handed to uid and gid 65534, making it another user's, and its
        // case expects the fallback instead.
        ASSERT_EQ(::chown((folder / "others").c_str(), 65534, 65534), 0);
    }
    // The fallback is named after the effective uid, so euid 1000 gives /tmp/zentrik-runtime-1000.
    const fs::path fallback = "/tmp/zentrik-runtime-" + std::to_string(::geteuid());
    const struct {
        std::string value;
        fs::path expected;
    } cases[] = {
        {(folder / "runtime").string(), folder / "runtime"},
        {(folder / "file").string(), fallback},
        {(folder / "open").string(), fallback},
        {(folder / "missing").string(), fallback},
        {"relative/runtime", fallback},
        {"", fallback},
        {(folder / "others").string(), root ? fallback : folder / "others"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Each iteration restores the variable on leaving, so the next case and later tests see
        // the original value.
        ScopedVariable runtime("XDG_RUNTIME_DIR", c.value);
        std::string problem;
        const auto found = UserRuntimeFolder(problem);
        ASSERT_TRUE(found) << problem;
        EXPECT_EQ(*found, c.expected);
        EXPECT_EQ(problem, "");
    }
    // lstat rather than stat, so a symbolic link in the fallback's place fails the directory check
    // instead of being followed.
    struct stat status {};
    ASSERT_EQ(::lstat(fallback.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, ::geteuid());
}

// A stale regular file at the socket path must be replaced by a socket that only its owner can
// use; accepting with nobody waiting must return -1 at once, and once the listener is closed,
// connecting to its file fails.
TEST(LocalSocketTest, TheSocketFileIsThisUsersOnlyAndAnEndedListenerRefuses) {
    testing::TempFolder folder;
    const auto path = folder / "window.socket";
    std::ofstream(path).put('x');  // left behind: replaced
    std::string problem;
    const int listener = ListenLocal(path, problem);
    ASSERT_GE(listener, 0) << problem;
    struct stat status {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // 077 masks the group and other bits; 0600 requires owner read and write, which the owner
    // needs in order to connect.
    EXPECT_EQ(status.st_mode & 077, 0u);  // nothing for the group or others
    EXPECT_EQ(status.st_mode & 0600, 0600u);

    // If AcceptLocal waited for a client here, the test would hang, since the client connects only
    // afterwards.
    EXPECT_EQ(AcceptLocal(listener).descriptor, -1);  // nobody waiting
    const int client = ConnectLocal(path);
    ASSERT_GE(client, 0);
    const AcceptedPeer peer = AcceptLocal(listener);
    ASSERT_GE(peer.descriptor, 0);
    EXPECT_TRUE(peer.sameUser);

    ASSERT_TRUE(WriteAll(client, "ping", 1s));
    // Finishing the write is what makes ReadUntilEnd return Ended; without it the read would run
    // out its 2 seconds.
    FinishWriting(client);
    std::string received;
    EXPECT_EQ(ReadUntilEnd(peer.descriptor, received, 64, 2s), ReadOutcome::Ended);
    EXPECT_EQ(received, "ping");
    CloseDescriptor(client);
    CloseDescriptor(peer.descriptor);

    // The socket file of a listener that has gone answers nobody.
    CloseDescriptor(listener);
    // The socket file is still there, but with no listener behind it connecting is expected to
    // fail.
    EXPECT_EQ(ConnectLocal(path), -1);
    EXPECT_EQ(ConnectLocal(folder / "nothing.socket"), -1);
    // The full path exceeds the sun_path field of sockaddr_un, so it cannot be connected to at
    // all.
    EXPECT_EQ(ConnectLocal(folder / std::string(200, 'x')), -1);  // longer than a socket path
}

// Root only: a child becomes uid and gid 65534 and connects twice; the listener must see both
// connections as another user. The child's exit code tells which step failed.
TEST(LocalSocketTest, APeerOfAnotherUserIsNotTheSameUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can run a process as another user";
    }
    testing::TempFolder folder;
    const auto path = folder / "window.socket";
    std::string problem;
    const int listener = ListenLocal(path, problem);
    ASSERT_GE(listener, 0) << problem;
    // Opened up for this test only, so that the other user can reach the listener at all.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);

    // The child ends only through _exit, which skips exit handlers and does not flush stdio
    // buffers copied from the parent, leaving gtest's output to the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // setgroups must come while still root, and setgid before setuid, because after setuid the
        // process can no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        // The program's own connect will not talk to another user's listener at all...
        if (ConnectLocal(path) >= 0) {
            ::_exit(4);
        }
        // ...and a plain one gets through to the listener's check.
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copying at most size minus one bytes leaves the zeroed last byte as the terminator.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ::_exit(::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                    ? 0
                    : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so WIFEXITED is checked before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0)
        << "2: cannot become nobody; 3: cannot connect; 4: connected to another user";
    // The connections wait in the listener after their process has ended.
    for (int connection = 0; connection < 2; ++connection) {
        // The loop takes ConnectLocal's connection and the plain one, and both must report
        // sameUser false.
        const AcceptedPeer peer = AcceptLocal(listener);
        ASSERT_GE(peer.descriptor, 0);
        EXPECT_FALSE(peer.sameUser);
        CloseDescriptor(peer.descriptor);
    }
    CloseDescriptor(listener);
}

// Exactly limit bytes read gives Ended if the writer finished and Open if not; one byte more gives
// TooLong either way, and into never grows beyond limit.
TEST(LocalSocketTest, ReadingStopsAtTheLimit) {
    constexpr std::size_t limit = 100;
    const struct {
        std::size_t sent;
        bool finished;
        ReadOutcome expected;
    } cases[] = {
        {limit, true, ReadOutcome::Ended},
        {limit, false, ReadOutcome::Open},
        {limit + 1, false, ReadOutcome::TooLong},
        {limit + 1, true, ReadOutcome::TooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sent << " bytes, finished " << c.finished);
        int pair[2];
        // A socketpair puts both ends in this process, so no listener or path is needed.
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        ASSERT_TRUE(WriteAll(pair[0], std::string(c.sent, 'a'), 1s));
        if (c.finished) {
            FinishWriting(pair[0]);
        }
        std::string into;
        EXPECT_EQ(ReadAvailable(pair[1], into, limit), c.expected);
        // This holds for TooLong as well: the byte over the limit is not kept.
        EXPECT_LE(into.size(), limit);
        if (c.expected != ReadOutcome::TooLong) {
            EXPECT_EQ(into.size(), c.sent);
        }
        if (c.expected == ReadOutcome::Open) {
            // Waiting for an end that never comes gives up in time.
            EXPECT_EQ(ReadUntilEnd(pair[1], into, limit, 50ms), ReadOutcome::TimedOut);
        }
        CloseDescriptor(pair[0]);
        CloseDescriptor(pair[1]);
    }
}

}  // namespace
}  // namespace zentrik::platform
