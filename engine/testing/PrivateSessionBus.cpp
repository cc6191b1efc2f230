// PrivateSessionBus: posix_spawn of the daemon and of children, waiting for the bus's socket.
#include "engine/testing/PrivateSessionBus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

// Starts child processes with posix_spawn, tracks them by pid, and uses that to run a dbus-daemon
// on a socket in a temporary folder. The bus finds the program on PATH, spawns it, then polls
// until the socket file exists. A positive pid_ means a child not yet reaped; reaping resets it to
// -1, so no later call signals or waits for a pid the system may have reused.
extern char** environ;

namespace engine::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                           const std::filesystem::path& stderrFile) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // These arrays point into argv and env, so env must be complete before its pointers are taken.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!stderrFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    // args[0] is used as a path with no PATH search, hence FindProgram. The empty check comes
    // first because args[0] would then be null.
    if (argv.empty() || posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Blocks until the child is gone, so no zombie stays behind.
    waitpid(pid_, &status, 0);
}

int ChildProcess::Wait() {
    if (pid_ > 0) {
        int status = 0;
        exitCode_ = waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
    }
    return exitCode_;
}

// Keeps the exit code when it reaps, so a later Wait() returns it at once.
bool ChildProcess::Ended() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return true;
}

// Only sends the signal; Wait() or Ended() must still reap the child.
void ChildProcess::Kill(int signal) {
    if (pid_ > 0) kill(pid_, signal);
}

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const auto candidate = std::filesystem::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last check catches a condition that came true during the final sleep, and gives a zero
    // limit one try.
    return condition();
}

// dir_ is declared before daemon_, so the daemon is stopped before its folder is removed.
PrivateSessionBus::PrivateSessionBus() : dir_("tiliora-bus") {
    const std::string daemon = FindProgram("dbus-daemon");
    if (daemon.empty()) return;
    address_ = "unix:path=" + (dir_.Path() / "bus").string();
    // --nofork keeps the daemon under the spawned pid, which the destructor signals.
    daemon_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{daemon, "--session", "--nofork", "--nopidfile", "--address=" + address_},
        std::vector<std::string>{}, dir_.Path() / "daemon.log");
    up_ = daemon_->Started() &&
          WaitFor([&] { return std::filesystem::exists(dir_.Path() / "bus"); }, std::chrono::seconds(10));
}

} // namespace engine::testing
