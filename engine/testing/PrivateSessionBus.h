// PrivateSessionBus: a dbus-daemon of the test's own, in a temporary folder, and the child processes tests start.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/testing/TempDir.h"

namespace engine::testing {

// A program the test started (posix_spawn, stdin and stdout on /dev/null, stderr kept
// or sent to `stderrFile`), ended by its id with SIGTERM when the object goes.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                 const std::filesystem::path& stderrFile = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Waits for the end: the exit code, -1 when it did not exit by itself.
    int Wait();
    // Whether it has ended (reaped then), without waiting.
    bool Ended();
    void Kill(int signal);

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

// The full path of a program on $PATH, empty when there is none.
std::string FindProgram(const std::string& name);
// Polls `condition` every 20 ms until it holds or `limit` passed.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// `dbus-daemon --session` listening on <temp>/bus. Tests skip when Available() is false.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    bool Available() const { return up_; }
    // "unix:path=<temp>/bus"
    const std::string& Address() const { return address_; }
    // An address where no bus listens.
    std::string NoBusAddress() const { return "unix:path=" + (dir_.Path() / "none").string(); }
    const std::filesystem::path& Folder() const { return dir_.Path(); }

private:
    TempDir dir_;
    std::string address_;
    std::unique_ptr<ChildProcess> daemon_;
    bool up_ = false;
};

} // namespace engine::testing
