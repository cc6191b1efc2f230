// JsonStreamReader: the thread's on-demand parser, its padded buffer, and writing what a reading logged.
#include "game/records/JsonStreamReader.h"

#include <cstring>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace {

// A level is some 22 KB and the configuration 3 KB; the buffers of a larger text (up to
// the 1 MiB a configuration may have) are given back after it rather than kept for the
// life of the thread.
constexpr std::size_t kKeptCapacity = 64 * 1024;

struct ThreadParser {
    simdjson::ondemand::parser parser;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    bool busy = false;
};

ThreadParser& TheThreadParser() {
    thread_local ThreadParser parser;
    return parser;
}

// The byte order mark some editors put first: the tree reader skips it, so this one does too.
std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

} // namespace

bool JsonStreamReader::Lease::Hold() {
    ThreadParser& thread = TheThreadParser();
    if (thread.busy) return false;
    thread.busy = true;
    held_ = true;
    return true;
}

void JsonStreamReader::Lease::Start(const char* padded, std::size_t size, std::size_t capacity) {
    const std::string_view text = WithoutByteOrderMark(std::string_view(padded, size));
    const std::size_t skipped = size - text.size();
    const simdjson::padded_string_view view(text.data(), text.size(), capacity - skipped);
    started_ = !TheThreadParser().parser.iterate(view).get(document_);
}

JsonStreamReader::Lease::Lease(std::string_view text) {
    if (!Hold()) return;
    ThreadParser& thread = TheThreadParser();
    const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
    if (thread.capacity < needed) {
        thread.buffer.reset(new char[needed]);
        thread.capacity = needed;
    }
    if (!text.empty()) std::memcpy(thread.buffer.get(), text.data(), text.size());
    std::memset(thread.buffer.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    Start(thread.buffer.get(), text.size(), thread.capacity);
}

JsonStreamReader::Lease::Lease(const PaddedJsonText& text) {
    if (!Hold()) return;
    const std::string_view view = text.View();
    Start(view.data(), view.size(), view.size() + PaddedJsonText::Padding);
}

JsonStreamReader::Lease::~Lease() {
    if (!held_) return;
    ThreadParser& thread = TheThreadParser();
    thread.busy = false;
    if (thread.capacity > kKeptCapacity) {
        thread.buffer.reset();
        thread.capacity = 0;
    }
    if (thread.parser.capacity() > kKeptCapacity) thread.parser = simdjson::ondemand::parser{};
}

bool JsonStreamReader::Lease::AtEnd() {
    const char* location = nullptr;
    return document_.current_location().get(location) == simdjson::OUT_OF_BOUNDS;
}

std::string JsonStreamReader::FloatText(double value) { return nlohmann::json(value).dump(); }

void JsonStreamReader::Write(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) engine::Log::Error(line);
}
