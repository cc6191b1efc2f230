// JsonStreamReader: reads a JSON text front to back with simdjson's on-demand parser, straight into records, with no tree.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/records/JsonLimits.h"
#include "game/records/JsonValueKind.h"
#include "game/records/PaddedJsonText.h"

// Thrown when the stream reader meets what only a parsed tree can settle: text that is no
// JSON, a limit passed, a key given twice, an integer wider than 64 bits. The stream reader
// sees a text once, front to back, and cannot tell how such a text ends (a broken tail is a
// syntax error before any mapping error, and a repeated key's last value wins), so the
// caller reads the text again through the tree reader, which gives the outcome every such
// text always had. Only bad or odd texts pay for the second reading.
struct JsonStreamGaveUp {};

// What one reading keeps besides the parser: the counts the limits bound, and the lines a
// reader logged, which are written only once the whole text has been read (a text that
// then turns out broken is read again, and its lines must not appear twice).
struct JsonStreamWalk {
    JsonLimits limits;
    std::size_t depth = 0;
    std::size_t values = 0;
    std::vector<std::string> lines;
};

// One value of the text, read once, in the order of the text. Source is the document
// itself (for the root) or an on-demand value. Scalars are read when their kind is first
// asked for; a container's content is read by Fields or Elements, each once. What a
// reader leaves unread is still read through (Finish) when the reader moves on, so that
// every byte of the text is checked and counted, as the tree reader would.
template <class Source>
class JsonStreamValue {
public:
    JsonStreamValue(Source source, JsonStreamWalk& walk) : source_(source), walk_(walk) {}

    // Every string and key handed out lies in a buffer that goes on for 16 bytes or more
    // from its start (the padded text, or simdjson's padded buffer of unescaped strings),
    // so it may be read in whole words (ShortText::EqualPadded).
    static constexpr bool PaddedTexts = true;

    JsonValueKind Kind() {
        if (state_ == State::Fresh) Start();
        return kind_;
    }

    // Only for Int32.
    std::int64_t Integer() const { return integer_; }
    bool Boolean() const { return boolean_; }

    // Only for String; the view lives as long as the reading.
    std::string_view String() {
        if (state_ == State::StringUnread) {
            state_ = State::Done;
            if (plain_) {
                // A string without escapes is its own bytes in the text, which the parser
                // has already checked for UTF-8 and control characters: no copy is made.
                // The token is still taken off the text, so what follows it is checked.
                simdjson::ondemand::raw_json_string raw;
                if (source_.get_raw_json_string().get(raw)) GiveUp();
            } else if (source_.get_string().get(string_)) {
                GiveUp();
            }
        }
        return string_;
    }

    // A number as the tree writes it ("3.0", "100.0", "5000000000").
    std::string NumberText() const;

    // Reads for the kind a reader expects, which is nearly always the kind it finds: one
    // step on the text each, with no look at the kind first (the branch on the kind of
    // every value took a fifth of the reader's time). True when the value is of that kind
    // and was read; false when it is of another, malformed, or (TryInt32) an integer
    // wider than 32 bits, and then Kind() and the other accessors still tell what it is.
    // simdjson checks what ends a literal or a number it reads, and anything run into
    // a string's closing quote is a token of its own that the container then refuses,
    // so these need none of the checks that Kind() makes.
    bool TryBoolean(bool& out) {
        if constexpr (Inner) {
            if (state_ == State::Fresh && !source_.get_bool().get(boolean_)) MarkRead(JsonValueKind::Boolean);
        }
        if (Kind() != JsonValueKind::Boolean) return false;
        out = boolean_;
        return true;
    }

    bool TryInt32(std::int32_t& out) {
        if constexpr (Inner) {
            if (state_ == State::Fresh && !source_.get_int64().get(integer_)) MarkRead(JsonIntegerKind(integer_));
        }
        if (Kind() != JsonValueKind::Int32) return false;
        out = static_cast<std::int32_t>(integer_);
        return true;
    }

    bool TryString(std::string_view& out) {
        if constexpr (Inner) {
            if (state_ == State::Fresh) {
                const char* token = source_.raw_json_token().data();
                if (*token == '"') ReadString(token + 1);
            }
        }
        if (Kind() != JsonValueKind::String) return false;
        out = String();
        return true;
    }

    // True when the value is an object, whose members Fields then reads.
    bool TryObject() {
        if constexpr (Inner) {
            if (state_ == State::Fresh && !source_.get_object().get(container_.object)) {
                kind_ = JsonValueKind::Object;
                state_ = State::Container;
            }
        }
        return Kind() == JsonValueKind::Object;
    }

    // visit(std::string_view key, JsonStreamValue<value>& value) for each member, in order.
    template <class Visit>
    void Fields(Visit&& visit) {
        Enter();
        std::size_t members = 0;
        for (auto member : container_.object) {
            simdjson::ondemand::field field;
            if (std::move(member).get(field)) GiveUp();
            Count(++members);
            // Keys are read in place like strings; one with an escape is unescaped.
            std::string_view key;
            if (!Unescaped(field.key().raw(), key) && field.unescaped_key().get(key)) GiveUp();
            JsonStreamValue<simdjson::ondemand::value> value(field.value(), walk_);
            visit(key, value);
            value.Finish();
        }
        Leave();
    }

    // visit(JsonStreamValue<value>& element) for each element, in order.
    template <class Visit>
    void Elements(Visit&& visit) {
        Enter();
        for (auto item : container_.array) {
            simdjson::ondemand::value element;
            if (std::move(item).get(element)) GiveUp();
            Count(0);
            JsonStreamValue<simdjson::ondemand::value> value(element, walk_);
            visit(value);
            value.Finish();
        }
        Leave();
    }

    // visit(JsonValueKind) for each element until it returns false, then back to the
    // start of the array: strings are not unescaped and nothing is counted, so the
    // elements can still be read after.
    template <class Visit>
    void PeekElementKinds(Visit&& visit) {
        for (auto item : container_.array) {
            simdjson::ondemand::value element;
            if (std::move(item).get(element)) GiveUp();
            if (!visit(PeekKind(element))) break;
        }
        bool any = false;
        if (container_.array.reset().get(any)) GiveUp();
    }

    // Reads through whatever is still unread.
    void Finish() {
        // Nearly every value is read through by then: only the rest is out of line.
        if (state_ != State::Done) [[unlikely]]
            FinishUnread();
    }

    void LogError(std::string line) { walk_.lines.push_back(std::move(line)); }
    [[noreturn]] static void RepeatedKey() { GiveUp(); }

private:
    enum class State { Fresh, StringUnread, Container, Done };

    // The typed reads take only what lies inside the document: the root goes through Kind().
    static constexpr bool Inner = std::is_same_v<Source, simdjson::ondemand::value>;

    [[noreturn]] static void GiveUp() { throw JsonStreamGaveUp{}; }

    void MarkRead(JsonValueKind kind) {
        kind_ = kind;
        state_ = State::Done;
    }

    // A string value from just after its opening quote: in place when it has no escape.
    void ReadString(const char* content) {
        if (Unescaped(content, string_)) {
            simdjson::ondemand::raw_json_string raw;
            if (source_.get_raw_json_string().get(raw)) GiveUp();
        } else if (source_.get_string().get(string_)) {
            GiveUp();
        }
        MarkRead(JsonValueKind::String);
    }

    [[gnu::noinline]] void FinishUnread() {
        if (state_ == State::Fresh) Start();
        if (state_ == State::StringUnread) String();
        if (state_ == State::Container) {
            if (kind_ == JsonValueKind::Object) {
                Fields([](std::string_view, auto&) {});
            } else {
                Elements([](auto&) {});
            }
        }
    }

    // The content of a string from just after its opening quote into out, when no escape
    // comes before its closing quote. The parser guarantees that quote, and the text
    // lies in a buffer padded well past its end, so the search goes 16 bytes at a time
    // (8 without SSE2): one step for nearly every key and name.
    static bool Unescaped(const char* begin, std::string_view& out) {
        auto found = [&](const char* at, int first, bool quote) {
            if (quote)
                out = std::string_view(begin, static_cast<std::size_t>(at - begin) + static_cast<std::size_t>(first));
            return quote;
        };
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        for (const char* at = begin;; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const auto quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)));
            const auto escapes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, backslash)));
            if ((quotes | escapes) == 0) continue;
            const int first = std::countr_zero(quotes | escapes);
            return found(at, first, (quotes >> first) & 1u);
        }
#else
        if constexpr (std::endian::native == std::endian::little) {
            constexpr std::uint64_t kOnes = 0x0101010101010101u;
            constexpr std::uint64_t kHighs = 0x8080808080808080u;
            auto bytesEqualTo = [](std::uint64_t word, char c) {
                const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
                return (x - kOnes) & ~x & kHighs; // exact up to the first such byte
            };
            for (const char* at = begin;; at += 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, at, sizeof word);
                const std::uint64_t quotes = bytesEqualTo(word, '"');
                const std::uint64_t escapes = bytesEqualTo(word, '\\');
                if ((quotes | escapes) == 0) continue;
                const int first = std::countr_zero(quotes | escapes);
                return found(at, first / 8, (quotes >> first) & 1u);
            }
        } else {
            for (const char* at = begin;; ++at) {
                if (*at == '\\' || *at == '"') return found(at, 0, *at == '"');
            }
        }
#endif
    }

    static bool OnlyBlanksFrom(std::string_view token, std::size_t from) {
        for (std::size_t i = from; i < token.size(); ++i) {
            const char c = token[i];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
        }
        return true;
    }

    // The text of the value up to the next structural character. simdjson lets some
    // malformed scalars through ("falsex", a string with letters after its quote), so
    // each scalar is checked against its token here as well.
    std::string_view Token() {
        if constexpr (std::is_same_v<Source, simdjson::ondemand::value>) {
            return source_.raw_json_token();
        } else {
            std::string_view token;
            if (source_.raw_json_token().get(token)) GiveUp();
            return token;
        }
    }

    void CheckLiteral(std::string_view word) {
        const std::string_view token = Token();
        if (token.substr(0, word.size()) != word || !OnlyBlanksFrom(token, word.size())) GiveUp();
    }

    // Finds the closing quote, notes whether the string can be used in place, and checks
    // that nothing but blanks follows it.
    void CheckString() {
        const std::string_view token = Token();
        std::size_t end = 0; // of the content, where the closing quote is
        plain_ = Unescaped(token.data() + 1, string_);
        if (plain_) {
            end = 1 + string_.size();
        } else {
            for (end = 1; end < token.size() && token[end] != '"'; ++end) {
                if (token[end] == '\\') ++end;
            }
        }
        if (end >= token.size() || !OnlyBlanksFrom(token, end + 1)) GiveUp();
    }

    void Start() {
        simdjson::ondemand::json_type type{};
        if (source_.type().get(type)) GiveUp();
        state_ = State::Done;
        switch (type) {
        case simdjson::ondemand::json_type::object:
            if (source_.get_object().get(container_.object)) GiveUp();
            kind_ = JsonValueKind::Object;
            state_ = State::Container;
            return;
        case simdjson::ondemand::json_type::array:
            if (source_.get_array().get(container_.array)) GiveUp();
            kind_ = JsonValueKind::Array;
            state_ = State::Container;
            return;
        case simdjson::ondemand::json_type::string:
            CheckString();
            kind_ = JsonValueKind::String;
            state_ = State::StringUnread;
            return;
        case simdjson::ondemand::json_type::boolean: {
            const bool word = Token().substr(0, 1) == "t";
            CheckLiteral(word ? "true" : "false");
            if (source_.get_bool().get(boolean_) || boolean_ != word) GiveUp();
            kind_ = JsonValueKind::Boolean;
            return;
        }
        case simdjson::ondemand::json_type::null: {
            CheckLiteral("null");
            bool isNull = false;
            if (source_.is_null().get(isNull) || !isNull) GiveUp();
            kind_ = JsonValueKind::Null;
            return;
        }
        case simdjson::ondemand::json_type::number: ReadNumber(source_); return;
        }
        GiveUp();
    }

    template <class Number>
    void ReadNumber(Number& source) {
        simdjson::ondemand::number number;
        // A wider integer is a float to the tree but an error to simdjson.
        if (source.get_number().get(number)) GiveUp();
        switch (number.get_number_type()) {
        case simdjson::ondemand::number_type::signed_integer:
            integer_ = number.get_int64();
            kind_ = JsonIntegerKind(integer_);
            return;
        case simdjson::ondemand::number_type::unsigned_integer:
            unsigned_ = number.get_uint64();
            kind_ = JsonIntegerKind(unsigned_);
            integer_ = static_cast<std::int64_t>(unsigned_);
            isUnsigned_ = true;
            return;
        case simdjson::ondemand::number_type::floating_point_number:
            float_ = number.get_double();
            kind_ = JsonValueKind::Float;
            return;
        }
        GiveUp();
    }

    static JsonValueKind PeekKind(simdjson::ondemand::value& element) {
        simdjson::ondemand::json_type type{};
        if (element.type().get(type)) GiveUp();
        switch (type) {
        case simdjson::ondemand::json_type::object: return JsonValueKind::Object;
        case simdjson::ondemand::json_type::array: return JsonValueKind::Array;
        case simdjson::ondemand::json_type::string: return JsonValueKind::String;
        case simdjson::ondemand::json_type::boolean: return JsonValueKind::Boolean;
        case simdjson::ondemand::json_type::null: return JsonValueKind::Null;
        case simdjson::ondemand::json_type::number: break;
        }
        simdjson::ondemand::number number;
        if (element.get_number().get(number)) GiveUp();
        switch (number.get_number_type()) {
        case simdjson::ondemand::number_type::signed_integer: return JsonIntegerKind(number.get_int64());
        case simdjson::ondemand::number_type::unsigned_integer: return JsonIntegerKind(number.get_uint64());
        default: return JsonValueKind::Float;
        }
    }

    void Enter() {
        if (++walk_.depth > walk_.limits.maxDepth) GiveUp();
        state_ = State::Done;
    }
    void Leave() { --walk_.depth; }

    // members: the member just reached in an object, or 0 for an array element.
    void Count(std::size_t members) {
        if (++walk_.values > walk_.limits.maxValues || members > walk_.limits.maxKeysPerObject) GiveUp();
    }

    Source source_;
    JsonStreamWalk& walk_;
    State state_ = State::Fresh;
    JsonValueKind kind_ = JsonValueKind::Null;
    // One of the two, as kind_ says; left unset until then, as a value is made for every
    // member and element of the text.
    union Container {
        Container() {}
        simdjson::ondemand::object object;
        simdjson::ondemand::array array;
    } container_;
    std::string_view string_;
    std::int64_t integer_ = 0;
    std::uint64_t unsigned_ = 0;
    bool isUnsigned_ = false;
    double float_ = 0;
    bool boolean_ = false;
    bool plain_ = false;
};

class JsonStreamReader {
public:
    JsonStreamReader() = delete;

    // Reads the text, handing its root (a JsonStreamValue) to map. True when map returned
    // and the text was read to its end: the lines readers logged are then written. False
    // when the stream reader gave up (see JsonStreamGaveUp); other exceptions from map
    // pass through. Either way nothing is logged: the caller reads the text again through
    // the tree, which says what is wrong. A text longer than limits.maxBytes is not read.
    template <class Map>
    static bool Read(std::string_view text, const JsonLimits& limits, Map&& map);
    // The same, read where it lies: no copy is made.
    template <class Map>
    static bool Read(const PaddedJsonText& text, const JsonLimits& limits, Map&& map);

    // How a double is written in messages, the same as the tree writes it.
    static std::string FloatText(double value);

private:
    // The thread's parser, and a padded copy of a text that is not padded already
    // (simdjson reads past the end of what it is given). A lease taken while another is
    // out on the thread fails.
    class Lease {
    public:
        explicit Lease(std::string_view text);
        explicit Lease(const PaddedJsonText& text);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        // Nothing when the text could not be started (empty, not UTF-8, or the thread's
        // parser is busy).
        simdjson::ondemand::document* Document() { return started_ ? &document_ : nullptr; }
        // Whether nothing but blanks follows the root value that was read.
        bool AtEnd();

    private:
        // Takes the thread's parser; false when it is out already.
        bool Hold();
        void Start(const char* padded, std::size_t size, std::size_t capacity);

        bool held_ = false;
        bool started_ = false;
        simdjson::ondemand::document document_;
    };

    template <class Map>
    static bool ReadLeased(Lease& lease, Map&& map, const JsonLimits& limits);

    static void Write(const std::vector<std::string>& lines);
};

template <class Source>
std::string JsonStreamValue<Source>::NumberText() const {
    if (kind_ == JsonValueKind::Float) return JsonStreamReader::FloatText(float_);
    return isUnsigned_ ? std::to_string(unsigned_) : std::to_string(integer_);
}

template <class Map>
bool JsonStreamReader::Read(std::string_view text, const JsonLimits& limits, Map&& map) {
    if (text.size() > limits.maxBytes) return false;
    Lease lease(text);
    return ReadLeased(lease, map, limits);
}

template <class Map>
bool JsonStreamReader::Read(const PaddedJsonText& text, const JsonLimits& limits, Map&& map) {
    if (text.View().size() > limits.maxBytes) return false;
    Lease lease(text);
    return ReadLeased(lease, map, limits);
}

template <class Map>
bool JsonStreamReader::ReadLeased(Lease& lease, Map&& map, const JsonLimits& limits) {
    simdjson::ondemand::document* document = lease.Document();
    if (!document) return false;
    JsonStreamWalk walk;
    walk.limits = limits;
    try {
        JsonStreamValue<simdjson::ondemand::document&> root(*document, walk);
        map(root);
        root.Finish();
    } catch (const JsonStreamGaveUp&) {
        return false;
    }
    if (!lease.AtEnd()) return false;
    Write(walk.lines);
    return true;
}
