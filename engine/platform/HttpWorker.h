// HttpWorker: the helper process's side: runs the game's transfers with curl and sends the answers back.
#pragma once

#include <chrono>
#include <optional>

namespace engine {

// libcurl and its TLS stack cost the game several megabytes of resident memory once
// loaded. On the Linux desktop the game starts itself as this worker when it has
// requests to run; the worker goes when the game hangs up, or after a few seconds with
// nothing to do, and the memory goes with it.
class HttpWorker {
public:
    HttpWorker() = delete;

    static constexpr std::chrono::milliseconds kIdleTime{5000};

    // Serves the game on socket `fd` until it hangs up or `idle` passes with nothing
    // running. The process exit code: 0 when it ended as it should.
    static int Main(int fd, std::chrono::milliseconds idle = kIdleTime);
    // For main(): runs the worker when the command line is "--http-worker FD", before
    // anything else of the game starts. Null for every other command line.
    static std::optional<int> RunIfAsked(int argc, char** argv);
};

} // namespace engine
