// HttpWorkerProcess: the helper process that runs the game's HTTP transfers, started on demand and always reaped.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HttpWorkerChannel.h"

namespace engine {

// The program started as `executable arguments... FD`, FD being its end of the socket.
// The game starts itself (see HttpWorker::RunIfAsked); tests start a small program
// built from the same worker code.
struct HttpWorkerLaunch {
    std::filesystem::path executable = "/proc/self/exe";
    std::vector<std::string> arguments = {"--http-worker"};
};

class HttpWorkerProcess {
public:
    // Whether this build can run transfers in a worker at all: the Linux desktop only.
    static bool Supported();
    // Null, and why, when the program cannot be started.
    static std::unique_ptr<HttpWorkerProcess> Start(const HttpWorkerLaunch& launch, std::string& why);
    // Hangs up, which tells the worker to go. A thread of its own waits for each worker
    // from its start and reaps it the moment it exits, so none is left a zombie while
    // the game's loop sleeps.
    ~HttpWorkerProcess();
    HttpWorkerProcess(const HttpWorkerProcess&) = delete;
    HttpWorkerProcess& operator=(const HttpWorkerProcess&) = delete;

    HttpWorkerChannel& Channel() { return *channel_; }
    // For a worker that broke its side of the protocol: it is not waited for.
    void Kill();

    // Forgets the workers that were let go and have exited since. With a wait, gives
    // those still running that long and then kills them: for a client that goes away.
    static void ReapExited(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

private:
    HttpWorkerProcess(int pid, int fd);

    int pid_ = -1;
    // Set once the worker is reaped; null when no reaping thread could be started, and
    // ReapExited reaps it instead.
    std::shared_ptr<std::atomic<bool>> reaped_;
    std::unique_ptr<HttpWorkerChannel> channel_;
};

} // namespace engine
