/*
 * Implements the local stream sockets with Unix-domain sockets bound to a path. ListenLocal and
 * AcceptLocal serve the listening side and ConnectLocal the other; both sides ask the kernel
 * (SO_PEERCRED) whether the peer runs as this process's effective user. The read and write helpers
 * never block inside a system call: each attempt passes MSG_DONTWAIT, and any waiting happens in
 * poll against one steady-clock deadline. A whole ReadUntilEnd or WriteAll therefore stays within
 * its timeout, however often it is woken.
 */
#include "LocalSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace zentrik::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Fills a sockaddr_un with the path and its terminating zero. False for an empty path or for one
// as long as sun_path or longer (108 bytes on Linux), because the zero must fit too: a 107-byte
// path is taken, a 108-byte one is refused.
bool Address(const std::filesystem::path& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.empty() || text.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

std::string ErrorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Milliseconds left before the deadline, used as poll's timeout. A deadline already passed gives
// 0, so poll only checks readiness; a negative count would mean waiting with no limit.
int Remaining(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// True once poll reports the descriptor ready for `events`, or reports an error or hang-up on it.
// False at the deadline or on a poll error. An interrupted poll is retried with only the time
// still left, not the whole timeout again.
bool WaitFor(int descriptor, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd watch{descriptor, events, 0};
        const int ready = ::poll(&watch, 1, Remaining(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

// The credentials are the ones the peer had when it connected or listened. False when the call
// fails, when it returns a record of another size, or when the uid differs from this process's
// effective uid.
bool PeerIsSameUser(int descriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof credentials && credentials.uid == ::geteuid();
}

}  // namespace

int ListenLocal(const std::filesystem::path& path, std::string& problem) {
    sockaddr_un address{};
    if (!Address(path, address)) {
        problem = "the socket path " + path.string() + " is too long";
        return -1;
    }
    // Non-blocking, so AcceptLocal returns at once when nobody is waiting. Close-on-exec keeps the
    // listener out of programs this process starts.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0) {
        problem = "cannot make a socket: " + ErrorText(errno);
        return -1;
    }
    (void)::unlink(path.c_str());
    // The runtime folder is the user's own, so nobody else can reach the socket in the moment
    // before it is made the user's alone.
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(listener, 16) != 0) {
        // errno belongs to whichever of bind, chmod or listen failed first, since the || stops
        // there. The message is built before close, so close cannot change errno first.
        problem = "cannot listen on " + path.string() + ": " + ErrorText(errno);
        ::close(listener);
        return -1;
    }
    return listener;
}

// accept4 sets non-blocking and close-on-exec on the new socket in the same call. It is retried
// while interrupted; any other failure, including EAGAIN when nobody waits, leaves the descriptor
// at -1 and sameUser false.
AcceptedPeer AcceptLocal(int listener) {
    AcceptedPeer peer;
    do {
        peer.descriptor = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (peer.descriptor < 0 && errno == EINTR);
    if (peer.descriptor < 0) {
        return peer;
    }
    // Another user's peer is still returned open; the caller decides by sameUser and owns the
    // descriptor either way.
    peer.sameUser = PeerIsSameUser(peer.descriptor);
    return peer;
}

int ConnectLocal(const std::filesystem::path& path) {
    sockaddr_un address{};
    if (!Address(path, address)) {
        return -1;
    }
    // Blocking, unlike the listening side's sockets. The read and write helpers do not depend on
    // that, because every recv and send they make passes MSG_DONTWAIT.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return -1;
    }
    int result = 0;
    do {
        result = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    // Whoever listens must be this user too: a socket put in the way by someone else never gets
    // a command (or its input).
    if (result != 0 || !PeerIsSameUser(descriptor)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Drains the socket in 16 KiB pieces until it has nothing more right now (Open), the peer has shut
// down its writing (Ended), or an error occurs (Failed). The limit counts everything in `into`,
// including what was there before the call. With limit 100 and 90 bytes already held, a 20-byte
// piece gives TooLong and is not appended, so `into` never grows past the limit.
ReadOutcome ReadAvailable(int descriptor, std::string& into, std::size_t limit) {
    std::array<char, 16384> buffer{};
    for (;;) {
        const ssize_t count = ::recv(descriptor, buffer.data(), buffer.size(), MSG_DONTWAIT);
        // recv returns 0 only at the end of the stream here, since the buffer asked for is never
        // empty.
        if (count == 0) {
            return ReadOutcome::Ended;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno == EAGAIN || errno == EWOULDBLOCK ? ReadOutcome::Open
                                                           : ReadOutcome::Failed;
        }
        if (into.size() + static_cast<std::size_t>(count) > limit) {
            return ReadOutcome::TooLong;
        }
        into.append(buffer.data(), static_cast<std::size_t>(count));
    }
}

// Alternates draining and waiting for more input under one deadline. A zero timeout still takes
// whatever is already queued before it answers TimedOut.
ReadOutcome ReadUntilEnd(int descriptor, std::string& into, std::size_t limit,
                         std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const ReadOutcome outcome = ReadAvailable(descriptor, into, limit);
        if (outcome != ReadOutcome::Open) {
            return outcome;
        }
        // WaitFor also returns true on hang-up or error; the next ReadAvailable turns those into
        // Ended or Failed.
        if (!WaitFor(descriptor, POLLIN, deadline)) {
            return ReadOutcome::TimedOut;
        }
    }
}

// A full socket buffer (EAGAIN) waits in poll for room until the shared deadline. MSG_NOSIGNAL
// makes a peer that has closed give an EPIPE error, and so false, instead of SIGPIPE ending the
// process.
bool WriteAll(int descriptor, std::string_view bytes, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        const ssize_t count =
            ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            WaitFor(descriptor, POLLOUT, deadline)) {
            continue;
        }
        // Reached on a send that returned 0, any other error, or a wait for room that ran out of
        // time.
        return false;
    }
    return true;
}

// Shuts down only the writing half: the peer's ReadUntilEnd sees Ended while this side can still
// read a reply.
void FinishWriting(int descriptor) {
    (void)::shutdown(descriptor, SHUT_WR);
}

// Negative descriptors are ignored, so a -1 from a failed call can be passed on without a check.
void CloseDescriptor(int descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

}  // namespace zentrik::platform
