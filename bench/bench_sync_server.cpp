// Progress server throughput on loopback: uploads and full downloads per second over a real PostgreSQL, and the message codec alone.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "game/sync/SyncMessage.h"
#include "server/ProgressHttpServer.h"
#include "server/ProgressService.h"
#include "server/ProgressStore.h"

namespace {

using namespace progress_sync;

// One server for the whole run, on the database of TILIORA_TEST_PG
// (scripts/with-test-postgres bench/... gives one), 16 connections and threads.
struct Server {
    // Declaration order matters: each of these four is built from the one before it, and
    // destruction runs in reverse, so the HTTP server goes before the service, store and pool
    // under it.
    progress_server::ConnectionPool pool;
    progress_server::ProgressStore store{pool};
    progress_server::ProgressService service{store};
    progress_server::ProgressHttpServer http{service, {.workers = 16}};
    std::thread thread;
    int port = 0;

    explicit Server(const std::string& conninfo) : pool(conninfo, 16) {
        // The schema is in place before the port is bound, so no request can arrive ahead of its
        // tables.
        store.EnsureSchema();
        // Port 0 lets the system pick a free one; the clients connect to the number returned here.
        port = http.Bind("127.0.0.1", 0);
        // The thread captures this, so a Server must stay at one address; TheServer keeps it
        // behind a unique_ptr. The constructor returns only once the server reports that it is
        // running.
        thread = std::thread([this] { http.Serve(); });
        while (!http.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server() {
        // Stop has to come before join, which waits for Serve to return. Without the join,
        // destroying a running std::thread would terminate the process.
        http.Stop();
        thread.join();
    }
};

// Benchmark threads call this at the same moment: call_once lets one build the server while the
// others wait. Without the variable the pointer stays null, and each caller has to check for that.
Server* TheServer() {
    static std::unique_ptr<Server> server;
    static std::once_flag once;
    std::call_once(once, [] {
        if (const char* conninfo = std::getenv("TILIORA_TEST_PG")) {
            // A log line per request would measure the terminal.
            engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
            server = std::make_unique<Server>(conninfo);
        }
    });
    return server.get();
}

SyncDO UploadOf(int level) {
    SyncDO record;
    record.token = "bench-token";
    record.method = MethodUpload;
    SyncProgressDO progress;
    // Level 0 gives "1-1", 19 gives "1-20" and 20 is back at "1-1", so successive uploads carry
    // different progress.
    progress.completedLevels = std::vector<std::string>{"1-" + std::to_string(level % 20 + 1), "2-1"};
    progress.hints = 5;
    progress.pp1Unlocked = level % 2 == 0;
    record.syncProgressDO = progress;
    return record;
}

// Each thread is one player with a kept-alive connection, as a proxy in front would hold.
void Request(benchmark::State& state, bool upload) {
    Server* server = TheServer();
    if (!server) {
        state.SkipWithError("TILIORA_TEST_PG is not set (run under scripts/with-test-postgres)");
        return;
    }
    // A separate id per thread, bench0 to bench15 at most, keeps the threads off each other's
    // records.
    const std::string player = "bench" + std::to_string(state.thread_index());
    const std::string path = std::string(progress_server::ProgressHttpServer::ProgressPath) +
                             "?app=230&syncid=" + player + "&synctype=FB";
    httplib::Client client("127.0.0.1", server->port);
    client.set_keep_alive(true);
    // Turns off Nagle's algorithm, which could hold back small writes and add waiting to the
    // figures.
    client.set_tcp_nodelay(true);
    SyncDO download;
    download.token = "bench-token";
    download.method = MethodDownloadFull;
    const auto downloadBody = SyncMessage::Encode(download, player);
    int level = 0;
    for (auto _ : state) {
        // An upload is encoded inside the timed loop, so its cost counts; a download only copies
        // the body made above. The level advances on uploads alone.
        const auto body = upload ? SyncMessage::Encode(UploadOf(level++), player) : downloadBody;
        const auto result =
            client.Post(path.c_str(), std::string(body.begin(), body.end()), "application/octet-stream");
        // An empty result means no answer came at all, so it is tested before the status is read.
        // After SkipWithError the loop has to be left by hand.
        if (!result || result->status != 200) {
            state.SkipWithError("a request failed");
            break;
        }
        benchmark::DoNotOptimize(result->body.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void Upload(benchmark::State& state) { Request(state, true); }
void DownloadFull(benchmark::State& state) { Request(state, false); }
// Real time is used because a client thread mostly waits for its answer, which CPU time would
// miss. Uploads are registered first, so in a full run the same players have sent progress before
// the downloads ask for it.
BENCHMARK(Upload)->Threads(1)->Threads(8)->Threads(16)->UseRealTime();
BENCHMARK(DownloadFull)->Threads(1)->Threads(8)->Threads(16)->UseRealTime();

// What the game spends on a full answer of all 220 levels: decipher and read.
void DecodeFullAnswer(benchmark::State& state) {
    SyncDO answer;
    SyncProgressDO progress;
    // The list is optional and starts out absent; it has to exist before push_back can reach it.
    progress.completedLevels.emplace();
    for (int pack = 1; pack <= 11; ++pack) {
        for (int level = 1; level <= 20; ++level) {
            progress.completedLevels->push_back(std::to_string(pack) + "-" + std::to_string(level));
        }
    }
    progress.serverUserId = "0b7c5a52-6f9e-4cf1-9d7e-8a7d1f0e2c33";
    answer.syncProgressDO = progress;
    // Encoded once, outside the timing, with the same id that Decode is given.
    const auto body = SyncMessage::Encode(answer, "10205934712");
    for (auto _ : state) benchmark::DoNotOptimize(SyncMessage::Decode(body, "10205934712"));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(DecodeFullAnswer);

} // namespace

BENCHMARK_MAIN();
