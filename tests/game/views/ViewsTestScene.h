// ViewsTestScene: a phone-sized scene with the view manager, the generic popup, the screen lock, test views and a recording sound link.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PointerDriver.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "game/base/SoundLink.h"
#include "game/views/IOverlay.h"
#include "game/views/IView.h"
#include "game/views/PopUp.h"
#include "game/views/PopupBaseUtils.h"
#include "game/views/ScreenLock.h"
#include "game/views/ViewManager.h"
#include "tests/game/GameSceneFixture.h"

namespace viewstest {

// A full-screen view that counts what the manager asks of it and the taps that reach it.
class TestView : public engine::Component, public IView, public engine::IPointerClickHandler {
public:
    // The manager's calls and the player's taps are counted apart. A touch stopped by something
    // above this view shows as an unchanged taps count.
    int shows = 0, hides = 0, backs = 0, refreshes = 0, taps = 0;
    // Show and Hide switch the node themselves, because isActive() reads the node's own flag and
    // would otherwise give a stale answer.
    void Show() override {
        ++shows;
        GetNode().SetActive(true);
    }
    void Hide() override {
        ++hides;
        GetNode().SetActive(false);
    }
    bool isActive() const override { return GetNode().ActiveSelf(); }
    void Back() override { ++backs; }
    void RefreshContent() override { ++refreshes; }
    void OnPointerClick(engine::PointerEventData&) override { ++taps; }
};

// A popup of the standard kind, closed by its Back().
class TestPopup : public engine::Component, public IPopup {
public:
    int shows = 0, hides = 0, backs = 0;
    void Show() override {
        ++shows;
        GetNode().SetActive(true);
    }
    // Hide and Back only count and leave the node on, so isActive() stays true after them until
    // something else switches the node off.
    void Hide() override { ++hides; }
    bool isActive() const override { return GetNode().ActiveSelf(); }
    void Back() override { ++backs; }
};

class TestOverlay : public engine::Component, public IOverlay {
public:
    int shows = 0, hides = 0, backs = 0;
    // Showing and hiding leave the node as it is, so a test that wants isActive() to change must
    // switch the node itself.
    void Show() override { ++shows; }
    void Hide() override { ++hides; }
    bool isActive() const override { return GetNode().ActiveSelf(); }
    void Back() override { ++backs; }
};

// The view fills its parent and its image takes touches, so a tap anywhere on the screen can reach
// it. The node is switched off before the view is added and stays hidden until Show.
inline TestView& MakeView(engine::Scene& scene, const std::string& name) {
    engine::Node& node = scene.CreateNode(name);
    node.Rect().StretchToParent();
    node.AddComponent<engine::Image>().raycastTarget = true;
    node.SetActive(false);
    return node.AddComponent<TestView>();
}

struct ViewsScene : gametest::SceneTest {
    explicit ViewsScene(engine::testing::HeadlessApp::Options options = {}) : SceneTest(options) {
        engine::Scene& scene = app.GetScene();
        Borrow<ISoundLink>(sound);
        a = &MakeView(scene, "ViewA");
        b = &MakeView(scene, "ViewB");
        // manager() dereferences the single instance without a check, so this node has to exist
        // before the first call below. The popup and the lock are added after the views, which
        // puts them later among the siblings and so on top.
        scene.CreateNode("ViewManager").AddComponent<ViewManager>();
        popup = &BuildPopUp(scene.Root());
        lock = &BuildScreenLock(scene.Root());
        manager().ShowView(a, true);
        app.Advance(0.5); // the first view's brighten is over
        // Tests compare the whole list of sounds, so anything played during set-up must be gone
        // before they begin.
        sound.played.clear();
    }

    ViewManager& manager() { return *ViewManager::inst(); }
    void Back() {
        // The key goes through the event system rather than straight to the manager, so tests
        // cover the whole route. The frame after it lets the result settle.
        engine::EventSystem::Get(app.GetScene()).BackPressed();
        app.Frame();
    }
    float FadeAlpha() const { return lock->fadeImage->color.a; }
    // Asks about the hierarchy, so a blocker under an inactive parent counts as not blocking.
    bool Blocked() const { return lock->blockerImage->ActiveInHierarchy(); }
    void TapCentre() { pointer.Tap(engine::Vec2{0, 0}); }

    gametest::RecordingSound sound;
    TestView* a = nullptr;
    TestView* b = nullptr;
    PopUp* popup = nullptr;
    ScreenLock* lock = nullptr;
};

} // namespace viewstest
