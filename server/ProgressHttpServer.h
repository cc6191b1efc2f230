// ProgressHttpServer: the progress endpoint over HTTP (cpp-httplib), meant to sit behind a TLS proxy.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "game/sync/SyncMessage.h"
#include "server/ProgressService.h"

namespace httplib {
class Server;
}

namespace progress_server {

// What one connection may cost the server: how long it may take to say what it wants, and
// how much of it the server keeps.
struct HttpLimits {
    // Requests handled at once; more than the database connections, so that a request
    // that needs no database is answered while the others wait for one.
    std::size_t workers = 32;
    // The whole request head (request line and headers), from the first wait for it.
    std::chrono::milliseconds headTimeout{10000};
    // The whole body, from the end of the head.
    std::chrono::milliseconds bodyTimeout{30000};
    // Each write of the answer.
    std::chrono::milliseconds writeTimeout{10000};
    // A kept-alive connection waiting for its next request.
    std::chrono::milliseconds keepAliveTimeout{5000};
    std::size_t maxHeadBytes = 16 * 1024;
    // After decoding: the message itself, which is never larger.
    std::size_t maxBodyBytes = progress_sync::SyncMessage::MaxMessageBytes;
};

class ProgressHttpServer {
public:
    static constexpr const char* ProgressPath = "/services/progress/reg_progress.php";
    // Connections the kernel may hold before we accept them: a burst of players at once
    // waits there instead of being refused.
    static constexpr int ListenBacklog = 1024;

    explicit ProgressHttpServer(ProgressService& service, HttpLimits limits = {});
    ~ProgressHttpServer();
    ProgressHttpServer(const ProgressHttpServer&) = delete;
    ProgressHttpServer& operator=(const ProgressHttpServer&) = delete;

    // Binds; port 0 takes a free one. The port, or -1 when it cannot bind.
    int Bind(const std::string& host, int port);
    // Serves until Stop(); call after Bind.
    bool Serve();
    void Stop();
    bool IsRunning() const;

    // Requests answered so far, whatever the answer.
    std::size_t RequestCount() const { return requests_.load(); }

private:
    ProgressService& service_;
    HttpLimits limits_;
    std::unique_ptr<httplib::Server> http_;
    std::atomic<std::size_t> requests_{0};
    int listenSocket_ = -1;
};

} // namespace progress_server
