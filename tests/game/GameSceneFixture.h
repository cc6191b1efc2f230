// GameSceneFixture: the one base scene of the game's tests: a headless app and its pointer, fakes borrowed before the parts that look for them, the whole game scene, and the helpers that find, tap, count and start levels on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Services.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PointerDriver.h"
#include "game/base/SoundLink.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/root/GameOptions.h"

namespace gametest {

// Every sound the scene's parts ask for, in order; none is played.
struct RecordingSound : ISoundLink {
    std::vector<SoundType> played;
    void PlaySound(SoundType sound, bool) override { played.push_back(sound); }
    int Count(SoundType sound) const {
        int n = 0;
        for (SoundType s : played) n += s == sound;
        return n;
    }
};

// The first active node of that name in the tree from `from` on (itself included), in
// drawing order, as a script's `@NAME` finds it.
const engine::Node* FindActive(const engine::Node& from, const std::string& name);
engine::Node* FindActive(engine::Node& from, const std::string& name);
// The first node of that name below `under`, active or not.
engine::Node* FindBelow(const engine::Node& under, const std::string& name);
// A child of `node` by a path of names ("restorePack/restoreButton"); a missing step fails the test.
engine::Node& NodeAt(engine::Node& node, const std::string& path);
// How many times the clip was played as a one-shot sound.
int OneShots(engine::testing::HeadlessApp& app, const std::string& clip);

// The app with its pointer, for a test that builds the parts it needs; a test puts its
// fakes in with Borrow() before the parts that look for them are built.
class SceneTest : public ::testing::Test {
public:
    explicit SceneTest(engine::testing::HeadlessApp::Options options = {})
        : app(options), pointer(app), screen_(options.screenWidth, options.screenHeight) {}

    engine::Services& Services() { return app.GetScene().Services(); }
    template <class Interface>
    void Borrow(Interface& fake) {
        Services().SetBorrowed<Interface>(fake);
    }
    // The root as large as a phone's canvas, as the window's canvas makes it.
    void PhoneCanvas() { app.GetScene().Root().Rect().sizeDelta = {1080, 1920}; }
    // The root as large as the app's screen.
    void ScreenCanvas() {
        app.GetScene().Root().Rect().sizeDelta = {static_cast<float>(screen_.first),
                                                  static_cast<float>(screen_.second)};
    }

    bool Active(const engine::Node* node) const { return node && node->ActiveInHierarchy(); }
    engine::Node* Find(const engine::Node& under, const std::string& name) const { return FindBelow(under, name); }
    // A tap on the first node of that name below `under`, and the frame that takes it.
    void Tap(const engine::Node& under, const std::string& name);
    int Sounds(const std::string& clip) { return OneShots(app, clip); }

    engine::testing::HeadlessApp app;
    engine::testing::PointerDriver pointer;

private:
    std::pair<int, int> screen_;
};

// The game's whole scene, whose stand-ins stay out wherever a test borrowed a fake.
class GameSceneTest : public SceneTest {
public:
    explicit GameSceneTest(engine::testing::HeadlessApp::Options options = {}) : SceneTest(options) {}

    // A returning player: no consent popup over what the test opens.
    static void ConsentGiven();
    void BuildScene(const GameOptions& options = {});
    // Until the configuration is read (its download to a closed port has failed), at most 5 s.
    void WaitForConfig();

    LevelListItemInfo& Level(const std::string& title);
    // Starts the level and waits out the switch of views (0.4 s to covered, 0.4 s back),
    // which takes no touches.
    void Start(const std::string& title);
    static constexpr double FadeSeconds = 0.85;
};

} // namespace gametest
