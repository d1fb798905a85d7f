#pragma once
// One copy of the program at a time. The first copy holds a lock file and listens on a local
// socket, both named after the instance name; a later copy finds the lock taken, asks the first
// copy to show its window and exits. A lock file that cannot be taken for another reason is
// told apart, so that the program can say why it does not start.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

namespace zentrik::ui {

// The program's instance name. The leading space is part of it.
inline constexpr char16_t ProgramInstanceName[] = u" {57D1171D-1a34-0804-8A3A-65ABA2150010}";

enum class InstanceLock {
    First,        // this copy holds the lock and listens for later copies
    AnotherCopy,  // a living copy holds the lock
    Unavailable,  // the lock file cannot be taken at all; LockProblem() says why
};

class SingleInstance final : public QObject {
    Q_OBJECT

  public:
    // `name` is compared exactly, spaces included. The lock file and the socket live in
    // `folder`, by default the system's temporary folder.
    explicit SingleInstance(const QString& name, const QString& folder = QString(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and starts listening for later copies. A lock left by a copy that died is
    // taken over. A file in the lock's place that holds no living copy's lock (a folder, an
    // empty file) is Unavailable, after a short wait in case a copy is still writing it.
    InstanceLock TakeLock();
    // TakeLock() == InstanceLock::First.
    bool TryBecomeFirst();
    // After Unavailable: one line naming the lock file and saying why it cannot be taken.
    QString LockProblem() const { return problem_; }
    // For a copy that is not the first: asks the first one to show itself. False when no first
    // copy answered within `timeoutMs`.
    bool AskFirstToShow(int timeoutMs = 2000);

    // The lock file and the socket; the name appears in them encoded, so any name is safe.
    QString LockFilePath() const;
    QString ServerName() const;

  signals:
    // A later copy asked this one to show its window.
    void showRequested();

  private:
    void OnNewConnection();
    void Listen();
    QString DescribeCreateFailure() const;

    QString base_;  // folder and encoded name
    QString problem_;
    QLockFile lock_;
    QLocalServer server_;
};

}  // namespace zentrik::ui
