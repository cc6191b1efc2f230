// HttpClient against a real server on loopback, driven frame by frame like the game loop.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/platform/HttpClient.h"
#include "engine/testing/LocalHttpServer.h"
#include "engine/testing/LogCapture.h"
#include "tests/engine/platform/HttpTestWorker.h"

using engine::HttpClient;
using engine::HttpHeaders;
using engine::HttpLimits;
using engine::HttpRequest;
using engine::LogLevel;
using engine::testing::LocalHttpServer;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

struct FrameRun {
    int frames = 0;
    Clock::duration longestPoll{};
    Clock::duration elapsed{};
};

// The main loop in miniature: one Poll per frame and a short sleep standing in for the
// rest of the frame. Stops when the request is done, or after `guard` so a broken
// client fails the test instead of hanging it.
FrameRun RunFrames(HttpClient& client, const HttpRequest& request, Clock::duration guard = 30s) {
    FrameRun run;
    const auto start = Clock::now();
    while (!request.IsDone() && Clock::now() - start < guard) {
        const auto before = Clock::now();
        client.Poll();
        run.longestPoll = std::max(run.longestPoll, Clock::now() - before);
        ++run.frames;
        std::this_thread::sleep_for(2ms);
    }
    run.elapsed = Clock::now() - start;
    return run;
}

void RunFrames(HttpClient& client, int frames) {
    for (int i = 0; i < frames; ++i) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
}

std::vector<std::uint8_t> BinaryBody() {
    // Every byte value, zeros first, and longer than the size at which curl would
    // otherwise wait for "100 Continue".
    std::vector<std::uint8_t> body(2048);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i % 256);
    return body;
}

// {"coins":25,"note":"packed"}, gzip-compressed, as a server would send the configuration.
const std::vector<std::uint8_t> GzippedJson = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xab, 0x56,
                                               0x4a, 0xce, 0xcf, 0xcc, 0x2b, 0x56, 0xb2, 0x32, 0x32, 0xd5, 0x51, 0xca,
                                               0xcb, 0x2f, 0x49, 0x55, 0xb2, 0x52, 0x2a, 0x48, 0x4c, 0xce, 0x4e, 0x4d,
                                               0x51, 0xaa, 0x05, 0x00, 0x6d, 0xf0, 0x88, 0xf7, 0x1c, 0x00, 0x00, 0x00};

std::string TestFile(const char* name) { return std::string(TILIORA_SOURCE_DIR) + "/tests/engine/platform/" + name; }

// A port on loopback that refuses connections: one a server just gave back.
int RefusingPort() {
    LocalHttpServer closed;
    return closed.Port();
}

// A loopback port whose listen queue is full: the kernel drops further connection
// attempts without an answer, which is what a host that went silent looks like.
class SilentPort {
public:
    SilentPort() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 0) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        for (int i = 0; i < 3; ++i) {
            const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers_.push_back(filler);
        }
        std::this_thread::sleep_for(50ms);
    }
    ~SilentPort() {
        for (int filler : fillers_) close(filler);
        if (listener_ >= 0) close(listener_);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    int Port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

using engine::testing::HttpMode;

// Every case runs twice: transfers in this process, and in a worker process.
class HttpClientTest : public ::testing::TestWithParam<HttpMode> {
protected:
    HttpClientTest() { engine::testing::UseMode(client_, GetParam()); }

    std::unique_ptr<HttpClient> MakeClient(HttpLimits limits = {}) const {
        auto client = std::make_unique<HttpClient>(limits);
        engine::testing::UseMode(*client, GetParam());
        return client;
    }

    // Declared first so it outlives the client: the client hangs up before the server stops.
    LocalHttpServer server_;
    HttpClient client_;
};

INSTANTIATE_TEST_SUITE_P(Modes, HttpClientTest, ::testing::Values(HttpMode::InProcess, HttpMode::Worker),
                         engine::testing::HttpModeName);

TEST_P(HttpClientTest, GetSendsHeadersAndQueryAndReadsTheBody) {
    server_.Get("/config", {.body = "{\"coins\":5}", .contentType = "application/json"});
    const HttpHeaders headers = {{"Accept", "*/*"}, {"User-Agent", "runscope/0.1"}, {"X-Note", "two words"}};

    auto request = client_.Get(server_.Url("/config?p=638400000000000000"), headers);
    ASSERT_FALSE(request->IsDone());
    RunFrames(client_, *request);

    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->Text(), "{\"coins\":5}");
    const std::string expected = "{\"coins\":5}";
    EXPECT_EQ(request->Bytes(), std::vector<std::uint8_t>(expected.begin(), expected.end()));
    EXPECT_EQ(client_.PendingCount(), 0u);

    const auto received = server_.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].Param("p"), "638400000000000000");
    EXPECT_EQ(received[0].Header("accept"), "*/*");
    EXPECT_EQ(received[0].Header("User-Agent"), "runscope/0.1");
    EXPECT_EQ(received[0].Header("X-Note"), "two words");
}

TEST_P(HttpClientTest, CompressedAnswerArrivesDecoded) {
    server_.Get("/config", {.body = std::string(GzippedJson.begin(), GzippedJson.end()),
                            .contentType = "application/json",
                            .headers = {{"Content-Encoding", "gzip"}}});

    auto request = client_.Get(server_.Url("/config"), {{"Accept-Encoding", "gzip, deflate"}});
    RunFrames(client_, *request);

    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Text(), R"({"coins":25,"note":"packed"})");
    EXPECT_EQ(server_.Received().at(0).Header("Accept-Encoding"), "gzip, deflate");
}

TEST_P(HttpClientTest, PostBodyArrivesByteForByte) {
    server_.HandlePost("/echo", [](const LocalHttpServer::Request& request) {
        return LocalHttpServer::Response{.body = request.body, .contentType = "application/octet-stream"};
    });
    struct Case {
        const char* name;
        std::vector<std::uint8_t> body;
    };
    const std::vector<Case> cases = {{"binary", BinaryBody()}, {"empty", {}}};

    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        const std::size_t before = server_.Received().size();
        auto request = client_.Post(server_.Url("/echo"), body, {{"X-Token-Id", "7"}});
        RunFrames(client_, *request);

        EXPECT_TRUE(request->Succeeded()) << request->Error();
        EXPECT_EQ(request->Bytes(), body);
        const auto received = server_.Received();
        ASSERT_EQ(received.size(), before + 1);
        EXPECT_EQ(received.back().method, "POST");
        EXPECT_EQ(received.back().BodyBytes(), body);
        EXPECT_EQ(received.back().Header("X-Token-Id"), "7");
        EXPECT_FALSE(received.back().HasHeader("Expect"));
    }
}

TEST_P(HttpClientTest, AnswersOf400AndUpAreErrorsWithReadableBodies) {
    server_.Get("/broken", {.status = 500, .body = "database down"});
    server_.Post("/broken", {.status = 500, .body = "database down"});
    server_.Get("/gone", {.status = 404, .body = "no such file"});
    server_.Get("/forbidden", {.status = 403, .body = ""});
    struct Case {
        bool post;
        const char* path;
        int status;
        const char* body;
        const char* errorPart;
    };
    const Case cases[] = {
        {false, "/broken", 500, "database down", "500 Internal Server Error"},
        {true, "/broken", 500, "database down", "500 Internal Server Error"},
        {false, "/gone", 404, "no such file", "404 Not Found"},
        {false, "/forbidden", 403, "", "403 Forbidden"},
        {false, "/unknown", 404, "no handler for /unknown", "404"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = c.post ? client_.Post(server_.Url(c.path), {1, 2, 3}) : client_.Get(server_.Url(c.path));
        RunFrames(client_, *request);

        ASSERT_TRUE(request->IsDone());
        EXPECT_FALSE(request->Succeeded());
        EXPECT_FALSE(request->WasAborted());
        EXPECT_EQ(request->StatusCode(), c.status);
        EXPECT_NE(request->Error().find(c.errorPart), std::string::npos) << request->Error();
        EXPECT_EQ(request->Error().rfind("HTTP/", 0), 0u) << request->Error();
        EXPECT_EQ(request->Text(), c.body);
    }
}

TEST_P(HttpClientTest, FollowsRedirectsButNotForever) {
    server_.Get("/old", {.status = 302, .headers = {{"Location", "/new"}}});
    server_.Get("/new", {.body = "moved here"});
    server_.Get("/loop", {.status = 302, .headers = {{"Location", "/loop"}}});

    auto moved = client_.Get(server_.Url("/old"));
    auto looping = client_.Get(server_.Url("/loop"));
    RunFrames(client_, *moved);
    RunFrames(client_, *looping);

    EXPECT_TRUE(moved->Succeeded()) << moved->Error();
    EXPECT_EQ(moved->Text(), "moved here");
    ASSERT_TRUE(looping->IsDone());
    EXPECT_FALSE(looping->Error().empty());
    EXPECT_LE(server_.ReceivedCount("/loop"), 10u);
}

// Every hop of a redirect is held to the rule of the first address: a loopback http
// address used to lead the client to any host, an https one down to http.
TEST_P(HttpClientTest, RedirectsLeadOnlyWhereTheFirstAddressCouldHave) {
    LocalHttpServer plain;
    plain.Get("/downgraded", {.body = "in the clear"});
    LocalHttpServer tls(LocalHttpServer::Tls{.certificate = TestFile("HttpTestCertificate.pem"),
                                             .privateKey = TestFile("HttpTestKey.pem")});
    tls.Get("/config", {.status = 302, .headers = {{"Location", plain.Url("/downgraded")}}});
    server_.Get("/away", {.status = 302, .headers = {{"Location", "http://elsewhere.invalid/config?token=SECRET"}}});
    server_.Get("/ftp", {.status = 301, .headers = {{"Location", "ftp://127.0.0.1/config"}}});
    server_.Get("/file", {.status = 307, .headers = {{"Location", "file:///etc/hostname"}}});
    server_.Get("/then-away", {.status = 302, .headers = {{"Location", "/away"}}});

    auto owned = MakeClient();
    HttpClient& client = *owned;
    client.SetCaBundle(TestFile("HttpTestCertificate.pem"));
    struct Case {
        std::string url;
        const char* error;
    };
    const Case cases[] = {
        {server_.Url("/away"), "redirect refused: plain http is allowed only to a loopback host"},
        {server_.Url("/then-away"), "redirect refused: plain http is allowed only to a loopback host"},
        {server_.Url("/ftp"), "redirect refused: only https and http addresses are asked"},
        {server_.Url("/file"), "redirect refused: only https and http addresses are asked"},
        {tls.Url("/config"), "redirect refused: a redirect from https to http"},
    };
    engine::testing::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = client.Get(c.url);
        RunFrames(client, *request);
        ASSERT_TRUE(request->IsDone());
        EXPECT_FALSE(request->Succeeded());
        EXPECT_EQ(request->Error(), c.error);
        EXPECT_TRUE(request->Bytes().empty());
    }
    EXPECT_EQ(plain.ReceivedCount("/downgraded"), 0u);
    EXPECT_FALSE(log.Contains("SECRET"));
}

TEST_P(HttpClientTest, TheFirstAddressMeetsTheSameRule) {
    for (const char* url : {"http://example.com/config", "http://127.0.0.1@example.com/config"}) {
        SCOPED_TRACE(url);
        auto request = client_.Get(url);
        client_.Poll();
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Error(), "address refused: plain http is allowed only to a loopback host");
    }
    EXPECT_EQ(client_.PendingCount(), 0u);
}

// A hop to another origin (here another loopback name) is followed, without the
// caller's credentials; a hop within the origin keeps them. A POST answered with 303
// goes on as a GET, one answered with 307 is repeated with its body.
TEST_P(HttpClientTest, RedirectsKeepCredentialsWithTheirOriginAndFollowTheMethodRules) {
    const std::string otherOrigin = "http://localhost:" + std::to_string(server_.Port());
    server_.Get("/moved", {.status = 302, .headers = {{"Location", "/here"}}});
    server_.Get("/elsewhere", {.status = 302, .headers = {{"Location", otherOrigin + "/there"}}});
    server_.HandleGet("/here", [](const LocalHttpServer::Request& r) {
        return LocalHttpServer::Response{.body = "here " + r.Header("Authorization")};
    });
    server_.HandleGet("/there", [](const LocalHttpServer::Request& r) {
        return LocalHttpServer::Response{.body = "there " + r.Header("Authorization") + r.Header("X-Note")};
    });
    server_.Post("/submit", {.status = 303, .headers = {{"Location", "/result"}}});
    server_.Get("/result", {.body = "seen"});
    server_.Post("/again", {.status = 307, .headers = {{"Location", "/echo"}}});
    server_.HandlePost("/echo",
                       [](const LocalHttpServer::Request& r) { return LocalHttpServer::Response{.body = r.body}; });

    const HttpHeaders headers = {{"Authorization", "Bearer t"}, {"X-Note", "kept"}};
    auto same = client_.Get(server_.Url("/moved"), headers);
    auto other = client_.Get(server_.Url("/elsewhere"), headers);
    auto submitted = client_.Post(server_.Url("/submit"), {'a'}, headers);
    auto repeated = client_.Post(server_.Url("/again"), {'b', 'o', 'd', 'y'}, headers);
    for (const auto* request : {&same, &other, &submitted, &repeated}) RunFrames(client_, **request);

    EXPECT_EQ(same->Text(), "here Bearer t");
    EXPECT_EQ(other->Text(), "there kept");
    EXPECT_EQ(submitted->Text(), "seen");
    EXPECT_EQ(repeated->Text(), "body");
    EXPECT_TRUE(repeated->Succeeded()) << repeated->Error();
}

TEST_P(HttpClientTest, SlowAnswerNeverHoldsUpAFrame) {
    const auto delay = 1000ms;
    server_.Get("/slow", {.body = "finally", .delay = delay});

    auto request = client_.Get(server_.Url("/slow"));
    const FrameRun run = RunFrames(client_, *request);

    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Text(), "finally");
    // A Poll that waited for the answer would leave a handful of frames, not dozens.
    EXPECT_GE(run.frames, 30);
    EXPECT_LT(run.longestPoll, delay);
}

TEST_P(HttpClientTest, AddressesThatCannotAnswerFailOnAFrameAfterTheCall) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/config";
    const char* const urls[] = {"not a url at all", "ftp://127.0.0.1/config", "file:///etc/hostname",
                                "http://nowhere.invalid/config"};
    std::vector<std::string> all(std::begin(urls), std::end(urls));
    all.push_back(refused);
    const HttpLimits limits{.connectTimeout = 2000ms, .totalTimeout = 4000ms};

    for (const auto& url : all) {
        SCOPED_TRACE(url);
        bool calledBack = false;
        auto request = client_.Get(url, {}, limits);
        request->OnDone([&calledBack](const HttpRequest&) { calledBack = true; });
        EXPECT_FALSE(calledBack);
        const FrameRun run = RunFrames(client_, *request, 10s);

        ASSERT_TRUE(request->IsDone());
        EXPECT_FALSE(request->Succeeded());
        EXPECT_FALSE(request->Error().empty());
        EXPECT_EQ(request->StatusCode(), 0);
        EXPECT_TRUE(request->Bytes().empty());
        client_.Poll();
        EXPECT_TRUE(calledBack);
        EXPECT_LT(run.longestPoll, 1s);
    }
}

TEST_P(HttpClientTest, SilentHostFailsWithinItsConnectTimeoutWhileFramesRun) {
    SilentPort silent;
    ASSERT_NE(silent.Port(), 0);
    struct Case {
        std::string url;
        bool mustTimeOut;
    };
    // Nothing should answer at the non-routable address, but a sandbox's network may
    // refuse it at once or even answer in its place: it must fail all the same, and soon.
    const Case cases[] = {{"http://127.0.0.1:" + std::to_string(silent.Port()) + "/config", true},
                          {"https://10.255.255.1/config", false}};
    auto owned = MakeClient(HttpLimits{.connectTimeout = 1000ms, .totalTimeout = 3000ms});
    HttpClient& client = *owned;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = client.Get(c.url);
        const FrameRun run = RunFrames(client, *request, 15s);

        ASSERT_TRUE(request->IsDone());
        EXPECT_FALSE(request->Succeeded());
        EXPECT_FALSE(request->Error().empty());
        EXPECT_LT(run.elapsed, 10s);
        EXPECT_LT(run.longestPoll, 1s);
        if (c.mustTimeOut) {
            EXPECT_EQ(request->StatusCode(), 0);
            // A second of waiting at about 2 ms a frame; a blocking connect would show as a few.
            EXPECT_GE(run.frames, 50);
        }
    }
}

TEST_P(HttpClientTest, TotalTimeoutOfOneRequestCutsASlowAnswer) {
    server_.Get("/slow", {.body = "too late", .delay = 5000ms});

    auto request = client_.Get(server_.Url("/slow"), {}, HttpLimits{.connectTimeout = 1000ms, .totalTimeout = 300ms});
    RunFrames(client_, *request, 15s);

    ASSERT_TRUE(request->IsDone());
    EXPECT_FALSE(request->Error().empty());
    EXPECT_FALSE(request->WasAborted());
    EXPECT_TRUE(request->Bytes().empty());
}

TEST_P(HttpClientTest, AnswerLargerThanTheLimitIsRefused) {
    server_.Get("/big", {.body = std::string(5000, 'x')});
    server_.Get("/small", {.body = std::string(100, 'x')});
    client_.SetLimits(HttpLimits{.maxResponseBytes = 1000});

    auto big = client_.Get(server_.Url("/big"));
    auto small = client_.Get(server_.Url("/small"));
    RunFrames(client_, *big);
    RunFrames(client_, *small);

    EXPECT_EQ(big->Error(), "response larger than 1000 bytes");
    EXPECT_TRUE(big->Bytes().empty());
    EXPECT_TRUE(small->Succeeded()) << small->Error();
    EXPECT_EQ(small->Text().size(), 100u);
}

TEST_P(HttpClientTest, HeaderWithALineBreakIsNeverSent) {
    const HttpHeaders bad[] = {{{"X-Id", "1\r\nX-Admin: yes"}}, {{"X-Bad Name", "1"}}, {{"", "1"}}};

    for (const auto& headers : bad) {
        auto request = client_.Get(server_.Url("/config"), headers);
        RunFrames(client_, *request);
        EXPECT_EQ(request->Error(), "invalid request header");
    }
    EXPECT_TRUE(server_.Received().empty());
}

// Many at once, together far more than a socket takes in one write each way: each
// answer reaches its own request.
TEST_P(HttpClientTest, ManyRequestsAtOnceEachGetTheirOwnAnswer) {
    server_.HandleGet("/n", [](const LocalHttpServer::Request& r) {
        return LocalHttpServer::Response{.body = r.Param("i") + std::string(r.Param("i") == "7" ? 600 * 1024 : 0, '.')};
    });
    server_.HandlePost("/echo",
                       [](const LocalHttpServer::Request& r) { return LocalHttpServer::Response{.body = r.body}; });
    std::vector<std::shared_ptr<HttpRequest>> gets;
    std::vector<std::shared_ptr<HttpRequest>> posts;
    std::vector<std::vector<std::uint8_t>> bodies;
    for (int i = 0; i < 12; ++i) gets.push_back(client_.Get(server_.Url("/n?i=" + std::to_string(i))));
    for (int i = 0; i < 4; ++i) {
        bodies.emplace_back(256 * 1024, static_cast<std::uint8_t>('a' + i));
        posts.push_back(
            client_.Post(server_.Url("/echo"), bodies.back(), {{"Content-Type", "application/octet-stream"}}));
    }
    for (const auto& request : gets) RunFrames(client_, *request);
    for (const auto& request : posts) RunFrames(client_, *request);

    for (std::size_t i = 0; i < gets.size(); ++i) {
        EXPECT_TRUE(gets[i]->Succeeded()) << gets[i]->Error();
        EXPECT_EQ(gets[i]->Text().substr(0, gets[i]->Text().find('.')), std::to_string(i));
    }
    for (std::size_t i = 0; i < posts.size(); ++i) {
        EXPECT_TRUE(posts[i]->Succeeded()) << posts[i]->Error();
        EXPECT_EQ(posts[i]->Bytes(), bodies[i]);
    }
    EXPECT_EQ(gets[7]->Text().size(), 1 + 600u * 1024u);
    EXPECT_EQ(client_.PendingCount(), 0u);
}

TEST_P(HttpClientTest, CallbacksRunOnceFromPollOnly) {
    server_.Get("/a", {.body = "a"});
    server_.Get("/b", {.body = "b"});
    std::vector<std::string> seen;

    auto first = client_.Get(server_.Url("/a"));
    first->OnDone([&](const HttpRequest& done) {
        seen.push_back("first:" + done.Text());
        // Starting the next request from inside a callback is how chains are built.
        client_.Get(server_.Url("/b"))->OnDone([&](const HttpRequest& next) {
            seen.push_back("second:" + next.Text());
        });
    });
    RunFrames(client_, *first);
    ASSERT_EQ(seen, std::vector<std::string>{"first:a"});
    while (client_.PendingCount() > 0) RunFrames(client_, 1);
    client_.Poll();
    EXPECT_EQ(seen, (std::vector<std::string>{"first:a", "second:b"}));

    // Set on a finished request: runs on the next Poll, not inside OnDone.
    first->OnDone([&](const HttpRequest&) { seen.push_back("late"); });
    EXPECT_EQ(seen.size(), 2u);
    client_.Poll();
    client_.Poll();
    EXPECT_EQ(seen.back(), "late");
    EXPECT_EQ(seen.size(), 3u);
}

TEST_P(HttpClientTest, CallbackMayDestroyTheClient) {
    server_.Get("/a", {.body = "a"});
    server_.Get("/slow", {.body = "never", .delay = 5000ms});
    auto client = MakeClient();
    auto slow = client->Get(server_.Url("/slow"));
    auto request = client->Get(server_.Url("/a"));
    request->OnDone([&client](const HttpRequest&) { client.reset(); });

    for (int frame = 0; client && frame < 5000; ++frame) {
        client->Poll();
        std::this_thread::sleep_for(2ms);
    }

    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(request->Text(), "a");
    EXPECT_TRUE(slow->WasAborted());
}

TEST_P(HttpClientTest, AbortStopsAPendingRequestAndItsCallback) {
    server_.Get("/slow", {.body = "never", .delay = 5000ms});
    server_.Get("/fast", {.body = "fine"});
    bool calledBack = false;

    auto request = client_.Get(server_.Url("/slow"));
    request->OnDone([&calledBack](const HttpRequest&) { calledBack = true; });
    RunFrames(client_, 20);
    ASSERT_FALSE(request->IsDone());
    request->Abort();

    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->WasAborted());
    EXPECT_EQ(request->Error(), "aborted");
    EXPECT_EQ(client_.PendingCount(), 0u);
    request->Abort();
    RunFrames(client_, 5);
    EXPECT_FALSE(calledBack);

    // The client carries on; aborting a finished request keeps its answer.
    auto next = client_.Get(server_.Url("/fast"));
    RunFrames(client_, *next);
    next->Abort();
    EXPECT_TRUE(next->Succeeded());
    EXPECT_EQ(next->Text(), "fine");
}

TEST_P(HttpClientTest, DestroyingTheClientAbortsWhatItStillRuns) {
    server_.Get("/slow", {.body = "never", .delay = 5000ms});
    server_.Post("/slow", {.body = "never", .delay = 5000ms});
    auto witness = std::make_shared<int>(0);
    std::vector<std::shared_ptr<HttpRequest>> requests;
    {
        auto owned = MakeClient();
        HttpClient& client = *owned;
        HttpClient::SetInstance(&client);
        ASSERT_EQ(HttpClient::Instance(), &client);
        for (int i = 0; i < 3; ++i) requests.push_back(client.Get(server_.Url("/slow")));
        requests.push_back(client.Post(server_.Url("/slow"), BinaryBody()));
        for (auto& request : requests) request->OnDone([witness](const HttpRequest&) { ++*witness; });
        RunFrames(client, 20);
        EXPECT_EQ(client.PendingCount(), requests.size());
    }

    EXPECT_EQ(HttpClient::Instance(), nullptr);
    for (const auto& request : requests) {
        EXPECT_TRUE(request->IsDone());
        EXPECT_TRUE(request->WasAborted());
        EXPECT_EQ(request->Error(), "aborted");
    }
    EXPECT_EQ(*witness, 0);
    // The callbacks, and what they held, are gone with the client.
    EXPECT_EQ(witness.use_count(), 1);
    // Handles that outlive their client stay usable.
    requests[0]->Abort();
    requests[0]->OnDone([](const HttpRequest&) {});
}

TEST_P(HttpClientTest, FailureLogNamesTheRequestButNoSecrets) {
    server_.Get("/fail", {.status = 500, .body = "body-secret"});
    engine::testing::LogCapture log;

    auto request = client_.Get(server_.Url("/fail?token=query-secret"), {{"Authorization", "Bearer header-secret"}});
    RunFrames(client_, *request);
    auto refused = client_.Get("http://user:password-secret@127.0.0.1:" + std::to_string(RefusingPort()) + "/sync");
    RunFrames(client_, *refused);

    const std::string where = "127.0.0.1:" + std::to_string(server_.Port()) + "/fail";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "GET " + where + " failed: HTTP/1.1 500 Internal Server Error"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "/sync failed: "));
    EXPECT_FALSE(log.Contains("secret"));
}

class HttpClientTls : public ::testing::TestWithParam<HttpMode> {};
INSTANTIATE_TEST_SUITE_P(Modes, HttpClientTls, ::testing::Values(HttpMode::InProcess, HttpMode::Worker),
                         engine::testing::HttpModeName);

TEST_P(HttpClientTls, CertificateIsCheckedAgainstTheTrustedOnes) {
    LocalHttpServer server(LocalHttpServer::Tls{.certificate = TestFile("HttpTestCertificate.pem"),
                                                .privateKey = TestFile("HttpTestKey.pem")});
    server.Get("/config", {.body = "over tls"});

    HttpClient untrusting;
    engine::testing::UseMode(untrusting, GetParam());
    auto refused = untrusting.Get(server.Url("/config"));
    RunFrames(untrusting, *refused);
    ASSERT_TRUE(refused->IsDone());
    EXPECT_FALSE(refused->Error().empty());
    EXPECT_EQ(server.ReceivedCount("/config"), 0u);

    // The same server with its certificate trusted: the refusal above was the check.
    HttpClient trusting;
    engine::testing::UseMode(trusting, GetParam());
    trusting.SetCaBundle(TestFile("HttpTestCertificate.pem"));
    auto accepted = trusting.Get(server.Url("/config"));
    RunFrames(trusting, *accepted);
    EXPECT_TRUE(accepted->Succeeded()) << accepted->Error();
    EXPECT_EQ(accepted->Text(), "over tls");
}

} // namespace

TEST_P(HttpClientTest, HeldRequestsWaitUnsentAndStartInOrderOnRelease) {
    server_.Get("/one", {.body = "1"});
    server_.Get("/two", {.body = "2"});
    client_.Hold();
    auto first = client_.Get(server_.Url("/one"));
    auto dropped = client_.Get(server_.Url("/two"));
    auto refused = client_.Get("http://example.com/plain"); // judged only once released
    bool droppedCalledBack = false;
    dropped->OnDone([&droppedCalledBack](const HttpRequest&) { droppedCalledBack = true; });
    RunFrames(client_, 5);
    EXPECT_FALSE(first->IsDone());
    EXPECT_FALSE(refused->IsDone());
    EXPECT_EQ(client_.PendingCount(), 3u) << "held requests count as pending, so frames keep coming";
    EXPECT_TRUE(server_.Received().empty());

    dropped->Abort();
    EXPECT_TRUE(dropped->WasAborted());
    EXPECT_EQ(client_.PendingCount(), 2u);

    client_.Release();
    EXPECT_TRUE(refused->IsDone());
    EXPECT_FALSE(refused->Succeeded());
    RunFrames(client_, *first);
    EXPECT_EQ(first->Text(), "1");
    EXPECT_FALSE(droppedCalledBack);
    ASSERT_EQ(server_.Received().size(), 1u);
    EXPECT_EQ(client_.PendingCount(), 0u);
}

class HttpClientHold : public ::testing::TestWithParam<HttpMode> {};
INSTANTIATE_TEST_SUITE_P(Modes, HttpClientHold, ::testing::Values(HttpMode::InProcess, HttpMode::Worker),
                         engine::testing::HttpModeName);

TEST_P(HttpClientHold, DestroyingAHoldingClientAbortsWhatItHeld) {
    std::shared_ptr<HttpRequest> request;
    {
        HttpClient client;
        engine::testing::UseMode(client, GetParam());
        client.Hold();
        request = client.Get("https://127.0.0.1:1/never");
    }
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->WasAborted());
}
