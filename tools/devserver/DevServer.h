// DevServer: a stand-in for the maker's servers on 127.0.0.1, for running the game locally.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

// Serves the configuration document, the install registration
// (GET /services/analytics/reg_start.php) and a Measurement Protocol collector
// (POST /mp/collect). The progress synchronisation (POST
// /services/progress/reg_progress.php) joins as routes of its own in DevServer.cpp, in
// an Add…Routes() next to AddConfigRoutes(), with its switches in Options.
//
// The collector answers 204 whatever it is sent, as the real one does: the game's own
// tests hold the payload to the rules. With a record file every request is one JSON line
// there: {"method","path","query","headers","bodyLength"} and, for the collector, "body".
//
// Listens on loopback only: the game accepts plain http for nothing else.
class DevServer {
public:
    struct Options {
        int port = 8765; // 0: any free port
        // The document to serve, read anew for every request so an edit shows on the
        // game's next start; empty: the game's built-in defaults.
        std::filesystem::path configFile{};
        // Answer the configuration with this status instead (500 stands for an outage).
        int configStatus = 200;
        // Answer every request this late: a slow network.
        std::chrono::milliseconds delay{0};
        // A line per request on stderr.
        bool logRequests = true;
        // Every request as a JSON line in this file (made anew at Start); empty: none.
        std::filesystem::path recordFile{};
    };

    // The configuration's path on the maker's host; "/config.json" is served too.
    static constexpr const char* ConfigPathPattern =
        R"((/services/projects/[^/]+/data/[^/]+/config/[^/]+)?/config\.json)";

    static constexpr const char* RegistrationPath = "/services/analytics/reg_start.php";
    static constexpr const char* CollectPath = "/mp/collect";

    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds and starts answering on a thread of its own; false with the reason when the
    // port cannot be had.
    bool Start(std::string& error);
    // Blocks until Stop (from another thread) or the end of the process.
    void Wait();
    void Stop();

    int Port() const;
    std::string BaseUrl() const;
    // What to give the game: --config-url <ConfigUrl()>.
    std::string ConfigUrl() const;
    // What to give the game: --analytics-host <AnalyticsHost()>.
    std::string AnalyticsHost() const { return BaseUrl(); }

private:
    struct State;
    std::unique_ptr<State> state_;
};
