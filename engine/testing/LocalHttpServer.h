// LocalHttpServer: a real HTTP(S) server on 127.0.0.1 for tests that talk to the network.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::testing {

// Starts listening on a free port in the constructor and stops in the destructor.
// Handlers run on the server's own threads: keep them to building an answer, and
// make assertions on the test's thread through Received().
//
//     LocalHttpServer server;
//     server.Get("/config", {.body = R"({"coins":5})", .contentType = "application/json"});
//     server.HandlePost("/echo", [](const auto& request) { return LocalHttpServer::Response{.body = request.body}; });
//     client.Get(server.Url("/config?p=1"));
class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::vector<std::pair<std::string, std::string>> params;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        // Case-insensitive; empty when absent.
        std::string Header(std::string_view name) const;
        bool HasHeader(std::string_view name) const;
        // A query parameter, decoded; empty when absent.
        std::string Param(std::string_view name) const;
        std::vector<std::uint8_t> BodyBytes() const { return {body.begin(), body.end()}; }
    };

    struct Response {
        int status = 200;
        std::string body{};
        std::string contentType = "text/plain";
        std::vector<std::pair<std::string, std::string>> headers{};
        // Answer only after this long: a slow server. Cut short when the server stops.
        std::chrono::milliseconds delay{0};
    };

    using Handler = std::function<Response(const Request&)>;

    // Serve HTTPS with these PEM files instead of plain HTTP.
    struct Tls {
        std::filesystem::path certificate;
        std::filesystem::path privateKey;
    };

    // Throws std::runtime_error when it cannot listen.
    LocalHttpServer();
    explicit LocalHttpServer(const Tls& tls);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Exact paths, without the query. Registering again replaces; may be called while
    // requests come in. Paths without a handler answer 404; a handler that throws, 500.
    // (Separate names, not overloads: clang 14 mis-resolves a designated initialiser
    // against the std::function overload.)
    void Get(std::string path, Response fixed);
    void Post(std::string path, Response fixed);
    void HandleGet(std::string path, Handler handler);
    void HandlePost(std::string path, Handler handler);

    int Port() const;
    // "http://127.0.0.1:<port>", or https with Tls.
    std::string BaseUrl() const;
    // BaseUrl() + path, which may carry a query.
    std::string Url(std::string_view pathAndQuery) const;

    // Every request so far, in arrival order, including those without a handler.
    std::vector<Request> Received() const;
    std::size_t ReceivedCount(std::string_view path) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace engine::testing
