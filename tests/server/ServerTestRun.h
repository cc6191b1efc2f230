// ServerTestRun: the progress server on loopback over the test database of TILIORA_TEST_PG, and a client that speaks its cipher.
#pragma once

#include <gtest/gtest.h>

#include <httplib.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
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

class ServerRun {
public:
    explicit ServerRun(const std::string& conninfo, std::size_t connections = 8)
        : pool(conninfo, connections), store(pool), service(store), http(service, connections) {}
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
    const std::string path = std::string(progress_server::ProgressHttpServer::ProgressPath) + "?app=" +
                             std::to_string(appId) + "&syncid=" + playerId + "&synctype=" + syncType;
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

inline progress_sync::SyncDO Request(const char* method, std::optional<progress_sync::SyncProgressDO> progress = {}) {
    progress_sync::SyncDO record;
    record.token = "token-SECRET-55";
    record.method = method;
    record.syncProgressDO = std::move(progress);
    return record;
}

} // namespace servertest
