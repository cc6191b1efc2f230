// ProgressHttpServer: the progress endpoint over HTTP (cpp-httplib), meant to sit behind a TLS proxy.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "server/ProgressService.h"

namespace httplib {
class Server;
}

namespace progress_server {

class ProgressHttpServer {
public:
    static constexpr const char* ProgressPath = "/services/progress/reg_progress.php";
    // Connections the kernel may hold before we accept them: a burst of players at once
    // waits there instead of being refused.
    static constexpr int ListenBacklog = 1024;

    // `threads`: requests served at once (each holds a database connection while it runs).
    ProgressHttpServer(ProgressService& service, std::size_t threads);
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
    std::unique_ptr<httplib::Server> http_;
    std::atomic<std::size_t> requests_{0};
    int listenSocket_ = -1;
};

} // namespace progress_server
