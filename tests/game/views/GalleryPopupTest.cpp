// The gallery's popup buttons: each layout opens over the gallery, the back key closes it, a double OK pays once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Canvas.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PointerDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/gallery/GalleryScene.h"
#include "game/gallery/GalleryView.h"
#include "game/views/PopUp.h"
#include "game/views/ViewManager.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using engine::Node;

// Runs the gallery scene headless and opens its popup by tapping the gallery's own buttons. Tap
// finds an active node by name and sends a pointer tap, an Advance gives the popup time to open or
// close, and DrawnTexts renders once and reads the texts from the draw list. The tests can thus
// check both what is active in the scene and what reaches the screen.
struct GalleryWithPopup {
    GalleryWithPopup(int w = 1080, int h = 1920)
        : app(Options(w, h)), target(w, h), canvas(app.App(), target, CanvasOptions()) {
        BuildGalleryScene(app.GetScene(), GameOptions{});
        app.Advance(0.6);
    }
    static engine::testing::HeadlessApp::Options Options(int w, int h) {
        engine::testing::HeadlessApp::Options options;
        options.screenWidth = w;
        options.screenHeight = h;
        return options;
    }
    static engine::Canvas::Options CanvasOptions() {
        engine::Canvas::Options options;
        // Frames run by Advance draw nothing; a picture is made only when DrawNow is called.
        options.drawEachFrame = false;
        return options;
    }
    Node& Root() { return app.GetScene().Root(); }
    void Tap(const std::string& name) {
        Node* node = gametest::FindActive(Root(), name);
        // A failed ASSERT returns from Tap only, not from the test, which goes on and reports its
        // later checks too.
        ASSERT_NE(node, nullptr) << name;
        pointer.Tap(*node);
    }
    // The texts on screen, as a dump would list them.
    std::vector<std::string> DrawnTexts() {
        // The list holds what was drawn last, so it has to be drawn anew before it is read.
        canvas.DrawNow();
        std::vector<std::string> texts;
        for (const auto& cmd : canvas.List()) {
            if (cmd.op == engine::DrawOp::Text) texts.push_back(cmd.text);
        }
        return texts;
    }
    bool Drawn(const std::string& text) {
        const auto texts = DrawnTexts();
        // Compares whole texts, so a short word inside a longer message doesn't count as drawn.
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    void Shot(const std::string& name) {
        canvas.DrawNow();
        // The pictures go to the test's build folder for people to look at; nothing here compares
        // them.
        target.SavePng(std::string(TILIORA_TEST_BINARY_DIR) + "/" + name + ".png");
    }

    // Members are built in this order, and the canvas needs both the app and the target, so it
    // must stay below them.
    engine::testing::HeadlessApp app;
    engine::OffscreenTarget target;
    engine::Canvas canvas;
    engine::testing::PointerDriver pointer{app};
};

TEST(GalleryPopup, TwoButtonsShowsBothPhrasesAndTheBackKeyTakesThemAway) {
    GalleryWithPopup g;
    EXPECT_EQ(ViewManager::inst()->CurrentView, g.app.GetScene().FindAll<GalleryView>().front());
    g.Tap("PopupTwoButtons");
    g.app.Advance(0.5);
    EXPECT_TRUE(g.Drawn(Localization::GetText("util_ok")));
    EXPECT_TRUE(g.Drawn(Localization::GetText("util_cancel")));
    EXPECT_TRUE(g.Drawn(Localization::GetText("common_savedGame")));
    for (const char* name : {"OkButton", "CancelButton", "backButton", "messageText", "OkText", "CancelText"}) {
        EXPECT_NE(gametest::FindActive(g.Root(), name), nullptr) << name;
    }
    // The centred button belongs to the one-button layout and must stay off here.
    EXPECT_EQ(gametest::FindActive(g.Root(), "CenterOkBtn"), nullptr);
    g.Shot("gallery-popup-two-buttons-1080x1920");

    engine::EventSystem::Get(g.app.GetScene()).BackPressed();
    g.app.Advance(0.5);
    EXPECT_FALSE(g.Drawn(Localization::GetText("util_cancel")));
    EXPECT_FALSE(g.Drawn(Localization::GetText("common_savedGame")));
}

TEST(GalleryPopup, AnOkPressedTwicePaysOnce) {
    GalleryWithPopup g;
    auto& gallery = *g.app.GetScene().FindAll<GalleryView>().front();
    // The demo card pays every 4.6 s from 0.75 s: this window, 5.6 s to 7.3 s, holds none of its payments.
    g.app.Advance(5);
    const int before = gallery.Coins();
    g.Tap("PopupTwoButtons");
    g.app.Advance(0.5);
    g.Tap("OkButton");
    // No time passes between the taps, so the button is still there to be hit again. Paying for
    // both would give 50 coins.
    g.Tap("OkButton");
    g.app.Advance(0.5);
    EXPECT_EQ(gallery.Coins() - before, 25);
}

TEST(GalleryPopup, OneButtonAndWaitLayoutsOnPhoneAndTablet) {
    const std::pair<int, int> shapes[] = {{1080, 1920}, {1536, 2048}};
    for (const auto& [w, h] : shapes) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        GalleryWithPopup g(w, h);
        g.Tap("PopupOneButton");
        g.app.Advance(0.5);
        EXPECT_NE(gametest::FindActive(g.Root(), "CenterOkBtn"), nullptr);
        EXPECT_EQ(gametest::FindActive(g.Root(), "OkButton"), nullptr);
        EXPECT_TRUE(g.Drawn(Localization::GetText("util_ok")));
        g.Shot("gallery-popup-one-button-" + size);
        g.Tap("CenterOkBtn");
        g.app.Advance(0.5);
        EXPECT_EQ(PopUp::inst()->isActive(), false);

        g.Tap("PopupWait");
        g.app.Advance(0.5);
        EXPECT_TRUE(g.Drawn(Localization::GetText("util_pleaseWait")));
        g.Shot("gallery-popup-wait-" + size);
        // The back key must not dismiss a wait notice, but the popup's own back button, tapped
        // below, does.
        engine::EventSystem::Get(g.app.GetScene()).BackPressed();
        g.app.Advance(0.5);
        EXPECT_TRUE(PopUp::inst()->isActive()) << "the back key leaves a wait notice open";
        g.Tap("backButton");
        g.app.Advance(0.5);
        EXPECT_FALSE(PopUp::inst()->isActive());

        // Opened right after the wait notice, so the popup also has to change from that layout to
        // the one with two buttons.
        g.Tap("PopupTwoButtons");
        g.app.Advance(0.5);
        g.Shot("gallery-popup-two-buttons-" + size);
    }
}

} // namespace
