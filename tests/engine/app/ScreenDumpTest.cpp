// ScreenDump: canvas units from the top-left, bounding boxes of turned nodes, paths of same-named siblings, the JSON.
#include "engine/app/ScreenDump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using engine::ScreenDump;
using engine::Vec2;

namespace {

class Dump : public uitest::UiTest {};

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

TEST_F(Dump, CanvasUnitsRunFromTheTopLeftBothWays) {
    engine::Scene& scene = app.GetScene();
    ExpectNear(ScreenDump::CanvasSize(scene), {1080, 1920});
    const std::pair<Vec2, Vec2> cases[] = {
        {{0, 0}, {-540, 960}}, {{540, 960}, {0, 0}}, {{1080, 1920}, {540, -960}}, {{100, 200}, {-440, 760}}};
    for (const auto& [canvas, world] : cases) {
        ExpectNear(ScreenDump::CanvasToWorld(scene, canvas), world);
        ExpectNear(ScreenDump::WorldToCanvas(scene, world), canvas);
    }
}

TEST_F(Dump, EntriesHoldPathsBoxesTextsAndTouch) {
    engine::Node& panel = Box(Root(), "Panel", {0, 0}, {400, 200}, false);
    Box(panel, "Row", {0, 50}, {100, 20});
    Box(panel, "Row", {0, -50}, {100, 20});
    engine::Node& turned = Box(panel, "Turned", {0, 0}, {100, 50});
    turned.Rect().angle = 90;
    Box(panel, "Gone", {0, 0}, {10, 10}).SetActive(false);
    engine::Node& quiet = Box(Root(), "Quiet", {0, 500}, {10, 10});
    quiet.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    quiet.AddComponent<engine::Text>().text = "";

    const auto entries = ScreenDump::Collect(app.GetScene());
    std::vector<std::string> paths;
    for (const auto& e : entries) paths.push_back(e.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"Panel", "Panel/Row[0]", "Panel/Row[1]", "Panel/Turned", "Quiet"}));

    ExpectNear(entries[0].min, {340, 860});
    ExpectNear(entries[0].size, {400, 200});
    EXPECT_FALSE(entries[0].touchable);
    ExpectNear(entries[1].min, {490, 900}); // the upper row is nearer the top
    EXPECT_TRUE(entries[1].touchable);
    // A quarter turn stands the box up.
    ExpectNear(entries[3].size, {50, 100});
    ExpectNear(entries[3].min, {515, 910});
    EXPECT_FALSE(entries[3].text);
    // A text, even an empty one, is shown; a group that lets touches through hides the target.
    ASSERT_TRUE(entries[4].text);
    EXPECT_EQ(*entries[4].text, "");
    EXPECT_FALSE(entries[4].touchable);
}

TEST_F(Dump, JsonHasTheCanvasTheTimeAndOneNodeALine) {
    Box(Root(), "Name with \"quotes\"", {0, 0}, {100, 100}).AddComponent<engine::Text>().text = "Grüße";
    app.Advance(0.5);
    const std::string text = ScreenDump::ToJson(app.GetScene());
    const auto doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["canvas"]["w"], 1080.0);
    EXPECT_EQ(doc["canvas"]["h"], 1920.0);
    EXPECT_NEAR(doc["time"].get<double>(), app.GetScene().Time().time, 1e-3);
    EXPECT_EQ(doc["clock"], app.LocalTime().ToString());
    ASSERT_EQ(doc["nodes"].size(), 1u);
    const auto& node = doc["nodes"][0];
    EXPECT_EQ(node["name"], "Name with \"quotes\"");
    EXPECT_EQ(node["text"], "Grüße");
    EXPECT_EQ(node["x"], 490.0);
    EXPECT_EQ(node["y"], 910.0);
    EXPECT_EQ(node["w"], 100.0);
    EXPECT_EQ(node["h"], 100.0);
    EXPECT_EQ(node["touchable"], true);
    EXPECT_EQ(node["alpha"], 1.0);
    EXPECT_NE(text.find("\n{\"path\":\"Name with \\\"quotes\\\"\""), std::string::npos) << text;
}

} // namespace
