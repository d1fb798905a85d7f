#include "ui/app/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "support/TempFolder.h"

namespace {

using zentrik::testing::TempFolder;
using zentrik::ui::InstanceLock;
using zentrik::ui::SingleInstance;

// Every test has its own folder, and a name like the program's: leading space, then braces.
class SingleInstanceTest : public ::testing::Test {
  protected:
    TempFolder temp_;
    QString folder_ = QString::fromStdString(temp_.path().string());
    QString name_ = QStringLiteral(" {57D1171D-test-%1}").arg(QCoreApplication::applicationPid());
};

TEST_F(SingleInstanceTest, SecondCopyIsRefusedAndItsShowRequestReachesTheFirst) {
    SingleInstance first(name_, folder_);
    ASSERT_TRUE(first.TryBecomeFirst());
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    // However long the first copy has been running.
    const auto lock = first.LockFilePath().toStdString();
    std::filesystem::last_write_time(
        lock, std::filesystem::last_write_time(lock) - std::chrono::hours(1));
    SingleInstance second(name_, folder_);
    EXPECT_EQ(second.TakeLock(), InstanceLock::AnotherCopy);
    EXPECT_TRUE(second.LockProblem().isEmpty());
    EXPECT_TRUE(second.AskFirstToShow());
    EXPECT_TRUE(shown.wait(5000));
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(SingleInstanceTest, OtherNamesDoNotBlock) {
    SingleInstance first(name_, folder_);
    ASSERT_TRUE(first.TryBecomeFirst());
    for (const QString& other : {name_.trimmed(), name_ + " ", name_.toLower()}) {
        SingleInstance instance(other, folder_);
        EXPECT_TRUE(instance.TryBecomeFirst()) << '"' << other.toStdString() << '"';
    }
}

TEST_F(SingleInstanceTest, LockLeftByACopyThatDiedIsTakenOver) {
    QProcess dying;
    dying.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--leave-instance-lock"), name_, folder_});
    ASSERT_TRUE(dying.waitForFinished(30000));
    ASSERT_EQ(dying.exitCode(), 0);
    SingleInstance probe(name_, folder_);
    ASSERT_TRUE(QFile::exists(probe.LockFilePath()));
    ASSERT_TRUE(QFile::exists(probe.ServerName()));

    SingleInstance first(name_, folder_);
    ASSERT_TRUE(first.TryBecomeFirst());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    EXPECT_TRUE(probe.AskFirstToShow());
    EXPECT_TRUE(shown.wait(5000));
}

TEST_F(SingleInstanceTest, NoFirstCopyMeansNoAnswer) {
    SingleInstance alone(name_, folder_);
    EXPECT_FALSE(alone.AskFirstToShow(200));
}

// Neither permissions nor a running copy: these stop root as well.
TEST_F(SingleInstanceTest, ALockFileThatCannotBeTakenIsToldApartFromARunningCopy) {
    struct Case {
        const char* what;
        std::function<QString()> folder;  // prepares the folder of the lock file
        const char* why;
    };
    const auto path = [this](const char* name) { return (temp_ / name).string(); };
    const Case cases[] = {
        {"a folder in the lock's place",
         [&] {
             SingleInstance probe(name_, folder_);
             std::filesystem::create_directory(probe.LockFilePath().toStdString());
             return folder_;
         },
         "a folder in its place holds no running copy's lock"},
        {"an empty file in the lock's place",
         [&] {
             const auto folder = path("empty");
             std::filesystem::create_directory(folder);
             SingleInstance probe(name_, QString::fromStdString(folder));
             QFile empty(probe.LockFilePath());
             EXPECT_TRUE(empty.open(QIODevice::WriteOnly));
             return QString::fromStdString(folder);
         },
         "a file in its place holds no running copy's lock"},
        {"a file where the folder should be",
         [&] {
             QFile plain(QString::fromStdString(path("plain")));
             EXPECT_TRUE(plain.open(QIODevice::WriteOnly));
             return QString::fromStdString(path("plain") + "/runtime");
         },
         "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SingleInstance instance(name_, c.folder());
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
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const SingleInstance probe(QString::fromStdU16String(zentrik::ui::ProgramInstanceName),
                               QString::fromStdString(runtime.string()));
    std::filesystem::create_directory(probe.LockFilePath().toStdString());

    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
    program.setProcessEnvironment(environment);
    program.start(
        QStringLiteral(ZENTRIK_BIN_DIR "/zentrik"),
        {QStringLiteral("--simulate=") + QString::fromStdString((temp_ / "kb").string()),
         QStringLiteral("--data-dir"), QString::fromStdString((temp_ / "data").string())});
    ASSERT_TRUE(program.waitForFinished(30000)) << "the window started anyway";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(
        said.contains(QStringLiteral("zentrik: cannot take the lock file ") + probe.LockFilePath()))
        << said.toStdString();
}

}  // namespace
