// HttpWorkerProcess: posix_spawn over a socketpair, and a list of workers still to reap.
#include "engine/platform/HttpWorkerProcess.h"

#if defined(__linux__) && !defined(__ANDROID__)

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace engine {
namespace {

// Workers let go and not yet reaped. Main thread only, as the HTTP client is.
std::vector<int>& Exiting() {
    static std::vector<int> pids;
    return pids;
}

// True once the child is gone (reaped here, or by someone who reaps every child).
bool TryReap(int pid) {
    int status = 0;
    for (;;) {
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got < 0 && errno == EINTR) continue;
        return got != 0;
    }
}

} // namespace

bool HttpWorkerProcess::Supported() { return true; }

HttpWorkerProcess::HttpWorkerProcess(int pid, int fd) : pid_(pid), channel_(std::make_unique<HttpWorkerChannel>(fd)) {}

std::unique_ptr<HttpWorkerProcess> HttpWorkerProcess::Start(const HttpWorkerLaunch& launch, std::string& why) {
    ReapExited();
    int fds[2] = {-1, -1};
    // Close-on-exec on both ends: no other program the game starts may hold the
    // worker's socket open, or the worker would never see the game hang up.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        why = std::string("no socket pair: ") + std::strerror(errno);
        return nullptr;
    }
    const int ours = fds[0];
    const int theirs = fds[1];
    const std::string executable = launch.executable.string();
    std::vector<std::string> words{executable};
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    words.push_back(std::to_string(theirs));
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Onto itself: the child keeps this one descriptor across exec.
    posix_spawn_file_actions_adddup2(&actions, theirs, theirs);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A group of its own: Ctrl-C in a terminal reaches the game, which then hangs up.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(theirs);
    if (spawned != 0) {
        close(ours);
        why = std::string("cannot start ") + executable + ": " + std::strerror(spawned);
        return nullptr;
    }
    return std::unique_ptr<HttpWorkerProcess>(new HttpWorkerProcess(pid, ours));
}

HttpWorkerProcess::~HttpWorkerProcess() {
    channel_.reset();
    if (pid_ > 0 && !TryReap(pid_)) Exiting().push_back(pid_);
}

void HttpWorkerProcess::Kill() {
    if (pid_ > 0) kill(pid_, SIGKILL);
}

void HttpWorkerProcess::ReapExited(std::chrono::milliseconds wait) {
    auto& pids = Exiting();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        pids.erase(std::remove_if(pids.begin(), pids.end(), TryReap), pids.end());
        if (pids.empty() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (wait.count() <= 0) return;
    for (const int pid : pids) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pids.clear();
}

} // namespace engine

#else

namespace engine {

bool HttpWorkerProcess::Supported() { return false; }

HttpWorkerProcess::HttpWorkerProcess(int pid, int fd) : pid_(pid), channel_(std::make_unique<HttpWorkerChannel>(fd)) {}

std::unique_ptr<HttpWorkerProcess> HttpWorkerProcess::Start(const HttpWorkerLaunch&, std::string& why) {
    why = "no worker process on this platform";
    return nullptr;
}

HttpWorkerProcess::~HttpWorkerProcess() = default;
void HttpWorkerProcess::Kill() {}
void HttpWorkerProcess::ReapExited(std::chrono::milliseconds) {}

} // namespace engine

#endif
