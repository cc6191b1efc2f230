// ProgressStore: players' progress in PostgreSQL, merged so that no upload ever loses what another sent.
#pragma once

#include <chrono>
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

// Level titles one player may have stored: the catalogue has a few hundred.
inline constexpr std::size_t MaxTitlesPerPlayer = 1000;

// How long a request waits on the database before it is answered 503.
struct StoreTimeouts {
    // Opening a connection (libpq's connect_timeout unless the connection string names one).
    std::chrono::milliseconds connect{5000};
    // Each statement (statement_timeout), and the wait for its answer.
    std::chrono::milliseconds statement{5000};
    // Each wait for a row or table lock (lock_timeout).
    std::chrono::milliseconds lockWait{2000};
    // The wait for a free connection of the pool.
    std::chrono::milliseconds poolWait{5000};
};

// Who a record belongs to: the application, the login's network and the player's id
// there. The player's id leads every key, so both tables can be distributed by it.
struct PlayerKey {
    std::int32_t appId = 0;
    std::string syncType;
    std::string playerId;
};

// A small pool of libpq connections shared by the server's threads. A connection that
// broke, or whose state is unknown after a wait that ran out, is closed and a new one
// is made when it is needed.
class ConnectionPool {
public:
    // `conninfo` as libpq takes it; empty means libpq's environment (PGHOST, PGUSER, …).
    ConnectionPool(std::string conninfo, std::size_t size, StoreTimeouts timeouts = {});
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    class Lease {
    public:
        Lease(ConnectionPool& pool, pg_conn* connection) : pool_(&pool), connection_(connection) {}
        Lease(Lease&& other) noexcept : pool_(other.pool_), connection_(other.connection_), broken_(other.broken_) {
            other.connection_ = nullptr;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (connection_) pool_->Release(connection_, broken_);
        }
        pg_conn* Get() const { return connection_; }
        // Not to be used again: it is closed when the lease ends.
        void MarkBroken() { broken_ = true; }

    private:
        ConnectionPool* pool_;
        pg_conn* connection_;
        bool broken_ = false;
    };

    // Waits at most `poolWait` for a free connection; throws StoreError when none is
    // free then or none can be made.
    Lease Acquire();
    const StoreTimeouts& Timeouts() const { return timeouts_; }

private:
    void Release(pg_conn* connection, bool broken);

    std::string conninfo_;
    std::size_t size_;
    StoreTimeouts timeouts_;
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
    std::uint32_t paidPacks = 0; // bit N-1 for pack flag N
    std::int64_t firstLaunchTime = 0;
    std::int32_t purchasesCount = 0;
    std::string serverUserId;
};

struct UploadResult {
    // False when the upload's new levels would have taken the player past
    // MaxTitlesPerPlayer: none of them was stored, the rest of the record was.
    bool levelsTaken = false;
    std::string serverUserId;
};

class ProgressStore {
public:
    explicit ProgressStore(ConnectionPool& pool) : pool_(pool) {}

    // Creates the tables when they are missing; safe to run on every start.
    void EnsureSchema();
    // The player's progress; a player seen for the first time gets a record and a
    // server user id now.
    // Each call is one transaction, sent in one round trip, with the pool's statement
    // and lock timeouts; a timeout, like any failure of the database, throws StoreError.
    StoredProgress Download(const PlayerKey& key);
    // Merges an upload: the union of levels, the OR of the flags, hints and purchases
    // taken unless they are the "no value" marker, the earliest first start that is
    // not 0. One transaction that locks the player's row first, so concurrent uploads
    // of one player lose nothing and cannot take the player past MaxTitlesPerPlayer.
    UploadResult Upload(const PlayerKey& key, const progress_sync::SyncProgressDO& progress);

private:
    ConnectionPool& pool_;
};

} // namespace progress_server
