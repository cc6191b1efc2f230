// DevServer: cpp-httplib routes for the configuration and the analytics services, with room for progress.
#include "tools/devserver/DevServer.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <sys/socket.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "game/config/ServerConfigJson.h"

// Everything the server thread and the request handlers share. Handlers capture its address, so
// the object stays in one place behind state_ and must outlive the thread that runs them. The
// constructor fills in the options and routes, Start opens the record file, binds and launches the
// thread, and the destructor stops and joins it.
struct DevServer::State {
    Options options;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex recordLock;
    std::ofstream record;

    void AddAnalyticsRoutes() {
        server.Get(RegistrationPath, [](const httplib::Request&, httplib::Response& response) {
            response.set_content("ok", "text/plain");
        });
        server.Post(CollectPath, [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
    }

    // Handlers run on the server's threads; one line at a time.
    void Record(const httplib::Request& request) {
        // The lock spans building and writing, so two requests that finish together cannot mix
        // their lines.
        std::lock_guard lock(recordLock);
        if (!record.is_open()) return;
        nlohmann::ordered_json line;
        line["method"] = request.method;
        line["path"] = request.path;
        // The query is taken undecoded from the request target: "/mp/collect?v=2" gives "v=2", and
        // a target without a question mark gives an empty string.
        const std::size_t question = request.target.find('?');
        line["query"] = question == std::string::npos ? std::string() : request.target.substr(question + 1);
        nlohmann::ordered_json headers = nlohmann::ordered_json::object();
        for (const auto& [name, value] : request.headers) {
            // cpp-httplib puts these four entries among the headers itself; they describe the
            // connection and were not sent by the client.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
                continue;
            // A header sent more than once keeps one entry here, the last value visited.
            headers[name] = value;
        }
        line["headers"] = std::move(headers);
        line["bodyLength"] = request.body.size();
        if (request.path == CollectPath) line["body"] = request.body;
        // An indent of -1 keeps the object on one line. The replace handler swaps invalid UTF-8
        // for U+FFFD; the default handler would throw on such a body.
        record << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        record.flush();
    }

    void AddConfigRoutes() {
        server.Get(ConfigPathPattern, [this](const httplib::Request&, httplib::Response& response) {
            // Tested first, so with another status set the file is neither read nor checked.
            if (options.configStatus != 200) {
                response.status = options.configStatus;
                response.set_content("configuration withheld (--status)", "text/plain");
                return;
            }
            std::string document;
            std::string problem;
            if (!ConfigDocument(document, problem)) {
                std::fprintf(stderr, "devserver: %s\n", problem.c_str());
                response.status = 500;
                response.set_content(problem, "text/plain");
                return;
            }
            response.set_content(document, "application/json");
        });
    }

    // The file when one is given (served even when the game would refuse it, so that
    // refusals can be tried; a note says so), else the built-in defaults.
    bool ConfigDocument(std::string& document, std::string& problem) const {
        if (options.configFile.empty()) {
            document = ServerConfigJson::Write(server_config::ServerConfigDO{}, 2);
            return true;
        }
        std::ifstream in(options.configFile, std::ios::binary);
        if (!in) {
            problem = "cannot read " + options.configFile.string();
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        document = text.str();
        try {
            // Called only for the exception it may throw. The result is dropped, and the client
            // gets the file's text as it was read.
            ServerConfigJson::Read(document);
        } catch (const ServerConfigFormatError& error) {
            std::fprintf(stderr, "devserver: note: the game will refuse %s: %s\n", options.configFile.c_str(),
                         error.what());
        }
        return true;
    }
};

DevServer::DevServer(Options options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
    State& state = *state_;
    // cpp-httplib's default also sets SO_REUSEPORT, with which a second devserver would
    // quietly share the port and answer half of the requests. Refuse a taken port instead.
    state.server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // No handler is installed for a zero delay. Otherwise each request sleeps on the thread that
    // serves it, and Unhandled then lets normal routing go on.
    if (state.options.delay.count() > 0) {
        state.server.set_pre_routing_handler([&state](const httplib::Request&, httplib::Response&) {
            std::this_thread::sleep_for(state.options.delay);
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }
    // Installed even when logRequests is off, because the record file is fed from here too.
    state.server.set_logger([&state](const httplib::Request& request, const httplib::Response& response) {
        state.Record(request);
        // The path only: queries carry the game's clock, a user id or the collector's secret.
        if (state.options.logRequests) {
            std::fprintf(stderr, "devserver: %s %s -> %d\n", request.method.c_str(), request.path.c_str(),
                         response.status);
        }
    });
    state.AddConfigRoutes();
    state.AddAnalyticsRoutes();
}

// Joining comes before state_ is destroyed, since the thread still uses it; destroying a joinable
// std::thread would also end the process.
DevServer::~DevServer() {
    Stop();
    if (state_->thread.joinable()) state_->thread.join();
}

bool DevServer::Start(std::string& error) {
    State& state = *state_;
    // Opened before the thread exists, so the first request already finds the file ready.
    if (!state.options.recordFile.empty()) {
        state.record.open(state.options.recordFile, std::ios::trunc);
        if (!state.record) {
            error = "cannot write " + state.options.recordFile.string();
            return false;
        }
    }
    if (state.options.port == 0) {
        state.port = state.server.bind_to_any_port("127.0.0.1");
    } else if (state.server.bind_to_port("127.0.0.1", state.options.port)) {
        state.port = state.options.port;
    }
    // Catches both failures: bind_to_any_port returns -1, and a refused fixed port leaves the
    // initial 0.
    if (state.port <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(state.options.port);
        return false;
    }
    // Binding is already done on the caller's thread, so its failure could be returned; only the
    // blocking accept loop runs here.
    state.thread = std::thread([&state] { state.server.listen_after_bind(); });
    // stop() only reaches a server whose accept loop has begun.
    while (!state.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void DevServer::Wait() {
    if (state_->thread.joinable()) state_->thread.join();
}

// Asks the accept loop to end without waiting for it; Wait or the destructor does the join. Before
// Start it does nothing.
void DevServer::Stop() {
    if (state_->server.is_running()) state_->server.stop();
}

// Stays 0 until Start has bound a port, so the URLs built from it are of use only after that.
int DevServer::Port() const { return state_->port; }

std::string DevServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

std::string DevServer::ConfigUrl() const { return BaseUrl() + "/config.json"; }
