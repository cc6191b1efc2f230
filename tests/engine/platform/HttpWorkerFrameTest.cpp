// HttpWorkerFrame: frames read back as written; a frame cut short or lying about a length is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/platform/HttpWorkerFrame.h"

namespace Frame = engine::HttpWorkerFrame;
using namespace std::chrono_literals;

namespace {

// Encodes frames, reads them back and damages them on purpose, to pin down what the decoders
// accept. A frame is a header followed by a payload: ReadHeader looks at the front, and PayloadOf
// cuts it off for DecodeStart and DecodeAnswer, which take the payload alone. The damaged payloads
// are cut from good ones or written byte by byte, so they depend on the exact field layout.
std::vector<std::uint8_t> PayloadOf(const std::vector<std::uint8_t>& frame) {
    // The frame must hold at least kHeaderSize bytes, or the range would begin past its end.
    return {frame.begin() + Frame::kHeaderSize, frame.end()};
}

Frame::Start SampleStart() {
    // The two timeouts differ so that swapping them would show; the empty header value and the
    // bytes 0 and 255 are edge values for the copy.
    return Frame::Start{.method = engine::HttpMethod::Post,
                        .url = "https://example.com/sync?token=t",
                        .headers = {{"Authorization", "Bearer t"}, {"X-Empty", ""}},
                        .body = {0, 1, 2, 255},
                        .limits = {.connectTimeout = 1500ms, .totalTimeout = 9000ms, .maxResponseBytes = 4096},
                        .caBundle = "/data/ca.pem"};
}

} // namespace

TEST(HttpWorkerFrame, StartAndAnswerReadBackAsWritten) {
    const auto frame = Frame::EncodeStart(77, SampleStart());
    const auto header = Frame::ReadHeader(frame.data());
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->kind, Frame::Kind::Start);
    EXPECT_EQ(header->id, 77u);
    // The length in the header counts the payload alone, not the header.
    EXPECT_EQ(header->length, frame.size() - Frame::kHeaderSize);
    const auto start = Frame::DecodeStart(PayloadOf(frame));
    ASSERT_TRUE(start.has_value());
    const Frame::Start expected = SampleStart();
    EXPECT_EQ(start->method, expected.method);
    EXPECT_EQ(start->url, expected.url);
    EXPECT_EQ(start->headers, expected.headers);
    EXPECT_EQ(start->body, expected.body);
    EXPECT_EQ(start->limits.connectTimeout, expected.limits.connectTimeout);
    EXPECT_EQ(start->limits.totalTimeout, expected.limits.totalTimeout);
    EXPECT_EQ(start->limits.maxResponseBytes, expected.limits.maxResponseBytes);
    EXPECT_EQ(start->caBundle, expected.caBundle);

    const Frame::Answer answer{.statusCode = 404, .error = "HTTP/1.1 404 Not Found", .body = {'n', 'o'}};
    const auto answered = Frame::DecodeAnswer(PayloadOf(Frame::EncodeAnswer(3, answer)));
    ASSERT_TRUE(answered.has_value());
    EXPECT_EQ(answered->statusCode, 404);
    EXPECT_EQ(answered->error, answer.error);
    EXPECT_EQ(answered->body, answer.body);
}

TEST(HttpWorkerFrame, PayloadCutShortOrWithBytesToSpareIsRefused) {
    const auto start = PayloadOf(Frame::EncodeStart(1, SampleStart()));
    const auto answer = PayloadOf(Frame::EncodeAnswer(1, {.statusCode = 200, .error = "", .body = {'o', 'k'}}));
    for (std::size_t length = 0; length < start.size(); ++length) {
        EXPECT_FALSE(Frame::DecodeStart({start.begin(), start.begin() + static_cast<std::ptrdiff_t>(length)}))
            << length;
    }
    // Status, text length, empty text, body length and two body bytes make 4 + 4 + 0 + 4 + 2 = 14
    // bytes, so prefixes of 0 to 13 are tried.
    for (std::size_t length = 0; length < answer.size(); ++length) {
        EXPECT_FALSE(Frame::DecodeAnswer({answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(length)}))
            << length;
    }
    auto longer = answer;
    longer.push_back(0);
    EXPECT_FALSE(Frame::DecodeAnswer(longer));
}

TEST(HttpWorkerFrame, LengthsThatLieAreRefusedWithoutAllocating) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> payload;
    };
    const Case cases[] = {
        // Status 200, then an error text said to be 2 GB long.
        {"huge text", {200, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 'x'}},
        // An error text longer than any the worker sends.
        {"long error",
         [] {
             // Status 200, an error text of 0x1001 bytes, an empty body.
             std::vector<std::uint8_t> payload(8 + 0x1001 + 4, 'e');
             // Numbers are little-endian: 0x01, 0x10 reads as 0x1001, or 4097, which matches the
             // text that follows, so its size is the reason for the refusal.
             const std::uint8_t head[] = {200, 0, 0, 0, 0x01, 0x10, 0, 0};
             std::copy(std::begin(head), std::end(head), payload.begin());
             // Left as 'e', these four bytes would be read as a huge body length and the payload
             // refused for the wrong reason.
             std::fill(payload.end() - 4, payload.end(), 0);
             return payload;
         }()},
        {"status out of range", {0xe8, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_FALSE(Frame::DecodeAnswer(c.payload)) << c.name;

    // A header count far beyond what the payload could hold.
    auto start = PayloadOf(Frame::EncodeStart(1, Frame::Start{}));
    // Offset 25 holds for a default Start, and has to follow any change to what EncodeStart writes
    // before the count. The three bytes set below turn a count of 0 into 0xffffff, or 16,777,215.
    const std::size_t countAt = 1 + 4 + 4 + 8 + 4 + 4;
    start[countAt] = start[countAt + 1] = start[countAt + 2] = 0xff;
    EXPECT_FALSE(Frame::DecodeStart(start));
}

TEST(HttpWorkerFrame, HeaderOfAnUnknownKindIsRefused) {
    // The intact frame passes first, so the refusals below come from the kind byte at offset 4.
    auto frame = Frame::EncodeBare(Frame::Kind::Bye, 0);
    EXPECT_TRUE(Frame::ReadHeader(frame.data()).has_value());
    for (const std::uint8_t kind : {0, 6, 255}) {
        frame[4] = kind;
        EXPECT_FALSE(Frame::ReadHeader(frame.data()).has_value()) << int(kind);
    }
}

TEST(HttpWorkerFrame, AnswerBoundFollowsTheRequestsLimit) {
    EXPECT_EQ(Frame::AnswerBound(1000), 1000 + Frame::kAnswerMargin);
    // A limit of 0 gives a larger bound than 32 MiB does, not just the margin.
    EXPECT_GT(Frame::AnswerBound(0), Frame::AnswerBound(32u * 1024u * 1024u));
    // Adding the margin to SIZE_MAX would wrap round to a tiny bound.
    EXPECT_EQ(Frame::AnswerBound(SIZE_MAX), Frame::AnswerBound(0));
}
