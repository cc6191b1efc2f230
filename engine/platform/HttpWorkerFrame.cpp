// HttpWorkerFrame: writing and reading the frames, every length checked against what is left.
#include "engine/platform/HttpWorkerFrame.h"

#include <algorithm>
#include <limits>

namespace engine::HttpWorkerFrame {
namespace {

// A limit of 0 means "no bound of our own" to the transfer; the frame still has one.
constexpr std::size_t kUnboundedAnswer = 512u * 1024u * 1024u;

// Builds one frame: room for the header first, then the payload appended field by field, and the
// length filled in at the end when it is known. Numbers are written lowest byte first whatever the
// machine's own order.
class Writer {
public:
    Writer(Kind kind, std::uint32_t id) {
        bytes_.resize(kHeaderSize);
        // The header has the payload length in bytes 0 to 3, the kind in byte 4 and the request
        // number in bytes 5 to 8, as ReadHeader expects.
        bytes_[4] = static_cast<std::uint8_t>(kind);
        Put32At(5, id);
    }
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U32(std::uint32_t value) {
        // 0x01020304 becomes the bytes 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    void U64(std::uint64_t value) {
        for (int shift = 0; shift < 64; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    // The length goes before the characters and no terminator follows: "ab" takes six bytes, 2 0 0
    // 0 and the two letters.
    void Text(const std::string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    void Bytes(const std::vector<std::uint8_t>& bytes) {
        U32(static_cast<std::uint32_t>(bytes.size()));
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    // The length leaves out the header itself. The buffer is moved out, so a writer serves for one
    // frame only.
    std::vector<std::uint8_t> Finish() {
        Put32At(0, static_cast<std::uint32_t>(bytes_.size() - kHeaderSize));
        return std::move(bytes_);
    }

private:
    void Put32At(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    std::vector<std::uint8_t> bytes_;
};

std::uint32_t Get32(const std::uint8_t* bytes) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Walks through a payload from front to back, with at_ never past its end. It keeps a reference,
// so the payload must outlive it. After a false the position may have moved part of the way, so
// the decoding has to be given up, as both decoders do.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    bool U8(std::uint8_t& value) {
        if (Left() < 1) return false;
        value = bytes_[at_++];
        return true;
    }
    bool U32(std::uint32_t& value) {
        if (Left() < 4) return false;
        value = Get32(bytes_.data() + at_);
        at_ += 4;
        return true;
    }
    bool U64(std::uint64_t& value) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        // The low half comes first because the writer puts out the lowest byte first.
        if (!U32(low) || !U32(high)) return false;
        value = static_cast<std::uint64_t>(high) << 32 | low;
        return true;
    }
    // The length is checked against what is left before anything is allocated.
    template <typename Container>
    bool Sized(Container& out, std::size_t most = std::numeric_limits<std::size_t>::max()) {
        std::uint32_t length = 0;
        // Left no longer counts the four length bytes here. A length of 100 with 10 bytes
        // remaining fails before `out` is touched.
        if (!U32(length) || length > Left() || length > most) return false;
        out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
        at_ += length;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::size_t Left() const { return bytes_.size() - at_; }
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

} // namespace

// The caller must have nine bytes ready. Only the kind is checked here; the length is judged by
// the channel's bound. The range test needs Start and Bye to stay the lowest and highest kinds.
std::optional<Header> ReadHeader(const std::uint8_t* bytes) {
    const std::uint8_t kind = bytes[4];
    if (kind < static_cast<std::uint8_t>(Kind::Start) || kind > static_cast<std::uint8_t>(Kind::Bye))
        return std::nullopt;
    return Header{Get32(bytes), static_cast<Kind>(kind), Get32(bytes + 5)};
}

// The order and width of the fields must match DecodeStart exactly, since the payload carries no
// field names.
std::vector<std::uint8_t> EncodeStart(std::uint32_t id, const Start& start) {
    Writer writer(Kind::Start, id);
    writer.U8(start.method == HttpMethod::Post ? 1 : 0);
    const auto millis = [](std::chrono::milliseconds duration) {
        // A negative duration is sent as 0, and one beyond 32 bits as the largest value, so that
        // neither wraps round to an unrelated time.
        return static_cast<std::uint32_t>(
            std::clamp<std::chrono::milliseconds::rep>(duration.count(), 0, std::numeric_limits<std::uint32_t>::max()));
    };
    writer.U32(millis(start.limits.connectTimeout));
    writer.U32(millis(start.limits.totalTimeout));
    writer.U64(start.limits.maxResponseBytes);
    writer.Text(start.url);
    writer.Text(start.caBundle);
    writer.U32(static_cast<std::uint32_t>(start.headers.size()));
    for (const auto& [name, value] : start.headers) {
        writer.Text(name);
        writer.Text(value);
    }
    writer.Bytes(start.body);
    return writer.Finish();
}

std::vector<std::uint8_t> EncodeAnswer(std::uint32_t id, const Answer& answer) {
    Writer writer(Kind::Answer, id);
    writer.U32(static_cast<std::uint32_t>(answer.statusCode));
    // DecodeAnswer refuses a longer error text, and with it the whole answer, so it is cut here.
    writer.Text(answer.error.substr(0, kMaxErrorText));
    writer.Bytes(answer.body);
    return writer.Finish();
}

// A frame with no payload has length 0, which is all that the bounds on both sides allow for
// Ready, Bye and Abort.
std::vector<std::uint8_t> EncodeBare(Kind kind, std::uint32_t id) { return Writer(kind, id).Finish(); }

std::optional<Start> DecodeStart(const std::vector<std::uint8_t>& payload) {
    Reader reader(payload);
    Start start;
    std::uint8_t method = 0;
    std::uint32_t connect = 0;
    std::uint32_t total = 0;
    std::uint64_t maxBytes = 0;
    std::uint32_t headerCount = 0;
    // The reads run left to right and stop at the first failure, so their order here is the layout
    // of the payload.
    if (!reader.U8(method) || method > 1 || !reader.U32(connect) || !reader.U32(total) || !reader.U64(maxBytes) ||
        !reader.Sized(start.url) || !reader.Sized(start.caBundle) || !reader.U32(headerCount)) {
        return std::nullopt;
    }
    // Matters where size_t is narrower than 64 bits: the cast below would otherwise cut the limit
    // down.
    if (maxBytes > std::numeric_limits<std::size_t>::max()) return std::nullopt;
    start.method = method == 1 ? HttpMethod::Post : HttpMethod::Get;
    start.limits.connectTimeout = std::chrono::milliseconds(connect);
    start.limits.totalTimeout = std::chrono::milliseconds(total);
    start.limits.maxResponseBytes = static_cast<std::size_t>(maxBytes);
    // Each header takes at least its two lengths, so a count larger than that is a lie.
    if (headerCount > payload.size() / 8) return std::nullopt;
    // An 80-byte payload gets here with a count of at most ten, so a false count cannot make the
    // loop long. Each Sized call still checks the bytes really there.
    for (std::uint32_t i = 0; i < headerCount; ++i) {
        std::string name;
        std::string value;
        if (!reader.Sized(name) || !reader.Sized(value)) return std::nullopt;
        start.headers.emplace_back(std::move(name), std::move(value));
    }
    // Bytes left after the body mean that the two sides disagree on the layout, so the frame is
    // refused.
    if (!reader.Sized(start.body) || !reader.AtEnd()) return std::nullopt;
    return start;
}

// Null when the status is above 999, a length does not fit, or bytes are left over. FinishRemote
// turns that into a failed request.
std::optional<Answer> DecodeAnswer(const std::vector<std::uint8_t>& payload) {
    Reader reader(payload);
    Answer answer;
    std::uint32_t status = 0;
    if (!reader.U32(status) || status > 999 || !reader.Sized(answer.error, kMaxErrorText) ||
        !reader.Sized(answer.body) || !reader.AtEnd()) {
        return std::nullopt;
    }
    answer.statusCode = static_cast<int>(status);
    return answer;
}

// A limit of 0 or of 1 GiB both give 512 MiB plus the margin, while 1000 gives 1000 plus the
// margin. The payload holds more than the body: twelve bytes of status and lengths, and the error
// text.
std::size_t AnswerBound(std::size_t maxResponseBytes) {
    const std::size_t body = maxResponseBytes == 0 ? kUnboundedAnswer : std::min(maxResponseBytes, kUnboundedAnswer);
    return body + kAnswerMargin;
}

} // namespace engine::HttpWorkerFrame
