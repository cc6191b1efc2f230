// LogCapture: a sink that keeps the lines in memory.
#include "engine/testing/LogCapture.h"

#include <algorithm>
#include <cstdio>

namespace engine::testing {

// Swaps in a log sink that stores a copy of each line and puts the earlier sink back on
// destruction. The sink holds this, so nested captures must end in reverse order of creation. The
// queries scan the stored lines.
LogCapture::LogCapture(bool echo) {
    previous_ = Log::SetSink([this, echo](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
        if (echo) {
            // A string_view need not end in a null, so its length goes in as the precision.
            std::fprintf(stderr, "[%s] %.*s\n", ToString(level).data(), static_cast<int>(text.size()), text.data());
        }
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(text) != std::string::npos;
    });
}

// Case-sensitive; an empty text matches any stored line.
bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& line) { return line.text.find(text) != std::string::npos; });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

} // namespace engine::testing
