#pragma once
// What goes over the window's local socket: a later copy of the window asking the running one
// to show itself, and zentrikctl handing a command to the window that owns the keyboard. Both
// ways a message is "ZNTK", a version byte, a kind (or exit status) byte, the length of the rest
// (four bytes, little-endian) and then fields, each its length (four bytes) and its bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrik::cli {

// Room for the largest configuration file `apply` takes, and the command line around it.
inline constexpr std::size_t WindowMessageLimit = (16u << 20) + (1u << 20);

struct WindowRequest {
    enum class Kind : unsigned char { Show = 1, Command = 2 };
    Kind kind = Kind::Show;
    // Command: what the tool would have run itself. Paths in it are absolute.
    std::vector<std::string> arguments;
    // What the command reads in place of a file or standard input (`apply`).
    std::optional<std::string> input;

    bool operator==(const WindowRequest&) const = default;
};

struct WindowReply {
    int status = 0;  // the tool's exit status
    std::string out;
    std::string err;

    bool operator==(const WindowReply&) const = default;
};

std::string EncodeRequest(const WindowRequest& request);
std::string EncodeReply(const WindowReply& reply);

enum class Decoded {
    Complete,   // a whole message, taken
    Partial,    // a beginning of one; more bytes are needed
    Malformed,  // not a message, or more than the limit
};
// `bytes` must hold exactly one message to be Complete; anything after it is Malformed.
Decoded DecodeRequest(std::string_view bytes, WindowRequest& request);
Decoded DecodeReply(std::string_view bytes, WindowReply& reply);

}  // namespace zentrik::cli
