// The progress server against hostile clients and a stuck database: bounded requests, deadlines, and 503 instead of a wait without end.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "tests/server/ServerTestRun.h"

namespace {

using namespace progress_sync;
using namespace servertest;
using namespace std::chrono_literals;
using progress_server::ResultCode;

// Sends the server raw bytes, slow bytes and requests that need a blocked database, and checks the
// status, the closing of the connection and the log. The size tests write to a plain socket
// through RawConnection, since an HTTP client would not send such malformed or unfinished
// requests. The database tests hold table locks from a session of their own, or offer a port that
// stays silent, and rely on the order of the short time limits in Impatient. The limit below is
// the largest message the protocol allows, and the size cases are built around it.
constexpr std::size_t Limit = SyncMessage::MaxMessageBytes;

// The whole text goes in as one last piece, so the stream comes out finished. The callback may be
// called several times; it appends, and returns true to go on.
std::string Compressed(const std::string& text, bool brotli = false) {
    std::unique_ptr<httplib::detail::compressor> compressor;
    if (brotli) {
        compressor = std::make_unique<httplib::detail::brotli_compressor>();
    } else {
        compressor = std::make_unique<httplib::detail::gzip_compressor>();
    }
    std::string out;
    compressor->compress(text.data(), text.size(), true, [&](const char* data, std::size_t size) {
        out.append(data, size);
        return true;
    });
    return out;
}

// Cuts the body into HTTP chunks: 10 bytes with a chunk of 7 become "7", seven bytes, "3", three
// bytes, then the closing "0" chunk. An empty body gives the closing chunk alone. The chunk size
// must be above zero, or the loop would not advance.
std::string Chunked(const std::string& body, std::size_t chunk) {
    std::string out;
    char size[32];
    for (std::size_t at = 0; at < body.size(); at += chunk) {
        const std::string part = body.substr(at, chunk);
        // Chunk sizes are hexadecimal in HTTP: 4096 is written as 1000, and 1000 as 3e8.
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        out += size + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

class ProgressServerRequestSize : public ::testing::Test {
protected:
    void SetUp() override {
        const auto conninfo = TestDatabase();
        if (!conninfo) GTEST_SKIP() << SkipReason;
        ServerOptions options = WithConnections(2);
        // Longer than the 5 s the clients below wait in the table of sizes, so a refusal seen
        // there comes from the size or the headers and not from this deadline.
        options.http.bodyTimeout = 10s;
        run = std::make_unique<ServerRun>(*conninfo, options);
        run->Start();
        player = NewPlayerId();
        const auto body = SyncMessage::Encode(Request(MethodDownloadFull), player);
        // A valid enciphered request for this player, which the tests compress, cut up or send
        // whole.
        download.assign(body.begin(), body.end());
    }
    // Each header passed in must bring its own line end; the last "\r\n" here is the empty line
    // that ends the head. With no headers at all, the request names neither a length nor an
    // encoding.
    std::string Head(const std::string& headers) const {
        return "POST " + QueryFor(player) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
    }

    engine::testing::LogCapture logs;
    std::unique_ptr<ServerRun> run;
    std::string player;
    std::string download;
};

// A client that never stops sending: the server must answer, and close, long before it is done.
TEST_F(ProgressServerRequestSize, AnEndlessRequestIsAnsweredAndClosedAfterAboutTheLimit) {
    constexpr std::size_t endless = 64 * 1024 * 1024;
    const std::string block(64 * 1024, 'A');
    // The start is sent once and the repeated part over and over. In the chunked row "10000" is
    // hexadecimal for 65536, the size of the block, so the chunks are well formed and only their
    // total is too much. The row of zeros never ends its size line, so no chunk ever begins. An
    // endless head gives 431, an endless body 413.
    const struct {
        const char* name;
        std::string start;
        std::string repeated;
        int status;
    } cases[] = {
        {"a request line without end", "POST /", std::string(4096, 'a'), 431},
        {"headers without end", "POST " + QueryFor(player) + " HTTP/1.1\r\n",
         "X-Filler: " + std::string(100, 'f') + "\r\n", 431},
        {"a chunked body without end", Head("Transfer-Encoding: chunked\r\n"), "10000\r\n" + block + "\r\n", 413},
        {"a chunk size line without end", Head("Transfer-Encoding: chunked\r\n"), std::string(4096, '0'), 413},
        {"a body without a length or an end", Head(""), block, 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(run->port);
        ASSERT_TRUE(connection.Connected());
        std::atomic<bool> stop{false};
        // Sending needs a thread of its own, because the answer has to be read while the client is
        // still sending. The loop ends on the stop flag, at 64 MiB, or when the socket takes no
        // more.
        std::thread sender([&] {
            if (!connection.Send(c.start)) return;
            while (!stop && connection.Sent() < endless && connection.Send(c.repeated)) {
            }
        });
        bool closed = false;
        const std::string answer = connection.Read(20s, &closed);
        // Read before the sender is told to stop, so it shows how much had gone out by the time
        // the server had answered and closed.
        const std::size_t sentByTheAnswer = connection.Sent();
        stop = true;
        // A sender blocked inside Send would not see the stop flag; shutting the socket down wakes
        // it. The join has to come after this, or it could wait for good.
        connection.ShutdownBoth();
        sender.join();
        EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 80);
        EXPECT_TRUE(closed);
        // What the server read, and what the two sides' socket buffers took.
        EXPECT_LT(sentByTheAnswer, endless / 2);
    }
}

TEST_F(ProgressServerRequestSize, TheLimitHoldsAfterDecodingAndEncodedBodiesAreRefused) {
    // Zeros shrink to very little, so the compressed body is far below the limit and only its
    // decoded size is sixteen times over it.
    const std::string bomb = Compressed(std::string(16 * Limit, '\0'));
    const std::string gzipped = Compressed(download);
    const std::string tooLarge(Limit + 1, 'Z');
    auto length = [](const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n"; };
    // Encoded bodies get 415 even when they hold a good message, so the refusal does not depend on
    // what they would inflate to. The first row announces twice the limit and sends no body, so
    // its 413 can only come from the announced length. Contradicting or unreadable lengths give
    // 400. The accepted rows ask for the connection to be closed, because every row is checked for
    // closing.
    const struct {
        const char* name;
        std::string headers;
        std::string body;
        int status;
    } cases[] = {
        {"a length over the limit, the body never sent", "Content-Length: " + std::to_string(2 * Limit) + "\r\n", "",
         413},
        {"one byte over the limit", length(tooLarge), tooLarge, 413},
        {"one byte over the limit, chunked", "Transfer-Encoding: chunked\r\n", Chunked(tooLarge, 4096), 413},
        {"one byte over the limit, without a length", "Connection: close\r\n", tooLarge, 413},
        {"gzip that inflates to sixteen times the limit", "Content-Encoding: gzip\r\n" + length(bomb), bomb, 415},
        {"the same as deflate, chunked", "Content-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n",
         Chunked(bomb, 1000), 415},
        {"brotli", "Content-Encoding: br\r\n" + length(Compressed(download, true)), Compressed(download, true), 415},
        {"gzip of a good message", "Content-Encoding: gzip\r\n" + length(gzipped), gzipped, 415},
        {"two lengths", length(download) + length(download + "x"), download, 400},
        {"a length that is no number", "Content-Length: 12abc\r\n", download, 400},
        // What a good client may do.
        {"a good message", "Connection: close\r\n" + length(download), download, 200},
        {"a good message in small chunks", "Connection: close\r\nTransfer-Encoding: chunked\r\n", Chunked(download, 7),
         200},
        {"a good message without a length", "Connection: close\r\n", download, 200},
        {"a good message, identity encoded", "Connection: close\r\nContent-Encoding: identity\r\n" + length(download),
         download, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(run->port);
        ASSERT_TRUE(connection.Connected());
        // The result is not looked at: the server may refuse and close while part of the body is
        // still on its way.
        connection.Send(Head(c.headers) + c.body);
        // Without a length, the end of the body is the end of what the client sends.
        if (c.headers.find("Length") == std::string::npos && c.headers.find("chunked") == std::string::npos) {
            // Closes only the sending half, so the server sees the end of the body while the
            // answer can still be read. Two rows come here, the large one and the good one that
            // name neither a length nor chunks.
            connection.ShutdownWrite();
        }
        bool closed = false;
        const std::string answer = connection.Read(5s, &closed);
        EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 80);
        EXPECT_TRUE(closed);
    }
    // The refusals name what was wrong, never what was sent.
    EXPECT_TRUE(logs.Contains("POST /services/progress/reg_progress.php 415 "));
    EXPECT_TRUE(logs.Contains("POST /services/progress/reg_progress.php 413 "));
}

// Clients that send their request a byte at a time, as many as the server has workers.
class ProgressServerSlowClients : public ::testing::Test {
protected:
    void SetUp() override {
        const auto conninfo = TestDatabase();
        if (!conninfo) GTEST_SKIP() << SkipReason;
        // Workers, connections and dripping clients are the same number, so that the slow clients
        // are enough to occupy all the workers. The head and the body have separate deadlines,
        // both 400 ms.
        ServerOptions options = WithConnections(Workers);
        options.http.workers = Workers;
        options.http.headTimeout = 400ms;
        options.http.bodyTimeout = 400ms;
        run = std::make_unique<ServerRun>(*conninfo, options);
        run->Start();
    }
    static constexpr std::size_t Workers = 4;

    // Declared before the server and so destroyed after it: the capture is still there while the
    // server shuts down.
    engine::testing::LogCapture logs;
    std::unique_ptr<ServerRun> run;
};

TEST_F(ProgressServerSlowClients, AreCutAtTheirDeadlineAndOthersAreServedMeanwhile) {
    const std::string player = NewPlayerId();
    const auto body = SyncMessage::Encode(Request(MethodDownloadFull), player);
    // The length is the true one, so a client that drips the body is late but otherwise correct.
    const std::string head = "POST " + QueryFor(player) +
                             " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\n\r\n";
    // Half of them drip the head, half send the head whole and drip the body.
    std::atomic<int> cut{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> drippers;
    for (std::size_t d = 0; d < Workers; ++d) {
        drippers.emplace_back([&, d] {
            RawConnection connection(run->port);
            // Clients 1 and 3 drip the body, 0 and 2 the head.
            const bool dripsTheBody = d % 2 == 1;
            if (dripsTheBody) connection.Send(head);
            const std::string slow = dripsTheBody ? std::string(body.begin(), body.end()) : head;
            for (std::size_t at = 0; at < slow.size() && !stop; ++at) {
                connection.Send(slow.substr(at, 1));
                bool closed = false;
                // This read sets the pace as well as watching for the close: with up to 50 ms for
                // each byte, about eight bytes get through before a 400 ms deadline.
                connection.Read(50ms, &closed);
                if (closed) {
                    ++cut;
                    return;
                }
            }
        });
    }
    // Every worker now holds one of them.
    std::this_thread::sleep_for(100ms);
    httplib::Client client("127.0.0.1", run->port);
    // Three seconds leave room for the 400 ms deadlines to pass and free a worker first.
    client.set_read_timeout(3, 0);
    const auto result =
        client.Post(QueryFor(player).c_str(), std::string(body.begin(), body.end()), "application/octet-stream");
    // Kept in a variable and checked after the joins. A missing result counts as not served and is
    // not dereferenced.
    const bool served = result && result->status == 200;
    // Long enough for every dripper to have met its deadline.
    for (int i = 0; i < 60 && cut < static_cast<int>(Workers); ++i) std::this_thread::sleep_for(50ms);
    // Releases a dripper that was never cut, so the join ends and the count below reports the
    // failure.
    stop = true;
    for (auto& dripper : drippers) dripper.join();
    EXPECT_TRUE(served);
    EXPECT_EQ(cut.load(), static_cast<int>(Workers));
    // The two deadlines log different lines, so both kinds of dripper are seen to have been cut
    // for their own reason.
    EXPECT_TRUE(logs.Contains("request head not received in time"));
    EXPECT_TRUE(logs.Contains("POST /services/progress/reg_progress.php 408 body not received in time"));
}

// A schema of the test's own, so that locking its tables holds up no other test.
class PrivateSchema {
public:
    // The search_path makes unqualified table names resolve to this schema for whoever connects
    // with Conninfo(). The name goes into the SQL unquoted, so it must be a plain identifier. The
    // options are appended as another key=value pair, so the given conninfo must be in that form
    // and not a URI.
    explicit PrivateSchema(const std::string& conninfo) : name_("locks" + NewPlayerId()) {
        admin_ = PQconnectdb(conninfo.c_str());
        Exec("CREATE SCHEMA " + name_);
        conninfo_ = conninfo + " options='-c search_path=" + name_ + "'";
    }
    ~PrivateSchema() {
        // Ends a transaction left open by LockTables. With none open PostgreSQL merely warns. The
        // tests declare the schema before the server, so the server is destroyed before its tables
        // are dropped.
        Exec("ROLLBACK");
        Exec("DROP SCHEMA " + name_ + " CASCADE");
        PQfinish(admin_);
    }
    const std::string& Conninfo() const { return conninfo_; }
    // Holds both tables until the schema goes, as a long migration would.
    void LockTables() {
        // LOCK TABLE is allowed only inside a transaction and its locks last as long as that.
        // ACCESS EXCLUSIVE conflicts with every other mode, so even a plain SELECT waits. The
        // tables must exist already, which is why the tests start the server first.
        Exec("BEGIN");
        Exec("LOCK TABLE " + name_ + ".progress_players, " + name_ + ".progress_levels IN ACCESS EXCLUSIVE MODE");
    }
    void UnlockTables() { Exec("ROLLBACK"); }
    // Statements waiting for a lock in this schema's tables.
    int Waiting() {
        // pg_locks lists a lock that a session is still waiting for as not granted. If the query
        // fails the result is -1, which the polling loop takes as "not there yet".
        const std::string sql = "SELECT count(*) FROM pg_locks WHERE NOT granted AND relation IN ('" + name_ +
                                ".progress_players'::regclass, '" + name_ + ".progress_levels'::regclass)";
        PGresult* result = PQexec(admin_, sql.c_str());
        const int count = PQresultStatus(result) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(result, 0, 0)) : -1;
        PQclear(result);
        return count;
    }

private:
    // The result is freed unread, errors included, so a statement that fails shows only in what
    // the test sees later.
    void Exec(const std::string& sql) { PQclear(PQexec(admin_, sql.c_str())); }

    std::string name_;
    std::string conninfo_;
    // One session for the object's whole life: the locks belong to it, and only it can give them
    // up.
    pg_conn* admin_ = nullptr;
};

// The order of these limits decides which one strikes. A request gives up on a busy pool after 300
// ms, while those that hold its two connections wait 1 s for the lock, and the lock limit comes
// before the 3 s for a statement. Eight workers leave some free while two are stuck.
ServerOptions Impatient() {
    ServerOptions options = WithConnections(2);
    options.http.workers = 8;
    options.store.connect = 300ms;
    options.store.statement = 3s;
    options.store.lockWait = 1s;
    options.store.poolWait = 300ms;
    return options;
}

TEST(ProgressServerSlowDatabase, ALockedTableGives503AndRequestsWithoutDatabaseNeverWait) {
    const auto conninfo = TestDatabase();
    if (!conninfo) GTEST_SKIP() << SkipReason;
    engine::testing::LogCapture logs;
    PrivateSchema schema(*conninfo);
    ServerRun run(schema.Conninfo(), Impatient());
    run.Start();
    schema.LockTables();
    const std::string player = NewPlayerId();

    // Both connections of the pool wait for the lock.
    std::atomic<int> waitingDone{0};
    // Sized before the threads start and not resized after, since each thread writes its answer
    // into its own element.
    std::vector<Exchange> waiting(2);
    std::vector<std::thread> uploads;
    for (auto& exchange : waiting) {
        uploads.emplace_back([&] {
            SyncProgressDO progress;
            progress.completedLevels = std::vector<std::string>{"1-1"};
            exchange = Post(run.port, player, Request(MethodUpload, progress));
            ++waitingDone;
        });
    }
    // Polls for up to a second until both uploads are seen waiting, so that the pool is known to
    // be used up before the next requests go out.
    for (int i = 0; i < 100 && schema.Waiting() < 2; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(schema.Waiting(), 2);

    httplib::Client client("127.0.0.1", run.port);
    client.set_read_timeout(5, 0);
    const auto good = SyncMessage::Encode(Request(MethodDownloadFull), player);
    const struct {
        const char* name;
        std::string path;
        int status;
    } withoutDatabase[] = {
        {"a bad app", "/services/progress/reg_progress.php?app=x&syncid=" + player + "&synctype=FB", 400},
        {"a broken id", "/services/progress/reg_progress.php?app=230&syncid=%zz&synctype=FB", 400},
        {"no such path", "/services/progress/nothing.php", 404},
    };
    for (const auto& c : withoutDatabase) {
        SCOPED_TRACE(c.name);
        const auto result =
            client.Post(c.path.c_str(), std::string(good.begin(), good.end()), "application/octet-stream");
        // No answer at all counts as 0, which matches none of the expected statuses.
        EXPECT_EQ(result ? result->status : 0, c.status);
        // The uploads are still stuck, so this answer did not wait for the lock to give way.
        EXPECT_EQ(waitingDone.load(), 0);
    }
    // A third request finds no free connection and does not wait for one for good.
    const Exchange third = Post(run.port, player, Request(MethodDownloadFull));
    // The 300 ms wait for the pool ran out well before the 1 s lock wait of the uploads, so the
    // 503 comes while both still hold their connections.
    EXPECT_EQ(third.status, 503);
    EXPECT_EQ(waitingDone.load(), 0);
    // The answers in the vector may be read only after the joins.
    for (auto& upload : uploads) upload.join();
    for (const auto& exchange : waiting) {
        EXPECT_EQ(exchange.status, 503);
        // A 503 still carries a message the game can decode, with the result code inside.
        ASSERT_TRUE(exchange.answer);
        EXPECT_EQ(exchange.answer->resultCode, static_cast<int>(ResultCode::StoreUnavailable));
    }
    EXPECT_TRUE(logs.Contains("lock timeout"));
    EXPECT_TRUE(logs.Contains("no database connection free"));
}

TEST(ProgressServerSlowDatabase, EachStatementHasATimeOfItsOwn) {
    const auto conninfo = TestDatabase();
    if (!conninfo) GTEST_SKIP() << SkipReason;
    engine::testing::LogCapture logs;
    PrivateSchema schema(*conninfo);
    ServerOptions options = Impatient();
    // The lock wait is cut by the statement's own time.
    options.store.lockWait = 10s;
    // With 10 s for the lock and 300 ms for the statement, the statement limit strikes first, so
    // the log has to name that one.
    options.store.statement = 300ms;
    ServerRun run(schema.Conninfo(), options);
    run.Start();
    schema.LockTables();
    for (const char* method : {MethodDownloadFull, MethodUpload}) {
        SCOPED_TRACE(method);
        const Exchange exchange = Post(run.port, NewPlayerId(), Request(method, SyncProgressDO{}));
        EXPECT_EQ(exchange.status, 503);
    }
    EXPECT_TRUE(logs.Contains("statement timeout"));
    // The connections that failed were rolled back, and serve again once the lock is gone.
    schema.UnlockTables();
    // Four uploads against a pool of two, so they cannot all be served by connections that were
    // never used.
    for (int i = 0; i < 4; ++i) {
        SyncProgressDO progress;
        progress.completedLevels = std::vector<std::string>{"1-1"};
        const Exchange exchange = Post(run.port, NewPlayerId(), Request(MethodUpload, progress));
        EXPECT_EQ(exchange.status, 200);
    }
}

// A database host that takes the connection and never says a word.
TEST(ProgressServerSlowDatabase, ADatabaseThatNeverAnswersGives503) {
    // The database itself is not used here; the check only skips this test together with the
    // others.
    if (!TestDatabase()) GTEST_SKIP() << SkipReason;
    engine::testing::LogCapture logs;
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port is left at zero, so the system picks a free one and getsockname reads it back
    // below.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Nothing calls accept. The kernel completes the connection from the listen queue, so the
    // database client gets through and then waits for a reply that does not come.
    ASSERT_EQ(::listen(silent, 16), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size), 0);
    {
        // The inner block ends the server before the silent socket is closed, so closing it cannot
        // turn the wait into a plain connection error.
        ServerRun run("host=127.0.0.1 port=" + std::to_string(ntohs(address.sin_port)) + " user=nobody dbname=nothing",
                      Impatient());
        run.Start(false);
        const Exchange exchange = Post(run.port, NewPlayerId(), Request(MethodDownloadFull));
        EXPECT_EQ(exchange.status, 503);
        ASSERT_TRUE(exchange.answer);
        EXPECT_EQ(exchange.answer->resultCode, static_cast<int>(ResultCode::StoreUnavailable));
    }
    ::close(silent);
    EXPECT_TRUE(logs.Contains("no database connection"));
}

} // namespace
