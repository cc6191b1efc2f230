// The desktop's two networks: house ads load, show their cards, count down and report like a real network; no-fill never has an ad.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/testing/PointerDriver.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/ads/HouseAdNetwork.h"
#include "game/ads/HouseAdsView.h"
#include "game/ads/NoFillAdNetwork.h"
#include "game/base/Localization.h"
#include "game/views/IView.h"
#include "game/views/ViewManager.h"
#include "tests/game/ads/AdsTestRun.h"

using engine::testing::HeadlessApp;
using engine::testing::PointerDriver;

namespace {

using Strings = std::vector<std::string>;
// One mask serves both SetAutoCache and Initialize in HouseRun, so the types that load by
// themselves are the same as the types that were started.
constexpr int kAllTypes = AdTypes::Interstitial | AdTypes::BannerBottom | AdTypes::RewardedVideo;

// Hears both listeners, as the adapter would, and writes what came down in order.
struct ListenerLog : IInterstitialAdListener, IRewardedVideoAdListener {
    // Both channels write into this one list, so comparing it with an expected list also checks
    // the order between interstitial and video reports. Tests clear it before the stretch they
    // want to look at.
    Strings heard;
    void OnInterstitialLoaded(bool) override { heard.push_back("fs loaded"); }
    void OnInterstitialFailedToLoad() override { heard.push_back("fs failed"); }
    void OnInterstitialShown() override { heard.push_back("fs shown"); }
    void OnInterstitialShowFailed() override { heard.push_back("fs show failed"); }
    void OnInterstitialClicked() override { heard.push_back("fs clicked"); }
    void OnInterstitialClosed() override { heard.push_back("fs closed"); }
    void OnInterstitialExpired() override { heard.push_back("fs expired"); }
    void OnRewardedVideoLoaded(bool) override { heard.push_back("video loaded"); }
    void OnRewardedVideoFailedToLoad() override { heard.push_back("video failed"); }
    void OnRewardedVideoShown() override { heard.push_back("video shown"); }
    void OnRewardedVideoShowFailed() override { heard.push_back("video show failed"); }
    void OnRewardedVideoFinished(double amount, const std::string& name) override {
        // The cast drops the fraction, so an amount of 1.0 with the name "hint" is written as
        // "video finished 1 hint".
        heard.push_back("video finished " + std::to_string(static_cast<int>(amount)) + " " + name);
    }
    void OnRewardedVideoClosed(bool finished) override {
        // The first literal is made a std::string because two C strings cannot be joined with +.
        heard.push_back(std::string("video closed ") + (finished ? "finished" : "early"));
    }
    void OnRewardedVideoExpired() override { heard.push_back("video expired"); }
    void OnRewardedVideoClicked() override { heard.push_back("video clicked"); }
};

// Walks down one child name at a time, so {"card", "closeButton"} finds the button inside the
// card. The path must exist: the expectations record a missing node but do not stop the function,
// and the result is a reference.
engine::Node& Child(engine::Node* node, std::initializer_list<const char*> path) {
    for (const char* name : path) {
        EXPECT_NE(node, nullptr) << name;
        node = node->FindChild(name);
    }
    EXPECT_NE(node, nullptr);
    return *node;
}

// A house network started as the adapter starts it, with a listener log on both channels.
struct HouseRun {
    // Members are destroyed in reverse order, so the network goes first, then the pointer and the
    // app whose scene the network was built on, and the log last. Keep the log above the network,
    // which holds pointers to it.
    ListenerLog log;
    HeadlessApp app;
    PointerDriver pointer{app};
    std::unique_ptr<HouseAdNetwork> network;
    // Found in the scene and not owned here; null when the scene holds no such view.
    HouseAdsView* view = nullptr;

    // Delegates to the constructor below, so the order of the start-up calls is kept in one place.
    explicit HouseRun(bool fill = true) : HouseRun(Filled(fill)) {}
    // Automatic loading is switched on before Initialize, and the listeners are attached before
    // the first frame runs. A load takes loadSeconds, so its report finds a listener waiting. The
    // view is looked up after that frame.
    explicit HouseRun(HouseAdNetwork::Settings settings) {
        network = std::make_unique<HouseAdNetwork>(app.GetScene(), settings);
        network->SetAutoCache(kAllTypes, true);
        network->Initialize("key", kAllTypes);
        network->SetInterstitialCallbacks(&log);
        network->SetRewardedVideoCallbacks(&log);
        app.Frame();
        std::vector<HouseAdsView*> views = app.GetScene().FindAll<HouseAdsView>();
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow. The next line therefore has to cope with an empty list itself.
        EXPECT_EQ(views.size(), 1u);
        view = views.empty() ? nullptr : views.front();
    }
    // The body runs before any member is destroyed, so the network lets go of the log while both
    // still exist.
    ~HouseRun() {
        network->SetInterstitialCallbacks(nullptr);
        network->SetRewardedVideoCallbacks(nullptr);
    }
    // Static because the delegating constructor calls it before there is an object.
    static HouseAdNetwork::Settings Filled(bool fill) {
        HouseAdNetwork::Settings settings;
        settings.fill = fill;
        return settings;
    }
    // Goes 0.1 seconds past the load time, so the outcome has also been reported. It does not
    // check the outcome: without fill this is the moment by which the failures have been heard.
    void Loaded() { app.Advance(network->GetSettings().loadSeconds + 0.1); }
    // Both cards keep their parts under a child named "card", so the flag only has to choose the
    // root.
    engine::Node& Card(bool rewarded, const char* part) {
        return Child(rewarded ? view->rewarded : view->interstitial, {"card", part});
    }
};

} // namespace

TEST(HouseAdNetwork, AFilledNetworkLoadsShowsItsCardReportsEachStepAndLoadsAgain) {
    HouseRun run;
    EXPECT_FALSE(run.network->IsLoaded(AdTypes::Interstitial)) << "a load takes a moment, as over the network";
    EXPECT_FALSE(run.network->Show(AdTypes::Interstitial));
    run.Loaded();
    EXPECT_TRUE(run.network->IsLoaded(AdTypes::Interstitial));
    EXPECT_TRUE(run.network->IsLoaded(AdTypes::RewardedVideo));
    // The banner has loaded by now too, but neither listener has a banner callback, so two entries
    // are all there can be.
    EXPECT_EQ(run.log.heard, (Strings{"fs loaded", "video loaded"}));

    run.log.heard.clear();
    ASSERT_TRUE(run.network->Show(AdTypes::Interstitial));
    EXPECT_TRUE(run.log.heard.empty()) << "never inside the call that asked";
    EXPECT_TRUE(run.view->interstitial->ActiveInHierarchy());
    EXPECT_FALSE(run.network->Show(AdTypes::RewardedVideo)) << "one card at a time";
    // Show has put nothing in the log yet; this time lets "fs shown" arrive before the taps add
    // their own entries.
    run.app.Advance(0.4);
    EXPECT_EQ(Child(&run.Card(false, "adLabel"), {"adLabelText"}).GetComponent<engine::Text>()->text,
              Localization::GetText("ads_label"));

    // A click does not close the card: the close button is still there to tap afterwards, and the
    // log holds both reports in that order.
    run.pointer.Tap(run.Card(false, "playButton"));
    run.pointer.Tap(run.Card(false, "closeButton"));
    run.app.Frame();
    EXPECT_EQ(run.log.heard, (Strings{"fs shown", "fs clicked", "fs closed"}));
    EXPECT_FALSE(run.view->interstitial->ActiveInHierarchy());
    // Showing uses the ad up. Another loadSeconds has to pass before IsLoaded is true again, and
    // no test code asks for that load.
    EXPECT_FALSE(run.network->IsLoaded(AdTypes::Interstitial));
    run.Loaded();
    EXPECT_TRUE(run.network->IsLoaded(AdTypes::Interstitial)) << "automatic loading brings the next one";
}

TEST(HouseAdNetwork, WithoutFillEveryLoadFailsAndNothingShows) {
    HouseRun run(false);
    run.Loaded();
    EXPECT_EQ(run.log.heard, (Strings{"fs failed", "video failed"}));
    EXPECT_FALSE(run.network->Show(AdTypes::Interstitial));
    EXPECT_FALSE(run.network->Show(AdTypes::RewardedVideo));
    EXPECT_FALSE(run.network->Show(AdTypes::BannerBottom));
    // A frame passes so that a card or banner brought up late by the refused calls would be seen
    // here.
    run.app.Frame();
    EXPECT_FALSE(run.view->CardOpen());
    EXPECT_FALSE(run.view->banner->ActiveInHierarchy());
}

TEST(HouseAdNetwork, ALoadedCardLeftTooLongExpiresAndLoadsAgain) {
    HouseAdNetwork::Settings settings;
    // Loaded() stops about 0.1 seconds after the load, so advancing 2 more makes the ads about 2.1
    // seconds old, just past this limit. The replacement load must still be under way then, or
    // IsLoaded would already be true again.
    settings.expireSeconds = 2;
    HouseRun run(settings);
    run.Loaded();
    run.log.heard.clear();
    run.app.Advance(2);
    EXPECT_EQ(run.log.heard, (Strings{"fs expired", "video expired"}));
    EXPECT_FALSE(run.network->IsLoaded(AdTypes::Interstitial));
    EXPECT_FALSE(run.network->Show(AdTypes::Interstitial));
    // Expiry starts the next load by itself, so waiting one more load time is enough.
    run.Loaded();
    EXPECT_TRUE(run.network->IsLoaded(AdTypes::Interstitial));
}

TEST(HouseAdNetwork, TheRewardedCardPaysOnlyOnceItsCountdownHasRun) {
    for (const bool waited : {false, true}) {
        SCOPED_TRACE(waited ? "watched" : "closed early");
        // A fresh run for each case, so an ad used up or a load under way in the first cannot
        // affect the second.
        HouseRun run;
        run.Loaded();
        run.log.heard.clear();
        ASSERT_TRUE(run.network->Show(AdTypes::RewardedVideo));
        run.app.Advance(1);
        // One second in, four are left. The number is written out here, so a change to the default
        // rewardSeconds has to be matched in this line.
        EXPECT_EQ(run.view->countdownText->text, "Reward in 4");
        if (waited) {
            // Together with the second already spent, this goes a full second past the end of the
            // countdown.
            run.app.Advance(run.network->GetSettings().rewardSeconds);
            EXPECT_EQ(run.view->countdownText->text, Localization::GetText("ads_rewardReady"));
        }
        // The close button works during the countdown as well; closing early costs the reward, not
        // the way out.
        run.pointer.Tap(run.Card(true, "closeButton"));
        run.app.Frame();
        // The reward is reported before the close, and the close repeats the outcome. An early
        // close sends no finished report at all.
        EXPECT_EQ(run.log.heard, waited ? (Strings{"video shown", "video finished 1 hint", "video closed finished"})
                                        : (Strings{"video shown", "video closed early"}));
    }
}

TEST(HouseAdNetwork, TheBackKeyClosesAnOpenCardAsItsCloseButtonDoesAndReachesNothingBeneath) {
    for (const bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
        HouseRun run;
        // What the back key would reach beneath the card.
        struct Beneath : IView {
            // Counts the presses that get past the card.
            int backs = 0;
            void Show() override {}
            void Hide() override {}
            bool isActive() const override { return true; }
            void Back() override { ++backs; }
            void RefreshContent() override {}
        } beneath;
        ViewManager& views = run.app.GetScene().CreateNode("views").AddComponent<ViewManager>();
        views.CurrentView = &beneath;
        run.app.Frame();
        run.Loaded();
        run.log.heard.clear();
        ASSERT_TRUE(run.network->Show(rewarded ? AdTypes::RewardedVideo : AdTypes::Interstitial));
        run.app.Advance(0.5);
        engine::EventSystem::Get(run.app.GetScene()).BackPressed();
        // Two frames give the press time to be handled and the reports time to arrive, and would
        // also reveal a press passed on late to the view beneath.
        run.app.Frame();
        run.app.Frame();
        EXPECT_FALSE(run.view->CardOpen());
        EXPECT_EQ(beneath.backs, 0);
        EXPECT_EQ(run.log.heard,
                  rewarded ? (Strings{"video shown", "video closed early"}) : (Strings{"fs shown", "fs closed"}));
        // The control for the zero above: the same key now reaches the view, so it was the open
        // card that held the first press back.
        engine::EventSystem::Get(run.app.GetScene()).BackPressed();
        run.app.Frame();
        EXPECT_EQ(beneath.backs, 1) << "with no card open the key goes where it always went";
    }
}

TEST(HouseAdNetwork, TheBannerComesUpOnceLoadedAndStaysDownOnceHidden) {
    HouseRun run;
    // Show answers false, yet the banner comes up after loading with no second call. The cards
    // differ: in the first test a refused interstitial does not appear when its load ends.
    EXPECT_FALSE(run.network->Show(AdTypes::BannerBottom)) << "asked for before it has loaded";
    EXPECT_FALSE(run.view->banner->ActiveInHierarchy());
    run.Loaded();
    EXPECT_TRUE(run.view->banner->ActiveInHierarchy()) << "up as soon as it has";
    EXPECT_EQ(Child(run.view->banner, {"adLabel", "adLabelText"}).GetComponent<engine::Text>()->text,
              Localization::GetText("ads_label"));

    // Hidden by the general Banner type although it was shown as BannerBottom; both must mean the
    // same banner.
    run.network->Hide(AdTypes::Banner);
    EXPECT_FALSE(run.view->banner->ActiveInHierarchy());
    run.network->OnResume(AdTypes::BannerBottom);
    EXPECT_FALSE(run.view->banner->ActiveInHierarchy()) << "coming back does not bring a hidden banner";
    // Hiding does not use the banner up, so this Show succeeds at once without another load.
    EXPECT_TRUE(run.network->Show(AdTypes::BannerBottom));
    EXPECT_TRUE(run.view->banner->ActiveInHierarchy());
}

TEST(HouseAdNetwork, ThroughTheControllerAWatchedCardAnswersTheVideoHintAndTheTestPlacementClosesBack) {
    ads_test::AdsRun run;
    // Declared after the run, so it is destroyed before the scene it draws in. The services only
    // borrow it, and it must be registered before Init.
    HouseAdNetwork house(run.app.GetScene(), {});
    run.app.GetScene().Services().SetBorrowed<IAdNetworkSdk>(house);
    run.ads->Init();
    run.app.Advance(1);

    // Stays empty until the callback runs, which tells no answer yet apart from an answer of
    // false.
    std::optional<std::pair<bool, bool>> answer;
    run.ads->ShowVideoAd([&](bool loaded, bool success) { answer = {loaded, success}; });
    HouseAdsView* view = run.app.GetScene().FindAll<HouseAdsView>().front();
    ASSERT_EQ(view->OpenCardKind(), HouseAdsView::Card::Rewarded);
    run.app.Advance(house.GetSettings().rewardSeconds + 0.1);
    PointerDriver pointer(run.app);
    pointer.Tap(Child(view->rewarded, {"card", "closeButton"}));
    // The close report has to travel from the network through the controller before the callback
    // is called.
    run.app.Advance(0.2);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::make_pair(true, true));

    run.app.Advance(1);
    int closed = 0;
    ASSERT_TRUE(run.ads->ShowFSAd("test", [&] { ++closed; }));
    run.app.Advance(0.5);
    // The card is open at this point; the callback waits for the close, not for the show.
    EXPECT_EQ(closed, 0);
    pointer.Tap(Child(view->interstitial, {"card", "closeButton"}));
    run.app.Advance(0.2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(run.FSEvents(), (Strings{"FSAdTry test", "FSAdShowed test"}));
    // The controller is destroyed, and a frame run to carry that out, while the borrowed network
    // still exists.
    run.ads->GetNode().Destroy();
    run.app.Frame();
}

TEST(NoFillAdNetwork, PlayGoesOnAsOnAPhoneWithNoAdAvailable) {
    ads_test::AdsRun run;
    NoFillAdNetwork noFill;
    run.app.GetScene().Services().SetBorrowed<IAdNetworkSdk>(noFill);
    run.ads->Init();
    run.app.Frame();
    run.ads->ShowBannerAd();

    int calls = 0;
    EXPECT_FALSE(run.ads->ShowFSAd("1-10", [&] { ++calls; }));
    // No frame has run since the call, so the callback came from inside ShowFSAd. A caller must
    // not also go on because of the false answer, or it would go on twice.
    EXPECT_EQ(calls, 1) << "the next level starts at once";
    EXPECT_EQ(run.FSEvents(), (Strings{"FSAdTry 1-10", "FSAdFailed 1-10"}));

    std::optional<std::pair<bool, bool>> answer;
    run.ads->ShowVideoAd([&](bool loaded, bool success) { answer = {loaded, success}; });
    // Unlike the interstitial, the video answer is given time to arrive; it must come within 0.15
    // seconds.
    run.app.Advance(0.15);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::make_pair(false, false));
    EXPECT_TRUE(run.app.GetScene().FindAll<HouseAdsView>().empty()) << "nothing is drawn";
    run.ads->GetNode().Destroy();
    run.app.Frame();
}
