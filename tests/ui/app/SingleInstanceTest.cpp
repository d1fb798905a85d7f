#include "ui/app/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <chrono>
#include <filesystem>

#include "support/TempFolder.h"

namespace {

using zentrik::testing::TempFolder;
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
    EXPECT_FALSE(second.TryBecomeFirst());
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

}  // namespace
