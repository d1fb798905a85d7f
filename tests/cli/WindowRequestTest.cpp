// The messages between zentrikctl and the window: every request and reply comes back as it was
// sent, whatever bytes its fields hold, and anything that is not one whole message is told apart
// as a beginning (more to come) or as malformed.
#include "WindowRequest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zentrik::cli {
namespace {

using namespace std::string_literals;

// Four bytes, lowest first, as the protocol writes lengths: 17 (0x11) becomes \x11 \0 \0 \0, and
// 0xFFFFFFFF becomes four 0xFF bytes.
std::string Length(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
            static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}

// One length-prefixed field as it sits in a body: Field("show") is 4, 0, 0, 0 and then show, eight
// bytes in all.
std::string Field(const std::string& bytes) {
    return Length(static_cast<std::uint32_t>(bytes.size())) + bytes;
}

// A message with the right header around `body`, of kind (or status) `kind`.
std::string Message(char kind, const std::string& body) {
    // Magic ZNTK, version 1, the kind byte and the body length make ten header bytes, built by
    // hand so a test can frame a body the encoder would never write.
    return "ZNTK\x01"s + kind + Length(static_cast<std::uint32_t>(body.size())) + body;
}

TEST(WindowRequestTest, TheBytesOnTheSocket) {
    // An empty request is kind 1 with no body, which leaves the ten header bytes alone.
    EXPECT_EQ(EncodeRequest({}), "ZNTK\x01\x01\0\0\0\0"s);
    // A command is kind 2. Its 17-byte body is the field "0" (no input given), an empty input
    // field, then one field per argument: 5 + 4 + 8 bytes.
    EXPECT_EQ(
        EncodeRequest({WindowRequest::Kind::Command, {"show"}, std::nullopt}),
        "ZNTK\x01\x02\x11\0\0\0"s + "\x01\0\0\0"s + "0" + "\0\0\0\0"s + "\x04\0\0\0"s + "show");
    // In a reply the kind byte carries the status, and the body is two fields: 5 bytes for "o" and
    // 4 for the empty one make 9.
    EXPECT_EQ(EncodeReply({2, "o", ""}),
              "ZNTK\x01\x02\x09\0\0\0"s + "\x01\0\0\0"s + "o" + "\0\0\0\0"s);
}

TEST(WindowRequestTest, RequestsAndRepliesComeBackAsTheyWereSent) {
    // Holds a NUL and bytes that are not UTF-8; the s suffix keeps the NUL inside the string.
    const std::string odd = "a\0b\xff\xfe\x80"s;
    // Covers empty and non-UTF-8 arguments, an input that is present but empty (unlike nullopt),
    // and a 70006-byte input that takes the body past 64 KiB.
    const std::vector<WindowRequest> requests = {
        {},
        {WindowRequest::Kind::Command, {"show", "--json"}, std::nullopt},
        {WindowRequest::Kind::Command, {"", odd, "--data-dir", "/tmp/\xc3("}, std::nullopt},
        {WindowRequest::Kind::Command, {"apply", "-"}, ""},
        {WindowRequest::Kind::Command, {"apply", "/x/y.json"}, odd + std::string(70000, 'j')},
    };
    for (const auto& sent : requests) {
        SCOPED_TRACE(sent.arguments.size());
        const std::string bytes = EncodeRequest(sent);
        // Another request's leftovers in the receiving object do not stay.
        WindowRequest received{WindowRequest::Kind::Command, {"stale"}, "stale"};
        // received starts out holding another command's values. Complete plus equality therefore
        // show that every field, input included, is overwritten.
        ASSERT_EQ(DecodeRequest(bytes, received), Decoded::Complete);
        EXPECT_EQ(received, sent);
        // Every beginning of it is waited on, never taken for a message or refused.
        for (std::size_t size = 0; size < bytes.size(); size += 1 + size / 16) {
            // The step grows by 1 + size/16, so each of the first sixteen prefixes is tried and
            // the 70 KB message is sampled at sizes about 6% apart. Size 0 must be Partial too.
            ASSERT_EQ(DecodeRequest(std::string_view(bytes).substr(0, size), received),
                      Decoded::Partial)
                << size;
        }
    }
    for (const WindowReply& sent : {WindowReply{}, WindowReply{1, odd, "zentrikctl: " + odd},
                                    WindowReply{2, "", std::string(5, '\0')}}) {
        // Status 9 and the stale texts must all be replaced by the decode.
        WindowReply received{9, "stale", "stale"};
        ASSERT_EQ(DecodeReply(EncodeReply(sent), received), Decoded::Complete);
        EXPECT_EQ(received, sent);
    }
}

TEST(WindowRequestTest, WhatIsNotOneWholeMessage) {
    const std::string show = EncodeRequest({});
    const std::string command = EncodeRequest({WindowRequest::Kind::Command, {"show"}, {}});
    const std::string reply = EncodeReply({0, "out", "err"});
    enum Side { Request, Reply };
    // A decoder refuses as soon as the bytes it has cannot begin a message: one wrong magic byte
    // or a wrong version is Malformed without waiting for more. A declared length equal to
    // WindowMessageLimit is still waited on, while one more is refused from the header alone.
    const struct {
        const char* what;
        Side side;
        std::string bytes;
        // Bodies built with Message break one rule each: a field length past the body's end, a
        // trailing half length, missing fields, an input flag that is empty or 2, input bytes
        // after flag 0, a field on show (kind 1), kinds 0 and 3, reply statuses 7 and 255, and
        // replies without exactly two fields.
        Decoded expected;
    } cases[] = {
        {"nothing yet", Request, "", Decoded::Partial},
        {"wrong magic", Request, "ZNTX" + show.substr(4), Decoded::Malformed},
        {"wrong magic at once", Request, "X", Decoded::Malformed},
        {"lower-case magic", Reply, "zntk" + reply.substr(4), Decoded::Malformed},
        {"wrong version", Request, "ZNTK\x02" + show.substr(5), Decoded::Malformed},
        {"wrong version before the rest", Reply, "ZNTK\x00"s, Decoded::Malformed},
        {"truncated header", Request, show.substr(0, 9), Decoded::Partial},
        {"length at the limit", Request, "ZNTK\x01\x02"s + Length(WindowMessageLimit),
         Decoded::Partial},
        {"length over the limit", Request, "ZNTK\x01\x02"s + Length(WindowMessageLimit + 1),
         Decoded::Malformed},
        {"length of four gigabytes", Reply, "ZNTK\x01\x00"s + Length(0xFFFFFFFF),
         Decoded::Malformed},
        {"bytes after the message", Request, show + "Z", Decoded::Malformed},
        {"a second message after it", Reply, reply + reply, Decoded::Malformed},
        {"a field longer than the rest", Request,
         Message(2, Field("0") + Field("") + Length(5) + "show"), Decoded::Malformed},
        {"a field's length cut short", Request,
         Message(2, Field("0") + Field("") + Field("show") + "\x01\0"s), Decoded::Malformed},
        {"command without arguments", Request, Message(2, Field("0") + Field("")),
         Decoded::Malformed},
        {"command without input fields", Request, Message(2, ""), Decoded::Malformed},
        {"input flag 0 with input bytes", Request,
         Message(2, Field("0") + Field("{}") + Field("apply")), Decoded::Malformed},
        {"input flag 2", Request, Message(2, Field("2") + Field("") + Field("show")),
         Decoded::Malformed},
        {"empty input flag", Request, Message(2, Field("") + Field("") + Field("show")),
         Decoded::Malformed},
        {"show with a field", Request, Message(1, Field("")), Decoded::Malformed},
        {"unknown kind", Request, Message(3, ""), Decoded::Malformed},
        {"kind 0", Request, Message(0, Field("0") + Field("") + Field("show")), Decoded::Malformed},
        {"a request is no reply", Reply, command, Decoded::Malformed},
        {"reply status 7", Reply, Message(7, Field("") + Field("")), Decoded::Malformed},
        {"reply status 255", Reply, Message('\xff', Field("") + Field("")), Decoded::Malformed},
        {"reply with one field", Reply, Message(0, Field("out")), Decoded::Malformed},
        {"reply with three fields", Reply, Message(0, Field("") + Field("") + Field("")),
         Decoded::Malformed},
        {"a reply is no request", Request, reply, Decoded::Malformed},
        {"reply cut short", Reply, reply.substr(0, reply.size() - 1), Decoded::Partial},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowRequest request;
        WindowReply received;
        // Side picks the decoder, so the same bytes can check that each decoder refuses the
        // other's messages.
        const Decoded decoded =
            c.side == Request ? DecodeRequest(c.bytes, request) : DecodeReply(c.bytes, received);
        EXPECT_EQ(decoded, c.expected);
    }
}

}  // namespace
}  // namespace zentrik::cli
