// HttpWorkerProcess: posix_spawn over a socketpair, and a thread per worker that reaps it when it exits.
#include "engine/platform/HttpWorkerProcess.h"

#if defined(__linux__) && !defined(__ANDROID__)

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// posix_spawn can close every other descriptor in the child from glibc 2.34 on.
#if defined(__GLIBC__)
#if __GLIBC_PREREQ(2, 34)
#define TILIORA_SPAWN_CLOSEFROM 1
#endif
#endif

namespace engine {
namespace {

struct Exiting {
    int pid;
    std::shared_ptr<std::atomic<bool>> reaped;
};

// Workers let go and not yet known to be gone. Main thread only, as the HTTP client is.
std::vector<Exiting>& LetGo() {
    static std::vector<Exiting> workers;
    return workers;
}

// True once the worker is gone, reaped by its thread or here.
bool Gone(const Exiting& worker) {
    if (worker.reaped) return worker.reaped->load();
    for (;;) {
        const pid_t got = waitpid(worker.pid, nullptr, WNOHANG);
        if (got < 0 && errno == EINTR) continue;
        return got != 0;
    }
}

void WaitFor(int pid) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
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
#if defined(TILIORA_SPAWN_CLOSEFROM)
    // The worker's socket becomes its descriptor 3 and every other one above stays
    // behind: the worker has no business with the game's display or sound connections.
    const int workerFd = 3;
#else
    const int workerFd = theirs;
#endif
    const std::string executable = launch.executable.string();
    std::vector<std::string> words{executable};
    words.insert(words.end(), launch.arguments.begin(), launch.arguments.end());
    words.push_back(std::to_string(workerFd));
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A copy without close-on-exec (onto itself, too, clears the flag): the child keeps it.
    posix_spawn_file_actions_adddup2(&actions, theirs, workerFd);
#if defined(TILIORA_SPAWN_CLOSEFROM)
    posix_spawn_file_actions_addclosefrom_np(&actions, workerFd + 1);
#endif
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
    auto process = std::unique_ptr<HttpWorkerProcess>(new HttpWorkerProcess(pid, ours));
    try {
        auto reaped = std::make_shared<std::atomic<bool>>(false);
        std::thread([pid, reaped] {
            WaitFor(pid);
            reaped->store(true);
        }).detach();
        process->reaped_ = std::move(reaped);
    } catch (const std::exception&) {
        // No thread to spare: ReapExited reaps it on the frames after it went.
    }
    return process;
}

HttpWorkerProcess::~HttpWorkerProcess() {
    channel_.reset();
    if (pid_ > 0) LetGo().push_back(Exiting{pid_, reaped_});
    ReapExited();
}

void HttpWorkerProcess::Kill() {
    // Not once reaped: the number may already belong to another process.
    if (pid_ > 0 && !(reaped_ && reaped_->load())) kill(pid_, SIGKILL);
}

void HttpWorkerProcess::ReapExited(std::chrono::milliseconds wait) {
    auto& workers = LetGo();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        workers.erase(std::remove_if(workers.begin(), workers.end(), Gone), workers.end());
        if (workers.empty() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (wait.count() <= 0) return;
    for (const Exiting& worker : workers) {
        if (Gone(worker)) continue;
        kill(worker.pid, SIGKILL);
        if (!worker.reaped) WaitFor(worker.pid);
        while (worker.reaped && !worker.reaped->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    workers.clear();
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
