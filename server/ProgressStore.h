// ProgressStore: players' progress in PostgreSQL, merged so that no upload ever loses what another sent.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/sync/SyncRecords.h"

struct pg_conn;

namespace progress_server {

// The database could not be reached or refused a statement. The message is libpq's
// own, which names neither the player nor the data.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Who a record belongs to: the application, the login's network and the player's id
// there. The player's id leads every key, so both tables can be distributed by it.
struct PlayerKey {
    std::int32_t appId = 0;
    std::string syncType;
    std::string playerId;
};

// A small pool of libpq connections shared by the server's threads; a connection
// that broke is reset before it is handed out again.
class ConnectionPool {
public:
    // `conninfo` as libpq takes it; empty means libpq's environment (PGHOST, PGUSER, …).
    ConnectionPool(std::string conninfo, std::size_t size);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    class Lease {
    public:
        Lease(ConnectionPool& pool, pg_conn* connection) : pool_(&pool), connection_(connection) {}
        Lease(Lease&& other) noexcept : pool_(other.pool_), connection_(other.connection_) { other.connection_ = nullptr; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (connection_) pool_->Release(connection_);
        }
        pg_conn* Get() const { return connection_; }

    private:
        ConnectionPool* pool_;
        pg_conn* connection_;
    };

    // Waits for a free connection; throws StoreError when none can be made.
    Lease Acquire();

private:
    void Release(pg_conn* connection);

    std::string conninfo_;
    std::size_t size_;
    std::size_t made_ = 0;
    std::vector<pg_conn*> idle_;
    std::mutex mutex_;
    std::condition_variable available_;
};

// What the server holds of one player.
struct StoredProgress {
    std::vector<std::string> completedLevels;
    std::int32_t hints = progress_sync::HintsIgnoreValue;
    bool removedAds = false;
    std::uint32_t paidPacks = 0;  // bit N-1 for pack flag N
    std::int64_t firstLaunchTime = 0;
    std::int32_t purchasesCount = 0;
    std::string serverUserId;
};

class ProgressStore {
public:
    explicit ProgressStore(ConnectionPool& pool) : pool_(pool) {}

    // Creates the tables when they are missing; safe to run on every start.
    void EnsureSchema();
    // The player's progress; a player seen for the first time gets a record and a
    // server user id now. One statement.
    StoredProgress Download(const PlayerKey& key);
    // Merges an upload: the union of levels, the OR of the flags, hints and purchases
    // taken unless they are the "no value" marker, the earliest first start that is
    // not 0. One statement, so concurrent uploads of one player lose nothing.
    // Returns the player's server user id.
    std::string Upload(const PlayerKey& key, const progress_sync::SyncProgressDO& progress);

private:
    ConnectionPool& pool_;
};

} // namespace progress_server
