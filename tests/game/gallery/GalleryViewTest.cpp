// Gallery: every manifest sprite shown and found, nothing off the frame on a phone or a tablet, languages sized alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Canvas.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PointerDriver.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gallery/GalleryScene.h"
#include "game/gallery/GalleryView.h"

namespace {

using engine::DrawOp;
using engine::Node;

bool Under(const Node* node, const std::string& ancestor) {
    for (; node; node = node->Parent()) {
        if (node->Name() == ancestor) return true;
    }
    return false;
}

struct GalleryOn {
    explicit GalleryOn(int width, int height) : target(width, height), canvas(app.App(), target, Options()) {
        BuildGalleryScene(app.GetScene(), GameOptions{});
        app.Advance(1.0); // the popup has slid in
        canvas.DrawNow();
    }
    static engine::Canvas::Options Options() {
        engine::Canvas::Options options;
        options.drawEachFrame = false;
        return options;
    }
    GalleryView& View() { return *app.GetScene().FindAll<GalleryView>().front(); }

    engine::testing::HeadlessApp app;
    engine::OffscreenTarget target;
    engine::Canvas canvas;
};

TEST(Gallery, ShowsEverySpriteOfTheManifestInItsOrder) {
    GalleryOn g(1080, 1920);
    const std::vector<std::string> names = GalleryView::ManifestOrder();
    ASSERT_GE(names.size(), 22u);
    EXPECT_EQ(g.View().SpriteCount(), static_cast<int>(names.size()));

    std::vector<std::string> drawn;
    for (const auto& cmd : g.canvas.List()) {
        if (cmd.op == DrawOp::Image && cmd.node->Name() == "Sprite" && Under(cmd.node, "SpriteSheet")) {
            drawn.push_back(cmd.sprite);
        }
    }
    EXPECT_EQ(drawn, names);
    for (const auto& name : names) {
        EXPECT_NE(g.canvas.GetRenderer().Sprites().Find(name), nullptr) << name;
    }
    EXPECT_FALSE(g.app.Logs().Contains(engine::LogLevel::Warning, "sprite \"")) << "every sprite drew";

    // Pointing at a sprite names it in the heading; leaving the sheet gives the count back.
    const engine::Node* frog = nullptr;
    const engine::Text* heading = nullptr;
    for (const auto& cmd : g.canvas.List()) {
        if (cmd.op == DrawOp::Image && cmd.sprite == "frog" && Under(cmd.node, "SpriteSheet")) frog = cmd.node;
        if (cmd.op == DrawOp::Text && cmd.text.rfind("Sprites:", 0) == 0)
            heading = cmd.node->GetComponent<engine::Text>();
    }
    ASSERT_NE(frog, nullptr);
    ASSERT_NE(heading, nullptr);
    const std::string idle = heading->text;
    engine::testing::PointerDriver pointer(g.app);
    pointer.MoveTo(frog->WorldPosition());
    EXPECT_EQ(heading->text, "Sprite \"frog\"");
    pointer.MoveTo({0, -5000});
    EXPECT_EQ(heading->text, idle);
}

// The cards, the top bar and the sheet stay on the frame at both shapes (a layout
// that overflows shows as commands past the frame's edge, which the builder drops
// only when they are wholly outside, so look at every node's own rectangle).
TEST(Gallery, FitsPhoneAndTabletShapes) {
    const std::pair<int, int> shapes[] = {{1080, 1920}, {1536, 2048}, {540, 960}};
    for (const auto& [w, h] : shapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        GalleryOn g(w, h);
        int checked = 0;
        for (const auto& cmd : g.canvas.List()) {
            if (cmd.op != DrawOp::Image && cmd.op != DrawOp::Text) continue;
            // The list's rows scroll out of their mask and the popup rests on its screen by design.
            if (Under(cmd.node, "Content") || cmd.node->Name() == "Leaf") continue;
            const engine::Vec2 a = cmd.transform.Apply(cmd.min), b = cmd.transform.Apply(cmd.max);
            const float tolerance = 2;
            EXPECT_GE(std::min(a.x, b.x), -tolerance) << cmd.node->Name();
            EXPECT_LE(std::max(a.x, b.x), static_cast<float>(w) + tolerance) << cmd.node->Name();
            EXPECT_GE(std::min(a.y, b.y), -tolerance) << cmd.node->Name();
            EXPECT_LE(std::max(a.y, b.y), static_cast<float>(h) + tolerance) << cmd.node->Name();
            ++checked;
        }
        EXPECT_GT(checked, 100);
        ASSERT_NE(g.View().Popup(), nullptr);
        EXPECT_FLOAT_EQ(g.View().Popup()->Rect().anchoredPosition.y, 0) << "slid in and at rest after a second";
    }
}

TEST(Gallery, EachPhraseHasOneSizeInEveryLanguageAndFitsItsBox) {
    GalleryOn g(1080, 1920);
    g.app.Frame(2); // the equalers size in the frame after they are asked
    auto& fonts = g.canvas.Fonts();
    for (const auto& key : GalleryView::LanguageKeys()) {
        SCOPED_TRACE(key);
        std::set<int> sizes;
        for (const auto& language : GalleryView::Languages()) {
            std::vector<const engine::Node*> found;
            const std::string chip = language + "_" + key;
            for (const auto& cmd : g.canvas.List()) {
                if (cmd.op == DrawOp::Text && cmd.node->Parent() && cmd.node->Parent()->Name() == chip) {
                    const auto& text = *cmd.node->GetComponent<engine::Text>();
                    sizes.insert(text.ResolvedFontSize());
                    const engine::Vec2 box = cmd.max - cmd.min;
                    const engine::Vec2 need = fonts.Measure(text.font, text.ResolvedFontSize(), text.text, 0, 1);
                    EXPECT_LE(need.x, box.x + 0.5f) << language << ": " << text.text;
                    EXPECT_LE(need.y, box.y + 0.5f) << language << ": " << text.text;
                    found.push_back(cmd.node);
                }
            }
            EXPECT_EQ(found.size(), 1u) << language;
        }
        EXPECT_EQ(sizes.size(), 1u);
        EXPECT_GE(*sizes.begin(), 12);
    }
}

} // namespace
