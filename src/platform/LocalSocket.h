#pragma once
// Stream sockets on a path, between processes of one computer. The listening side is made for
// this user only and learns the user of every process that connects; the helpers for reading
// and writing never wait longer than they are told.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace zentrik::platform {

// Listens at `path`, which lies in a folder only this user may enter (a socket left there by a
// process that ended is replaced; the caller makes sure no living process listens there). The
// socket file is readable and writable by this user only. -1 with `problem` set when it cannot
// listen.
int ListenLocal(const std::filesystem::path& path, std::string& problem);

struct AcceptedPeer {
    int descriptor = -1;    // non-blocking; -1 when nobody was waiting
    bool sameUser = false;  // the peer runs as this process's user
};
// One waiting connection from a listening socket.
AcceptedPeer AcceptLocal(int listener);

// Connects to whoever listens at `path`: -1 when nobody does, or when the listener is another
// user's.
int ConnectLocal(const std::filesystem::path& path);

enum class ReadOutcome {
    Open,      // read what was there; more may come
    Ended,     // the peer finished sending
    TooLong,   // more than the limit arrived
    Failed,    // a read error
    TimedOut,  // (ReadUntilEnd) nothing ended it in time
};
// Reads what can be read now without waiting, appending to `into`, up to `limit` bytes in all.
ReadOutcome ReadAvailable(int descriptor, std::string& into, std::size_t limit);
// Reads until the peer has finished sending, for at most `timeout`.
ReadOutcome ReadUntilEnd(int descriptor, std::string& into, std::size_t limit,
                         std::chrono::milliseconds timeout);
// Writes all of `bytes`, waiting at most `timeout` in all. False on an error or time-out.
bool WriteAll(int descriptor, std::string_view bytes, std::chrono::milliseconds timeout);
// Says that nothing more will be written (the peer's read sees the end).
void FinishWriting(int descriptor);
void CloseDescriptor(int descriptor);

}  // namespace zentrik::platform
