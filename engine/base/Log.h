// Log: the engine's debug log at information, warning and error level.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view ToString(LogLevel level);

// Lines go to stderr unless a sink is installed (tests capture them that way).
// Everything runs on the main thread, but the sink is guarded anyway so a
// stray worker thread cannot tear a line.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Installs a sink and returns the one it replaces; an empty sink means stderr.
    static Sink SetSink(Sink sink);
};

} // namespace engine
