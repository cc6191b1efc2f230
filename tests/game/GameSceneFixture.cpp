// GameSceneFixture: the game's scene for tests, and finding, tapping and counting on it.
#include "tests/game/GameSceneFixture.h"

#include "engine/platform/PreferenceStore.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/config/ServerConfig.h"
#include "game/play/GameView.h"
#include "game/progress/LevelSerialization.h"
#include "game/root/GameScene.h"

namespace gametest {

// Looks nodes up by name, counts played clips, and builds and steps the game's scene. The lookups
// differ in reach: one skips inactive branches, one also sees inactive nodes, and one follows an
// exact path of children. Tapping uses the lookup that ignores activity. Starting a level needs
// the scene built first, because it goes straight through the current instances of the level list
// and the game view.
const engine::Node* FindActive(const engine::Node& from, const std::string& name) {
    if (!from.ActiveInHierarchy()) return nullptr;
    if (from.Name() == name) return &from;
    for (const auto& child : from.Children()) {
        if (const engine::Node* found = FindActive(*child, name)) return found;
    }
    return nullptr;
}

engine::Node* FindActive(engine::Node& from, const std::string& name) {
    // The cast to const picks the other overload; without it this function would call itself
    // endlessly. Casting the result back is valid because the tree was handed in as non-const.
    return const_cast<engine::Node*>(FindActive(static_cast<const engine::Node&>(from), name));
}

engine::Node* FindBelow(const engine::Node& under, const std::string& name) {
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child wins over a second child of that name.
    for (const auto& child : under.Children()) {
        if (child->Name() == name) return child.get();
        if (engine::Node* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

engine::Node& NodeAt(engine::Node& node, const std::string& path) {
    engine::Node* at = &node;
    std::size_t from = 0;
    while (at && from <= path.size()) {
        const std::size_t slash = path.find('/', from);
        // For "restorePack/restoreButton" the first slash is at 11, so this step takes 11
        // characters and the next one starts at 12 and takes the rest.
        at = at->FindChild(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    EXPECT_NE(at, nullptr) << path;
    return *at;
}

int OneShots(engine::testing::HeadlessApp& app, const std::string& clip) {
    int n = 0;
    for (const auto& played : app.Audio().OneShots()) n += played == clip ? 1 : 0;
    return n;
}

void GameSceneTest::ConsentGiven() {
    engine::PreferenceStore::Instance().SetInt(PlayerPrefsUtils::PolicyPopupShown.key, 1);
}

void GameSceneTest::BuildScene(const GameOptions& options) { BuildGameScene(app.GetScene(), options); }

void GameSceneTest::WaitForConfig() {
    // The download's answer (a refused connection) comes in real time, which on a loaded
    // machine can be seconds: wait for it on the real clock, with the game's clocks held.
    app.AwaitReal([] { return ServerConfig::inst() && ServerConfig::inst()->ConfigUpdated(); }, 30);
}

LevelListItemInfo& GameSceneTest::Level(const std::string& title) {
    LevelListItemInfo* level = LevelSerialization::inst()->FindLevelListItemInfoByTitle(title);
    EXPECT_NE(level, nullptr) << title;
    return *level;
}

void GameSceneTest::Start(const std::string& title) {
    GameView::inst()->StartGame(Level(title));
    app.Advance(FadeSeconds);
}

void SceneTest::Tap(const engine::Node& under, const std::string& name) {
    engine::Node* node = FindBelow(under, name);
    // A failed assertion returns from this helper only; the test that called it carries on.
    ASSERT_NE(node, nullptr) << name;
    pointer.Tap(*node);
    app.Frame();
}

} // namespace gametest
