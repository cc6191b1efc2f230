// AdsController and its adapter on a recording network: the placements, the answers and their timing, the mends.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/ads/AdsTestRun.h"

using ads_test::AdsRun;

namespace {

using Strings = std::vector<std::string>;

// What a video request was answered, if it was.
struct VideoAnswer {
    // Stays empty until the callback runs, which keeps "not answered yet" apart from an answer of
    // (false, false).
    std::optional<std::pair<bool, bool>> value;
    // A second answer would overwrite the value unnoticed; the count exposes it.
    int count = 0;
    // The callback holds a pointer to this object, so the object must stay in place for as long as
    // the request can still be answered.
    IVideoAdsProvider::VideoCallback Callback() {
        return [this](bool loaded, bool success) {
            value = {loaded, success};
            ++count;
        };
    }
};

// Another provider of each kind, to see the controller's order of asking.
struct RecordingProvider : IFSAdsProvider, IVideoAdsProvider {
    Strings cached;
    // With false the controller's search moves on to the next provider; a test sets true to end
    // the search here.
    bool showAnswer = false;
    int shows = 0;
    std::pair<bool, bool> videoAnswer{true, true};
    int videoAsks = 0;
    void CacheFSAd(const std::string& levelTitle) override { cached.push_back(levelTitle); }
    // The completion callback is dropped even when the answer is true, so a change in a test's
    // call count comes from the controller or the adapter, not from here.
    bool ShowFSAd(const std::string&, std::function<void()>) override {
        ++shows;
        return showAnswer;
    }
    // Answers inside the call, unlike the adapter, whose answer for a missing video comes a moment
    // later.
    void ShowVideoAd(VideoCallback callback) override {
        ++videoAsks;
        callback(videoAnswer.first, videoAnswer.second);
    }
};

} // namespace

TEST(AdsController, BeforeTheStartNoBannerShowsAndRequestsAnswerAtOnce) {
    AdsRun run;
    run.ads->ShowBannerAd();
    run.ads->HideBannerAd();
    run.ads->StopBannerAd();

    int fsCalls = 0;
    // The callback runs although the result is false: false means that no ad was shown, not that
    // the caller has to continue the flow itself.
    EXPECT_FALSE(run.ads->ShowFSAd("1-10", [&] { ++fsCalls; }));
    EXPECT_EQ(fsCalls, 1) << "the level flow goes on at once";
    EXPECT_EQ(run.FSEvents(), (Strings{"FSAdTry 1-10", "FSAdFailed 1-10"}));

    VideoAnswer video;
    run.ads->ShowVideoAd(video.Callback());
    ASSERT_TRUE(video.value) << "the video hint pressed before the start answers at once";
    EXPECT_EQ(*video.value, std::make_pair(false, false));
    EXPECT_TRUE(run.network.calls.empty()) << "nothing reaches the network before Init";
}

TEST(AdsController, InitStartsTheNetworkOnceAndMakesTheAdapterEveryKindsProvider) {
    AdsRun run;
    run.ads->Init();
    // Comparing the whole list also pins the order: the permission checks and auto-cache are set
    // before Initialize, and the callbacks are registered after it.
    EXPECT_EQ(run.network.calls,
              (Strings{"DisableLocationPermissionCheck", "DisableWriteExternalStoragePermissionCheck", "SetAutoCache",
                       "Initialize", "SetInterstitialCallbacks", "SetRewardedVideoCallbacks", "SetTabletBanners"}));
    const int types = AdTypes::Interstitial | AdTypes::BannerBottom | AdTypes::RewardedVideo;
    EXPECT_EQ(run.network.initializedTypes, types);
    EXPECT_EQ(run.network.autoCacheTypes, types);
    EXPECT_TRUE(run.network.tabletBanners);
    EXPECT_EQ(run.network.appKey, BuildConfigurator::Instance().Ads.AdNetworkKey);

    ::AdNetworkController* adapter = run.ads->AdNetworkController();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(run.ads->preferredBannerAdProvider, adapter);
    EXPECT_EQ(run.ads->preferredFSAdProvider, adapter);
    EXPECT_EQ(run.ads->preferredVideoAdProvider, adapter);
    // The adapter is in the list as well as being the preferred provider, so the providers that
    // other tests push come after it.
    EXPECT_EQ(run.ads->fsAdProviders.size(), 1u);

    // The second call must add nothing to the seven calls already recorded and must keep the same
    // adapter object.
    run.ads->Init();
    EXPECT_EQ(run.network.calls.size(), 7u) << "once per start";
    EXPECT_EQ(run.ads->AdNetworkController(), adapter);
}

TEST(AdsController, BannersFollowTheAdsSwitchAndComeBackWithTheFocus) {
    AdsRun run;
    run.ads->Init();
    // Drops the calls made by Init, so the comparisons below see only the banner requests.
    run.network.calls.clear();
    run.ads->ShowBannerAd();
    run.ads->HideBannerAd();
    run.ads->StopBannerAd();
    // Hiding and stopping look the same to the network: both arrive as a hide.
    EXPECT_EQ(run.network.Shows(), (Strings{"Show BannerBottom", "Hide Banner", "Hide Banner"}));

    run.network.calls.clear();
    run.app.Focus(false);
    run.app.Focus(true);
    // The list holds one entry for two focus changes: losing the focus sends nothing, and
    // regaining it resumes the bottom banner.
    EXPECT_EQ(run.network.calls, (Strings{"OnResume BannerBottom"}));

    run.network.calls.clear();
    run.SetAdsEnabled(false);
    run.ads->ShowBannerAd();
    run.ads->HideBannerAd();
    EXPECT_EQ(run.network.Shows(), (Strings{"Hide Banner"})) << "no banner with ads switched off; hiding is harmless";
}

TEST(AdsController, OnlyConfiguredLevelsAndTheTestPlacementGetAnInterstitial) {
    struct Case {
        const char* title;
        bool adsEnabled;
        bool development;
        bool shown;
    };
    const Case cases[] = {
        {"1-10", true, false, true},  // in the default FullscreenLevels
        {"1-11", true, false, false}, // not: the next level starts at once, no report
        {"3-2", true, false, false},  {"1-10", false, false, false},
        {"test", false, false, true}, // whatever the build and the configuration say
        {"test", true, true, false},  // except in the development environment
        {"1-10", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.adsEnabled ? " ads on" : " ads off") + (c.development ? " dev" : ""));
        // A fresh run for each case keeps recorded calls and events from leaking into the next.
        // The ads switch lives in a shared configurator, so each case sets it explicitly.
        AdsRun run;
        run.ads->Init();
        RecordingProvider other;
        run.ads->fsAdProviders.push_back(&other);
        run.SetAdsEnabled(c.adsEnabled);
        run.settings->DevelopmentEnvironment = c.development;

        run.ads->CacheFSAd(c.title);
        // Caching ignores the development flag, while showing obeys it. For "1-10" with ads on in
        // development, the other provider is asked to cache "1-10", yet ShowFSAd below returns
        // false.
        const bool cacheAsked = (c.adsEnabled && std::string(c.title) == "1-10") || std::string(c.title) == "test";
        EXPECT_EQ(other.cached, cacheAsked ? Strings{c.title} : Strings{});

        int calls = 0;
        EXPECT_EQ(run.ads->ShowFSAd(c.title, [&] { ++calls; }), c.shown);
        // A shown ad is still open at this point, so its callback has not run; a refused one has
        // already run it inside the call.
        EXPECT_EQ(calls, c.shown ? 0 : 1);
        EXPECT_EQ(run.network.Shows(), c.shown ? Strings{"Show Interstitial"} : Strings{});
        const std::string t = c.title;
        // A placement that is refused by the rules reports nothing at all, not even a try. That
        // differs from a permitted placement that finds no ad, which reports a try and a failure.
        EXPECT_EQ(run.FSEvents(), (c.shown ? Strings{"FSAdTry " + t, "FSAdShowed " + t} : Strings{}));
        EXPECT_EQ(other.shows, 0) << "the preferred provider showed it, or nobody was asked";
    }
}

TEST(AdsController, WithNoInterstitialEveryProviderIsAskedThenTheFlowGoesOnAndTheFailureIsReported) {
    AdsRun run;
    run.ads->Init();
    RecordingProvider second, third;
    run.ads->fsAdProviders.push_back(&second);
    run.ads->fsAdProviders.push_back(&third);
    // The adapter is asked first and has nothing to show, which sends the search on to the two
    // recording providers.
    run.network.interstitialLoaded = false;

    int calls = 0;
    EXPECT_FALSE(run.ads->ShowFSAd("1-10", [&] { ++calls; }));
    // One run in total, however many providers refused: the callback belongs to the whole search,
    // not to each attempt.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(second.shows, 1);
    EXPECT_EQ(third.shows, 1);
    EXPECT_EQ(run.FSEvents(), (Strings{"FSAdTry 1-10", "FSAdFailed 1-10"}));

    // The first other provider that shows ends the search.
    run.tracker.events.clear();
    second.showAnswer = true;
    EXPECT_TRUE(run.ads->ShowFSAd("1-13", [&] { ++calls; }));
    // The counts run on from the first request. The callback stays at 1 because the second
    // provider took the ad and drops its callback; that provider goes from 1 to 2 shows, and the
    // third stays at 1.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(second.shows, 2);
    EXPECT_EQ(third.shows, 1);
    EXPECT_EQ(run.FSEvents(), (Strings{"FSAdTry 1-13", "FSAdShowed 1-13"}));
}

TEST(AdsController, AnInterstitialThatClosesRunsItsCallbackATenthOfASecondLater) {
    AdsRun run;
    run.ads->Init();
    int calls = 0;
    ASSERT_TRUE(run.ads->ShowFSAd("1-10", [&] { ++calls; }));
    run.app.Advance(1);
    EXPECT_EQ(calls, 0) << "the level waits while the ad is on screen";

    run.network.Interstitial([](IInterstitialAdListener& l) { l.OnInterstitialClosed(); });
    // The close is reported between frames. After this frame, the two steps of 0.05 s check both
    // sides of the delay: nothing halfway, and the callback at 0.10 s.
    run.app.Frame();
    run.app.Advance(0.05);
    EXPECT_EQ(calls, 0);
    run.app.Advance(0.05);
    EXPECT_EQ(calls, 1);

    // A second close (a network that reports twice) finds nothing waiting.
    run.network.Interstitial([](IInterstitialAdListener& l) { l.OnInterstitialClosed(); });
    run.app.Advance(0.3);
    EXPECT_EQ(calls, 1);
}

TEST(AdsController, AWatchedVideoAnswersTrueTrueATenthOfASecondAfterItCloses) {
    struct Case {
        bool finished;
        std::pair<bool, bool> answer;
    };
    // The first half of the answer says that a video was there, the second that it was watched to
    // the end. Closing early therefore gives (true, false), not (false, false).
    for (const Case& c : {Case{true, {true, true}}, Case{false, {true, false}}}) {
        SCOPED_TRACE(c.finished ? "watched to the end" : "closed early");
        AdsRun run;
        run.ads->Init();
        VideoAnswer video;
        run.ads->ShowVideoAd(video.Callback());
        EXPECT_EQ(run.network.Shows(), (Strings{"Show RewardedVideo"}));
        // The finished event comes before the close and must not answer by itself; the wait of
        // half a second below would reveal it.
        if (c.finished) run.network.Video([](IRewardedVideoAdListener& l) { l.OnRewardedVideoFinished(1, "hint"); });
        run.app.Advance(0.5);
        EXPECT_FALSE(video.value) << "nothing before the video closes";

        run.network.Video([f = c.finished](IRewardedVideoAdListener& l) { l.OnRewardedVideoClosed(f); });
        run.app.Frame();
        run.app.Advance(0.05);
        EXPECT_FALSE(video.value);
        run.app.Advance(0.05);
        ASSERT_TRUE(video.value);
        EXPECT_EQ(*video.value, c.answer);
        // A watched video sends two events, finished and closed, but the request gets a single
        // answer.
        EXPECT_EQ(video.count, 1);
    }
}

TEST(AdsController, NoVideoAnswersFalseFalseATenthOfASecondLaterWhateverTheAdsSwitch) {
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "a video, ads switched off" : "no video");
        AdsRun run;
        run.ads->Init();
        run.network.videoLoaded = loaded;
        // Switched off in both rounds, so the outcome depends on whether a video is loaded and not
        // on the switch.
        run.SetAdsEnabled(false);
        VideoAnswer video;
        run.ads->ShowVideoAd(video.Callback());
        if (loaded) {
            EXPECT_EQ(run.network.Shows(), (Strings{"Show RewardedVideo"})) << "the video hint works with ads off";
            run.network.Video([](IRewardedVideoAdListener& l) { l.OnRewardedVideoClosed(true); });
        } else {
            EXPECT_FALSE(video.value) << "not inside the call";
        }
        // Longer than the tenth of a second, which leaves room for the frame in which the delay
        // begins.
        run.app.Advance(0.15);
        ASSERT_TRUE(video.value);
        // Both halves equal the loop's flag: no video gives (false, false), and one closed as
        // finished gives (true, true).
        EXPECT_EQ(*video.value, std::make_pair(loaded, loaded));
    }
}

TEST(AdsController, AnAdThatFailsToShowOrExpiresStillAnswers) {
    enum class What { FSShowFailed, FSExpired, VideoShowFailed, VideoExpired };
    for (const What what : {What::FSShowFailed, What::FSExpired, What::VideoShowFailed, What::VideoExpired}) {
        SCOPED_TRACE(static_cast<int>(what));
        AdsRun run;
        run.ads->Init();
        int fsCalls = 0;
        VideoAnswer video;
        if (what == What::FSShowFailed || what == What::FSExpired) {
            // The request has already returned true, so the callback is the only way left for the
            // level flow to continue once the network reports trouble.
            ASSERT_TRUE(run.ads->ShowFSAd("1-10", [&] { ++fsCalls; }));
            run.network.Interstitial([what](IInterstitialAdListener& l) {
                if (what == What::FSShowFailed) {
                    l.OnInterstitialShowFailed();
                } else {
                    l.OnInterstitialExpired();
                }
            });
        } else {
            run.ads->ShowVideoAd(video.Callback());
            run.network.Video([what](IRewardedVideoAdListener& l) {
                if (what == What::VideoShowFailed) {
                    l.OnRewardedVideoShowFailed();
                } else {
                    l.OnRewardedVideoExpired();
                }
            });
        }
        run.app.Advance(0.2);
        if (what == What::FSShowFailed || what == What::FSExpired) {
            EXPECT_EQ(fsCalls, 1);
        } else {
            ASSERT_TRUE(video.value);
            // A video that was loaded but could not be shown answers like one that was missing,
            // not like one closed early.
            EXPECT_EQ(*video.value, std::make_pair(false, false));
        }
    }
}

TEST(AdsController, TwoRequestsInARowAnswerBoth) {
    AdsRun run;
    run.ads->Init();
    Strings order;
    ASSERT_TRUE(run.ads->ShowFSAd("1-10", [&] { order.push_back("first"); }));
    // Only one interstitial callback can wait at a time. Accepting this request runs the earlier
    // callback inside the call, before any close is reported; otherwise its level flow would hang.
    ASSERT_TRUE(run.ads->ShowFSAd("1-13", [&] { order.push_back("second"); }));
    EXPECT_EQ(order, (Strings{"first"})) << "the earlier one is answered first, at once";
    run.network.Interstitial([](IInterstitialAdListener& l) { l.OnInterstitialClosed(); });
    run.app.Advance(0.2);
    EXPECT_EQ(order, (Strings{"first", "second"}));

    VideoAnswer first, second;
    run.ads->ShowVideoAd(first.Callback());
    run.ads->ShowVideoAd(second.Callback());
    ASSERT_TRUE(first.value);
    EXPECT_EQ(*first.value, std::make_pair(false, false)) << "answered as not shown";
    // The close that follows belongs to the later request, which must still be waiting here.
    EXPECT_FALSE(second.value);
    run.network.Video([](IRewardedVideoAdListener& l) { l.OnRewardedVideoClosed(true); });
    run.app.Advance(0.2);
    ASSERT_TRUE(second.value);
    EXPECT_EQ(*second.value, std::make_pair(true, true));
    // The close must not answer the first request again after it was answered as not shown.
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 1);
}

TEST(AdsController, ANetworkThatRefusesToShowALoadedAdLeavesNothingWaiting) {
    AdsRun run;
    run.ads->Init();
    // An ad is loaded, but the network's show call itself says no, so the failure arises after the
    // adapter has been handed the callback.
    run.network.showAnswer = false;
    int calls = 0;
    EXPECT_FALSE(run.ads->ShowFSAd("1-10", [&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(run.FSEvents(), (Strings{"FSAdTry 1-10", "FSAdFailed 1-10"}));
    EXPECT_FALSE(run.ads->AdNetworkController()->externalFSCallback);

    // A close the network reports anyway, or the next request, runs nothing a second time.
    run.network.Interstitial([](IInterstitialAdListener& l) { l.OnInterstitialClosed(); });
    run.app.Advance(0.2);
    run.network.showAnswer = true;
    // A new request answers one that is still waiting, so a leftover callback would run here and
    // raise the count to 2.
    ASSERT_TRUE(run.ads->ShowFSAd("1-13", [] {}));
    EXPECT_EQ(calls, 1);
}

TEST(AdsController, ANotLoadedVideoIsAskedOfTheNextProviderWhoseAnswerPassesOnUnchanged) {
    // The pair (true, false) is the telling one: its halves differ, so merging or swapping them on
    // the way through would show.
    for (const auto& answer : {std::make_pair(true, false), std::make_pair(false, false), std::make_pair(true, true)}) {
        AdsRun run;
        run.ads->Init();
        RecordingProvider other;
        other.videoAnswer = answer;
        run.ads->videoAdProviders.push_back(&other);
        run.network.videoLoaded = false;
        VideoAnswer video;
        run.ads->ShowVideoAd(video.Callback());
        run.app.Advance(0.15);
        EXPECT_EQ(other.videoAsks, 1);
        ASSERT_TRUE(video.value);
        EXPECT_EQ(*video.value, answer);
    }
}

TEST(AdsController, NoAnswerOutlivesTheController) {
    AdsRun run;
    run.ads->Init();
    int calls = 0;
    ASSERT_TRUE(run.ads->ShowFSAd("1-10", [&] { ++calls; }));
    run.network.Interstitial([](IInterstitialAdListener& l) { l.OnInterstitialClosed(); });
    // The close has been taken but its tenth of a second has not passed, so the controller is
    // destroyed with the callback still pending.
    run.app.Frame();
    run.ads->GetNode().Destroy();
    run.app.Advance(0.3);
    EXPECT_EQ(calls, 0);
    // The network belongs to the run and not to the scene, so it can still be inspected after the
    // controller's node is gone.
    EXPECT_EQ(run.network.interstitialListener, nullptr) << "the adapter stopped listening when it went";
    EXPECT_EQ(run.network.videoListener, nullptr);
}
