// Draw list: tree order, opacity down the tree, what is left out, clips, and noticing change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

namespace {

using engine::CanvasGroup;
using engine::DrawList;
using engine::DrawOp;
using engine::Image;
using engine::Node;
using engine::testing::HeadlessApp;

struct Builder {
    HeadlessApp app;
    engine::CanvasSpace space{1080, 1920};
    engine::DrawListBuilder builder;
    DrawList list;

    Builder() { space.ApplyTo(app.GetScene()); }
    bool Rebuild() { return builder.Rebuild(app.GetScene(), space, list); }
    Node& Box(const std::string& name, Node* parent = nullptr) {
        Node& n = app.CreateNode(name, parent);
        n.Rect().sizeDelta = {100, 100};
        return n;
    }
    // Each picture has a tint of its own, so swapping two of them is a visible change.
    Image& Picture(const std::string& name, Node* parent = nullptr) {
        Image& image = Box(name, parent).AddComponent<Image>();
        image.color.b = static_cast<float>(++pictures) / 100.0f;
        return image;
    }
    int pictures = 0;
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (const auto& cmd : list) {
            const char* tag = cmd.op == DrawOp::PushClip ? "push:" : cmd.op == DrawOp::PopClip ? "pop:" : "";
            names.push_back(tag + cmd.node->Name());
        }
        return names;
    }
    const engine::DrawCommand& Of(const std::string& name) const {
        for (const auto& cmd : list) {
            if (cmd.node->Name() == name && (cmd.op == DrawOp::Image || cmd.op == DrawOp::Text)) return cmd;
        }
        throw std::runtime_error("no command for " + name);
    }
};

TEST(DrawListBuilder, DrawsParentsBeforeChildrenAndSiblingsInOrder) {
    Builder b;
    auto& a = b.Picture("a");
    b.Picture("a1", &a.GetNode());
    auto& a2 = b.Picture("a2", &a.GetNode());
    b.Picture("a2x", &a2.GetNode());
    b.Picture("b");
    ASSERT_TRUE(b.Rebuild());
    EXPECT_EQ(b.Order(), (std::vector<std::string>{"a", "a1", "a2", "a2x", "b"}));

    a.GetNode().SetAsLastSibling();  // bring to front: drawn last
    a2.GetNode().SetAsFirstSibling();
    EXPECT_TRUE(b.Rebuild());
    EXPECT_EQ(b.Order(), (std::vector<std::string>{"b", "a", "a2", "a2x", "a1"}));
}

TEST(DrawListBuilder, OpacityMultipliesThroughGroupsAndOwnColourComesOnTop) {
    struct Case {
        const char* name;
        float outer, inner, own;
        bool innerEnabled;
        float expected;
    };
    const Case cases[] = {
        {"all opaque", 1, 1, 1, true, 1},
        {"two groups", 0.5f, 0.5f, 1, true, 0.25f},
        {"groups and own alpha", 0.5f, 0.8f, 0.5f, true, 0.2f},
        {"disabled group counts as none", 0.5f, 0.1f, 1, false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Builder b;
        Node& outer = b.Box("outer");
        outer.AddComponent<CanvasGroup>().alpha = c.outer;
        Node& inner = b.Box("inner", &outer);
        auto& group = inner.AddComponent<CanvasGroup>();
        group.alpha = c.inner;
        group.SetEnabled(c.innerEnabled);
        auto& image = b.Picture("leaf", &inner);
        image.color = {0.2f, 0.4f, 0.6f, c.own};
        b.Rebuild();
        const auto& cmd = b.Of("leaf");
        EXPECT_FLOAT_EQ(cmd.color.a, c.expected);
        EXPECT_FLOAT_EQ(cmd.color.r, 0.2f) << "the tint itself is not touched";
    }
}

TEST(DrawListBuilder, LeavesOutWhatCannotShow) {
    Builder b;
    b.Picture("shown");
    b.Picture("inactive").GetNode().SetActive(false);
    Node& hiddenParent = b.Box("hiddenParent");
    b.Picture("underInactive", &hiddenParent);
    hiddenParent.SetActive(false);
    b.Picture("disabled").SetEnabled(false);
    b.Picture("transparent").color.a = 0;
    Node& clear = b.Box("clearGroup");
    clear.AddComponent<CanvasGroup>().alpha = 0;
    b.Picture("underClearGroup", &clear);
    auto& empty = b.Picture("emptyFill");
    empty.fillMethod = engine::FillMethod::Radial360;
    empty.fillAmount = 0;
    b.Picture("offScreen").GetNode().Rect().anchoredPosition = {0, -2000};
    b.Box("noText").AddComponent<engine::Text>();  // empty text draws nothing
    b.Rebuild();
    EXPECT_EQ(b.Order(), (std::vector<std::string>{"shown"}));
}

TEST(DrawListBuilder, CommandsCarryTheNodeRectangleAndItsPixelTransform) {
    Builder b;
    Node& parent = b.Box("parent");
    parent.Rect().anchoredPosition = {100, 200};
    parent.Rect().sizeDelta = {400, 300};
    auto& text = b.Box("label", &parent).AddComponent<engine::Text>();
    text.GetNode().Rect().StretchToParent();
    text.text = "Hi";
    text.fontSize = 30;
    text.font = "Fonts/Skranji";
    b.Rebuild();
    const auto& cmd = b.Of("label");
    EXPECT_EQ(cmd.op, DrawOp::Text);
    EXPECT_EQ(cmd.min, (engine::Vec2{-200, -150}));
    EXPECT_EQ(cmd.max, (engine::Vec2{200, 150}));
    // Canvas (100 - 200, 200 + 150) is the top-left corner: pixel (440, 610).
    const auto topLeft = cmd.transform.Apply({cmd.min.x, cmd.max.y});
    EXPECT_FLOAT_EQ(topLeft.x, 440);
    EXPECT_FLOAT_EQ(topLeft.y, 610);
    EXPECT_EQ(cmd.text, "Hi");
    EXPECT_EQ(cmd.fontSize, 30);
    EXPECT_EQ(cmd.font, "Fonts/Skranji");
}

TEST(DrawListBuilder, MaskClipsItsChildrenToItsBounds) {
    Builder b;
    Node& viewport = b.Box("viewport");
    viewport.Rect().sizeDelta = {200, 100};
    viewport.AddComponent<Image>();
    auto& mask = viewport.AddComponent<engine::Mask>();
    b.Picture("inside", &viewport);
    b.Picture("scrolledAway", &viewport).GetNode().Rect().anchoredPosition = {0, 400};
    b.Picture("after");
    b.Rebuild();
    EXPECT_EQ(b.Order(), (std::vector<std::string>{"viewport", "push:viewport", "inside", "pop:viewport", "after"}));
    const auto& push = b.list[1];
    EXPECT_EQ(push.clipX, 440);
    EXPECT_EQ(push.clipY, 910);
    EXPECT_EQ(push.clipW, 200);
    EXPECT_EQ(push.clipH, 100);

    mask.showMaskGraphic = false;
    b.Rebuild();
    EXPECT_EQ(b.Order(), (std::vector<std::string>{"push:viewport", "inside", "pop:viewport", "after"}));

    // A nested mask is cut by the outer one.
    Node& inner = b.Box("inner", &viewport);
    inner.Rect().sizeDelta = {100, 400};
    inner.AddComponent<engine::Mask>().showMaskGraphic = false;
    b.Picture("deep", &inner);
    b.Rebuild();
    const auto* innerPush = &b.list[0];
    for (const auto& cmd : b.list) {
        if (cmd.op == DrawOp::PushClip && cmd.node == &inner) innerPush = &cmd;
    }
    EXPECT_EQ(innerPush->clipY, 910);
    EXPECT_EQ(innerPush->clipH, 100);
    EXPECT_EQ(innerPush->clipW, 100);
}

TEST(DrawListBuilder, ReportsChangeOnlyWhenSomethingVisibleChanged) {
    Builder b;
    auto& image = b.Picture("image");
    image.sprite = "hex";
    Node& group = b.Box("group");
    auto& canvasGroup = group.AddComponent<CanvasGroup>();
    auto& text = b.Box("text", &group).AddComponent<engine::Text>();
    text.text = "Play";
    b.Picture("sibling");
    EXPECT_TRUE(b.Rebuild()) << "the first list is new";
    EXPECT_FALSE(b.Rebuild()) << "nothing moved";
    const auto before = b.list.data();
    EXPECT_FALSE(b.Rebuild());
    EXPECT_EQ(b.list.data(), before) << "an unchanged frame reuses the list";

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"position", [&] { image.GetNode().Rect().anchoredPosition.x += 1; }},
        {"angle", [&] { image.GetNode().Rect().angle = 30; }},
        {"scale", [&] { image.GetNode().Rect().scale = {1.1f, 1.1f}; }},
        {"size", [&] { image.GetNode().Rect().sizeDelta.y = 120; }},
        {"tint", [&] { image.color.g = 0.5f; }},
        {"sprite", [&] { image.sprite = "hexLight"; }},
        {"fill", [&] {
             image.fillMethod = engine::FillMethod::Horizontal;
             image.fillAmount = 0.5f;
         }},
        {"group alpha", [&] { canvasGroup.alpha = 0.5f; }},
        {"text", [&] { text.text = "Play!"; }},
        {"font size", [&] { text.fontSize = 44; }},
        {"alignment", [&] { text.alignment = engine::TextAlign::Left; }},
        {"hidden", [&] { group.SetActive(false); }},
        {"shown again", [&] { group.SetActive(true); }},
        {"order", [&] { image.GetNode().SetAsLastSibling(); }},
        {"destroyed", [&] { b.app.GetScene().DestroyImmediate(image.GetNode()); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        EXPECT_TRUE(b.Rebuild());
        EXPECT_FALSE(b.Rebuild());
    }
}

} // namespace
