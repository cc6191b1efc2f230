// ServerTestRun: the progress server on loopback over the test database of TILIORA_TEST_PG, and a client that speaks its cipher.
#pragma once

#include <gtest/gtest.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/platform/Guid.h"
#include "game/sync/SyncMessage.h"
#include "server/ProgressHttpServer.h"
#include "server/ProgressService.h"
#include "server/ProgressStore.h"

namespace servertest {

inline constexpr const char* SkipReason =
    "TILIORA_TEST_PG is not set: scripts/test starts a throwaway PostgreSQL and sets it";

inline std::optional<std::string> TestDatabase() {
    const char* conninfo = std::getenv("TILIORA_TEST_PG");
    if (!conninfo || !*conninfo) return std::nullopt;
    return std::string(conninfo);
}

// A player id of this test alone, so tests share the tables without seeing each other.
inline std::string NewPlayerId() {
    std::string id = engine::Guid::NewGuid();
    for (char& c : id) {
        if (c == '-') c = '9';
    }
    // Appended, not concatenated: g++ 12 sees a false -Wrestrict in "p" + text.
    std::string player = "p";
    player.append(id, 0, 20);
    return player;
}

// The server as a test wants it: a few connections, and deadlines short enough to wait out.
struct ServerOptions {
    std::size_t connections = 8;
    progress_server::HttpLimits http;
    progress_server::StoreTimeouts store;
};

inline ServerOptions WithConnections(std::size_t connections) {
    ServerOptions options;
    options.connections = connections;
    return options;
}

class ServerRun {
public:
    explicit ServerRun(const std::string& conninfo, std::size_t connections = 8)
        : ServerRun(conninfo, WithConnections(connections)) {}
    ServerRun(const std::string& conninfo, const ServerOptions& options)
        : pool(conninfo, options.connections, options.store),
          store(pool),
          service(store),
          http(service, options.http) {}
    ~ServerRun() { Stop(); }

    // The schema, then the server on a free loopback port.
    void Start(bool makeSchema = true) {
        Bind(makeSchema);
        Serve();
    }
    // Bound and listening, but nothing accepted yet: connections wait in the kernel's queue.
    void Bind(bool makeSchema = true) {
        if (makeSchema) store.EnsureSchema();
        port = http.Bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
    }
    void Serve() {
        thread = std::thread([this] { http.Serve(); });
        for (int i = 0; i < 500 && !http.IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void Stop() {
        http.Stop();
        if (thread.joinable()) thread.join();
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

    progress_server::ConnectionPool pool;
    progress_server::ProgressStore store;
    progress_server::ProgressService service;
    progress_server::ProgressHttpServer http;
    int port = 0;
    std::thread thread;
};

struct Exchange {
    int status = 0;
    std::optional<progress_sync::SyncDO> answer;
};

// Posts one record as the game would (the id needs no escaping in these tests).
inline Exchange Post(int port, const std::string& playerId, const progress_sync::SyncDO& record, int appId = 230,
                     const std::string& syncType = "FB") {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(20, 0);
    const auto body = progress_sync::SyncMessage::Encode(record, playerId);
    const std::string path = std::string(progress_server::ProgressHttpServer::ProgressPath) +
                             "?app=" + std::to_string(appId) + "&syncid=" + playerId + "&synctype=" + syncType;
    const auto result = client.Post(path.c_str(), std::string(body.begin(), body.end()), "application/octet-stream");
    Exchange exchange;
    if (!result) return exchange;
    exchange.status = result->status;
    try {
        exchange.answer = progress_sync::SyncMessage::Decode(
            std::span(reinterpret_cast<const std::uint8_t*>(result->body.data()), result->body.size()), playerId);
    } catch (const std::exception&) {
    }
    return exchange;
}

// A client that writes whatever bytes a test wants, as slowly as it wants, and reads
// whatever comes back until the server closes.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }
    // False once the server has closed or reset the connection.
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
            sent_ += static_cast<std::size_t>(n);
        }
        return true;
    }
    void ShutdownWrite() { ::shutdown(fd_, SHUT_WR); }
    // Ends a Send blocked in another thread.
    void ShutdownBoth() { ::shutdown(fd_, SHUT_RDWR); }
    std::size_t Sent() const { return sent_.load(); }
    // What the server sent until it closed, or until `timeout` passed (then `closed` is false).
    std::string Read(std::chrono::milliseconds timeout, bool* closed = nullptr) {
        std::string received;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd wait{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                if (closed) *closed = true;
                return received;
            }
            received.append(buffer, static_cast<std::size_t>(n));
        }
        if (closed) *closed = false;
        return received;
    }

private:
    int fd_;
    bool connected_ = false;
    std::atomic<std::size_t> sent_{0};
};

// The status of a raw answer ("HTTP/1.1 413 ..."), or 0 when there is none.
inline int StatusOf(const std::string& answer) {
    if (answer.size() < 12 || answer.compare(0, 5, "HTTP/") != 0) return 0;
    return std::atoi(answer.c_str() + 9);
}

inline std::string QueryFor(const std::string& playerId) {
    return std::string(progress_server::ProgressHttpServer::ProgressPath) + "?app=230&syncid=" + playerId +
           "&synctype=FB";
}

inline progress_sync::SyncDO Request(const char* method, std::optional<progress_sync::SyncProgressDO> progress = {}) {
    progress_sync::SyncDO record;
    record.token = "token-SECRET-55";
    record.method = method;
    record.syncProgressDO = std::move(progress);
    return record;
}

} // namespace servertest
