// SingleInstance: one running game per data folder: the folder's lock, and on the desktop the folder's name on the session bus.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/ApplicationBus.h"
#include "engine/platform/DataDirLock.h"

namespace engine {

// A start that would use a data folder calls Begin before it reads anything there:
//  1. With a bus: own the folder's name (ApplicationBus::NameForFolder). When another
//     process owns it, ask that one to come forward (Activate, or ActivateAction with
//     the action given) and end: HandedOver; the folder is not touched.
//  2. Take the folder's lock (DataDirLock). When another process holds it (a game
//     started without a bus, or on another bus), end: AlreadyRunning, and the name is
//     given back. A lock that cannot be made at all (a read-only folder) is logged and
//     the start runs on without it: it could not write there anyway.
//  3. Run, holding both until the object goes.
class SingleInstance {
public:
    struct Options {
        std::string appId;                    // reverse-DNS
        std::filesystem::path dataDir;        // the folder this start would use
        std::filesystem::path defaultDataDir; // the player's own folder (the plain app id's)
        bool useBus = true;                   // false: the lock alone (off-screen runs)
        std::string busAddress;               // empty: the session bus of this login
        // Asked of a running game instead of Activate (a notification's click): an action
        // and its number.
        std::optional<std::string> action;
        std::int32_t actionParameter = 0;
    };

    enum class Outcome {
        Run,            // this start is the game on the folder
        HandedOver,     // a running game took the call; end this start
        AlreadyRunning, // a running game holds the folder (or did not answer); end this start
    };

    struct Result {
        Outcome outcome = Outcome::Run;
        std::unique_ptr<SingleInstance> owned; // when Run
        std::string busName;                   // the folder's name on the bus
        int holderPid = 0;                     // AlreadyRunning by the lock: who holds it (0: unknown)
        std::string detail;                    // why there is no bus, the lock's or the call's problem
    };

    static Result Begin(const Options& options);

    // The served name; null without a bus.
    ApplicationBus* Bus() { return bus_.get(); }
    bool Locked() const { return lock_.Held(); }

private:
    SingleInstance() = default;
    std::unique_ptr<ApplicationBus> bus_;
    DataDirLock lock_;
};

} // namespace engine
