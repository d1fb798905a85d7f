#pragma once
// One copy of the program at a time. The first copy holds a lock file and listens on a local
// socket, both named after the instance name; a later copy finds the lock taken, asks the first
// copy to show its window and exits.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

namespace zentrik::ui {

// The program's instance name. The leading space is part of it.
inline constexpr char16_t ProgramInstanceName[] = u" {57D1171D-1a34-0804-8A3A-65ABA2150010}";

class SingleInstance final : public QObject {
    Q_OBJECT

  public:
    // `name` is compared exactly, spaces included. The lock file and the socket live in
    // `folder`, by default the system's temporary folder.
    explicit SingleInstance(const QString& name, const QString& folder = QString(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and starts listening for later copies. False when another living copy
    // holds the lock; a lock left by a copy that died is taken over.
    bool TryBecomeFirst();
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

    QString base_;  // folder and encoded name
    QLockFile lock_;
    QLocalServer server_;
};

}  // namespace zentrik::ui
