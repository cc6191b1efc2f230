// ApplicationBus: the running application's name on the session bus with the freedesktop Application interface, and the calls another start makes to it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sd_bus;
struct sd_bus_slot;
struct sd_bus_message;

namespace engine {

// The first start of an application owns its name on the session bus (a reverse-DNS
// id, such as "com.example.App") and serves org.freedesktop.Application at the name's
// object path (the dots as slashes: "/com/example/App"):
//   Activate(a{sv} platform_data)                       bring the application forward
//   Open(as uris, a{sv} platform_data)                  the same (it opens no files)
//   ActivateAction(s name, av parameter, a{sv} platform_data)   run the named action
// Every call is answered at once, with nothing; what it asked for is handed to the
// handlers on the bus's own thread (post it on to the main thread). A second start
// finds the name owned and calls the first instead of running. sd-bus is loaded on
// first use (SdBusLibrary); without it or without a bus there is no name to own.
class ApplicationBus {
public:
    static constexpr const char* Interface = "org.freedesktop.Application";

    struct Handlers {
        std::function<void()> activate; // Activate, Open
        // The action's name, and its parameter when the first one is a number.
        std::function<void(const std::string& action, std::optional<std::int64_t> parameter)> activateAction;
    };

    enum class OwnResult {
        Owned, // ours: the object is served from now on
        Taken, // another process owns the name
        NoBus, // no session bus (or no sd-bus), or the bus refused (`error` says why)
    };
    // Connects (`address` empty: the session bus of this login), puts the object in
    // place and asks for `name` without queueing for it. Null unless Owned.
    static std::unique_ptr<ApplicationBus> Own(const std::string& name, const std::string& address, OwnResult& result,
                                               std::string& error);
    // Stops serving and closes the connection, which gives the name back.
    ~ApplicationBus();
    ApplicationBus(const ApplicationBus&) = delete;
    ApplicationBus& operator=(const ApplicationBus&) = delete;

    // Calls that came before are handed over now, in order; later ones as they come.
    void SetHandlers(Handlers handlers);

    enum class Delivery {
        Delivered,  // the owner took it
        NotRunning, // nobody owns the name, or there is no bus to ask on
        Failed,     // the owner did not answer in time, or refused (`error` says why)
    };
    // The calls of a second start (never starting anything through the bus).
    static Delivery Activate(const std::string& name, const std::string& address, std::string& error);
    static Delivery ActivateAction(const std::string& name, const std::string& address, const std::string& action,
                                   std::optional<std::int32_t> parameter, std::string& error);

    // "/com/example/App" for "com.example.App" (a '-', not allowed in a path, becomes '_').
    static std::string ObjectPath(const std::string& name);
    // The name of the application on the data folder `folder`: `appId` itself on the
    // default folder, and a name of its own on any other (`appId` + ".folder_" + a hash of
    // the folder's path), so runs on other folders (a developer's, a test's) neither hand
    // over to the player's game nor take its calls.
    static std::string NameForFolder(const std::string& appId, const std::filesystem::path& folder,
                                     const std::filesystem::path& defaultFolder);

private:
    struct Event {
        bool activate = true;
        std::string action;
        std::optional<std::int64_t> parameter;
    };

    ApplicationBus() = default;
    // A call to the object: 1 when answered, 0 to let sd-bus say there is no such method.
    int OnMessage(sd_bus_message* message);
    void Deliver(Event event);
    void Serve();

    sd_bus* bus_ = nullptr;
    sd_bus_slot* slot_ = nullptr;
    std::string name_;
    int stopRead_ = -1;
    int stopWrite_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    Handlers handlers_;
    std::vector<Event> early_; // before SetHandlers
    bool handlersSet_ = false;
};

} // namespace engine
