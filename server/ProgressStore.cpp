// ProgressStore: the two tables, the short transactions that read and merge them, and the pool that holds every wait on the database to a time.
#include "server/ProgressStore.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include <nlohmann/json.hpp>

namespace progress_server {
namespace {

constexpr const char* kPlayersTable = R"SQL(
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
)
)SQL";

constexpr const char* kLevelsTable = R"SQL(
CREATE TABLE IF NOT EXISTS progress_levels (
    player_id  text    NOT NULL,
    app_id     integer NOT NULL,
    sync_type  text    NOT NULL,
    title      text    NOT NULL,
    PRIMARY KEY (player_id, app_id, sync_type, title)
)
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

// Uploads carry differences: nothing in one may take away what is stored. The row's
// update locks it until the transaction ends, which keeps the player's other uploads
// out of the level count of the statement that follows (each statement sees what was
// committed when it began).
constexpr const char* kUploadPlayer = R"SQL(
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
)SQL";

// The levels the player does not have yet, all of them or none: none when they would
// take the player past the cap ($5). The answer says whether they fit.
constexpr const char* kUploadLevels = R"SQL(
WITH wanted AS (
    SELECT DISTINCT t AS title FROM json_array_elements_text($4::json) AS t
), fresh AS (
    SELECT w.title FROM wanted w
    WHERE NOT EXISTS (SELECT 1 FROM progress_levels l
                      WHERE l.player_id = $1 AND l.app_id = $2::integer AND l.sync_type = $3 AND l.title = w.title)
), room AS (
    SELECT (SELECT count(*) FROM progress_levels l
            WHERE l.player_id = $1 AND l.app_id = $2::integer AND l.sync_type = $3)
         + (SELECT count(*) FROM fresh) <= $5::bigint AS fits
), added AS (
    INSERT INTO progress_levels (player_id, app_id, sync_type, title)
    SELECT $1, $2::integer, $3, fresh.title FROM fresh, room WHERE room.fits
    ON CONFLICT DO NOTHING
)
SELECT fits FROM room
)SQL";

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The database's own timeouts end a statement first; this is for a database that
// stopped answering at all.
constexpr milliseconds AnswerGrace{1000};

// Lets unique_ptr free a libpq result on every path, including when a StoreError or a failed
// conversion leaves the method early.
struct ResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// The first line only: the DETAIL lines that follow may quote the values of a key.
std::string FirstLine(std::string text) {
    if (const std::size_t end = text.find('\n'); end != std::string::npos) text.resize(end);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string ConnectionError(pg_conn* connection) {
    return connection ? FirstLine(PQerrorMessage(connection)) : "out of memory";
}

std::string Milliseconds(milliseconds time) { return std::to_string(time.count()) + " ms"; }

// Until libpq's socket is ready for `events`; false when `until` has passed first.
bool WaitFor(pg_conn* connection, short events, Clock::time_point until) {
    const int socket = PQsocket(connection);
    if (socket < 0) return false;
    for (;;) {
        const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        pollfd ready{socket, events, 0};
        const int result = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 60'000)) + 1);
        if (result > 0) return true;
        if (result < 0 && errno != EINTR) return false;
    }
}

// A connection made within `timeout`, or StoreError.
pg_conn* Connect(const std::string& conninfo, milliseconds timeout) {
    pg_conn* connection = PQconnectStart(conninfo.c_str());
    const auto until = Clock::now() + timeout;
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (connection && PQstatus(connection) != CONNECTION_BAD && state != PGRES_POLLING_OK &&
           state != PGRES_POLLING_FAILED) {
        if (!WaitFor(connection, state == PGRES_POLLING_READING ? POLLIN : POLLOUT, until)) {
            PQfinish(connection);
            throw StoreError("no database connection: no answer within " + Milliseconds(timeout));
        }
        state = PQconnectPoll(connection);
    }
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        const std::string error = ConnectionError(connection);
        PQfinish(connection);
        throw StoreError("no database connection: " + error);
    }
    // Sends never block a thread on a stuck network: every wait below has its end.
    PQsetnonblocking(connection, 1);
    // The server's notices ("relation already exists, skipping") are not ours to print.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return connection;
}

struct Statement {
    const char* sql;
    std::vector<std::string> params;
};

// The next result of the connection, waiting for it until `until`.
Result NextResult(pg_conn* connection, Clock::time_point until) {
    while (PQisBusy(connection)) {
        if (!WaitFor(connection, POLLIN, until)) throw StoreError("statement failed: no answer in time");
        if (!PQconsumeInput(connection)) throw StoreError("statement failed: " + ConnectionError(connection));
    }
    return Result(PQgetResult(connection));
}

// The statements sent together and answered together (libpq's pipeline): one round
// trip for all of them. Their results, in order; StoreError names the first that
// failed (the server skips the rest). Any other failure, a wait that ran out among
// them, leaves the connection in a state nobody knows and sets `lost`.
std::vector<Result> ExecAll(pg_conn* connection, const std::vector<Statement>& statements, Clock::time_point until,
                            bool& lost) {
    std::string failed;
    std::vector<Result> results;
    try {
        if (!PQenterPipelineMode(connection)) throw StoreError("statement failed: " + ConnectionError(connection));
        for (const Statement& statement : statements) {
            std::vector<const char*> values;
            for (const auto& param : statement.params) values.push_back(param.c_str());
            if (!PQsendQueryParams(connection, statement.sql, static_cast<int>(values.size()), nullptr, values.data(),
                                   nullptr, nullptr, 0)) {
                throw StoreError("statement failed: " + ConnectionError(connection));
            }
        }
        if (!PQpipelineSync(connection)) throw StoreError("statement failed: " + ConnectionError(connection));
        for (int flushed = PQflush(connection); flushed != 0; flushed = PQflush(connection)) {
            if (flushed < 0) throw StoreError("statement failed: " + ConnectionError(connection));
            if (!WaitFor(connection, POLLIN | POLLOUT, until)) throw StoreError("statement failed: not sent in time");
            if (!PQconsumeInput(connection)) throw StoreError("statement failed: " + ConnectionError(connection));
        }
        for (std::size_t i = 0; i < statements.size(); ++i) {
            Result result = NextResult(connection, until);
            if (!result) throw StoreError("statement failed: an answer is missing");
            const ExecStatusType status = PQresultStatus(result.get());
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && failed.empty()) {
                failed = FirstLine(PQresultErrorMessage(result.get()));
                if (failed.empty()) failed = PQresStatus(status);
            }
            results.push_back(std::move(result));
            // Each statement's results end with none.
            if (NextResult(connection, until)) throw StoreError("statement failed: an answer too many");
        }
        const Result sync = NextResult(connection, until);
        if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC || !PQexitPipelineMode(connection)) {
            throw StoreError("statement failed: the answers ended out of step");
        }
    } catch (const StoreError&) {
        lost = true;
        throw;
    }
    if (!failed.empty()) throw StoreError("statement failed: " + failed);
    return results;
}

// `statements` as one transaction, in one round trip, each with the pool's timeouts
// (set for the transaction only, as a pooler in transaction mode needs).
// Their results, in order. A failed transaction is rolled back; a connection in a
// state nobody knows is not used again.
std::vector<Result> Transact(ConnectionPool::Lease& lease, const StoreTimeouts& timeouts,
                             const std::vector<Statement>& statements) {
    const std::string limits = "SELECT set_config('statement_timeout', '" + std::to_string(timeouts.statement.count()) +
                               "', true), set_config('lock_timeout', '" + std::to_string(timeouts.lockWait.count()) +
                               "', true)";
    std::vector<Statement> all{{"BEGIN", {}}, {limits.c_str(), {}}};
    all.insert(all.end(), statements.begin(), statements.end());
    all.push_back({"COMMIT", {}});
    pg_conn* connection = lease.Get();
    bool lost = false;
    try {
        std::vector<Result> results = ExecAll(connection, all, Clock::now() + timeouts.statement + AnswerGrace, lost);
        return {std::make_move_iterator(results.begin() + 2), std::make_move_iterator(results.end() - 1)};
    } catch (const StoreError&) {
        if (lost || PQstatus(connection) != CONNECTION_OK) {
            lease.MarkBroken();
        } else if (PQtransactionStatus(connection) != PQTRANS_IDLE) {
            try {
                bool rollbackLost = false;
                ExecAll(connection, {{"ROLLBACK", {}}}, Clock::now() + timeouts.statement + AnswerGrace, rollbackLost);
            } catch (const StoreError&) {
                lease.MarkBroken();
            }
        }
        throw;
    }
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

ConnectionPool::ConnectionPool(std::string conninfo, std::size_t size, StoreTimeouts timeouts)
    : conninfo_(std::move(conninfo)), size_(size == 0 ? 1 : size), timeouts_(timeouts) {}

// Closes the idle connections only. Leases must have ended before, because each one hands its
// connection back to this pool.
ConnectionPool::~ConnectionPool() {
    for (pg_conn* connection : idle_) PQfinish(connection);
}

ConnectionPool::Lease ConnectionPool::Acquire() {
    std::unique_lock lock(mutex_);
    if (!available_.wait_for(lock, timeouts_.poolWait, [&] { return !idle_.empty() || made_ < size_; })) {
        throw StoreError("no database connection free within " + Milliseconds(timeouts_.poolWait));
    }
    while (!idle_.empty()) {
        pg_conn* connection = idle_.back();
        idle_.pop_back();
        if (PQstatus(connection) == CONNECTION_OK) return Lease(*this, connection);
        PQfinish(connection);
        --made_;
    }
    ++made_;
    lock.unlock();
    try {
        return Lease(*this, Connect(conninfo_, timeouts_.connect));
    } catch (const StoreError&) {
        lock.lock();
        --made_;
        available_.notify_one();
        throw;
    }
}

void ConnectionPool::Release(pg_conn* connection, bool broken) {
    {
        std::lock_guard lock(mutex_);
        if (broken || PQstatus(connection) != CONNECTION_OK || PQtransactionStatus(connection) != PQTRANS_IDLE) {
            PQfinish(connection);
            --made_;
        } else {
            idle_.push_back(connection);
        }
    }
    available_.notify_one();
}

void ProgressStore::EnsureSchema() {
    auto lease = pool_.Acquire();
    try {
        // Two starts at once would race on the catalogue; the lock makes the second wait,
        // and ends with the transaction whatever happens.
        Transact(lease, pool_.Timeouts(),
                 {{"SELECT pg_advisory_xact_lock(727011)", {}}, {kPlayersTable, {}}, {kLevelsTable, {}}});
    } catch (const StoreError& error) {
        throw StoreError(std::string("schema not made: ") + error.what());
    }
}

StoredProgress ProgressStore::Download(const PlayerKey& key) {
    auto lease = pool_.Acquire();
    const auto results =
        Transact(lease, pool_.Timeouts(), {{kDownload, {key.playerId, std::to_string(key.appId), key.syncType}}});
    const PGresult* result = results.front().get();
    if (PQntuples(result) != 1) throw StoreError("no player record returned");
    StoredProgress stored;
    stored.serverUserId = PQgetvalue(result, 0, 0);
    stored.hints = std::stoi(PQgetvalue(result, 0, 1));
    stored.purchasesCount = std::stoi(PQgetvalue(result, 0, 2));
    stored.removedAds = std::string_view(PQgetvalue(result, 0, 3)) == "t";
    stored.paidPacks = static_cast<std::uint32_t>(std::stoul(PQgetvalue(result, 0, 4)));
    stored.firstLaunchTime = std::stoll(PQgetvalue(result, 0, 5));
    const auto titles = nlohmann::json::parse(PQgetvalue(result, 0, 6));
    for (const auto& title : titles) stored.completedLevels.push_back(title.get<std::string>());
    return stored;
}

UploadResult ProgressStore::Upload(const PlayerKey& key, const progress_sync::SyncProgressDO& progress) {
    nlohmann::json titles = nlohmann::json::array();
    if (progress.completedLevels) {
        for (const auto& title : *progress.completedLevels) titles.push_back(title);
    }
    const std::string appId = std::to_string(key.appId);
    std::vector<Statement> statements{{kUploadPlayer,
                                       {key.playerId, appId, key.syncType, std::to_string(progress.hints),
                                        std::to_string(progress.purchasesCount), progress.removedAds ? "true" : "false",
                                        std::to_string(PackBits(progress)), std::to_string(progress.firstLaunchTime)}}};
    if (!titles.empty()) {
        statements.push_back(
            {kUploadLevels, {key.playerId, appId, key.syncType, titles.dump(), std::to_string(MaxTitlesPerPlayer)}});
    }
    auto lease = pool_.Acquire();
    const auto results = Transact(lease, pool_.Timeouts(), statements);
    if (PQntuples(results[0].get()) != 1) throw StoreError("no player record returned");
    UploadResult result;
    result.serverUserId = PQgetvalue(results[0].get(), 0, 0);
    result.levelsTaken = titles.empty() || (PQntuples(results[1].get()) == 1 &&
                                            std::string_view(PQgetvalue(results[1].get(), 0, 0)) == "t");
    return result;
}

} // namespace progress_server
