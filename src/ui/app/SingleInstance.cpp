/*
 * Keeps one interactive copy per set of owner files and serves requests to it over a local socket.
 * TakeLock() decides the role: the lock's holder calls Listen(), whose notifier runs
 * AcceptPeers(), which gives each same-user connection a Peer entry keyed by its descriptor.
 * ReadPeer() gathers that peer's bytes until a request decodes, then Answer() writes one reply and
 * Drop() closes the peer. A copy that finds the lock busy uses AskFirstToShow() as the client side
 * of the same exchange. handling_ lets only one command run at a time, even while the handler's
 * own event loop delivers other peers.
 */
#include "ui/app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <string>

#include "LocalSocket.h"

namespace zentrik::ui {

namespace {

using namespace std::chrono_literals;

// A peer that has not sent a whole request by then is dropped.
constexpr int RequestMilliseconds = 10000;
// The answer goes to a peer that is waiting for it; one that stops reading is given up on.
constexpr std::chrono::milliseconds AnswerLimit = 5s;

// The reply carries the given status, an empty middle field and the reason, prefixed and ending in
// a newline.
cli::WindowReply Refusal(int status, const std::string& why) {
    return {status, {}, "zentrikctl: " + why + '\n'};
}

}  // namespace

// One accepted connection: the bytes read so far, the notifier that calls ReadPeer() and the
// single-shot timer that drops it.
struct SingleInstance::Peer {
    std::string bytes;
    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QTimer> deadline;
};

SingleInstance::SingleInstance(cli::OwnerFiles files, QObject* parent)
    : QObject(parent), files_(std::move(files)), lock_(files_.windowLock) {}

SingleInstance::~SingleInstance() {
    for (auto& [descriptor, peer] : peers_) {
        platform::CloseDescriptor(descriptor);
    }
    peers_.clear();
    listening_.reset();
    // listener_ is non-negative only after Listen() succeeded, so a copy that never held the lock
    // leaves the socket file alone.
    if (listener_ >= 0) {
        platform::CloseDescriptor(listener_);
        // Only the lock's holder ever listens, so the socket is this copy's own.
        std::error_code ignored;
        std::filesystem::remove(files_.socket, ignored);
    }
}

QString SingleInstance::LockFilePath() const {
    return QString::fromStdString(files_.windowLock.string());
}

QString SingleInstance::ServerName() const {
    return QString::fromStdString(files_.socket.string());
}

bool SingleInstance::TryBecomeFirst() {
    return TakeLock() == InstanceLock::First;
}

InstanceLock SingleInstance::TakeLock() {
    // Cleared on every call, so LockProblem() only describes the latest Unavailable result.
    problem_.clear();
    switch (lock_.TryTake("zentrik")) {
        case platform::LockAttempt::Taken:
            // A repeated TakeLock() by the holder keeps its existing listener rather than opening
            // a second one.
            if (listener_ < 0) {
                Listen();
            }
            return InstanceLock::First;
        case platform::LockAttempt::Busy:
            return InstanceLock::AnotherCopy;
        case platform::LockAttempt::Failed:
            break;
    }
    problem_ = QString::fromStdString(lock_.Problem());
    return InstanceLock::Unavailable;
}

void SingleInstance::Listen() {
    std::string problem;
    listener_ = platform::ListenLocal(files_.socket, problem);
    // A failed listen only warns; this copy still counts as First and keeps the lock, but later
    // copies cannot reach it.
    if (listener_ < 0) {
        qWarning("zentrik: %s", problem.c_str());
        return;
    }
    listening_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    connect(listening_.get(), &QSocketNotifier::activated, this, [this] { AcceptPeers(); });
}

void SingleInstance::AcceptPeers() {
    // Takes every pending connection in one activation and stops at the first negative descriptor.
    for (;;) {
        const platform::AcceptedPeer accepted = platform::AcceptLocal(listener_);
        if (accepted.descriptor < 0) {
            return;
        }
        if (!accepted.sameUser) {
            // Another user's process learns nothing, not even that a window runs.
            platform::CloseDescriptor(accepted.descriptor);
            continue;
        }
        const int descriptor = accepted.descriptor;
        auto peer = std::make_unique<Peer>();
        peer->readable = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        connect(peer->readable.get(), &QSocketNotifier::activated, this,
                [this, descriptor] { ReadPeer(descriptor); });
        peer->deadline = std::make_unique<QTimer>();
        peer->deadline->setSingleShot(true);
        connect(peer->deadline.get(), &QTimer::timeout, this,
                [this, descriptor] { Drop(descriptor); });
        // Counted from acceptance, not from the last byte, so a peer that trickles data still ends
        // after RequestMilliseconds.
        peer->deadline->start(RequestMilliseconds);
        peers_[descriptor] = std::move(peer);
    }
}

void SingleInstance::ReadPeer(int descriptor) {
    // The peer may already have been dropped by its timer or an earlier answer; then there is
    // nothing to read.
    const auto found = peers_.find(descriptor);
    if (found == peers_.end()) {
        return;
    }
    Peer& peer = *found->second;
    const platform::ReadOutcome outcome =
        platform::ReadAvailable(descriptor, peer.bytes, cli::WindowMessageLimit + 64);
    if (outcome == platform::ReadOutcome::Failed ||
        (outcome == platform::ReadOutcome::Ended && peer.bytes.empty())) {
        Drop(descriptor);  // a look whether the window runs, or a peer that went away
        return;
    }
    if (outcome == platform::ReadOutcome::TooLong) {
        Answer(descriptor, Refusal(2, "the request is larger than the window takes"));
        return;
    }
    cli::WindowRequest request;
    const cli::Decoded decoded = cli::DecodeRequest(peer.bytes, request);
    // A partial request waits only while the connection is open; one that ended half-sent falls
    // through to the refusal below.
    if (decoded == cli::Decoded::Partial && outcome == platform::ReadOutcome::Open) {
        return;  // more is on its way
    }
    if (decoded != cli::Decoded::Complete) {
        Answer(descriptor, Refusal(2, "the window could not read the request"));
        return;
    }
    if (request.kind == cli::WindowRequest::Kind::Show) {
        emit showRequested();
        Answer(descriptor, {});
        return;
    }
    // A Show request is served even without a handler; every other kind needs one.
    if (!handler_) {
        Answer(descriptor, Refusal(1, "the window does not take commands"));
        return;
    }
    if (handling_) {
        Answer(descriptor, Refusal(1, "the window is carrying out another command; try again"));
        return;
    }
    // Reading and the deadline stop for the handler's whole run, so a long command or a dialog
    // does not drop the peer that is waiting for its reply.
    peer.readable->setEnabled(false);
    peer.deadline->stop();
    handling_ = true;
    const cli::WindowReply reply = handler_(request);
    handling_ = false;
    Answer(descriptor, reply);
}

void SingleInstance::Answer(int descriptor, const cli::WindowReply& reply) {
    (void)platform::WriteAll(descriptor, cli::EncodeReply(reply), AnswerLimit);
    Drop(descriptor);
}

// Looking the descriptor up first makes a second Drop() for the same peer, for example from the
// timer after an answer, a no-op.
void SingleInstance::Drop(int descriptor) {
    const auto found = peers_.find(descriptor);
    if (found == peers_.end()) {
        return;
    }
    // The notifiers go before the descriptor they watch is closed; this may run from one of
    // their own signals, so they are deleted later.
    Peer* peer = found->second.release();
    peers_.erase(found);
    peer->readable->setEnabled(false);
    peer->readable.release()->deleteLater();
    peer->deadline->stop();
    peer->deadline.release()->deleteLater();
    delete peer;
    platform::CloseDescriptor(descriptor);
}

bool SingleInstance::AskFirstToShow(int timeoutMs) {
    // The first copy may hold the lock a moment before it listens, so connecting is retried.
    const QDeadlineTimer deadline(timeoutMs);
    int socket = -1;
    // Each failed connect sleeps 20 ms; with the default 2000 ms that is roughly a hundred tries
    // before giving up.
    while ((socket = platform::ConnectLocal(files_.socket)) < 0) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(20);
    }
    // Floors the time left at 1 ms so an expired deadline still gives a positive limit: if
    // connecting used 1995 of 2000 ms, the write gets 5 ms, and past the deadline it gets 1 ms.
    const std::chrono::milliseconds left(std::max<qint64>(deadline.remainingTime(), 1));
    bool answered = platform::WriteAll(socket, cli::EncodeRequest({}), left);
    platform::FinishWriting(socket);
    std::string bytes;
    cli::WindowReply reply;
    // Success needs all of it: a full write, the reply read to its end within 4096 bytes, a
    // complete decode and status 0.
    answered = answered &&
               platform::ReadUntilEnd(
                   socket, bytes, 4096,
                   std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 1))) ==
                   platform::ReadOutcome::Ended &&
               cli::DecodeReply(bytes, reply) == cli::Decoded::Complete && reply.status == 0;
    platform::CloseDescriptor(socket);
    return answered;
}

}  // namespace zentrik::ui
