#pragma once
// One window per keyboard, and the window's door for the other programs of its user. The first
// copy holds a lock file and listens on a socket in the user's runtime folder; a later copy
// finds the lock taken, asks the first copy to show its window and exits. zentrikctl hands its
// commands to the running window through the same socket. Only processes of the same user are
// let in; anything that is not a whole request is answered with a refusal and dropped, and the
// window goes on.

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "KeyboardOwner.h"
#include "WindowRequest.h"

class QSocketNotifier;
class QTimer;

namespace zentrik::ui {

enum class InstanceLock {
    First,        // this copy holds the lock and listens for later copies
    AnotherCopy,  // a living copy holds the lock
    Unavailable,  // the lock file cannot be taken at all; LockProblem() says why
};

class SingleInstance final : public QObject {
    Q_OBJECT

  public:
    using CommandHandler = std::function<cli::WindowReply(const cli::WindowRequest& request)>;

    explicit SingleInstance(cli::OwnerFiles files, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and starts listening for later copies and for zentrikctl. A lock left by
    // a copy that died is free again.
    InstanceLock TakeLock();
    // TakeLock() == InstanceLock::First.
    bool TryBecomeFirst();
    // After Unavailable: one line naming the lock file and saying why it cannot be taken.
    QString LockProblem() const { return problem_; }
    // For a copy that is not the first: asks the first one to show itself. False when no first
    // copy answered within `timeoutMs`.
    bool AskFirstToShow(int timeoutMs = 2000);
    // Carries out zentrikctl's commands; without one they are refused.
    void SetCommandHandler(CommandHandler handler) { handler_ = std::move(handler); }

    QString LockFilePath() const;
    QString ServerName() const;

  signals:
    // A later copy asked this one to show its window.
    void showRequested();

  private:
    struct Peer;

    void Listen();
    void AcceptPeers();
    void ReadPeer(int descriptor);
    void Answer(int descriptor, const cli::WindowReply& reply);
    void Drop(int descriptor);

    cli::OwnerFiles files_;
    QString problem_;
    platform::ProcessLock lock_;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> listening_;
    std::map<int, std::unique_ptr<Peer>> peers_;
    CommandHandler handler_;
    bool handling_ = false;  // a command is being carried out (it may show a dialog)
};

}  // namespace zentrik::ui
