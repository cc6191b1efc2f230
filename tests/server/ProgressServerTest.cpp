// The progress server on a real PostgreSQL: the merge that never loses progress, concurrent uploads, and requests it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <libpq-fe.h>

#include <limits>

#include "engine/testing/LogCapture.h"
#include "tests/server/ServerTestRun.h"

namespace {

using namespace progress_sync;
using namespace servertest;
using Titles = std::vector<std::string>;

// Drives the server over HTTP with many made-up players and checks what it stores, what it refuses
// and what it writes to its log. The fixture starts a server on the test database; Upload and
// Download wrap the two requests, and a test usually uploads and then downloads to see the merged
// record. A record belongs to an application, a login network and a player id, so a fresh id gives
// a test a clean record without emptying tables. Tests that need another start order, or no
// working database, set up their server themselves. The log is captured too, since it must not
// give players away.
class ProgressServer : public ::testing::Test {
protected:
    void SetUp() override {
        const auto conninfo = TestDatabase();
        if (!conninfo) GTEST_SKIP() << SkipReason;
        run = std::make_unique<ServerRun>(*conninfo, 16);
        run->Start();
    }
    // Goes through HTTP like a game would. If the answer holds no progress the test is marked
    // failed and an empty record returned, so the caller can go on without a null check.
    SyncProgressDO Download(const std::string& player, int appId = 230, const std::string& syncType = "FB") {
        const Exchange exchange = Post(run->port, player, Request(MethodDownloadFull), appId, syncType);
        EXPECT_EQ(exchange.status, 200);
        if (!exchange.answer || !exchange.answer->syncProgressDO) {
            ADD_FAILURE() << "no progress in the answer";
            return {};
        }
        EXPECT_EQ(exchange.answer->resultCode, 0);
        return *exchange.answer->syncProgressDO;
    }
    // Hands back the whole exchange unchecked, because some callers expect a refusal.
    Exchange Upload(const std::string& player, SyncProgressDO progress) {
        return Post(run->port, player, Request(MethodUpload, std::move(progress)));
    }

    engine::testing::LogCapture logs;
    std::unique_ptr<ServerRun> run;
};

TEST_F(ProgressServer, UploadsMergeIntoOneRecordThatLosesNothing) {
    const std::string player = NewPlayerId();
    // Downloading an unknown player already makes a record: it has a server user id, and its list
    // of levels is empty rather than absent.
    const SyncProgressDO first = Download(player);
    EXPECT_EQ(first.completedLevels, Titles{});
    ASSERT_TRUE(first.serverUserId);
    EXPECT_FALSE(first.serverUserId->empty());

    SyncProgressDO a;
    a.completedLevels = Titles{"1-1", "1-2"};
    a.hints = 5;
    a.pp1Unlocked = true;
    a.firstLaunchTime = 638'000'000'000'000'000;
    a.purchasesCount = 2;
    ASSERT_EQ(Upload(player, a).answer->resultCode, 0);
    SyncProgressDO b;
    b.completedLevels = Titles{"1-2", "1-3"};
    // HintsIgnoreValue means "leave it as it is", for hints and purchases alike, so the 5 and the
    // 2 of the first upload stay. A first launch of 0 is no date and does not count as the
    // earliest.
    b.hints = HintsIgnoreValue;
    b.pp6Unlocked = true;
    b.firstLaunchTime = 0;
    b.purchasesCount = HintsIgnoreValue;
    ASSERT_EQ(Upload(player, b).answer->resultCode, 0);
    // An upload of nothing at all, as the paused game sends.
    SyncProgressDO paused;
    paused.hints = HintsIgnoreValue;
    paused.purchasesCount = HintsIgnoreValue;
    ASSERT_EQ(Upload(player, paused).answer->resultCode, 0);

    const SyncProgressDO merged = Download(player);
    // The titles of both uploads, with the shared "1-2" once.
    EXPECT_EQ(merged.completedLevels, (Titles{"1-1", "1-2", "1-3"}));
    EXPECT_EQ(merged.hints, 5);
    // Flags add up: an upload that leaves a pack unset does not take it away.
    EXPECT_TRUE(merged.pp1Unlocked);
    EXPECT_TRUE(merged.pp6Unlocked);
    EXPECT_FALSE(merged.pp2Unlocked);
    EXPECT_EQ(merged.firstLaunchTime, 638'000'000'000'000'000);
    EXPECT_EQ(merged.purchasesCount, 2);
    EXPECT_EQ(merged.serverUserId, first.serverUserId);

    // An earlier first start wins; a later one does not move it.
    SyncProgressDO earlier;
    earlier.firstLaunchTime = 637'000'000'000'000'000;
    Upload(player, earlier);
    SyncProgressDO later;
    later.firstLaunchTime = 639'000'000'000'000'000;
    Upload(player, later);
    // The earliest date is kept: 638... gives way to 637..., and 639... changes nothing.
    EXPECT_EQ(Download(player).firstLaunchTime, 637'000'000'000'000'000);

    // Another application or login network is another record.
    const SyncProgressDO elsewhere = Download(player, 231);
    EXPECT_EQ(elsewhere.completedLevels, Titles{});
    EXPECT_NE(elsewhere.serverUserId, first.serverUserId);
    EXPECT_EQ(Download(player, 230, "VK").completedLevels, Titles{});
}

TEST_F(ProgressServer, AnUploadBeforeAnyDownloadMakesTheRecordToo) {
    const std::string player = NewPlayerId();
    SyncProgressDO progress;
    progress.completedLevels = Titles{"2-1"};
    progress.hints = HintsIgnoreValue;
    progress.purchasesCount = HintsIgnoreValue;
    ASSERT_EQ(Upload(player, progress).status, 200);
    const SyncProgressDO stored = Download(player);
    EXPECT_EQ(stored.completedLevels, Titles{"2-1"});
    // The ignore value sent in the upload that made the record is not stored as a number; the
    // count starts at 0.
    EXPECT_EQ(stored.purchasesCount, 0);
    EXPECT_TRUE(stored.serverUserId && !stored.serverUserId->empty());
}

TEST_F(ProgressServer, FiftyPlayersUploadingTwentyLevelsAtOnceLoseNone) {
    constexpr int players = 50;
    constexpr int uploads = 20;
    std::vector<std::string> ids;
    for (int p = 0; p < players; ++p) ids.push_back(NewPlayerId());
    std::atomic<int> next{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    // Twenty at a time, each upload one level of one player, the players interleaved.
    for (int w = 0; w < uploads; ++w) {
        workers.emplace_back([&] {
            // The shared counter hands out jobs 0 to 999, one to each step. Job 123 goes to player
            // 123 % 50 = 23 with level 123 / 50 + 1, that is "3-3".
            for (int job = next++; job < players * uploads; job = next++) {
                SyncProgressDO progress;
                progress.completedLevels = Titles{"3-" + std::to_string(job / players + 1)};
                progress.hints = job;
                if (job % 7 == 0) progress.pp2Unlocked = true;
                const Exchange exchange = Upload(ids[static_cast<std::size_t>(job % players)], progress);
                // Counted in an atomic and checked once after the joins.
                if (exchange.status != 200 || !exchange.answer || exchange.answer->resultCode != 0) ++failures;
            }
        });
    }
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(failures.load(), 0);
    for (int p = 0; p < players; ++p) {
        SCOPED_TRACE(p);
        const SyncProgressDO stored = Download(ids[static_cast<std::size_t>(p)]);
        ASSERT_TRUE(stored.completedLevels);
        EXPECT_EQ(stored.completedLevels->size(), static_cast<std::size_t>(uploads));
        bool flagged = false;
        // Rebuilds the job numbers of player p to see whether one was a multiple of 7: for p = 3
        // it is u = 4, job 203. As 50 leaves 1 when divided by 7, any seven uploads in a row
        // contain one, so every player ends up flagged. The flag must survive the uploads that
        // come after without it.
        for (int u = 0; u < uploads; ++u) flagged = flagged || (u * players + p) % 7 == 0;
        EXPECT_EQ(stored.pp2Unlocked, flagged);
    }
}

// A burst of players that arrives while the accepting thread is held off the processor
// (a loaded host) must wait in the kernel's queue, not be reset before the server sees it.
TEST(ProgressServerUnderABurst, ConnectionsMadeBeforeAnyIsAcceptedAreAllServed) {
    const auto conninfo = TestDatabase();
    if (!conninfo) GTEST_SKIP() << SkipReason;
    engine::testing::LogCapture logs;
    ServerRun run(*conninfo, 4);
    // From here the port takes connections, but none is accepted until Serve. The kernel's queue
    // has to hold all 64 in between.
    run.Bind();
    constexpr int players = 64;
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    for (int p = 0; p < players; ++p) {
        clients.emplace_back([&] {
            SyncProgressDO progress;
            progress.completedLevels = Titles{"4-1"};
            const Exchange exchange = Post(run.port, NewPlayerId(), Request(MethodUpload, progress));
            if (exchange.status != 200 || !exchange.answer || exchange.answer->resultCode != 0) ++failures;
        });
    }
    // Long enough for every client to have connected and sent its request.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Starts the accepting only now, with the clients already waiting. The joins come after it,
    // since no client can finish before.
    run.Serve();
    for (auto& client : clients) client.join();
    EXPECT_EQ(failures.load(), 0);
    // Exactly one request for each client: none was lost and none sent twice.
    EXPECT_EQ(run.http.RequestCount(), static_cast<std::size_t>(players));
}

TEST_F(ProgressServer, RequestsItCannotTrustChangeNothingAndNameNoSecretInTheLog) {
    const std::string player = NewPlayerId();
    SyncProgressDO seed;
    seed.completedLevels = Titles{"1-1"};
    seed.hints = 4;
    Upload(player, seed);
    // The whole record is kept, so that any change by a refused request shows in the comparison at
    // the end.
    const SyncProgressDO before = Download(player);

    httplib::Client client("127.0.0.1", run->port);
    const std::string path = std::string(progress_server::ProgressHttpServer::ProgressPath);
    // An upload that would be accepted under the right id. Its title "9-9" is not in the seed, so
    // it would show if one of the bad requests got through.
    const auto good =
        SyncMessage::Encode(Request(MethodUpload, SyncProgressDO{.completedLevels = Titles{"9-9"}}), player);
    const std::string goodBody(good.begin(), good.end());
    // These fail before there is a readable message, so the HTTP status itself is 400. In the row
    // with another player's key the body is enciphered for one id and sent under another, so it
    // cannot be deciphered.
    const struct {
        const char* name;
        std::string query;
        std::string body;
        int status;
    } raw[] = {
        {"garbage", "?app=230&synctype=FB&syncid=" + player, std::string(64, 'Z'), 400},
        {"a wrong length", "?app=230&synctype=FB&syncid=" + player, goodBody.substr(0, goodBody.size() - 1), 400},
        {"an empty body", "?app=230&synctype=FB&syncid=" + player, "", 400},
        {"another player's key", "?app=230&synctype=FB&syncid=" + player + "x", goodBody, 400},
        {"no app", "?synctype=FB&syncid=" + player, goodBody, 400},
        {"a bad app", "?app=-1&synctype=FB&syncid=" + player, goodBody, 400},
        {"a bad synctype", "?app=230&synctype=fb%27&syncid=" + player, goodBody, 400},
        {"no syncid", "?app=230&synctype=FB", goodBody, 400},
        {"a control character in the id", "?app=230&synctype=FB&syncid=%01" + player, goodBody, 400},
    };
    for (const auto& c : raw) {
        SCOPED_TRACE(c.name);
        const auto result = client.Post((path + c.query).c_str(), c.body, "application/octet-stream");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
    }
    // These decipher well and are refused for what they ask, so the HTTP status is 200 and the
    // reason is in the result code. The last row repeats one title 1001 times: the request's
    // titles are counted before duplicates are dropped.
    const struct {
        const char* name;
        SyncDO record;
        progress_server::ResultCode code;
    } refused[] = {
        {"no token",
         [] {
             auto r = Request(MethodUpload, SyncProgressDO{.completedLevels = Titles{"9-9"}});
             r.token.clear();
             return r;
         }(),
         progress_server::ResultCode::NotAuthorised},
        {"an unknown method", Request("delete_everything"), progress_server::ResultCode::BadRequest},
        {"an upload without progress", Request(MethodUpload), progress_server::ResultCode::BadRequest},
        {"more titles than a player may have",
         Request(MethodUpload,
                 SyncProgressDO{.completedLevels = Titles(progress_server::MaxTitlesPerPlayer + 1, "9-9")}),
         progress_server::ResultCode::BadRequest},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const Exchange exchange = Post(run->port, player, c.record);
        EXPECT_EQ(exchange.status, 200);
        ASSERT_TRUE(exchange.answer);
        EXPECT_EQ(exchange.answer->resultCode, static_cast<int>(c.code));
        EXPECT_FALSE(exchange.answer->syncProgressDO);
    }
    EXPECT_EQ(Download(player), before);
    // Stopping first means no server thread still writes while the lines are read.
    run->Stop();
    for (const auto& line : logs.Lines()) {
        EXPECT_EQ(line.text.find(player), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("syncid="), std::string::npos) << line.text;
    }
    EXPECT_TRUE(logs.Contains("POST /services/progress/reg_progress.php 400 undecipherable: "));
}

// Every title of the catalogue's form, such as the game's own "1-1" to "11-20".
Titles ManyTitles(int from, int count) {
    Titles titles;
    // Twenty levels to a pack: index 0 is "1-1", 19 is "1-20", 20 is "2-1" and 790 is "40-11".
    // Different indexes give different titles, so two ranges share titles just where their indexes
    // overlap.
    for (int i = from; i < from + count; ++i)
        titles.push_back(std::to_string(i / 20 + 1) + "-" + std::to_string(i % 20 + 1));
    return titles;
}

TEST_F(ProgressServer, OnlyTitlesOfTheCatalogueFormAreStoredAndNeverPastTheCap) {
    const std::string player = NewPlayerId();
    // What is no title is dropped, the rest of the upload goes: a game that echoes a list
    // it got from an older server keeps working.
    SyncProgressDO mixed;
    // Both numbers must lie between 1 and 999, without leading zeros, signs or spaces, and with
    // one dash between them. "1-1" comes twice and is stored once.
    mixed.completedLevels = Titles{"1-1",    "a b",    "01-2", "1-02", "+1-2",    "1-2 ",   " 1-2",
                                   "1000-1", "1-1000", "0-1",  "1-0",  "-1-1",    "1-1-1",  "1--1",
                                   "1",      "1-",     "-1",   "",     "999-999", "12-345", "1-1"};
    mixed.hints = 6;
    ASSERT_EQ(Upload(player, mixed).answer->resultCode, 0);
    SyncProgressDO stored = Download(player);
    // The answer is not in the order sent: "999-999" was sent before "12-345".
    EXPECT_EQ(stored.completedLevels, (Titles{"1-1", "12-345", "999-999"}));
    EXPECT_EQ(stored.hints, 6);

    // Uploads add up to the cap, and no further: an upload whose new levels would pass it
    // keeps them out and merges the rest. Titles already stored cost nothing.
    const std::string other = NewPlayerId();
    auto upload = [&](Titles titles) {
        SyncProgressDO progress;
        progress.completedLevels = std::move(titles);
        progress.hints = HintsIgnoreValue;
        progress.purchasesCount = HintsIgnoreValue;
        const Exchange exchange = Upload(other, progress);
        EXPECT_EQ(exchange.status, 200);
        // -1 stands for an answer that could not be read, so the comparison fails instead of the
        // test crashing.
        return exchange.answer ? exchange.answer->resultCode : -1;
    };
    const int cap = static_cast<int>(progress_server::MaxTitlesPerPlayer);
    // Two uploads of 400 different titles, 800 in all.
    EXPECT_EQ(upload(ManyTitles(0, 400)), 0);
    EXPECT_EQ(upload(ManyTitles(400, 400)), 0);
    auto withHints = [&](Titles titles, int hints) {
        SyncProgressDO progress;
        progress.completedLevels = std::move(titles);
        progress.hints = hints;
        return Upload(other, progress).answer->resultCode;
    };
    // Indexes 790 to 1189: ten are stored already, 390 are new, and 800 + 390 would pass 1000. The
    // new ones are all left out, not trimmed to fit, while the hints are still taken.
    EXPECT_EQ(withHints(ManyTitles(790, 400), 9), 0);
    EXPECT_EQ(Download(other).completedLevels->size(), 800u);
    EXPECT_EQ(Download(other).hints, 9);
    // The 200 titles still free, which fills the record to exactly 1000: the cap itself is
    // allowed.
    EXPECT_EQ(upload(ManyTitles(800, cap - 800)), 0);
    // The level exchange sends back everything the server has, with one more.
    EXPECT_EQ(upload(ManyTitles(0, cap)), 0);
    // One new title would make 1001. It is left out, yet the upload succeeds.
    EXPECT_EQ(upload(ManyTitles(cap, 1)), 0);
    EXPECT_EQ(Download(other).completedLevels->size(), progress_server::MaxTitlesPerPlayer);
    // More titles than a player may have is no game's request: refused whole.
    EXPECT_EQ(withHints(ManyTitles(0, cap + 1), 3), static_cast<int>(progress_server::ResultCode::BadRequest));
    // Still 9 and not 3: a refused request does not merge its hints either, unlike one whose
    // levels were merely left out.
    EXPECT_EQ(Download(other).hints, 9);
    EXPECT_TRUE(logs.Contains("upload, new levels past the cap of 1000 left out"));
}

// Concurrent uploads of one player cannot pass the cap between them either.
TEST_F(ProgressServer, UploadsAtOnceStayWithinTheCapTogether) {
    // Eight uploads of 300 titles with no overlap, 2400 in all. If the count and the insert were
    // not one step for a player, several could see room at the same time.
    const std::string player = NewPlayerId();
    constexpr int uploads = 8;
    std::vector<std::thread> workers;
    for (int u = 0; u < uploads; ++u) {
        workers.emplace_back([&, u] {
            SyncProgressDO progress;
            progress.completedLevels = ManyTitles(u * 300, 300);
            Upload(player, progress);
        });
    }
    for (auto& worker : workers) worker.join();
    const SyncProgressDO stored = Download(player);
    ASSERT_TRUE(stored.completedLevels);
    EXPECT_LE(stored.completedLevels->size(), progress_server::MaxTitlesPerPlayer);
    // An upload's new levels go in together or not at all, so the total is a multiple of 300.
    // Three make 900; a fourth would make 1200.
    EXPECT_EQ(stored.completedLevels->size() % 300, 0u);
}

// Ticks of a local date, as the game sends them.
std::int64_t Ticks(int year, int month, int day) {
    const std::chrono::sys_days date = std::chrono::year{year} / month / day;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
    // A tick is 100 ns, counted from the start of year 1; the constant is the tick count at 1
    // January 1970. For 1 January 2000 the seconds are 946,684,800, which gives
    // 630,822,816,000,000,000.
    return 621'355'968'000'000'000 + seconds * 10'000'000;
}

std::int64_t TicksNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Ten ticks to a microsecond.
    return 621'355'968'000'000'000 + std::chrono::duration_cast<std::chrono::microseconds>(now).count() * 10;
}

TEST_F(ProgressServer, AFirstStartOutsideASaneRangeIsTakenAsNoDate) {
    // A day in ticks: 86,400 s times 10,000,000.
    constexpr std::int64_t Day = 864'000'000'000;
    const std::int64_t now = TicksNow();
    // The lower bound is exact: midnight of 1 January 2000 is kept and one tick less is not. Ahead
    // of the clock half a day is accepted and two days are not, which leaves room for time zones.
    // The largest value also checks that the comparison does not overflow. A date that is not
    // taken is stored as 0.
    const struct {
        const char* name;
        std::int64_t sent;
        std::int64_t stored;
    } cases[] = {
        {"no date", 0, 0},
        {"the first day taken", Ticks(2000, 1, 1), Ticks(2000, 1, 1)},
        {"the day before", Ticks(2000, 1, 1) - 1, 0},
        {"year 1", 1, 0},
        {"negative", -Day, 0},
        {"now", now, now},
        {"hours ahead, as a device far east of the server", now + Day / 2, now + Day / 2},
        {"two days ahead", now + 2 * Day, 0},
        {"the largest", std::numeric_limits<std::int64_t>::max(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh player for each row, because the earliest date wins in a merge and would carry
        // over into the next row.
        const std::string player = NewPlayerId();
        SyncProgressDO progress;
        progress.completedLevels = Titles{"1-1"};
        progress.firstLaunchTime = c.sent;
        ASSERT_EQ(Upload(player, progress).answer->resultCode, 0);
        const SyncProgressDO stored = Download(player);
        EXPECT_EQ(stored.firstLaunchTime, c.stored);
        // The rest of the upload is taken all the same.
        EXPECT_EQ(stored.completedLevels, Titles{"1-1"});
    }
}

TEST_F(ProgressServer, IdsWithBrokenPercentEncodingAreRefusedNotStored) {
    httplib::Client client("127.0.0.1", run->port);
    const std::string base = std::string(progress_server::ProgressHttpServer::ProgressPath) + "?app=230&synctype=FB";
    // The bad rows encipher the body with the id as it was written, so a server that took the
    // broken text literally would decipher it and answer 200. The 400 therefore has to come from
    // the query check.
    const struct {
        const char* name;
        std::string query;
        std::string keyId; // what the body is enciphered with
        int status;
    } cases[] = {
        {"a percent without digits", "&syncid=%zz5", "%zz5", 400},
        {"one digit", "&syncid=5%4", "5%4", 400},
        {"a percent at the end", "&syncid=5%", "5%", 400},
        {"a digit that is no hex digit", "&syncid=%G05", "%G05", 400},
        {"two ids", "&syncid=5&syncid=6", "5", 400},
        {"a good escape", "&syncid=a%20b%2B" + NewPlayerId(), "", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string keyId = c.keyId;
        // Skips the eight characters of "&syncid=" and decodes the rest. With false a plus sign
        // would stay a plus, so the key begins "a b+", the same id the server should get from the
        // query.
        if (keyId.empty()) keyId = httplib::detail::decode_url(c.query.substr(8), false);
        const auto body = SyncMessage::Encode(Request(MethodDownloadFull), keyId);
        const auto result =
            client.Post((base + c.query).c_str(), std::string(body.begin(), body.end()), "application/octet-stream");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
    }
    EXPECT_TRUE(logs.Contains("POST /services/progress/reg_progress.php 400 bad query encoding"));
}

TEST_F(ProgressServer, WhatComesFromOutsideIsEscapedInTheLog) {
    httplib::Client client("127.0.0.1", run->port);
    // The first path tries to start a log line of its own with a newline. The second has a
    // carriage return, control characters, an escape sequence, two bytes above ASCII and a
    // backslash.
    for (const char* path : {"/services%0aprogress server: stopped", "/x%0d%01%1b[2J%7f%c3%a9\\"}) {
        ASSERT_TRUE(client.Post(path, "x", "application/octet-stream"));
    }
    ASSERT_TRUE(client.Get("/services/progress/reg_progress.php%0a"));
    // The log is read only after the server has stopped, when its lines are complete.
    run->Stop();
    for (const auto& line : logs.Lines()) {
        for (const char c : line.text) {
            // The cast is needed where char is signed: a byte such as 0xc3 would be negative there
            // and count as below 0x20.
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << line.text;
        }
    }
    EXPECT_TRUE(logs.Contains("POST /services\\nprogress server: stopped 404"));
    // The backslash itself is doubled, so an escape in the log can be told from the same
    // characters sent by a client.
    EXPECT_TRUE(logs.Contains("POST /x\\r\\x01\\x1b[2J\\x7f\\xc3\\xa9\\\\ 404"));
    EXPECT_TRUE(logs.Contains("GET /services/progress/reg_progress.php\\n 404"));
}

TEST(ProgressStoreSchema, AFailedSchemaLeavesNoLockBehind) {
    const auto conninfo = TestDatabase();
    if (!conninfo) GTEST_SKIP() << SkipReason;
    // Transactions on this connection are read-only by default, so making the schema fails
    // partway. The pool holds a single connection.
    progress_server::ConnectionPool readOnly(*conninfo + " options='-c default_transaction_read_only=on'", 1);
    progress_server::ProgressStore store(readOnly);
    try {
        store.EnsureSchema();
        // Reached only if EnsureSchema did not throw.
        ADD_FAILURE() << "a read-only database made a schema";
    } catch (const progress_server::StoreError& error) {
        EXPECT_NE(std::string(error.what()).find("schema not made"), std::string::npos) << error.what();
    }
    // The pool's connection stays open: the lock must be gone all the same.
    pg_conn* look = PQconnectdb(conninfo->c_str());
    // Asked from a second session, since pg_locks shows the locks of all sessions. A session-level
    // advisory lock outlives a failed transaction and goes only when released or when its session
    // ends, so one left behind would be counted here.
    PGresult* held = PQexec(look, "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = 727011");
    ASSERT_EQ(PQresultStatus(held), PGRES_TUPLES_OK);
    EXPECT_STREQ(PQgetvalue(held, 0, 0), "0");
    PQclear(held);
    PQfinish(look);
}

TEST(ProgressServerWithoutDatabase, AnswersUnavailableWithAResultCodeAndKeepsServing) {
    engine::testing::LogCapture logs;
    // A host that begins with a slash is a folder of Unix sockets to libpq. This one does not
    // exist, so connecting fails without any network.
    ServerRun run("host=/nonexistent-socket-folder connect_timeout=1", 2);
    run.Start(false);
    const std::string player = NewPlayerId();
    // Two requests in turn: the second shows that the server still answers after the first one
    // failed.
    for (const char* method : {MethodDownloadFull, MethodUpload}) {
        SCOPED_TRACE(method);
        const Exchange exchange = Post(run.port, player, Request(method, SyncProgressDO{}));
        EXPECT_EQ(exchange.status, 503);
        // The answer is still a decodable message, so the game can read the result code along with
        // the 503.
        ASSERT_TRUE(exchange.answer);
        EXPECT_EQ(exchange.answer->resultCode, static_cast<int>(progress_server::ResultCode::StoreUnavailable));
    }
    EXPECT_TRUE(logs.Contains("no database connection"));
}

} // namespace
