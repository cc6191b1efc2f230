// ScreenDump: canvas units from the top-left, bounding boxes of turned nodes, paths of same-named siblings, the JSON.
#include "engine/app/ScreenDump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "tests/engine/ui/UiTestScene.h"

using engine::ScreenDump;
using engine::Vec2;

namespace {

// Checks what ScreenDump reports about scenes built by hand: positions, paths, touch state, text
// lines and the JSON made from them. Tests place nodes with the fixture's Box, call Collect or
// ToJson, and compare with numbers worked out from a 1080 x 1920 canvas. Boxes are placed by their
// centre with y upwards from the middle of the canvas, while the dump measures from the top-left
// with y downwards. Expected entries follow the tree, a parent before its children, so the indexes
// depend on the order in which nodes are made.
class Dump : public uitest::UiTest {};

// Both coordinates are compared with a small tolerance, as they are floats that have been through
// transforms. A mismatch is reported at these lines, not at the caller's, and the test goes on.
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

TEST_F(Dump, CanvasUnitsRunFromTheTopLeftBothWays) {
    engine::Scene& scene = app.GetScene();
    ExpectNear(ScreenDump::CanvasSize(scene), {1080, 1920});
    // World is (x - 540, 960 - y): canvas (100, 200) becomes (-440, 760). The last pair is off
    // both axes, so a swapped axis or a wrong sign shows.
    const std::pair<Vec2, Vec2> cases[] = {
        {{0, 0}, {-540, 960}}, {{540, 960}, {0, 0}}, {{1080, 1920}, {540, -960}}, {{100, 200}, {-440, 760}}};
    for (const auto& [canvas, world] : cases) {
        ExpectNear(ScreenDump::CanvasToWorld(scene, canvas), world);
        ExpectNear(ScreenDump::WorldToCanvas(scene, world), canvas);
    }
}

TEST_F(Dump, EntriesHoldPathsBoxesTextsAndTouch) {
    // The last argument of Box decides whether the node catches touches; the panel passes false
    // and is expected not to be touchable, while the rows keep the default.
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
    // Only siblings that share a name get an index, and the inactive "Gone" is left out.
    EXPECT_EQ(paths, (std::vector<std::string>{"Panel", "Panel/Row[0]", "Panel/Row[1]", "Panel/Turned", "Quiet"}));

    // The centre is at canvas (540, 960), so half of 400 x 200 back from it is (340, 860).
    ExpectNear(entries[0].min, {340, 860});
    ExpectNear(entries[0].size, {400, 200});
    EXPECT_FALSE(entries[0].touchable);
    ExpectNear(entries[1].min, {490, 900}); // the upper row is nearer the top
    EXPECT_TRUE(entries[1].touchable);
    // A quarter turn stands the box up.
    ExpectNear(entries[3].size, {50, 100});
    // The box now measures 50 x 100 about the centre: 540 - 25 and 960 - 50.
    ExpectNear(entries[3].min, {515, 910});
    EXPECT_FALSE(entries[3].text);
    // A text, even an empty one, is shown; a group that lets touches through hides the target.
    ASSERT_TRUE(entries[4].text);
    EXPECT_EQ(*entries[4].text, "");
    EXPECT_FALSE(entries[4].touchable);
}

TEST_F(Dump, JsonHasTheCanvasTheTimeAndOneNodeALine) {
    Box(Root(), "Name with \"quotes\"", {0, 0}, {100, 100}).AddComponent<engine::Text>().text = "Grüße";
    // Moves the clock off its start, so the time compared below is not just a zero.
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
    // Parsing drops the line breaks, so the raw text is searched: a node starts its own line, with
    // its path as the first key and the quotes escaped.
    EXPECT_NE(text.find("\n{\"path\":\"Name with \\\"quotes\\\"\""), std::string::npos) << text;
}

// Lines of 20 units a character, broken at each space, 50 units tall and 60 apart.
class SpaceBreaker : public engine::TextMeasurer {
public:
    Vec2 Measure(std::string_view, int, std::string_view, float, float) override { return {}; }
    std::vector<engine::MeasuredLine> LayOutLines(std::string_view, int, std::string_view text, float, float, int align,
                                                  bool) override {
        std::vector<engine::MeasuredLine> lines;
        uint32_t begin = 0;
        float widest = 0;
        // Runs one past the last character so that the end of the text closes the last line as a
        // space would. "ab abcd" gives the ranges 0 to 2 and 3 to 7; the space belongs to neither.
        for (uint32_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != ' ') continue;
            // lines.size() is still the number of earlier lines here, so the tops are 0, 60, 120
            // and so on.
            lines.push_back({begin, i, {0, 60.0f * static_cast<float>(lines.size())}, {20.0f * (i - begin), 50}});
            widest = std::max(widest, lines.back().size.x);
            begin = i + 1;
        }
        for (auto& line : lines) {
            // Lines are aligned within the widest one, not within the node's box: with widths 40
            // and 80, the shorter starts at 0, 40 or 20 for left, right or centre.
            line.min.x = align < 0 ? 0 : align > 0 ? widest - line.size.x : (widest - line.size.x) / 2;
        }
        return lines;
    }
};

class DumpWithMeasurer : public Dump {
protected:
    // The current measurer is shared beyond this fixture, so the old one is kept and put back by
    // the destructor before `measurer_` is gone.
    DumpWithMeasurer() : previous_(engine::TextMeasurer::Current()) { engine::TextMeasurer::SetCurrent(&measurer_); }
    ~DumpWithMeasurer() override { engine::TextMeasurer::SetCurrent(previous_); }

private:
    SpaceBreaker measurer_;
    engine::TextMeasurer* previous_;
};

TEST_F(DumpWithMeasurer, TextsCarryTheirSizesAndEachLinePlacedByTheAlignment) {
    // A 400 x 200 box in the middle of the canvas: x 340..740, y 860..1060.
    auto& left = Box(Root(), "Left", {0, 0}, {400, 200}, false).AddComponent<engine::Text>();
    left.text = "ab abcd";
    left.alignment = engine::TextAlign::TopLeft;
    left.fontSize = 48;
    auto& fitted = Box(Root(), "Fitted", {0, 0}, {400, 200}, false).AddComponent<engine::Text>();
    fitted.text = "abc";
    fitted.bestFit = true;
    fitted.maxSize = 64;
    fitted.minSize = 20;
    fitted.alignment = engine::TextAlign::BottomRight;

    const auto entries = ScreenDump::Collect(app.GetScene());
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_TRUE(entries[0].layout);
    const engine::ScreenText& a = *entries[0].layout;
    EXPECT_EQ(a.size, 48);
    EXPECT_EQ(a.styleSize, 48);
    EXPECT_TRUE(a.visible);
    ASSERT_EQ(a.lines.size(), 2u);
    EXPECT_EQ(a.lines[1].begin, 3u);
    EXPECT_EQ(a.lines[1].end, 7u);
    ExpectNear(a.lines[0].min, {340, 860});
    ExpectNear(a.lines[0].size, {40, 50});
    // The second line starts 60 below the first, at 860 + 60, and keeps the left edge.
    ExpectNear(a.lines[1].min, {340, 920});
    // Under best fit the style's size is the largest it may take; the block sits in the bottom-right corner.
    const engine::ScreenText& b = *entries[1].layout;
    EXPECT_EQ(b.styleSize, 64);
    ASSERT_EQ(b.lines.size(), 1u);
    // Three characters make a line of 60 x 50, which ends at the box's corner (740, 1060): 740 -
    // 60 and 1060 - 50.
    ExpectNear(b.lines[0].min, {680, 1010});

    const auto doc = nlohmann::json::parse(ScreenDump::ToJson(app.GetScene()));
    const auto& node = doc["nodes"][0];
    EXPECT_EQ(node["fontSize"], 48);
    EXPECT_EQ(node["styleSize"], 48);
    EXPECT_EQ(node["covered"], false);
    ASSERT_EQ(node["lines"].size(), 2u);
    EXPECT_EQ(node["lines"][1]["y"], 920.0);
    EXPECT_EQ(node["lines"][1]["begin"], 3);
}

TEST_F(Dump, ATouchUnderAPopupsTintReachesNeitherItsButtonNorItsText) {
    engine::Node& button = Box(Root(), "Button", {0, 0}, {200, 100});
    button.AddComponent<engine::Button>();
    engine::Node& free = Box(Root(), "Free", {0, 600}, {200, 100});
    free.AddComponent<engine::Button>();
    Box(button, "Label", {0, 0}, {180, 80}, false).AddComponent<engine::Text>().text = "Go";
    // Covers y 760 to 1160 across the whole width, made after both buttons and so drawn over them.
    // "Button", at 910 to 1010, lies under it; "Free", at 310 to 410, does not.
    Box(Root(), "Tint", {0, 0}, {1080, 400});
    Box(Root(), "Title", {0, 0}, {300, 60}, false).AddComponent<engine::Text>().text = "On top";

    // The order is Button, its Label, Free, Tint, Title: the label comes second although it was
    // made after "Free".
    const auto entries = ScreenDump::Collect(app.GetScene());
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_TRUE(entries[0].control);
    EXPECT_FALSE(entries[0].reachable); // under the tint
    ASSERT_TRUE(entries[1].layout);     // the button's label, drawn before the tint
    EXPECT_TRUE(entries[1].layout->covered);
    EXPECT_TRUE(entries[2].control);
    EXPECT_TRUE(entries[2].reachable);
    EXPECT_FALSE(entries[3].control); // an image that catches touches is no control
    EXPECT_TRUE(entries[3].touchable);
    EXPECT_FALSE(entries[4].layout->covered); // drawn over the tint
}

} // namespace
