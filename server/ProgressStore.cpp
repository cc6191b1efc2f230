// ProgressStore: the two tables and the single statements that read and merge them.
#include "server/ProgressStore.h"

#include <libpq-fe.h>

#include <nlohmann/json.hpp>

namespace progress_server {
namespace {

// Both statements do nothing when their table exists, so an existing table keeps its columns as
// they are. The default of -888 for hints is the same value that kUpload treats as "keep what is
// stored".
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS progress_players (
    player_id          text        NOT NULL,
    app_id             integer     NOT NULL,
    sync_type          text        NOT NULL,
    server_user_id     text        NOT NULL,
    hints              integer     NOT NULL DEFAULT -888,
    purchases_count    integer     NOT NULL DEFAULT 0,
    removed_ads        boolean     NOT NULL DEFAULT false,
    paid_packs         integer     NOT NULL DEFAULT 0,
    first_launch_time  bigint      NOT NULL DEFAULT 0,
    created_at         timestamptz NOT NULL DEFAULT now(),
    updated_at         timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (player_id, app_id, sync_type)
);
CREATE TABLE IF NOT EXISTS progress_levels (
    player_id  text    NOT NULL,
    app_id     integer NOT NULL,
    sync_type  text    NOT NULL,
    title      text    NOT NULL,
    PRIMARY KEY (player_id, app_id, sync_type, title)
);
)SQL";

// The first contact makes the record; a later one only locks it for the length of
// the statement, so the levels read belong to the same moment.
constexpr const char* kDownload = R"SQL(
WITH player AS (
    INSERT INTO progress_players AS p (player_id, app_id, sync_type, server_user_id)
    VALUES ($1, $2::integer, $3, gen_random_uuid()::text)
    ON CONFLICT (player_id, app_id, sync_type) DO UPDATE SET updated_at = p.updated_at
    RETURNING server_user_id, hints, purchases_count, removed_ads, paid_packs, first_launch_time
)
SELECT player.server_user_id, player.hints, player.purchases_count, player.removed_ads, player.paid_packs,
       player.first_launch_time,
       COALESCE((SELECT json_agg(l.title ORDER BY l.title) FROM progress_levels l
                 WHERE l.player_id = $1 AND l.app_id = $2::integer AND l.sync_type = $3), '[]'::json)
FROM player
)SQL";

// Uploads carry differences: nothing in one may take away what is stored.
constexpr const char* kUpload = R"SQL(
WITH player AS (
    INSERT INTO progress_players AS p
        (player_id, app_id, sync_type, server_user_id, hints, purchases_count, removed_ads, paid_packs,
         first_launch_time)
    VALUES ($1, $2::integer, $3, gen_random_uuid()::text, $4::integer, GREATEST($5::integer, 0), $6::boolean,
            $7::integer, GREATEST($8::bigint, 0))
    ON CONFLICT (player_id, app_id, sync_type) DO UPDATE SET
        hints = CASE WHEN EXCLUDED.hints = -888 THEN p.hints ELSE EXCLUDED.hints END,
        purchases_count = CASE WHEN $5::integer = -888 THEN p.purchases_count
                               ELSE GREATEST(p.purchases_count, EXCLUDED.purchases_count) END,
        removed_ads = p.removed_ads OR EXCLUDED.removed_ads,
        paid_packs = p.paid_packs | EXCLUDED.paid_packs,
        first_launch_time = CASE WHEN EXCLUDED.first_launch_time = 0 THEN p.first_launch_time
                                 WHEN p.first_launch_time = 0 THEN EXCLUDED.first_launch_time
                                 ELSE LEAST(p.first_launch_time, EXCLUDED.first_launch_time) END,
        updated_at = now()
    RETURNING server_user_id
), levels AS (
    INSERT INTO progress_levels (player_id, app_id, sync_type, title)
    SELECT DISTINCT $1, $2::integer, $3, t FROM json_array_elements_text($9::json) AS t
    ON CONFLICT DO NOTHING
)
SELECT server_user_id FROM player
)SQL";

// Lets unique_ptr free a libpq result on every path, including when a StoreError or a failed
// conversion leaves the method early.
struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// libpq keeps the message inside the connection and replaces it with the next command, so call
// this before running anything else or closing the connection. A null connection is what libpq
// returns when it cannot allocate one.
std::string ConnectionError(pg_conn* connection) {
    std::string text = connection ? PQerrorMessage(connection) : "out of memory";
    // The first line only: the DETAIL lines that follow may quote the values of a key.
    if (const std::size_t end = text.find('\n'); end != std::string::npos) text.resize(end);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Sends the values apart from the SQL text, so they need no quoting. They go as C strings with no
// types given, which is why the statements cast the numbers, as in $2::integer. The pointers
// borrow from params, which outlives the call.
Result Run(pg_conn* connection, const char* sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& param : params) values.push_back(param.c_str());
    Result result(PQexecParams(connection, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0));
    // libpq returns a null result when it runs out of memory or cannot send the command; that
    // counts as a fatal error.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    // A statement that returns rows ends in TUPLES_OK, even with no rows; one that returns none
    // ends in COMMAND_OK.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        throw StoreError("statement failed: " + ConnectionError(connection));
    }
    return result;
}

// Flag N becomes bit N-1: the first and third flags give 1 | 4 = 5. Handle unpacks in the same
// order, and the upload merges with a bitwise OR, so a stored bit is never cleared.
std::uint32_t PackBits(const progress_sync::SyncProgressDO& p) {
    const bool flags[] = {p.pp1Unlocked, p.pp2Unlocked, p.pp3Unlocked, p.pp4Unlocked, p.pp5Unlocked, p.pp6Unlocked};
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        if (flags[i]) bits |= 1u << i;
    }
    return bits;
}

} // namespace

// Opens nothing yet; connections are made on demand by Acquire. A size of 0 becomes 1, since
// otherwise the wait in Acquire could never end.
ConnectionPool::ConnectionPool(std::string conninfo, std::size_t size)
    : conninfo_(std::move(conninfo)), size_(size == 0 ? 1 : size) {}

// Closes the idle connections only. Leases must have ended before, because each one hands its
// connection back to this pool.
ConnectionPool::~ConnectionPool() {
    for (pg_conn* connection : idle_) PQfinish(connection);
}

ConnectionPool::Lease ConnectionPool::Acquire() {
    std::unique_lock lock(mutex_);
    // made_ counts idle, leased and still opening connections together, so a caller waits only
    // when nothing is idle and the limit is reached.
    available_.wait(lock, [&] { return !idle_.empty() || made_ < size_; });
    pg_conn* connection = nullptr;
    if (!idle_.empty()) {
        connection = idle_.back();
        idle_.pop_back();
    } else {
        // The place is taken before the lock is let go. With a size of 1, two threads could
        // otherwise both see 0 made and open two connections. Connecting can be slow, so it runs
        // unlocked while others take and return theirs.
        ++made_;
        lock.unlock();
        connection = PQconnectdb(conninfo_.c_str());
        lock.lock();
    }
    // PQstatus sends nothing; it reports what libpq last noticed. A connection that failed in its
    // previous use is reset here, and a new one that failed to open gets a second try. No other
    // thread can reach it, so the lock is not needed meanwhile.
    if (PQstatus(connection) != CONNECTION_OK) {
        lock.unlock();
        PQreset(connection);
        lock.lock();
    }
    if (PQstatus(connection) != CONNECTION_OK) {
        // The message is copied first because PQfinish frees it. Lowering made_ gives the place
        // back, and one waiting thread is woken to try for itself.
        const std::string error = ConnectionError(connection);
        PQfinish(connection);
        --made_;
        available_.notify_one();
        throw StoreError("no database connection: " + error);
    }
    return Lease(*this, connection);
}

// Takes broken connections back too; Acquire deals with them. The lock ends before the
// notification so that the woken thread does not run straight into it.
void ConnectionPool::Release(pg_conn* connection) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(connection);
    }
    available_.notify_one();
}

void ProgressStore::EnsureSchema() {
    auto lease = pool_.Acquire();
    // Two starts at once would race on the catalogue; the lock makes the second wait.
    Run(lease.Get(), "SELECT pg_advisory_lock(727011)", {});
    try {
        // PQexec, because the schema holds two statements and PQexecParams accepts only one. The
        // error text is saved before the unlock runs, as that command would overwrite it.
        Result result(PQexec(lease.Get(), kSchema));
        const bool ok = result && PQresultStatus(result.get()) == PGRES_COMMAND_OK;
        const std::string error = ok ? std::string() : ConnectionError(lease.Get());
        Run(lease.Get(), "SELECT pg_advisory_unlock(727011)", {});
        if (!ok) throw StoreError("schema not made: " + error);
    } catch (...) {
        PQexec(lease.Get(), "SELECT pg_advisory_unlock_all()");
        throw;
    }
}

StoredProgress ProgressStore::Download(const PlayerKey& key) {
    auto lease = pool_.Acquire();
    const Result result = Run(lease.Get(), kDownload, {key.playerId, std::to_string(key.appId), key.syncType});
    // The statement's DO UPDATE returns the row for known players too, where DO NOTHING would
    // return none, so exactly one row is expected.
    if (PQntuples(result.get()) != 1) throw StoreError("no player record returned");
    StoredProgress stored;
    stored.serverUserId = PQgetvalue(result.get(), 0, 0);
    // Columns are read by position and must follow the SELECT in kDownload. Values arrive as text,
    // a boolean as "t" or "f"; a number or list that does not parse throws something other than
    // StoreError, which Handle catches separately.
    stored.hints = std::stoi(PQgetvalue(result.get(), 0, 1));
    stored.purchasesCount = std::stoi(PQgetvalue(result.get(), 0, 2));
    stored.removedAds = std::string_view(PQgetvalue(result.get(), 0, 3)) == "t";
    stored.paidPacks = static_cast<std::uint32_t>(std::stoul(PQgetvalue(result.get(), 0, 4)));
    stored.firstLaunchTime = std::stoll(PQgetvalue(result.get(), 0, 5));
    const auto titles = nlohmann::json::parse(PQgetvalue(result.get(), 0, 6));
    for (const auto& title : titles) stored.completedLevels.push_back(title.get<std::string>());
    return stored;
}

// With hints 5 and purchases 4 stored, an upload of hints -888 and purchases 2 leaves both as they
// are; hints 3 would replace the 5, as hints may go down. A first upload with purchases -888
// stores 0.
std::string ProgressStore::Upload(const PlayerKey& key, const progress_sync::SyncProgressDO& progress) {
    nlohmann::json titles = nlohmann::json::array();
    if (progress.completedLevels) {
        for (const auto& title : *progress.completedLevels) titles.push_back(title);
    }
    // The list is built first, so the connection is held only for the statement and the reading of
    // its result. With no levels the list is "[]", which inserts nothing.
    auto lease = pool_.Acquire();
    const Result result = Run(lease.Get(), kUpload,
                              {key.playerId, std::to_string(key.appId), key.syncType, std::to_string(progress.hints),
                               std::to_string(progress.purchasesCount), progress.removedAds ? "true" : "false",
                               std::to_string(PackBits(progress)), std::to_string(progress.firstLaunchTime),
                               titles.dump()});
    if (PQntuples(result.get()) != 1) throw StoreError("no player record returned");
    return PQgetvalue(result.get(), 0, 0);
}

} // namespace progress_server
