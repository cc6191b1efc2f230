// MainThreadQueue: posts from real threads run on the main thread in the frame's Input phase; posts after shutdown are dropped.
#include "engine/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/testing/HeadlessApp.h"

using namespace engine;

namespace {

// Records whether Update has run in the frame a posted function sees.
class UpdateMark : public Component {
public:
    // Holds the frame number of the latest Update, so a posted function can tell whether the
    // current frame's Update has already run.
    int64_t lastUpdateFrame = 0;

protected:
    void Update() override { lastUpdateFrame = GetScene().Time().frameCount; }
};

TEST(MainThreadQueueTest, PostsFromManyThreadsAllRunOnTheMainThreadInTheirOrder) {
    engine::testing::HeadlessApp app;
    constexpr int kThreads = 4;
    constexpr int kPosts = 500;
    const auto mainId = std::this_thread::get_id();
    std::map<int, std::vector<int>> seen; // touched on the main thread only
    std::atomic<int> offMain{0};
    std::atomic<int> started{0};

    MainThreadQueue::Poster poster = MainThreadQueue::Current()->GetPoster();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++started;
            for (int i = 0; i < kPosts; ++i) {
                poster.Post([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    seen[t].push_back(i);
                });
            }
        });
    }
    // Frames run while the threads post.
    int total = 0;
    for (int frame = 0; frame < 10000 && total < kThreads * kPosts; ++frame) {
        app.Frame();
        total = 0;
        for (const auto& [t, list] : seen) total += static_cast<int>(list.size());
    }
    for (auto& th : threads) th.join();
    app.Frame();

    EXPECT_EQ(offMain.load(), 0);
    ASSERT_EQ(seen.size(), static_cast<size_t>(kThreads));
    for (const auto& [t, list] : seen) {
        ASSERT_EQ(list.size(), static_cast<size_t>(kPosts)) << "thread " << t;
        for (int i = 0; i < kPosts; ++i) ASSERT_EQ(list[static_cast<size_t>(i)], i) << "thread " << t;
    }
}

TEST(MainThreadQueueTest, RunsInTheInputPhaseBeforeUpdateAndPostsDuringADrainWaitAFrame) {
    engine::testing::HeadlessApp app;
    auto& mark = app.Add<UpdateMark>("mark");
    // One full frame first, so that an Update is on record before anything is posted.
    app.Frame();
    std::vector<int64_t> updateFrameSeen;
    std::vector<int64_t> frameSeen;
    MainThreadQueue& queue = *MainThreadQueue::Current();
    // Joined at once, so the post is certain to be in the queue before the next frame starts.
    std::thread([&] {
        queue.Post([&] {
            frameSeen.push_back(app.GetScene().Time().frameCount);
            updateFrameSeen.push_back(mark.lastUpdateFrame);
            // Posted while the queue is being drained, so it has to wait: the first frame below
            // runs the outer function and the second runs this one.
            queue.Post([&] { frameSeen.push_back(app.GetScene().Time().frameCount); });
        });
    }).join();
    app.Frame();
    app.Frame();
    ASSERT_EQ(frameSeen.size(), 2u);
    EXPECT_EQ(frameSeen[1], frameSeen[0] + 1);
    // Update of that frame had not run yet: the last one seen is the previous frame's.
    EXPECT_EQ(updateFrameSeen[0], frameSeen[0] - 1);
}

TEST(MainThreadQueueTest, AFunctionThatThrowsIsLoggedAndTheRestStillRun) {
    engine::testing::HeadlessApp app;
    int ran = 0;
    MainThreadQueue& queue = *MainThreadQueue::Current();
    // Posting from the main thread also goes through the queue; nothing runs, or throws, before
    // the frame.
    queue.Post([] { throw std::runtime_error("sdk callback broke"); });
    queue.Post([&] { ++ran; });
    app.Frame();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Error, "sdk callback broke"));
}

TEST(MainThreadQueueTest, PostsDuringAndAfterShutdownAreDroppedSafely) {
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0}, refused{0};
    std::atomic<int> ranAfterShutdown{0};
    std::atomic<bool> shutDown{false};
    std::thread poster;
    {
        auto app = std::make_unique<engine::testing::HeadlessApp>();
        MainThreadQueue::Poster handle = MainThreadQueue::Current()->GetPoster();
        // What it holds is let go on the posting thread when dropped.
        auto held = std::make_shared<int>(0);
        poster = std::thread([&, handle, held] {
            while (!stop) {
                if (handle.Post([&, held] {
                        if (shutDown) ++ranAfterShutdown;
                    }))
                    ++accepted;
                else ++refused;
            }
        });
        while (accepted < 100) app->Frame();
        shutDown = true;
        app.reset(); // the queue closes while the thread keeps posting
        EXPECT_EQ(MainThreadQueue::Current(), nullptr);
        const int refusedAtShutdown = refused;
        while (refused < refusedAtShutdown + 100) std::this_thread::yield();
        stop = true;
        poster.join();
    }
    EXPECT_EQ(ranAfterShutdown.load(), 0);
    EXPECT_GE(refused.load(), 100);
    // A default poster, and one kept past its queue, refuse quietly.
    EXPECT_FALSE(MainThreadQueue::Poster{}.Post([] {}));
}

TEST(MainThreadQueueTest, ClosingFromAPostedFunctionDropsTheRest) {
    // A queue of its own without an app, so the test decides when it is drained.
    MainThreadQueue queue;
    int ran = 0;
    queue.Post([&] {
        ++ran;
        queue.Close();
    });
    queue.Post([&] { ++ran; });
    // Drain returns how many functions ran. The first closes the queue from inside the drain, so
    // the second is dropped although it was already waiting.
    EXPECT_EQ(queue.Drain(), 1);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(queue.Post([&] { ++ran; }));
    EXPECT_EQ(queue.Pending(), 0);
}

} // namespace

namespace {
// CountWake captures nothing, so its counter lives at namespace scope. It is atomic because the
// wake can come from the posting thread, and the test sets it to zero before use.
std::atomic<int> wakes{0};
void CountWake() { ++wakes; }
} // namespace

TEST(MainThreadQueueTest, APostFromAnotherThreadWakesASleepingLoopButNotOnceClosed) {
    engine::MainThreadQueue queue;
    wakes = 0;
    queue.SetWake(CountWake);
    std::thread([poster = queue.GetPoster()] { poster.Post([] {}); }).join();
    EXPECT_EQ(wakes.load(), 1);
    // The wake only announces the post; the function stays in the queue until somebody drains it.
    EXPECT_EQ(queue.Pending(), 1);
    queue.Close();
    EXPECT_FALSE(queue.Post([] {}));
    EXPECT_EQ(wakes.load(), 1) << "a dropped post wakes nobody";
}
