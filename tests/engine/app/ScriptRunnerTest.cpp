// ScriptRunner: scripts played on a headless scene of probes: where pointers land, how long things take, what stops a run.
#include "engine/app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app/ScriptParser.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/KeyboardInput.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using engine::ScriptRunner;
using engine::Vec2;

namespace {

// Records the lifecycle notifications the application sends.
class Lifecycle : public engine::Component {
public:
    explicit Lifecycle(uitest::Journal& journal) : journal_(journal) {}
    void OnApplicationPause(bool paused) override { journal_.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { journal_.push_back(focused ? "focus on" : "focus off"); }

private:
    uitest::Journal& journal_;
};

// Remembers when a press began and ended, in game time.
class Timer : public uitest::DragProbe {
public:
    using DragProbe::DragProbe;
    void OnPointerDown(engine::PointerEventData& d) override {
        down = GetScene().Time().time;
        DragProbe::OnPointerDown(d);
    }
    void OnPointerUp(engine::PointerEventData& d) override {
        up = GetScene().Time().time;
        DragProbe::OnPointerUp(d);
    }
    void OnDrag(engine::PointerEventData& d) override {
        ++drags;
        DragProbe::OnDrag(d);
    }
    double down = -1, up = -1;
    int drags = 0;
};

class ScriptedScene : public uitest::UiTest {
protected:
    // Runs the script to its end (or 30 s of game time) and returns the runner.
    ScriptRunner& Run(const std::string& source, ScriptRunner::FrameWriter writer = {}) {
        std::vector<engine::ScriptCommand> commands;
        std::string error;
        EXPECT_TRUE(engine::ScriptParser::Parse(source, "test.txt", commands, error)) << error;
        runner = std::make_unique<ScriptRunner>(app.App(), "test.txt", commands, std::move(writer));
        start = app.GetScene().Time().time;
        EXPECT_TRUE(app.RunUntil([&] { return runner->Done(); }, 30));
        return *runner;
    }
    double Elapsed() { return app.GetScene().Time().time - start; }

    std::unique_ptr<ScriptRunner> runner;
    double start = 0;
};

TEST_F(ScriptedScene, TapsLandInCanvasUnitsFromTheTopLeftAndOnNamedNodes) {
    // World y is up from the middle: (-340, 760) is canvas (200, 200).
    Box(Root(), "TopLeft", {-340, 760}, {100, 100}).AddComponent<uitest::Probe>(journal);
    Box(Root(), "Play Button", {0, -600}, {300, 120}).AddComponent<uitest::Probe>(journal);
    EXPECT_EQ(Run("tap 200 200\ntap @Play Button\n").GetState(), ScriptRunner::State::Finished);
    EXPECT_EQ(journal,
              (uitest::Journal{"TopLeft.Enter", "TopLeft.Down", "TopLeft.Up", "TopLeft.Click", "TopLeft.Exit",
                               "Play Button.Enter", "Play Button.Down", "Play Button.Up", "Play Button.Click"}));
}

TEST_F(ScriptedScene, ANameMeansTheFirstActiveVisibleNodeThatTakesTouches) {
    // Same-named nodes that do not count: inactive, no pointer target, faded out,
    // scaled to nothing, off the canvas, clipped by a mask. The last one counts.
    Box(Root(), "Go", {-400, 0}, {50, 50}).SetActive(false);
    Box(Root(), "Go", {-300, 0}, {50, 50}, false);
    engine::Node& faded = Root().CreateChild("Faded");
    faded.AddComponent<engine::CanvasGroup>().alpha = 0;
    Box(faded, "Go", {-200, 0}, {50, 50});
    Box(Root(), "Go", {-100, 0}, {50, 50}).Rect().scale = {0, 0};
    Box(Root(), "Go", {2000, 0}, {50, 50});
    engine::Node& window = Box(Root(), "Window", {0, 500}, {100, 100}, false);
    window.AddComponent<engine::Mask>();
    Box(window, "Go", {0, 300}, {50, 50});
    Box(Root(), "Go", {100, 0}, {50, 50}).AddComponent<uitest::Probe>(journal);

    Run("tap @Go\n");
    ASSERT_FALSE(runner->Failed()) << runner->Error();
    EXPECT_TRUE(app.Logs().Contains("tap @Go at (640.0, 960.0)"));
    EXPECT_EQ(journal.size(), 4u); // enter, down, up, click on the only one that counts
}

TEST_F(ScriptedScene, ALineThatCannotRunStopsTheScriptAndNamesIt) {
    Box(Root(), "Hidden", {0, 0}, {50, 50}).SetActive(false);
    auto& probe = Box(Root(), "Other", {0, 300}, {50, 50}).AddComponent<uitest::Probe>(journal);
    (void)probe;
    const auto& r = Run("wait 0.1\n# comment\ntap @Hidden\ntap @Other\n");
    EXPECT_EQ(r.GetState(), ScriptRunner::State::Failed);
    EXPECT_EQ(r.Error(), "test.txt:3: tap @Hidden: no active, visible node named \"Hidden\" takes touches");
    app.Advance(0.5);
    EXPECT_TRUE(journal.empty()); // nothing after the bad line ran

    Run("drag @Other @Cell 5\n");
    EXPECT_NE(runner->Error().find("(the last number of a drag is its time)"), std::string::npos) << runner->Error();
    EXPECT_FALSE(Events().IsPressed()); // a failed drag left no press behind
    Run("shot x.png\n");
    EXPECT_EQ(runner->Error(), "test.txt:1: shot x.png: this run has no frame to write");
    Run("dump /no/such/folder/d.json\n");
    EXPECT_NE(runner->Error().find("cannot write /no/such/folder/d.json"), std::string::npos) << runner->Error();
}

TEST_F(ScriptedScene, WaitsAndGesturesTakeGameTime) {
    auto& timer = Box(Root(), "Pad", {0, 0}, {400, 400}).AddComponent<Timer>(journal);
    Run("wait 1\n");
    // Plus the untouched first frame, and the frame in whose input the wait ended.
    EXPECT_NEAR(Elapsed(), 1.0 + 2 * app.FrameStep(), 1e-4);

    Run("hold @Pad 0.75\n");
    EXPECT_NEAR(timer.up - timer.down, 0.75, 1e-3);
    EXPECT_EQ(journal.back(), "Pad.Click");

    // A tap is the shortest real touch: one frame between press and release.
    Run("tap @Pad\n");
    EXPECT_NEAR(timer.up - timer.down, app.FrameStep(), 1e-4);
}

TEST_F(ScriptedScene, ADragMovesInFrameStepsOverItsTimeThenDrops) {
    auto& piece = Box(Root(), "Piece", {-300, 0}, {100, 100}).AddComponent<Timer>(journal);
    Box(Root(), "Socket", {300, 0}, {100, 100}).AddComponent<uitest::DropProbe>(journal);
    Run("drag @Piece @Socket 0.5\n");
    ASSERT_FALSE(runner->Failed()) << runner->Error();
    // 30 frames of movement at 60 fps, the release a frame after the last move.
    EXPECT_GE(piece.drags, 25);
    EXPECT_NEAR(piece.up - piece.down, 0.5 + app.FrameStep(), 1e-3);
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[journal.size() - 2], "Socket.Drop");
    EXPECT_EQ(journal.back(), "Piece.EndDrag");

    // Coordinates and the default time.
    journal.clear();
    piece.drags = 0;
    Run("drag 240 960 840 960\n");
    EXPECT_NEAR(piece.up - piece.down, 0.3 + app.FrameStep(), 1e-3);
    EXPECT_GE(piece.drags, 15);
    EXPECT_EQ(journal[journal.size() - 2], "Socket.Drop");
}

TEST_F(ScriptedScene, BackLifecycleAndTheWallClock) {
    Root().CreateChild("Life").AddComponent<Lifecycle>(journal);
    int backs = 0;
    auto subscription = Events().OnBack().Subscribe([&] { ++backs; });
    (void)subscription;
    const engine::DateTime before = app.LocalTime();
    Run("back\npause\nresume\nfocus off\nfocus on\nclock +3600\nclock -60\n");
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(journal, (uitest::Journal{"pause", "resume", "focus off", "focus on"}));
    // The commands ran in one frame, the first frame untouched: two frames of time beside the clock.
    EXPECT_NEAR(app.LocalTime().TotalSecondsSince(before), 3540 + 2 * app.FrameStep(), 1e-3);
}

TEST_F(ScriptedScene, KeysGoToTheListenersAndEscapeIsTheBackKeyUnlessOneTakesIt) {
    auto owner = std::make_shared<int>(0);
    std::vector<engine::KeyPress> heard;
    bool takeEscape = false;
    engine::KeyboardInput::Get(app.GetScene()).Listen(owner, 0, [&](const engine::KeyPress& key) {
        heard.push_back(key);
        return key.name == "Escape" && takeEscape;
    });
    int backs = 0;
    auto subscription = Events().OnBack().Subscribe([&] { ++backs; });
    (void)subscription;
    Run("key Right\nkey ctrl+z\nkey Escape\n");
    EXPECT_EQ(heard, (std::vector<engine::KeyPress>{{"Right"}, {"Z", true}, {"Escape"}}));
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(engine::KeyboardInput::Get(app.GetScene()).KeysInUse());

    takeEscape = true;
    Run("key Escape\ntap 10 10\n");
    EXPECT_EQ(backs, 1);
    // A touch ends key play.
    EXPECT_FALSE(engine::KeyboardInput::Get(app.GetScene()).KeysInUse());
}

TEST_F(ScriptedScene, QuitEndsTheScriptAndAsksTheApplicationToQuit) {
    Box(Root(), "Pad", {0, 0}, {400, 400}).AddComponent<uitest::Probe>(journal);
    EXPECT_EQ(Run("quit\ntap @Pad\n").GetState(), ScriptRunner::State::Quit);
    EXPECT_TRUE(app.App().QuitRequested());
    app.Advance(0.2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ScriptedScene, ShotAndDumpWriteWhereTheyAreTold) {
    engine::testing::TempDir dir("script-run");
    engine::Node& label = Box(Root(), "Title", {0, 860}, {600, 100}, false);
    label.AddComponent<engine::Text>().text = "Hello";
    std::vector<std::string> shots;
    const std::string script = "shot " + (dir.Path() / "a.png").string() + "\nwait 0.5\ndump " +
                               (dir.Path() / "d.json").string() + "\n";
    Run(script, [&](const std::filesystem::path& file, std::string&) {
        shots.push_back(file.filename().string());
        return true;
    });
    ASSERT_FALSE(runner->Failed()) << runner->Error();
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png"}));

    std::ifstream in(dir.Path() / "d.json");
    const auto doc = nlohmann::json::parse(in);
    EXPECT_NEAR(doc["time"].get<double>(), Elapsed() + start, 1e-3);
    bool found = false;
    for (const auto& node : doc["nodes"]) {
        if (node["name"] != "Title") continue;
        found = true;
        EXPECT_EQ(node["path"], "Title");
        EXPECT_EQ(node["text"], "Hello");
        EXPECT_DOUBLE_EQ(node["x"].get<double>(), 240);
        EXPECT_DOUBLE_EQ(node["y"].get<double>(), 50);
        EXPECT_FALSE(node["touchable"].get<bool>());
    }
    EXPECT_TRUE(found);
}

} // namespace
