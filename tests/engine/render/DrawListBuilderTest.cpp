// Draw list: tree order, opacity down the tree, what is left out, clips, and noticing change.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Text.h"

namespace {

using engine::CanvasGroup;
using engine::DrawList;
using engine::DrawOp;
using engine::Image;
using engine::Node;
using engine::testing::HeadlessApp;

// One small scene with a builder and the list it fills. A test grows the tree with Box and
// Picture, calls Rebuild, then reads the result through Order, Of or the list itself. The commands
// point at nodes of the scene, so app is declared first and therefore destroyed last.
struct Builder {
    HeadlessApp app;
    engine::CanvasSpace space{1080, 1920};
    engine::DrawListBuilder builder;
    DrawList list;

    // The scene has to be laid out on the same 1080 by 1920 canvas that Rebuild is given. The
    // pixel positions expected further down count on the canvas centre being pixel (540, 960).
    Builder() { space.ApplyTo(app.GetScene()); }
    // True means the list differs from what the previous call left. The same list object goes in
    // again, so a test can also see whether its storage was reused.
    bool Rebuild() { return builder.Rebuild(app.GetScene(), space, list); }
    // A bare node of 100 by 100 has nothing to draw and so adds no command until a test gives it a
    // component that does. That makes it fit for parents and groups.
    Node& Box(const std::string& name, Node* parent = nullptr) {
        Node& n = app.CreateNode(name, parent);
        n.Rect().sizeDelta = {100, 100};
        return n;
    }
    // Each picture has a tint of its own, so swapping two of them is a visible change.
    Image& Picture(const std::string& name, Node* parent = nullptr) {
        Image& image = Box(name, parent).AddComponent<Image>();
        // The counter goes up before the division, so the first picture gets blue 0.01 and the
        // second 0.02. A test that assigns a whole new colour afterwards loses this tint.
        image.color.b = static_cast<float>(++pictures) / 100.0f;
        return image;
    }
    int pictures = 0;
    // Flattens the list to names in drawing order. Clip commands carry the mask's node, so a
    // prefix tells "push:viewport" from the picture "viewport" itself.
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (const auto& cmd : list) {
            const char* tag = cmd.op == DrawOp::PushClip ? "push:" : cmd.op == DrawOp::PopClip ? "pop:" : "";
            names.push_back(tag + cmd.node->Name());
        }
        return names;
    }
    // Takes the first image or text command of that name. Clips are passed over because they share
    // the mask's name, and particles are not found here either. The reference points into list, so
    // fetch it again after a Rebuild that changes something.
    const engine::DrawCommand& Of(const std::string& name) const {
        for (const auto& cmd : list) {
            if (cmd.node->Name() == name && (cmd.op == DrawOp::Image || cmd.op == DrawOp::Text)) return cmd;
        }
        // A missing command fails the test with the name in the message, as there is nothing a
        // reference could point to.
        throw std::runtime_error("no command for " + name);
    }
};

// The names spell the tree: a1 and a2 sit under a, and a2x under a2. The walk goes depth first, so
// a2x is drawn before b although b is higher up.
TEST(DrawListBuilder, DrawsParentsBeforeChildrenAndSiblingsInOrder) {
    Builder b;
    auto& a = b.Picture("a");
    b.Picture("a1", &a.GetNode());
    auto& a2 = b.Picture("a2", &a.GetNode());
    b.Picture("a2x", &a2.GetNode());
    b.Picture("b");
    ASSERT_TRUE(b.Rebuild());
    EXPECT_EQ(b.Order(), (std::vector<std::string>{"a", "a1", "a2", "a2x", "b"}));

    a.GetNode().SetAsLastSibling(); // bring to front: drawn last
    // Two moves are checked by one rebuild. Node a goes after b and takes its whole subtree along,
    // and inside it a2 with its child a2x passes a1.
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
    // A new Builder per case keeps groups from piling up. For "groups and own alpha" the product
    // is 0.5 * 0.8 * 0.5 = 0.2. With the inner group disabled its 0.1 drops out, leaving 0.5 and
    // not 0.05.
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
        // Red is well below one on purpose: a builder that also multiplied opacity into the tint
        // would give 0.05 in "two groups" where 0.2 is expected.
        image.color = {0.2f, 0.4f, 0.6f, c.own};
        b.Rebuild();
        const auto& cmd = b.Of("leaf");
        EXPECT_FLOAT_EQ(cmd.color.a, c.expected);
        EXPECT_FLOAT_EQ(cmd.color.r, 0.2f) << "the tint itself is not touched";
    }
}

// One node stands for each reason to be left out, whether its own or inherited from a parent. If
// one slips through, the failed comparison shows it by name.
TEST(DrawListBuilder, LeavesOutWhatCannotShow) {
    Builder b;
    b.Picture("shown");
    b.Picture("inactive").GetNode().SetActive(false);
    Node& hiddenParent = b.Box("hiddenParent");
    b.Picture("underInactive", &hiddenParent);
    // The child itself stays active, so it has to be dropped on account of its parent.
    hiddenParent.SetActive(false);
    b.Picture("disabled").SetEnabled(false);
    b.Picture("transparent").color.a = 0;
    Node& clear = b.Box("clearGroup");
    clear.AddComponent<CanvasGroup>().alpha = 0;
    b.Picture("underClearGroup", &clear);
    auto& empty = b.Picture("emptyFill");
    empty.fillMethod = engine::FillMethod::Radial360;
    empty.fillAmount = 0;
    // The canvas reaches 960 below its centre, while the top edge of this box lies at -2000 + 50 =
    // -1950.
    b.Picture("offScreen").GetNode().Rect().anchoredPosition = {0, -2000};
    b.Box("noText").AddComponent<engine::Text>(); // empty text draws nothing
    b.Rebuild();
    EXPECT_EQ(b.Order(), (std::vector<std::string>{"shown"}));
}

TEST(DrawListBuilder, CommandsCarryTheNodeRectangleAndItsPixelTransform) {
    Builder b;
    Node& parent = b.Box("parent");
    parent.Rect().anchoredPosition = {100, 200};
    parent.Rect().sizeDelta = {400, 300};
    auto& text = b.Box("label", &parent).AddComponent<engine::Text>();
    // The label takes the parent's 400 by 300 in place of the 100 by 100 from Box, which is where
    // the corners at 200 and 150 from the centre come from.
    text.GetNode().Rect().StretchToParent();
    text.text = "Hi";
    text.fontSize = 30;
    text.font = "Fonts/Skranji";
    b.Rebuild();
    const auto& cmd = b.Of("label");
    EXPECT_EQ(cmd.op, DrawOp::Text);
    // The rectangle is in the node's own space, so the parent's offset of (100, 200) shows in the
    // transform and not here.
    EXPECT_EQ(cmd.min, (engine::Vec2{-200, -150}));
    EXPECT_EQ(cmd.max, (engine::Vec2{200, 150}));
    // Canvas (100 - 200, 200 + 150) is the top-left corner: pixel (440, 610).
    const auto topLeft = cmd.transform.Apply({cmd.min.x, cmd.max.y});
    // From canvas (-100, 350) the pixel is 540 - 100 = 440 across and 960 - 350 = 610 down. The
    // sign of y turns because pixels count from the top.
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
    // It covers 350 to 450 above the mask's centre, and the mask ends at 50. Nothing of it can
    // show, so it gets no command at all, not even a clipped one.
    b.Picture("scrolledAway", &viewport).GetNode().Rect().anchoredPosition = {0, 400};
    b.Picture("after");
    b.Rebuild();
    // The mask's own picture comes before its push, and the pop comes before the next sibling, so
    // the clip holds for the children alone.
    EXPECT_EQ(b.Order(), (std::vector<std::string>{"viewport", "push:viewport", "inside", "pop:viewport", "after"}));
    const auto& push = b.list[1];
    // The clip is in pixels from the top left corner: 540 - 100 = 440 and 960 - 50 = 910.
    EXPECT_EQ(push.clipX, 440);
    EXPECT_EQ(push.clipY, 910);
    EXPECT_EQ(push.clipW, 200);
    EXPECT_EQ(push.clipH, 100);

    // Hiding the mask's picture must take away that one command and leave the clip in place.
    mask.showMaskGraphic = false;
    b.Rebuild();
    EXPECT_EQ(b.Order(), (std::vector<std::string>{"push:viewport", "inside", "pop:viewport", "after"}));

    // A nested mask is cut by the outer one.
    Node& inner = b.Box("inner", &viewport);
    inner.Rect().sizeDelta = {100, 400};
    inner.AddComponent<engine::Mask>().showMaskGraphic = false;
    b.Picture("deep", &inner);
    b.Rebuild();
    // The search starts from the outer push. If inner had no push of its own, the outer one would
    // still pass the checks of clipY and clipH, and the width would give it away: 200 against 100.
    const auto* innerPush = &b.list[0];
    for (const auto& cmd : b.list) {
        if (cmd.op == DrawOp::PushClip && cmd.node == &inner) innerPush = &cmd;
    }
    // Uncut, the inner mask would start at 960 - 200 = 760 and be 400 tall. The outer one leaves
    // 910 to 1010, while the width of 100 already fits inside 200.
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
    // The address tells real reuse from a list that was built again with equal contents.
    const auto before = b.list.data();
    EXPECT_FALSE(b.Rebuild());
    EXPECT_EQ(b.list.data(), before) << "an unchanged frame reuses the list";

    // These run one after another on the same scene and are not undone, so their order matters.
    // "shown again" needs "hidden" just before it, and "destroyed" has to be last because image
    // refers to a dead component from then on.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"position", [&] { image.GetNode().Rect().anchoredPosition.x += 1; }},
        {"angle", [&] { image.GetNode().Rect().angle = 30; }},
        {"scale",
         [&] {
             image.GetNode().Rect().scale = {1.1f, 1.1f};
         }},
        {"size", [&] { image.GetNode().Rect().sizeDelta.y = 120; }},
        {"tint", [&] { image.color.g = 0.5f; }},
        {"sprite", [&] { image.sprite = "hexLight"; }},
        {"fill",
         [&] {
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
        // Settles the list before the next change. Without it, a builder that reported change on
        // every call would pass.
        EXPECT_FALSE(b.Rebuild());
    }
}

} // namespace

// What the toolkit keeps for drawing is what the list carries: a button's state tint
// on top of the game's colour, group alphas clamped as CanvasGroup::EffectiveAlpha
// clamps them, and the fill as Image::FillFraction reads it.
TEST(DrawListBuilder, CarriesTheToolkitsDrawColourGroupAlphaAndFill) {
    struct Case {
        const char* name;
        float groupAlpha;
        engine::Color stateTint;
        engine::FillMethod fill;
        float amount;
        bool drawn;
        // Read for drawn cases only; the others leave the loop before it is compared.
        float fillDrawn;
    };
    // Not-a-number compares false with everything, so a plain test such as alpha <= 0 would let it
    // through. Two cases pin down that it hides the picture.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"plain", 1, {1, 1, 1, 1}, engine::FillMethod::None, 1, true, 1},
        {"pressed tint", 1, {0.78f, 0.78f, 0.78f, 1}, engine::FillMethod::None, 1, true, 1},
        {"disabled tint halves alpha", 0.8f, {0.78f, 0.78f, 0.78f, 0.5f}, engine::FillMethod::None, 1, true, 1},
        {"group above one counts as one", 1.7f, {1, 1, 1, 1}, engine::FillMethod::None, 1, true, 1},
        {"group not a number hides", nan, {1, 1, 1, 1}, engine::FillMethod::None, 1, false, 0},
        {"fill past the end is whole", 1, {1, 1, 1, 1}, engine::FillMethod::Horizontal, 1.5f, true, 1},
        {"fill not a number is empty", 1, {1, 1, 1, 1}, engine::FillMethod::Radial360, nan, false, 0},
        {"partial radial fill", 0.5f, {1, 1, 1, 1}, engine::FillMethod::Radial360, 0.25f, true, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Builder b;
        Node& outer = b.Box("outer");
        outer.AddComponent<CanvasGroup>().alpha = c.groupAlpha;
        Node& inner = b.Box("inner", &outer);
        // A second group shows where the clamp happens. With 1.7 outside, clamping each group
        // gives 1 * 0.5 = 0.5, while clamping the product would leave 0.85.
        inner.AddComponent<CanvasGroup>().alpha = 0.5f;
        auto& image = b.Picture("leaf", &inner);
        image.color = {0.5f, 1, 0.25f, 0.8f};
        image.stateTint = c.stateTint;
        image.fillMethod = c.fill;
        image.fillAmount = c.amount;
        b.Rebuild();
        if (!c.drawn) {
            EXPECT_TRUE(b.list.empty());
            continue;
        }
        ASSERT_EQ(b.list.size(), 1u);
        const auto& cmd = b.list[0];
        // The expected colour and alpha come from the toolkit's own functions, so the test holds
        // the builder to them. For the disabled tint the colour's alpha is 0.8 * 0.5 = 0.4, the
        // groups give 0.8 * 0.5 = 0.4, and the command carries 0.16.
        const engine::Color want = image.DrawColor();
        EXPECT_FLOAT_EQ(cmd.color.r, want.r);
        EXPECT_FLOAT_EQ(cmd.color.b, want.b);
        EXPECT_FLOAT_EQ(cmd.color.a, want.a * CanvasGroup::EffectiveAlpha(image.GetNode()));
        EXPECT_FLOAT_EQ(cmd.fillAmount, c.fillDrawn);
    }
}

TEST(DrawListBuilder, EveryLiveParticleIsACommandUntilTheEffectEnds) {
    Builder b;
    Node& node = b.Box("sparks");
    node.Rect().anchoredPosition = {100, 200};
    auto& emitter = node.AddComponent<engine::ParticleEmitter>();
    emitter.UseBurstPreset();
    emitter.sprite = "sparkle";
    emitter.burst = 12;
    // A fixed seed, set before Play, gives the same burst on each run.
    emitter.Seed(5);
    emitter.Play(); // again, now that it has its burst
    b.app.Frame(3);
    ASSERT_FALSE(emitter.Particles().empty());
    EXPECT_TRUE(b.Rebuild());

    const auto& particles = emitter.Particles();
    ASSERT_EQ(b.list.size(), particles.size());
    for (size_t i = 0; i < particles.size(); ++i) {
        const auto& cmd = b.list[i];
        EXPECT_EQ(cmd.op, DrawOp::Particle);
        EXPECT_EQ(cmd.sprite, "sparkle");
        // Centred on the particle, in the node's space; 1 canvas unit is 1 pixel here.
        const engine::Vec2 centre = cmd.transform.Apply((cmd.min + cmd.max) * 0.5f);
        // A particle at (10, 20) sits at canvas (110, 220), which is pixel (650, 740). A builder
        // that forgot the node's own offset would be out by 100 and 200.
        const engine::Vec2 expected = b.space.ToPixels(engine::Vec2{100, 200} + particles[i].position);
        EXPECT_NEAR(centre.x, expected.x, 0.01);
        EXPECT_NEAR(centre.y, expected.y, 0.01);
        EXPECT_NEAR(cmd.max.x - cmd.min.x, particles[i].size, 1e-4);
        // No group stands above this node, so the particle's alpha arrives unscaled.
        EXPECT_FLOAT_EQ(cmd.color.a, particles[i].color.a);
    }

    b.app.Frame(); // they fly on: a change
    EXPECT_TRUE(b.Rebuild());
    b.app.Advance(2); // the burst is over
    ASSERT_TRUE(emitter.Particles().empty());
    b.Rebuild();
    EXPECT_TRUE(b.list.empty());
    EXPECT_FALSE(b.Rebuild()) << "an effect that has ended keeps no frame busy";
}

TEST(DrawListBuilder, TextOutlineAndShadowFadeWithTheText) {
    Builder b;
    Node& node = b.Box("label");
    node.AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& text = node.AddComponent<engine::Text>();
    text.text = "Play";
    text.color = {1, 1, 1, 0.8f};
    text.outlineColor = {0.4f, 0.2f, 0, 1};
    text.outlineWidth = 4;
    text.shadowColor = {0, 0, 0, 0.4f};
    text.shadowOffset = {0, -4};
    b.Rebuild();
    const auto& cmd = b.Of("label");
    // The text's own alpha and the group make 0.8 * 0.5 = 0.4. That factor goes onto the outline,
    // 1 * 0.4 = 0.4, and onto the shadow, 0.4 * 0.4 = 0.16.
    EXPECT_FLOAT_EQ(cmd.color.a, 0.4f);
    EXPECT_FLOAT_EQ(cmd.outlineWidth, 4);
    EXPECT_FLOAT_EQ(cmd.outlineColor.a, 0.4f);
    EXPECT_FLOAT_EQ(cmd.outlineColor.r, 0.4f);
    EXPECT_FLOAT_EQ(cmd.shadowColor.a, 0.16f);
    EXPECT_EQ(cmd.shadowOffset, (engine::Vec2{0, -4}));

    text.outlineColor.a = 0; // an invisible outline is no outline
    EXPECT_TRUE(b.Rebuild());
    // The component still says 4; the command reports 0. It is looked up afresh because the list
    // has just changed.
    EXPECT_FLOAT_EQ(b.Of("label").outlineWidth, 0);
}
