// Who has the keyboard: the owner files name one keyboard however its file is spelt, zentrikctl
// listen gives the keyboard to a window that starts and takes it back when the window has gone,
// and two zentrikctl runs on one keyboard take turns.
#include "KeyboardOwner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LocalSocket.h"
#include "ProcessLock.h"
#include "support/TempFolder.h"

// POSIX leaves this declaration to the program; the Program constructor walks it to hand the
// test's own environment on to each zentrikctl it starts.
extern char** environ;

namespace zentrik::cli {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The spellings "kb.sim", "./kb.sim", "sub/../kb.sim", the absolute path with "." and ".." in it,
// and a symlink are all expected to give the same three paths. "sub/kb.sim" is expected to give
// different paths even though its last component is the same, so more than the file name decides
// them.
TEST(OwnerFilesTest, OneKeyboardHasOneSetOfFilesHoweverItIsSpelt) {
    testing::TempFolder folder;
    const fs::path runtime = "/run/user/1000";
    fs::create_directory(folder / "sub");
    // One byte is written so that kb.sim exists and the symlink made next points at a real file.
    std::ofstream(folder / "kb.sim").put('x');
    fs::create_symlink(folder / "kb.sim", folder / "link.sim");

    const fs::path before = fs::current_path();
    // Relative spellings resolve against the working directory, so it is moved into the folder. It
    // is put back before any ASSERT can return early, so a failure never leaves the process inside
    // a folder that TempFolder removes.
    fs::current_path(folder.path());
    const auto files = [&](bool simulate, std::optional<fs::path> file) {
        return OwnerFilesFor(runtime, simulate, file);
    };
    const auto kb = files(true, folder / "kb.sim");
    // A real keyboard is asked for, with no simulation file; the test expects this to differ from
    // every simulated one.
    const auto attached = files(false, std::nullopt);
    const std::vector<std::optional<OwnerFiles>> same = {
        files(true, "kb.sim"),        files(true, "./kb.sim"),
        files(true, "sub/../kb.sim"), files(true, folder / "sub" / ".." / "." / "kb.sim"),
        files(true, "link.sim"),
    };
    // Only keyboardLock and socket are compared for these; windowLock is not checked below.
    const std::vector<std::optional<OwnerFiles>> different = {
        files(true, "other.sim"),
        files(true, "sub/kb.sim"),
        attached,
    };
    // A file that does not exist yet is one keyboard too.
    const auto unmade = files(true, "new.sim");
    // new.sim does not exist, and its spelling goes through "sub/.."; the test still expects the
    // same socket as "new.sim".
    const auto unmadeElsewhere = files(true, folder / "sub" / ".." / "new.sim");
    // A simulation kept only in memory has no file to name it, and no owner files are expected for
    // it.
    const auto inMemory = files(true, std::nullopt);
    fs::current_path(before);

    // Each optional is checked before it is dereferenced below.
    ASSERT_TRUE(kb && attached && unmade && unmadeElsewhere);
    // All three files must lie directly in the runtime folder, not in a subfolder of it.
    EXPECT_EQ(kb->keyboardLock.parent_path(), runtime);
    EXPECT_EQ(kb->socket.parent_path(), runtime);
    EXPECT_EQ(kb->windowLock.parent_path(), runtime);
    // The lock, the socket and the window lock must be three distinct paths, so taking one never
    // touches another.
    EXPECT_NE(kb->keyboardLock, kb->socket);
    EXPECT_NE(kb->keyboardLock, kb->windowLock);
    for (const auto& other : same) {
        ASSERT_TRUE(other);
        EXPECT_EQ(other->keyboardLock, kb->keyboardLock);
        EXPECT_EQ(other->socket, kb->socket);
        EXPECT_EQ(other->windowLock, kb->windowLock);
    }
    for (const auto& other : different) {
        ASSERT_TRUE(other);
        EXPECT_NE(other->keyboardLock, kb->keyboardLock);
        EXPECT_NE(other->socket, kb->socket);
    }
    EXPECT_EQ(unmade->socket, unmadeElsewhere->socket);
    EXPECT_NE(unmade->socket, kb->socket);
    // The attached keyboard is one, whatever simulation file is also given.
    EXPECT_EQ(files(false, folder / "kb.sim")->socket, attached->socket);
    EXPECT_FALSE(inMemory);
}

// zentrikctl run as a process of its own with XDG_RUNTIME_DIR set; what it writes goes to
// `output` and, from standard error, to `output` with ".err" added.
class Program {
  public:
    // The child gets exactly one XDG_RUNTIME_DIR, the test's own folder. It is placed first, and
    // any inherited entry is dropped, so two zentrikctl runs in one test agree on the owner files.
    Program(const std::vector<std::string>& arguments, const fs::path& runtime,
            const fs::path& output)
        : output_(output), errors_(output.string() + ".err") {
        // ZENTRIK_BIN_DIR comes from the build. posix_spawn takes this path as given and does not
        // search PATH.
        std::vector<std::string> strings{std::string(ZENTRIK_BIN_DIR) + "/zentrikctl"};
        strings.insert(strings.end(), arguments.begin(), arguments.end());
        std::vector<std::string> environment{"XDG_RUNTIME_DIR=" + runtime.string()};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (!std::string_view(*entry).starts_with("XDG_RUNTIME_DIR=")) {
                environment.emplace_back(*entry);
            }
        }
        // It takes a non-const reference because posix_spawn wants char*. The strings are not
        // resized afterwards, so the pointers stay valid until posix_spawn has copied them.
        const auto pointers = [](std::vector<std::string>& from) {
            std::vector<char*> result;
            for (auto& string : from) {
                result.push_back(string.data());
            }
            result.push_back(nullptr);
            return result;
        };
        const auto argv = pointers(strings);
        const auto envp = pointers(environment);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC keeps text from an earlier run of the same output name out of Output().
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Standard input is /dev/null, so zentrikctl can never wait on the test's terminal.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // If the spawn fails, pid_ becomes -1. Started() then reports false, and Wait and the
        // destructor do nothing.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    // A program still running when the test ends is killed and reaped. This leaves no zombie and
    // no process still holding the keyboard lock for the next test.
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would kill and wait for the same pid twice.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return pid_ > 0; }
    void Signal(int signal) const { ::kill(pid_, signal); }
    // The exit status; nothing when the program has not ended within `limit` (or was killed).
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
            if (ended == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
            }
            // A waitpid error gives up at once instead of looping until the deadline.
            if (ended < 0 || Clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }
    std::string Output() const { return Read(output_); }
    // Both outputs, for a failure's message.
    std::string Everything() const { return Read(output_) + Read(errors_); }

  private:
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path output_;
    fs::path errors_;
    pid_t pid_ = -1;
};

// The condition is tried before the deadline is tested, so one that already holds returns true
// without sleeping. After that it is polled every 50 ms.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// owner_all with replace gives the folder mode 0700, whatever bits create_directory left under the
// umask.
class OwnerProcessTest : public ::testing::Test {
  protected:
    OwnerProcessTest() {
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    }

    // Every run in a fixture names the same simulated keyboard and data folder, so separate
    // processes share one keyboard.
    std::vector<std::string> Base() const {
        return {"--simulate=" + keyboard.string(), "--data-dir", (folder / "data").string()};
    }
    std::vector<std::string> With(std::vector<std::string> arguments) const {
        auto all = Base();
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }

    // Members are built in declaration order, and runtime and keyboard are computed from folder,
    // so folder must stay first.
    testing::TempFolder folder;
    const fs::path runtime = folder / "runtime";
    const fs::path keyboard = folder / "kb.sim";
};

// Whether another process holds the keyboard's lock now; a lock that was free is let go again.
bool HeldByAnother(platform::ProcessLock& lock) {
    // The probe releases the lock straight after any attempt. When the lock was free it holds it
    // only for an instant, and so never keeps zentrikctl from taking it. Only Busy counts as held.
    const auto attempt = lock.TryTake("OwnerTest");
    lock.Release();
    return attempt == platform::LockAttempt::Busy;
}

// A stand-in for the window: listens on the keyboard's socket and closes whatever connects.
class StandInWindow {
  public:
    // The accept loop runs on its own thread, and each accepted connection is closed at once. When
    // nothing is accepted, it sleeps 20 ms, which keeps the loop from spinning and lets it see
    // stop_ soon.
    explicit StandInWindow(const fs::path& socket) : socket_(socket) {
        listener_ = platform::ListenLocal(socket, problem_);
        if (listener_ >= 0) {
            thread_ = std::thread([this] {
                while (!stop_) {
                    const auto peer = platform::AcceptLocal(listener_);
                    platform::CloseDescriptor(peer.descriptor);
                    if (peer.descriptor < 0) {
                        std::this_thread::sleep_for(20ms);
                    }
                }
            });
        }
    }
    ~StandInWindow() { Close(); }
    StandInWindow(const StandInWindow&) = delete;
    StandInWindow& operator=(const StandInWindow&) = delete;

    bool Listening() const { return listener_ >= 0; }
    const std::string& Problem() const { return problem_; }
    // The flag is set and the thread joined before the listener is closed, so the loop never uses
    // a closed descriptor. Removing the socket file leaves nothing at the path to connect to. A
    // second call, from the destructor, finds no thread to join and listener_ already -1.
    void Close() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (listener_ >= 0) {
            platform::CloseDescriptor(listener_);
            listener_ = -1;
            std::error_code ignored;
            fs::remove(socket_, ignored);
        }
    }

  private:
    fs::path socket_;
    std::string problem_;
    int listener_ = -1;
    // The flag is atomic because the test thread writes it while the accept thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The test follows one cycle. listen takes the lock within 15 s, lets go of it within 5 s once a
// socket listens, takes it back within 5 s after the socket is gone, and exits with 0 on SIGTERM.
TEST_F(OwnerProcessTest, ListenStepsBackWhileAWindowRunsAndTakesTheKeyboardBackAfter) {
    const auto files = OwnerFilesFor(runtime, true, keyboard);
    ASSERT_TRUE(files);
    // The probe uses the same lock path that zentrikctl computes for this keyboard, so its
    // attempts contend with it.
    platform::ProcessLock probe(files->keyboardLock);

    Program listen(With({"listen"}), runtime, folder / "listen.txt");
    ASSERT_TRUE(listen.Started());
    ASSERT_TRUE(Eventually([&] { return HeldByAnother(probe); }, 15s)) << listen.Everything();

    // Listen looks for a window every second, and gives it the keyboard.
    StandInWindow window(files->socket);
    ASSERT_TRUE(window.Listening()) << window.Problem();
    // Five seconds allows several of listen's once-a-second looks for a window.
    ASSERT_TRUE(Eventually([&] { return !HeldByAnother(probe); }, 5s)) << listen.Everything();

    window.Close();
    EXPECT_TRUE(Eventually([&] { return HeldByAnother(probe); }, 5s)) << listen.Everything();

    // SIGTERM is expected to end listen with exit status 0 within 10 s.
    listen.Signal(SIGTERM);
    EXPECT_EQ(listen.Wait(10s), std::optional(0)) << listen.Everything();
}

TEST_F(OwnerProcessTest, TwoRunsOnOneKeyboardTakeTurns) {
    // Both programs are started before either is waited on, so they run at once on one keyboard.
    Program brightness(With({"set", "lightBrightness=20"}), runtime, folder / "one.txt");
    Program speed(With({"set", "lightSpeed=2"}), runtime, folder / "two.txt");
    // Both must exit with 0, and the show that follows must report both values. The test would
    // fail if either run wrote back a value it had read before the other's save.
    EXPECT_EQ(brightness.Wait(60s), std::optional(0)) << brightness.Everything();
    EXPECT_EQ(speed.Wait(60s), std::optional(0)) << speed.Everything();

    Program show(With({"show", "--json"}), runtime, folder / "show.txt");
    ASSERT_EQ(show.Wait(60s), std::optional(0)) << show.Everything();
    // parse throws if the output is not JSON, and gtest then reports the test as failed.
    const auto json = nlohmann::json::parse(show.Output());
    EXPECT_EQ(json["lightBrightness"], 20);
    EXPECT_EQ(json["lightSpeed"], 2);
}

}  // namespace
}  // namespace zentrik::cli
