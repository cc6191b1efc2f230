// HttpWorkerFrame: the frames that the game and its HTTP worker process send each other over their socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HttpRequest.h"

namespace engine {

// Every frame is a fixed header (the length of what follows, the kind, the request's
// number) and a payload. Integers are little-endian; texts and bytes carry their length.
// The reader checks a frame's length against what it can be before it keeps any of it.
namespace HttpWorkerFrame {

enum class Kind : std::uint8_t {
    // The game to the worker.
    Start = 1,
    Abort = 2,
    // The worker to the game. Ready comes first, once; Bye last, when the worker had
    // nothing to do for a while and goes: nothing sent after it is read.
    Ready = 3,
    Answer = 4,
    Bye = 5,
};

constexpr std::size_t kHeaderSize = 9;
// What an answer holds besides the body (status, the error's text): far less than this.
constexpr std::size_t kAnswerMargin = 64 * 1024;
// The longest error text an answer carries.
constexpr std::size_t kMaxErrorText = 2048;
// A request the game sends: its body and headers, which the game itself made.
constexpr std::size_t kMaxStartPayload = 256u * 1024u * 1024u;

struct Header {
    std::uint32_t length = 0;
    Kind kind = Kind::Start;
    std::uint32_t id = 0;
};

struct Start {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    HttpHeaders headers;
    std::vector<std::uint8_t> body;
    HttpLimits limits;
    std::string caBundle;
};

struct Answer {
    int statusCode = 0;
    std::string error;
    std::vector<std::uint8_t> body;
};

// Null for a kind this build does not know.
std::optional<Header> ReadHeader(const std::uint8_t* bytes);

std::vector<std::uint8_t> EncodeStart(std::uint32_t id, const Start& start);
std::vector<std::uint8_t> EncodeAnswer(std::uint32_t id, const Answer& answer);
// Abort, Ready and Bye: a header alone.
std::vector<std::uint8_t> EncodeBare(Kind kind, std::uint32_t id);

// Null when the payload does not hold exactly what its kind needs.
std::optional<Start> DecodeStart(const std::vector<std::uint8_t>& payload);
std::optional<Answer> DecodeAnswer(const std::vector<std::uint8_t>& payload);

// The longest answer payload the game accepts for a request of this limit.
std::size_t AnswerBound(std::size_t maxResponseBytes);

} // namespace HttpWorkerFrame

} // namespace engine
