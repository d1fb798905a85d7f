#include "ui/app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

namespace zentrik::ui {

namespace {

constexpr char ShowRequest[] = "show\n";
// A copy writes its lock file's content a moment after creating it; a file that still holds no
// living copy's lock after this long never will.
constexpr int LockInfoWaitMs = 500;

QString EncodedName(const QString& name) {
    // Base64url keeps every character significant (a leading space included) and yields a
    // file name that is short enough for a socket path.
    return QStringLiteral("zentrik-") +
           QString::fromLatin1(name.toUtf8().toBase64(QByteArray::Base64UrlEncoding |
                                                      QByteArray::OmitTrailingEquals));
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& folder, QObject* parent)
    : QObject(parent),
      base_(QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(EncodedName(name))),
      lock_(base_ + QStringLiteral(".lock")) {
    // The first copy holds the lock for as long as it runs; only a dead owner makes it stale.
    lock_.setStaleLockTime(0);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
}

SingleInstance::~SingleInstance() {
    server_.close();
}

QString SingleInstance::LockFilePath() const {
    return lock_.fileName();
}

QString SingleInstance::ServerName() const {
    return base_ + QStringLiteral(".socket");
}

bool SingleInstance::TryBecomeFirst() {
    return TakeLock() == InstanceLock::First;
}

InstanceLock SingleInstance::TakeLock() {
    problem_.clear();
    if (lock_.isLocked()) {
        return InstanceLock::First;
    }
    const QDeadlineTimer deadline(LockInfoWaitMs);
    for (;;) {
        if (lock_.tryLock(0)) {
            Listen();
            return InstanceLock::First;
        }
        if (lock_.error() != QLockFile::LockFailedError) {
            problem_ = DescribeCreateFailure();
            return InstanceLock::Unavailable;
        }
        qint64 pid = 0;
        QString host, application;
        if (lock_.getLockInfo(&pid, &host, &application)) {
            return InstanceLock::AnotherCopy;
        }
        if (deadline.hasExpired()) {
            const QFileInfo inTheWay(LockFilePath());
            problem_ = QStringLiteral(
                           "cannot take the lock file %1: %2 in its place holds no "
                           "running copy's lock; remove it if no copy is running")
                           .arg(LockFilePath(), inTheWay.isDir() ? QStringLiteral("a folder")
                                                                 : QStringLiteral("a file"));
            return InstanceLock::Unavailable;
        }
        QThread::msleep(20);
    }
}

QString SingleInstance::DescribeCreateFailure() const {
    const QFileInfo folder(QFileInfo(LockFilePath()).absolutePath());
    QString why;
    if (!folder.exists()) {
        why = QStringLiteral("the folder %1 does not exist").arg(folder.filePath());
    } else if (!folder.isDir()) {
        why = QStringLiteral("%1 is not a folder").arg(folder.filePath());
    } else if (lock_.error() == QLockFile::PermissionError || !folder.isWritable()) {
        why = QStringLiteral("the folder %1 is not writable").arg(folder.filePath());
    } else {
        why = QStringLiteral("the file system refused it");
    }
    return QStringLiteral("cannot create the lock file %1: %2").arg(LockFilePath(), why);
}

void SingleInstance::Listen() {
    // Holding the lock, any socket left under the name belongs to a copy that died.
    QLocalServer::removeServer(ServerName());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(ServerName())) {
        qWarning("single instance: cannot listen on %s: %s", qPrintable(ServerName()),
                 qPrintable(server_.errorString()));
    }
}

bool SingleInstance::AskFirstToShow(int timeoutMs) {
    // The first copy may hold the lock a moment before it listens, so connecting is retried.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(ServerName());
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(20);
    }
    socket.write(ShowRequest);
    const bool sent = socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
    socket.disconnectFromServer();
    return sent;
}

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                return;
            }
            if (socket->readLine() == ShowRequest) {
                emit showRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

}  // namespace zentrik::ui
