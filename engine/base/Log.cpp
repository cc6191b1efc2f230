// Log: stderr by default, a replaceable sink for tests.
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// Info, Warning and Error all pass through Write, which hands the line to the installed sink or,
// when that is empty, prints it to stderr. One mutex covers both writing and replacing the sink.
std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

} // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(SinkMutex());
    // The sink runs with the lock held and the mutex is not recursive, so a sink must not log or
    // call SetSink.
    if (auto& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(ToString(level).size()), ToString(level).data(),
                 static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    // After the swap the parameter holds the previous sink.
    std::swap(CurrentSink(), sink);
    return sink;
}

} // namespace engine
