// MockNotificationService: a private session bus with python3-dbusmock's notification service, its call log, and the player's answers to the notes.
#pragma once

#include <gtest/gtest.h>

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/PrivateSessionBus.h"
#include "game/device/PUNotificationsModuleImplDesktop.h"

namespace notification_test {

// The Python that has dbusmock: Debian's, or the first one on the path.
inline std::string PythonWithDbusmock() {
    for (const std::string& python : {std::string("/usr/bin/python3"), engine::testing::FindProgram("python3")}) {
        // FindProgram may come back empty, and either path may not be runnable here; such a
        // candidate is passed over without starting anything.
        if (python.empty() || access(python.c_str(), X_OK) != 0) continue;
        // The exit code of the import decides: 0 means this interpreter has the module, anything
        // else moves on to the next candidate.
        if (Nordax::PUNotificationsModuleImplDesktop::Spawn({python, "-c", "import dbusmock"}) == 0) return python;
    }
    return {};
}

// Opens a connection of its own for each question and closes it again. A bus that cannot be
// reached counts as no owner, so a caller can keep asking while the service is still starting.
inline bool NameHasOwner(const std::string& address, const char* name) {
    sd_bus* bus = nullptr;
    bool owned = false;
    // The address and the bus-client flag have to be set before the start. The flag makes sd-bus
    // greet the daemon, which must happen before other calls.
    if (sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
        sd_bus_start(bus) >= 0) {
        sd_bus_message* reply = nullptr;
        // sd-bus stores a "b" as a whole int, so a bool here would be written past its end.
        int has = 0;
        if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", nullptr, &reply, "s", name) >= 0 &&
            sd_bus_message_read(reply, "b", &has) >= 0) {
            owned = has != 0;
        }
        sd_bus_message_unref(reply);
    }
    sd_bus_flush_close_unref(bus);
    return owned;
}

// A file that does not exist yet reads as an empty text, so a wait may poll the log before the
// service has created it.
inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline int CountOf(const std::string& text, const std::string& word) {
    int n = 0;
    // The search goes on one character after each match, so overlapping ones count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// Starts both; a test skips with SkipReason() when either cannot run here.
class MockNotificationService {
public:
    // Ends in one of three states: a skip reason when a program is missing, up, or neither when
    // the service was started but did not take its name. Tests therefore ask for SkipReason()
    // first and then assert Up().
    MockNotificationService() {
        if (!bus_.Available()) {
            skip_ = "dbus-daemon is not installed (scripts/deps installs it)";
            return;
        }
        const std::string python = PythonWithDbusmock();
        if (python.empty()) {
            skip_ = "python3-dbusmock is not installed (scripts/deps installs it)";
            return;
        }
        service_ = std::make_unique<engine::testing::ChildProcess>(
            std::vector<std::string>{python, "-m", "dbusmock", "--template", "notification_daemon", "-l",
                                     Log().string()},
            std::vector<std::string>{"DBUS_SESSION_BUS_ADDRESS=" + Address()});
        // A started process is not yet a service that answers; owning the name on the bus is the
        // sign that notes can be sent to it.
        up_ = service_->Started() &&
              engine::testing::WaitFor([&] { return NameHasOwner(Address(), "org.freedesktop.Notifications"); },
                                       std::chrono::seconds(20));
    }

    // Empty when the service is up; otherwise why not (a missing program skips the test).
    std::string SkipReason() const { return skip_; }
    bool Up() const { return up_; }
    const std::string& Address() const { return bus_.Address(); }
    std::filesystem::path Log() const { return bus_.Folder() / "notifications.log"; }
    std::string Calls() const { return ReadAll(Log()); }
    // Reads the whole log anew each time and counts over the service's lifetime, so a test
    // compares with a count taken earlier.
    int NotifyCount() const { return CountOf(Calls(), " Notify "); }
    const engine::testing::PrivateSessionBus& Bus() const { return bus_; }

    // The service says the player clicked (ActionInvoked "default") or dismissed
    // (NotificationClosed) the notifications with the ids 1 to 10: a listener hears only its own.
    void PlayerAnswers(bool click) const {
        sd_bus* bus = nullptr;
        if (sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, Address().c_str()) >= 0 &&
            sd_bus_set_bus_client(bus, 1) >= 0 && sd_bus_start(bus) >= 0) {
            for (std::uint32_t id = 1; id <= 10; ++id) {
                sd_bus_message* call = nullptr;
                sd_bus_message* reply = nullptr;
                sd_bus_error error{};
                // EmitSignal takes interface, signal name, signature and an array of variants. A
                // click on note 3 sends "us" with 3 and "default"; a dismissal sends "uu" with 3
                // and the close reason 2.
                const bool built = sd_bus_message_new_method_call(bus, &call, "org.freedesktop.Notifications",
                                                                  "/org/freedesktop/Notifications",
                                                                  "org.freedesktop.DBus.Mock", "EmitSignal") >= 0 &&
                                   sd_bus_message_append(call, "sss", "org.freedesktop.Notifications",
                                                         click ? "ActionInvoked" : "NotificationClosed",
                                                         click ? "us" : "uu") >= 0 &&
                                   sd_bus_message_open_container(call, 'a', "v") >= 0 &&
                                   sd_bus_message_append(call, "v", "u", id) >= 0 &&
                                   (click ? sd_bus_message_append(call, "v", "s", "default")
                                          : sd_bus_message_append(call, "v", "u", 2u)) >= 0 &&
                                   sd_bus_message_close_container(call) >= 0;
                // An expectation rather than an assertion, so a failure still reaches the unrefs
                // below.
                EXPECT_TRUE(built);
                if (built) {
                    EXPECT_GE(sd_bus_call(bus, call, 2'000'000, &error, &reply), 0) << (error.name ? error.name : "");
                }
                sd_bus_error_free(&error);
                sd_bus_message_unref(reply);
                sd_bus_message_unref(call);
            }
        }
        sd_bus_flush_close_unref(bus);
    }

private:
    // Declared before the service, so it is destroyed after it: the child goes first, then the bus
    // it is connected to.
    engine::testing::PrivateSessionBus bus_;
    std::unique_ptr<engine::testing::ChildProcess> service_;
    std::string skip_;
    bool up_ = false;
};

} // namespace notification_test
