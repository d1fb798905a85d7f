/*
 * Tests the single-instance guard: per set of owner files (lock file and socket), one copy holds
 * the lock and serves show requests and tool commands on a local socket. Owner files come from
 * InstanceFilesIn for a temporary folder. The first copy answers from the Qt event loop, so every
 * blocking client call runs on another thread through WhileServing while the main thread keeps
 * processing events. Some cases start this test binary again with special flags, either to leave a
 * stale lock behind or to send a request as another user. One case starts the real program and
 * reads what it prints.
 */
#include "ui/app/SingleInstance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "LocalSocket.h"
#include "support/TempFolder.h"

namespace zentrik::testing {
cli::OwnerFiles InstanceFilesIn(const std::filesystem::path& folder);  // in main.cpp
}

namespace {

using namespace std::chrono_literals;
using zentrik::cli::Decoded;
using zentrik::cli::WindowReply;
using zentrik::cli::WindowRequest;
using zentrik::testing::InstanceFilesIn;
using zentrik::testing::TempFolder;
using zentrik::ui::InstanceLock;
using zentrik::ui::SingleInstance;

// Runs `work` on another thread while this one keeps the window's event loop going.
template <typename Result>
Result WhileServing(std::function<Result()> work) {
    // A new thread does the blocking work. The main thread processes events for up to 10 ms per
    // turn so the socket gets served. `get` rethrows any exception from `work`.
    auto result = std::async(std::launch::async, std::move(work));
    while (result.wait_for(0ms) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return result.get();
}

// Sends raw bytes as a peer would and returns the window's answer (empty when it hung up).
std::string Exchange(const std::filesystem::path& socket, const std::string& bytes) {
    // Socket and bytes are captured by value, so the thread does not depend on the caller's
    // references.
    return WhileServing<std::string>([socket, bytes] {
        const int peer = zentrik::platform::ConnectLocal(socket);
        if (peer < 0) {
            return std::string("no connection");
        }
        (void)zentrik::platform::WriteAll(peer, bytes, 5s);
        zentrik::platform::FinishWriting(peer);
        std::string answer;
        (void)zentrik::platform::ReadUntilEnd(peer, answer, 1 << 20, 5s);
        zentrik::platform::CloseDescriptor(peer);
        return answer;
    });
}

// Encodes a command request the way the tool sends it.
std::string Command(std::vector<std::string> arguments) {
    WindowRequest request;
    request.kind = WindowRequest::Kind::Command;
    request.arguments = std::move(arguments);
    return zentrik::cli::EncodeRequest(request);
}

class SingleInstanceTest : public ::testing::Test {
  protected:
    TempFolder temp_;
    // Declared after `temp_`, so the folder exists before the files are derived from it.
    zentrik::cli::OwnerFiles files_ = InstanceFilesIn(temp_.path());
};

TEST_F(SingleInstanceTest, SecondCopyIsRefusedAndItsShowRequestReachesTheFirst) {
    SingleInstance first(files_);
    ASSERT_TRUE(first.TryBecomeFirst());
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    SingleInstance second(files_);
    // A running first copy is reported as AnotherCopy with an empty problem text, not as a lock
    // failure.
    EXPECT_EQ(second.TakeLock(), InstanceLock::AnotherCopy);
    EXPECT_TRUE(second.LockProblem().isEmpty());
    // AskFirstToShow blocks until the first copy answers, so it runs beside the event loop.
    // Exactly one `showRequested` must follow.
    EXPECT_TRUE(WhileServing<bool>([&second] { return second.AskFirstToShow(); }));
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(SingleInstanceTest, OtherKeyboardsDoNotBlock) {
    SingleInstance first(files_);
    ASSERT_TRUE(first.TryBecomeFirst());
    TempFolder other;
    // Another folder gives other owner files, so both copies can be first.
    SingleInstance instance(InstanceFilesIn(other.path()));
    EXPECT_TRUE(instance.TryBecomeFirst());
}

TEST_F(SingleInstanceTest, LockLeftByACopyThatDiedIsTakenOver) {
    QProcess dying;
    // The child exits normally but leaves its socket file behind. The new copy must still become
    // first and serve on that path.
    dying.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--leave-instance-lock"), QString::fromStdString(temp_.path().string())});
    ASSERT_TRUE(dying.waitForFinished(30000));
    ASSERT_EQ(dying.exitCode(), 0);
    ASSERT_TRUE(std::filesystem::exists(files_.socket));

    SingleInstance first(files_);
    ASSERT_TRUE(first.TryBecomeFirst());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    SingleInstance probe(files_);
    EXPECT_TRUE(WhileServing<bool>([&probe] { return probe.AskFirstToShow(); }));
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(SingleInstanceTest, NoFirstCopyMeansNoAnswer) {
    SingleInstance alone(files_);
    // With nothing listening, asking fails within the short limit given instead of hanging.
    EXPECT_FALSE(alone.AskFirstToShow(200));
}

// Whatever arrives on the socket, the window answers with a refusal or not at all, the command
// handler never sees it, and the window goes on taking real requests.
TEST_F(SingleInstanceTest, GarbageAndOversizedRequestsAreRefusedAndTheWindowGoesOn) {
    SingleInstance window(files_);
    ASSERT_TRUE(window.TryBecomeFirst());
    int handled = 0;
    window.SetCommandHandler([&handled](const WindowRequest& request) {
        ++handled;
        return WindowReply{0, "did " + request.arguments.front() + '\n', {}};
    });

    std::string oversized = Command({"show"});
    // The case below calls these four bytes the message length; setting them all to 0xFF pushes it
    // beyond the limit.
    oversized[6] = oversized[7] = oversized[8] = oversized[9] = '\xff';
    const struct {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"text", "show --json\n"},
        {"a message cut short", Command({"show"}).substr(0, 12)},
        {"a length beyond the limit", oversized},
        {"two messages", Command({"show"}) + Command({"info"})},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        WindowReply reply;
        ASSERT_EQ(zentrik::cli::DecodeReply(Exchange(files_.socket, c.bytes), reply),
                  Decoded::Complete);
        // Status 2 and the "could not read" text for every refused case.
        EXPECT_EQ(reply.status, 2);
        EXPECT_NE(reply.err.find("could not read the request"), std::string::npos) << reply.err;
    }
    EXPECT_EQ(Exchange(files_.socket, ""), "") << "a look whether the window runs";
    // No refused case reached the command handler.
    EXPECT_EQ(handled, 0);

    WindowReply reply;
    // A real request still works afterwards, and the handler's reply comes back unchanged.
    ASSERT_EQ(zentrik::cli::DecodeReply(Exchange(files_.socket, Command({"info"})), reply),
              Decoded::Complete);
    EXPECT_EQ(reply, (WindowReply{0, "did info\n", {}}));
    EXPECT_EQ(handled, 1);
}

TEST_F(SingleInstanceTest, AnotherUsersRequestIsDroppedUnread) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a peer as another user";
    }
    // The runtime folder is the user's own; here the socket's folder must let nobody reach it,
    // so that only the peer check stands in the way.
    std::filesystem::permissions(temp_.path(), std::filesystem::perms::all);
    SingleInstance window(files_);
    ASSERT_TRUE(window.TryBecomeFirst());
    std::filesystem::permissions(files_.socket, std::filesystem::perms::all);
    int handled = 0;
    window.SetCommandHandler([&handled](const WindowRequest&) {
        ++handled;
        return WindowReply{};
    });

    // The peer is this test binary run with `--request-as-nobody`. The result is "exit
    // code:output", so both are checked in one comparison.
    const QString output = WhileServing<QString>([this] {
        QProcess peer;
        peer.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--request-as-nobody"),
                    QString::fromStdString(files_.socket.string())});
        peer.waitForFinished(30000);
        return QString::number(peer.exitCode()) + ':' +
               QString::fromLocal8Bit(peer.readAllStandardOutput()).trimmed();
    });
    EXPECT_EQ(output, QStringLiteral("0:0")) << "connected, and hung up on without an answer";
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(Exchange(files_.socket, ""), "") << "the window still listens";
}

// Neither permissions nor a running copy: these stop root as well.
TEST_F(SingleInstanceTest, ALockFileThatCannotBeTakenIsToldApartFromARunningCopy) {
    struct Case {
        const char* what;
        std::function<zentrik::cli::OwnerFiles()> files;
        const char* why;
    };
    // Each case sets up its own obstruction and returns the owner files to try.
    const Case cases[] = {
        {"a folder in the lock's place",
         [this] {
             // A directory at the lock's path cannot be locked, and it is not a running copy.
             std::filesystem::create_directory(files_.windowLock);
             return files_;
         },
         "a folder in its place holds no running copy's lock"},
        {"a file where the folder should be",
         [this] {
             std::ofstream(temp_.path() / "plain") << "x";
             // A plain file as the parent makes the runtime folder impossible to reach.
             return InstanceFilesIn(temp_.path() / "plain" / "runtime");
         },
         "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SingleInstance instance(c.files());
        // These obstructions must give Unavailable, never AnotherCopy. The problem text names the
        // lock path and the reason.
        EXPECT_EQ(instance.TakeLock(), InstanceLock::Unavailable);
        EXPECT_TRUE(instance.LockProblem().contains(instance.LockFilePath()))
            << instance.LockProblem().toStdString();
        EXPECT_TRUE(instance.LockProblem().contains(QString::fromLatin1(c.why)))
            << instance.LockProblem().toStdString();
    }
}

// The window program itself, offscreen, with a runtime folder whose lock it cannot take.
TEST_F(SingleInstanceTest, TheProgramSaysWhyItCannotTakeItsLockAndFails) {
    const auto runtime = temp_ / "runtime";
    std::filesystem::create_directory(runtime);
    // Owner-only access to the runtime folder, so root is not needed; the directory at the lock
    // path is what blocks the lock.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const auto keyboard = temp_ / "kb";
    const auto files = zentrik::cli::OwnerFilesFor(runtime, true, keyboard);
    std::filesystem::create_directory(files->windowLock);

    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program derives its lock path from XDG_RUNTIME_DIR, so it finds the same blocked lock as
    // `files`.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
    program.setProcessEnvironment(environment);
    program.start(
        QStringLiteral(ZENTRIK_BIN_DIR "/zentrik"),
        {QStringLiteral("--simulate=") + QString::fromStdString(keyboard.string()),
         QStringLiteral("--data-dir"), QString::fromStdString((temp_ / "data").string())});
    // If the program is still running after 30 s, it got past the lock.
    ASSERT_TRUE(program.waitForFinished(30000)) << "the window started anyway";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("zentrik: cannot take the lock file ") +
                              QString::fromStdString(files->windowLock.string())))
        << said.toStdString();
}

}  // namespace
