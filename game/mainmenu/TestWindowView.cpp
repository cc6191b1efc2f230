// TestWindowView: developer buttons that give coins and ask the ad network for its test ads.
#include "game/mainmenu/TestWindowView.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/ads/AdNetworkController.h"
#include "game/ads/AdsController.h"
#include "game/base/Palette.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/topbar/TopPanelFacade.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewLayer.h"
#include "game/views/ViewManager.h"

using engine::Layout;
using engine::Node;

// Gives a developer buttons for adding coins and for trying the interstitial and rewarded video
// calls. BuildTestWindowView creates the hidden view and binds each button to a member function;
// every result goes through Status to the log and the text on screen. Loading and showing an
// interstitial are separate steps that share the "test" placement. Ad callbacks may arrive after
// the view is gone, so they check its lifetime before touching it.
void TestWindowView::Status(const std::string& text) {
    engine::Log::Info("Test window: " + text);
    if (statusText) statusText->text = text;
}

void TestWindowView::AddCoins() {
    // Without a progress manager the button does nothing and the status keeps its last message.
    // The total is read again after SetCoins, so the message shows what the manager holds.
    if (PlayerProgressManager* progress = PlayerProgressManager::inst()) {
        progress->SetCoins(progress->Coins() + 1000);
        Status("1000 coins added: " + std::to_string(progress->Coins()));
    }
}

void TestWindowView::CacheFS() {
    // The placement name must match the one in ShowFS, or that button would ask for a different
    // ad.
    AdsController::inst()->CacheFSAd("test");
    Status("test interstitial asked to load");
}

void TestWindowView::ShowFS() {
    AdsController* ads = AdsController::inst();
    ::AdNetworkController* network = ads ? ads->AdNetworkController() : nullptr;
    // Covers both cases: no ads controller at all, and a controller that has no network yet.
    if (!network) {
        Status("the ad network has not started");
        return;
    }
    // The lambda holds a lifetime token beside the raw pointer; once the token has expired, `this`
    // must not be used.
    const bool shown = network->ShowFSAd("test", [this, life = Lifetime()] {
        if (!life.expired()) Status("test interstitial closed");
    });
    Status(shown ? "test interstitial shown" : "test interstitial not loaded");
}

void TestWindowView::ShowVideo() {
    AdsController* ads = AdsController::inst();
    ::AdNetworkController* network = ads ? ads->AdNetworkController() : nullptr;
    if (!network) {
        Status("the ad network has not started");
        return;
    }
    // The call returns nothing here, so the status changes only when the callback runs. The two
    // flags are reported apart: loaded but not finished gives "video: loaded, not watched".
    network->ShowVideoAd([this, life = Lifetime()](bool loaded, bool success) {
        if (life.expired()) return;
        Status(std::string("video: ") + (loaded ? "loaded" : "not loaded") + ", " +
               (success ? "watched" : "not watched"));
    });
}

void TestWindowView::ToMainMenu() {
    PlayUiSound(SoundType::ButtonClick);
    Back();
}

void TestWindowView::Show() { GetNode().SetActive(true); }
void TestWindowView::Hide() { GetNode().SetActive(false); }
bool TestWindowView::isActive() const { return GetNode().ActiveSelf(); }

// Leaves the switch to the view manager instead of hiding itself, so the manager's record of views
// stays in step.
void TestWindowView::Back() { ViewManager::inst()->Back(); }

TestWindowView& BuildTestWindowView(engine::Scene& scene) {
    Node& root = ViewLayer(scene).CreateChild("TestWindowView");
    root.Rect().StretchToParent();
    auto& view = root.AddComponent<TestWindowView>();
    Node& backdrop = root.CreateChild("backdrop");
    backdrop.Rect().StretchToParent();
    uikit::AddImage(backdrop, "bg_pond");

    struct Entry {
        const char* name;
        const char* label;
        // A pointer to member lets one loop wire all the buttons; a new test needs just a method
        // and a row in the table.
        void (TestWindowView::*action)();
    };
    const Entry entries[] = {
        {"addCoinsButton", "+1000 coins", &TestWindowView::AddCoins},
        {"cacheFSButton", "Load test interstitial", &TestWindowView::CacheFS},
        {"showFSButton", "Show test interstitial", &TestWindowView::ShowFS},
        {"showVideoButton", "Show rewarded video", &TestWindowView::ShowVideo},
    };
    // The buttons sit at 1280, 1080, 880 and 680; with a height of 150, the step of 200 leaves 50
    // between them.
    float y = 1280;
    for (const Entry& entry : entries) {
        uikit::AddLabelButton(root, entry.name, entry.label, uikit::ButtonStyle::Secondary, {760, 150}, {0, y},
                              [&view, action = entry.action] { (view.*action)(); });
        y -= 200;
    }
    Node& status = root.CreateChild("statusText");
    Layout::BandBottom(status, 120, 140);
    view.statusText = &uikit::AddText(status, "", 44, palette::kTextLight);
    uikit::Shadowed(*view.statusText);

    TopPanelOptions bar;
    bar.onBack = [&view] { view.Back(); };
    TopPanelFacade& top = BuildTopPanel(root, bar);
    if (engine::Text* heading = top.HeaderText()) heading->text = "Test";
    root.SetActive(false);
    return view;
}
