// Fuzzes the reading of the messages between zentrikctl and the window, which any program of
// the user can send to the window's socket.
//
// Input: the bytes as they arrive, read both as a request and as a reply. Whatever is taken as
// a whole message must be written back byte for byte the same, and every shorter beginning of
// it must be waited on rather than taken or refused.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "WindowRequest.h"

namespace {

using namespace zentrik::cli;

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "window_request_fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

template <typename Message, typename Decode, typename Encode>
void Check(std::string_view bytes, Decode decode, Encode encode) {
    Message message;
    const Decoded decoded = decode(bytes, message);
    if (decoded != Decoded::Complete) {
        return;
    }
    Require(encode(message) == bytes, "a message read is not written back the same");
    Message shorter;
    Require(decode(bytes.substr(0, bytes.size() - 1), shorter) == Decoded::Partial,
            "a message's beginning is not waited on");
    Require(decode(bytes.substr(0, bytes.size() / 2), shorter) == Decoded::Partial,
            "a message's first half is not waited on");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check<WindowRequest>(
        bytes, [](std::string_view b, WindowRequest& m) { return DecodeRequest(b, m); },
        [](const WindowRequest& m) { return EncodeRequest(m); });
    Check<WindowReply>(
        bytes, [](std::string_view b, WindowReply& m) { return DecodeReply(b, m); },
        [](const WindowReply& m) { return EncodeReply(m); });
    return 0;
}
