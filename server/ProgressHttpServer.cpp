// ProgressHttpServer: routes the one endpoint, bounds the body, and logs each request by its path and outcome only.
#include "server/ProgressHttpServer.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <httplib.h>

#include "engine/base/Log.h"
#include "game/sync/SyncMessage.h"

namespace progress_server {

ProgressHttpServer::ProgressHttpServer(ProgressService& service, std::size_t threads)
    : service_(service), http_(std::make_unique<httplib::Server>()) {
    const std::size_t count = threads == 0 ? 1 : threads;
    http_->new_task_queue = [count] { return new httplib::ThreadPool(count); };
    // An answer goes out as headers and body in two writes; without this, Nagle's
    // algorithm holds the second for the client's delayed acknowledgement (40 ms).
    http_->set_tcp_nodelay(true);
    // Kept so that Bind can widen the queue of connections the kernel holds for us.
    http_->set_socket_options([this](int listening) {
        httplib::default_socket_options(listening);
        listenSocket_ = listening;
    });
    http_->set_payload_max_length(progress_sync::SyncMessage::MaxMessageBytes);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    http_->Post(ProgressPath, [this](const httplib::Request& request, httplib::Response& response) {
        const auto started = std::chrono::steady_clock::now();
        const std::span body(reinterpret_cast<const std::uint8_t*>(request.body.data()), request.body.size());
        ServiceAnswer answer = service_.Handle(request.get_param_value("app"), request.get_param_value("syncid"),
                                               request.get_param_value("synctype"), body);
        response.status = answer.status;
        response.set_content(std::string(answer.body.begin(), answer.body.end()), answer.contentType);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        ++requests_;
        // The path, never the query: it holds the player's id.
        engine::Log::Info("POST " + request.path + " " + std::to_string(answer.status) + " " + answer.outcome + " (" +
                          std::to_string(ms.count()) + " ms)");
    });
    http_->set_error_handler([this](const httplib::Request& request, httplib::Response& response) {
        ++requests_;
        engine::Log::Info(request.method + " " + request.path + " " + std::to_string(response.status));
    });
}

ProgressHttpServer::~ProgressHttpServer() { Stop(); }

int ProgressHttpServer::Bind(const std::string& host, int port) {
    listenSocket_ = -1;
    const int bound = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    // The library listens with a queue of five. When its accepting thread is kept off
    // the processor (a loaded two-core host), a burst of players overflows that queue;
    // the kernel falls back to SYN cookies and resets some of those connections, so the
    // game sees its upload fail before any of it reached us. Calling listen again on the
    // bound socket only resizes the queue; the kernel caps it at net.core.somaxconn.
    if (bound > 0 && listenSocket_ >= 0 && ::listen(listenSocket_, ListenBacklog) != 0) {
        engine::Log::Warning("listen queue left at the library's default: " + std::string(std::strerror(errno)));
    }
    return bound;
}

bool ProgressHttpServer::Serve() { return http_->listen_after_bind(); }

void ProgressHttpServer::Stop() {
    if (http_) http_->stop();
}

bool ProgressHttpServer::IsRunning() const { return http_->is_running(); }

} // namespace progress_server
