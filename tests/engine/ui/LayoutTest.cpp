// Layout: anchored, centred, stretched and banded rectangles land where the parent says, and the grid fills rows.
#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Checks the layout helpers by the rectangles they produce, read back in world space through the
// node's transform. The parent is deliberately off centre, so a helper that ignored its position
// would miss. Placement tests share one child node, while the grid test hides that child and
// arranges six new ones under the same parent.
class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() : parent(scene.CreateNode("parent")), node(parent.CreateChild("node")) {
        scene.Root().Rect().sizeDelta = {1080, 1920};
        parent.Rect().sizeDelta = {600, 400};
        parent.Rect().anchoredPosition = {100, 50}; // world rectangle: x -200..400, y -150..250
    }

    // The node's rectangle in world space as (left, bottom, right, top).
    std::array<float, 4> WorldRect() const {
        // Two opposite corners describe the whole rectangle only while nothing up the tree is
        // rotated, which holds for these cases.
        const Affine2 m = node.LocalToWorld();
        const Vec2 lo = m.Apply(node.LocalMin()), hi = m.Apply(node.LocalMax());
        return {lo.x, lo.y, hi.x, hi.y};
    }

    Scene scene;
    Node& parent;
    Node& node;
};

TEST_F(LayoutTest, RectanglesLandWhereTheyAreAsked) {
    using R = std::array<float, 4>;
    const struct {
        const char* what;
        std::function<void(Node&)> place;
        R expected;
    } cases[] = {
        {"top right badge",
         [](Node& n) {
             // The parent's top right corner is (400, 250); the offset brings the badge's own
             // corner to (390, 240), and 80 back each way gives 310 and 160.
             Layout::Anchor(n, AnchorPoint::TopRight, {80, 80}, {-10, -10});
         },
         R{310, 160, 390, 240}},
        {"bottom left",
         [](Node& n) {
             Layout::Anchor(n, AnchorPoint::BottomLeft, {100, 50});
         },
         R{-200, -150, -100, -100}},
        {"left middle",
         [](Node& n) {
             Layout::Anchor(n, AnchorPoint::Left, {100, 50}, {20, 0});
         },
         R{-180, 25, -80, 75}},
        {"centre",
         [](Node& n) {
             Layout::Center(n, {200, 100}, {0, 30});
         },
         R{0, 30, 200, 130}},
        {"stretched", [](Node& n) { Layout::Stretch(n); }, R{-200, -150, 400, 250}},
        {"stretched with margins", [](Node& n) { Layout::Stretch(n, 10, 20, 30, 40); }, R{-190, -130, 370, 210}},
        {"top band", [](Node& n) { Layout::BandTop(n, 120, 5); }, R{-200, 125, 400, 245}},
        {"bottom band", [](Node& n) { Layout::BandBottom(n, 60); }, R{-200, -150, 400, -90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to defaults, so that anchors, pivot or size set by the previous case cannot leak
        // into this one.
        node.Rect() = RectTransform{};
        c.place(node);
        const R got = WorldRect();
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-3f) << i;
    }
    // The band follows its parent's width.
    Layout::BandTop(node, 120);
    // Only the parent changes and the helper is not called again, so the new width has to come
    // from the anchors.
    parent.Rect().sizeDelta.x = 800;
    EXPECT_FLOAT_EQ(node.Size().x, 800);
}

TEST_F(LayoutTest, OffsetsAreAnotherWayToSayPositionAndSize) {
    node.Rect().pivot = {0.25f, 1};
    // The size is max minus min: 150 + 50 by 80 + 20. The pivot, a quarter across and at the top,
    // falls at (0, 80), not midway between the corners.
    Layout::SetOffsets(node, {-50, -20}, {150, 80});
    EXPECT_EQ(node.Rect().sizeDelta, Vec2(200, 100));
    EXPECT_EQ(Layout::OffsetMin(node), Vec2(-50, -20));
    EXPECT_EQ(Layout::OffsetMax(node), Vec2(150, 80));
}

TEST_F(LayoutTest, GridFillsRowsFromTheTopAndSkipsHiddenChildren) {
    for (int i = 0; i < 6; ++i) parent.CreateChild("cell" + std::to_string(i));
    // Hidden in the middle of the first row, so cell3 has to close the gap and take the third
    // place.
    parent.FindChild("cell2")->SetActive(false);
    node.SetActive(false); // the fixture's own child sits out too
    Layout::Grid grid;
    grid.cellSize = {100, 80};
    grid.spacing = {20, 10};
    grid.columns = 3;
    grid.paddingTop = 15;
    const float height = Layout::ArrangeGrid(parent, grid);
    EXPECT_FLOAT_EQ(height, 15 + 80 + 10 + 80); // five cells: two rows

    // The block of three columns is 340 wide, centred in 600: it starts 130 in.
    const struct {
        const char* name;
        // Columns: 130 + half of 100 is 180, then 120 a step. Rows: 15 + half of 80 is 55 down,
        // then 90 more is 145.
        Vec2 centreFromTopLeft;
    } cases[] = {{"cell0", {180, -55}},
                 {"cell1", {300, -55}},
                 {"cell3", {420, -55}},
                 {"cell4", {180, -145}},
                 {"cell5", {300, -145}}};
    for (const auto& c : cases) {
        const Node& cell = *parent.FindChild(c.name);
        const Vec2 world = cell.WorldPosition();
        EXPECT_NEAR(world.x, -200 + c.centreFromTopLeft.x, 1e-3f) << c.name;
        EXPECT_NEAR(world.y, 250 + c.centreFromTopLeft.y, 1e-3f) << c.name;
        EXPECT_EQ(cell.Size(), Vec2(100, 80));
    }
}

} // namespace
