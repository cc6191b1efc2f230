// A routine that awaits a real HTTP answer while frames go on.
#include <gtest/gtest.h>

#include "engine/testing/HeadlessApp.h"
#include "engine/testing/LocalHttpServer.h"

using namespace engine;

namespace {
// Start launches Fetch, which is suspended while the request is in flight, so the test can drive
// frames until done turns true and then check the text and the frame count.
struct Fetcher : Component {
    std::string url;
    std::string answer;
    bool done = false;
    Routine Fetch() {
        auto request = co_await Await(HttpClient::Instance()->Get(url));
        answer = request->Succeeded() ? request->Text() : "error: " + request->Error();
        done = true;
    }
    void Start() override { StartRoutine(Fetch()); }
};
} // namespace

TEST(RoutineHttp, AwaitsTheAnswerWithoutBlockingFrames) {
    engine::testing::LocalHttpServer server;
    server.Get("/slow", {.body = "hello", .delay = std::chrono::milliseconds(300)});
    engine::testing::HeadlessApp app;
    Fetcher& fetcher = app.Add<Fetcher>("fetcher");
    // Set after Add, so the test relies on Start, and with it the read of url, coming later.
    fetcher.url = server.Url("/slow");
    const int64_t before = app.GetScene().Time().frameCount;
    ASSERT_TRUE(app.RunUntilReal([&] { return fetcher.done; }, 10));
    EXPECT_EQ(fetcher.answer, "hello");
    // The server holds its answer for 300 ms, so a blocking wait would leave this difference near
    // zero.
    EXPECT_GT(app.GetScene().Time().frameCount - before, 20) << "frames kept running while waiting";
}
