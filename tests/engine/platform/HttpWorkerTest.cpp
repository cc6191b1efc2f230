// The HTTP worker process: what the game does when it cannot start, dies, breaks its frames, falls silent or idles out.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/HttpClient.h"
#include "engine/testing/LocalHttpServer.h"
#include "engine/testing/LogCapture.h"
#include "tests/engine/platform/HttpTestWorker.h"

using engine::HttpClient;
using engine::HttpLimits;
using engine::HttpRequest;
using engine::LogLevel;
using engine::testing::LocalHttpServer;
using engine::testing::LogCapture;
using engine::testing::TestWorker;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Frames until every request is done; a client that hangs fails the test instead.
void RunUntilDone(HttpClient& client, const std::vector<std::shared_ptr<HttpRequest>>& requests,
                  Clock::duration guard = 20s) {
    const auto start = Clock::now();
    auto allDone = [&] {
        for (const auto& request : requests) {
            if (!request->IsDone()) return false;
        }
        return true;
    };
    while (!allDone() && Clock::now() - start < guard) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
    client.Poll();
}

// Children of this process, alive or not yet reaped, from every thread's list.
std::vector<std::string> ChildProcesses() {
    std::vector<std::string> children;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream list(task.path() / "children");
        for (std::string pid; list >> pid;) children.push_back(pid);
    }
    return children;
}

// Waits, without a frame of the client's, until this process has no child left (not
// even a zombie), or `guard` passes: the game's loop sleeps while nothing is pending.
bool NoChildLeftWithin(Clock::duration guard) {
    const auto start = Clock::now();
    while (!ChildProcesses().empty() && Clock::now() - start < guard) std::this_thread::sleep_for(5ms);
    return ChildProcesses().empty();
}

class HttpWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Get("/config", {.body = "{\"coins\":5}"});
        server_.Get("/slow", {.body = "late", .delay = 3000ms});
    }

    LocalHttpServer server_;
};

// Nothing to run the transfers elsewhere: one line says so and they run here, as before.
TEST_F(HttpWorkerTest, WorkerThatCannotStartLeavesTheRequestsToThisProcess) {
    struct Case {
        const char* name;
        engine::HttpWorkerLaunch launch;
        const char* logged;
    };
    const Case cases[] = {
        {"missing program", {.executable = "/nonexistent/tiliora", .arguments = {}}, "HTTP worker unavailable"},
        {"not a worker", TestWorker("exit-at-once"), "HTTP worker exited before it was ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        HttpClient client;
        client.UseWorker(c.launch);
        auto first = client.Get(server_.Url("/config"));
        auto second = client.Get(server_.Url("/config"));
        RunUntilDone(client, {first, second});
        auto third = client.Get(server_.Url("/config"));
        RunUntilDone(client, {third});

        for (const auto& request : {first, second, third}) {
            EXPECT_TRUE(request->Succeeded()) << request->Error();
            EXPECT_EQ(request->Text(), "{\"coins\":5}");
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "requests run in the game's process"));
    }
    EXPECT_EQ(server_.ReceivedCount("/config"), 6u);
}

// A worker that goes wrong fails the requests it had, each with its callback, and the
// next request gets a new worker.
TEST_F(HttpWorkerTest, WorkerThatGoesWrongFailsItsRequestsAndNeverHangs) {
    struct Case {
        const char* mode;
        HttpLimits limits;
        const char* error;
        const char* logged;
    };
    const Case cases[] = {
        {"die-on-start", {}, "the HTTP worker stopped", "HTTP worker stopped with"},
        {"broken-answer", {}, "broken answer from the HTTP worker", "failed: broken answer from the HTTP worker"},
        {"huge-answer",
         {.maxResponseBytes = 1000},
         "broken answer from the HTTP worker",
         "HTTP worker sent a frame of 4278190079 bytes where at most 66536 were due"},
        {"silent",
         {.connectTimeout = 100ms, .totalTimeout = 200ms},
         "the HTTP worker did not answer in time",
         "failed: the HTTP worker did not answer in time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LogCapture log;
        HttpClient client(c.limits);
        client.UseWorker(TestWorker(c.mode));
        int calledBack = 0;
        std::vector<std::shared_ptr<HttpRequest>> requests;
        for (int i = 0; i < 3; ++i) {
            requests.push_back(client.Get(server_.Url("/config"), {{"Authorization", "Bearer header-secret"}}));
            requests.back()->OnDone([&calledBack](const HttpRequest&) { ++calledBack; });
        }
        RunUntilDone(client, requests);

        for (const auto& request : requests) {
            ASSERT_TRUE(request->IsDone());
            EXPECT_FALSE(request->Succeeded());
            EXPECT_FALSE(request->WasAborted());
            EXPECT_EQ(request->Error(), c.error);
            EXPECT_TRUE(request->Bytes().empty());
        }
        EXPECT_EQ(calledBack, 3);
        EXPECT_EQ(client.PendingCount(), 0u);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(log.Contains("secret"));

        // The next request starts a worker of its own (which goes wrong the same way).
        auto again = client.Get(server_.Url("/config"));
        RunUntilDone(client, {again});
        EXPECT_EQ(again->Error(), c.error);
    }
    EXPECT_EQ(server_.ReceivedCount("/config"), 0u);
}

// After a while with nothing to do the worker goes and is reaped at once, though nobody
// polls; the next request starts another. A request aborted in flight does not keep it.
TEST_F(HttpWorkerTest, IdleWorkerGoesAndANewOneStartsOnDemand) {
    ASSERT_TRUE(ChildProcesses().empty()) << "a test before this one left a child process";
    HttpClient client;
    client.UseWorker(TestWorker("serve", 300ms));

    auto slow = client.Get(server_.Url("/slow"));
    auto first = client.Get(server_.Url("/config"));
    RunUntilDone(client, {first});
    EXPECT_TRUE(first->Succeeded()) << first->Error();
    EXPECT_EQ(ChildProcesses().size(), 1u);
    slow->Abort();
    EXPECT_TRUE(slow->WasAborted());

    client.Poll();
    EXPECT_TRUE(NoChildLeftWithin(10s));
    EXPECT_EQ(client.PendingCount(), 0u);

    auto second = client.Get(server_.Url("/config"));
    RunUntilDone(client, {second});
    EXPECT_TRUE(second->Succeeded()) << second->Error();
    EXPECT_EQ(second->Text(), "{\"coins\":5}");
}

// Asked just as the worker decides to go: the request is asked again of a new worker.
TEST_F(HttpWorkerTest, RequestSentAsTheWorkerGoesIsAskedAgain) {
    HttpClient client;
    client.UseWorker(TestWorker("serve", 50ms));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        auto request = client.Get(server_.Url("/config"));
        RunUntilDone(client, {request});
        EXPECT_TRUE(request->Succeeded()) << request->Error();
        // About the worker's idle time, without polling: it may have gone meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(40 + 5 * round));
    }
}

TEST_F(HttpWorkerTest, DestroyingTheClientLeavesNoChildBehind) {
    {
        HttpClient client;
        client.UseWorker(TestWorker());
        auto slow = client.Get(server_.Url("/slow"));
        for (int frame = 0; frame < 20; ++frame) {
            client.Poll();
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(ChildProcesses().size(), 1u);
    }
    EXPECT_TRUE(ChildProcesses().empty());
}

} // namespace
