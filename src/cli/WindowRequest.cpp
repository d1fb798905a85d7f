/*
 * Encodes and decodes the messages passed between the command-line tool and the window. Each
 * message is a ten-byte header (magic, version, kind, body length) followed by fields, each
 * prefixed with its length. A Command request carries an input flag, the input and then the
 * arguments; a Show request carries no fields. A reply uses the kind byte for the exit status and
 * carries out and err. Unframe, shared by both decoders, returns Partial while more bytes could
 * still complete a message, so a reader can call it again as data arrives.
 */
#include "WindowRequest.h"

#include <cstdint>

namespace zentrik::cli {

namespace {

constexpr std::string_view Magic = "ZNTK";
constexpr unsigned char Version = 1;
// Four bytes of magic, one of version, one of kind, four of body length.
constexpr std::size_t HeaderSize = 4 + 1 + 1 + 4;
// The exit statuses the tool has; a reply with another is not one of its replies.
constexpr unsigned char HighestStatus = 2;

// Four bytes, least significant first; bits above 32 are dropped. 300 becomes 2C 01 00 00.
void PutLength(std::string& to, std::size_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        to += static_cast<char>((value >> shift) & 0xFF);
    }
}

// Reads the first four bytes with from[3] as the most significant; the caller must supply at least
// four.
std::uint32_t GetLength(std::string_view from) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(from[static_cast<std::size_t>(i)]);
    }
    return value;
}

// Fields "ab" and "" give the body 02 00 00 00 'a' 'b' 00 00 00 00, so the header declares a
// length of 10.
std::string Frame(unsigned char kind, const std::vector<std::string_view>& fields) {
    std::string body;
    for (const auto field : fields) {
        PutLength(body, field.size());
        body += field;
    }
    std::string message(Magic);
    message += static_cast<char>(Version);
    message += static_cast<char>(kind);
    PutLength(message, body.size());
    return message + body;
}

struct Unframed {
    unsigned char kind = 0;
    std::vector<std::string_view> fields;
};

Decoded Unframe(std::string_view bytes, Unframed& frame) {
    // A beginning that already differs from a message is malformed at once.
    const std::size_t compared = std::min(bytes.size(), Magic.size());
    // "ZN" is still Partial, but "ZX", or a fifth byte other than the version, is Malformed at
    // once.
    if (bytes.substr(0, compared) != Magic.substr(0, compared) ||
        (bytes.size() > 4 && static_cast<unsigned char>(bytes[4]) != Version)) {
        return Decoded::Malformed;
    }
    if (bytes.size() < HeaderSize) {
        return Decoded::Partial;
    }
    const std::uint32_t length = GetLength(bytes.substr(6, 4));
    // The limit is checked before waiting for the body, so a huge declared length is refused
    // rather than awaited.
    if (length > WindowMessageLimit) {
        return Decoded::Malformed;
    }
    if (bytes.size() < HeaderSize + length) {
        return Decoded::Partial;
    }
    // Bytes after the declared body are refused, so one buffer must hold exactly one message.
    if (bytes.size() > HeaderSize + length) {
        return Decoded::Malformed;
    }
    frame.kind = static_cast<unsigned char>(bytes[5]);
    frame.fields.clear();
    std::string_view body = bytes.substr(HeaderSize);
    while (!body.empty()) {
        if (body.size() < 4) {
            return Decoded::Malformed;
        }
        const std::uint32_t size = GetLength(body);
        body.remove_prefix(4);
        if (size > body.size()) {
            return Decoded::Malformed;
        }
        // Fields are views into bytes and are valid only while the caller's buffer lives.
        frame.fields.push_back(body.substr(0, size));
        body.remove_prefix(size);
    }
    return Decoded::Complete;
}

}  // namespace

std::string EncodeRequest(const WindowRequest& request) {
    std::vector<std::string_view> fields;
    if (request.kind == WindowRequest::Kind::Command) {
        // The flag tells an absent input from an empty one; both send an empty input field.
        fields.push_back(request.input ? std::string_view("1") : std::string_view("0"));
        fields.push_back(request.input ? std::string_view(*request.input) : std::string_view());
        for (const auto& argument : request.arguments) {
            fields.push_back(argument);
        }
    }
    // A Show request is sent with no fields.
    return Frame(static_cast<unsigned char>(request.kind), fields);
}

std::string EncodeReply(const WindowReply& reply) {
    return Frame(static_cast<unsigned char>(reply.status), {reply.out, reply.err});
}

Decoded DecodeRequest(std::string_view bytes, WindowRequest& request) {
    Unframed frame;
    const Decoded decoded = Unframe(bytes, frame);
    if (decoded != Decoded::Complete) {
        return decoded;
    }
    if (frame.kind == static_cast<unsigned char>(WindowRequest::Kind::Show)) {
        if (!frame.fields.empty()) {
            return Decoded::Malformed;
        }
        // Resets every member of the request to its default.
        request = {};
        return Decoded::Complete;
    }
    // A Command needs at least the flag and input fields; arguments may be none. Flag "0" with a
    // non-empty input is refused.
    if (frame.kind != static_cast<unsigned char>(WindowRequest::Kind::Command) ||
        frame.fields.size() < 3 || (frame.fields[0] != "0" && frame.fields[0] != "1") ||
        (frame.fields[0] == "0" && !frame.fields[1].empty())) {
        return Decoded::Malformed;
    }
    request.kind = WindowRequest::Kind::Command;
    request.input.reset();
    if (frame.fields[0] == "1") {
        request.input = std::string(frame.fields[1]);
    }
    request.arguments.assign(frame.fields.begin() + 2, frame.fields.end());
    return Decoded::Complete;
}

Decoded DecodeReply(std::string_view bytes, WindowReply& reply) {
    Unframed frame;
    const Decoded decoded = Unframe(bytes, frame);
    if (decoded != Decoded::Complete) {
        return decoded;
    }
    // Only statuses 0..HighestStatus with exactly the out and err fields are accepted.
    if (frame.kind > HighestStatus || frame.fields.size() != 2) {
        return Decoded::Malformed;
    }
    reply.status = frame.kind;
    reply.out = frame.fields[0];
    reply.err = frame.fields[1];
    return Decoded::Complete;
}

}  // namespace zentrik::cli
