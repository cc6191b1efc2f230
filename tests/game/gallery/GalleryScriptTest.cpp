// Gallery under a script: named buttons found and pressed as a player would, a shot and a dump of the real screen.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/app/ScriptParser.h"
#include "engine/app/ScriptRunner.h"
#include "engine/render/Canvas.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/TempDir.h"
#include "game/gallery/GalleryScene.h"

namespace {

struct ScriptedGallery {
    ScriptedGallery() : target(1080, 1920), canvas(app.App(), target, Options()) {
        BuildGalleryScene(app.GetScene(), GameOptions{});
    }
    static engine::Canvas::Options Options() {
        engine::Canvas::Options options;
        options.drawEachFrame = false;
        return options;
    }
    engine::ScriptRunner& Run(const std::string& source) {
        std::vector<engine::ScriptCommand> commands;
        std::string error;
        EXPECT_TRUE(engine::ScriptParser::Parse(source, "gallery.txt", commands, error)) << error;
        runner = std::make_unique<engine::ScriptRunner>(app.App(), "gallery.txt", commands,
                                                        [this](const std::filesystem::path& file, std::string& error) {
                                                            canvas.DrawNow();
                                                            error = "cannot write " + file.string();
                                                            return target.SavePng(file);
                                                        });
        EXPECT_TRUE(app.RunUntil([&] { return runner->Done(); }, 10));
        return *runner;
    }
    // The coin counter's text in a dump.
    static std::string Coins(const std::filesystem::path& dump) {
        std::ifstream in(dump);
        const auto doc = nlohmann::json::parse(in);
        for (const auto& node : doc["nodes"]) {
            if (node["path"] == "Gallery/GalleryContent/TopBar/Coins/Value") return node["text"];
        }
        return "<none>";
    }

    engine::testing::HeadlessApp app;
    engine::OffscreenTarget target;
    engine::Canvas canvas;
    engine::testing::TempDir dir{"gallery-script"};
    std::unique_ptr<engine::ScriptRunner> runner;
};

TEST(GalleryScript, PlayCountsOnceATapAndTheDisabledButtonNotAtAll) {
    ScriptedGallery g;
    const auto d = [&](const char* name) { return (g.dir.Path() / name).string(); };
    // The first view brightens in 0.4 s, and touches wait for it.
    g.Run("dump " + d("0.json") + "\nwait 0.45\ntap @Play\ndump " + d("1.json") + "\ntap @Video\ntap @Hint\ndump " +
          d("2.json") + "\ntap @Play\nshot " + d("shot.png") + "\n");
    ASSERT_FALSE(g.runner->Failed()) << g.runner->Error();
    EXPECT_EQ(ScriptedGallery::Coins(g.dir.Path() / "0.json"), "1 250");
    EXPECT_EQ(ScriptedGallery::Coins(g.dir.Path() / "1.json"), "1 275");
    EXPECT_EQ(ScriptedGallery::Coins(g.dir.Path() / "2.json"), "1 275");

    // The shot is the frame as it stood, drawn off-screen: a PNG of the screen's size.
    std::ifstream png(g.dir.Path() / "shot.png", std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST(GalleryScript, ADecorationIsNoTargetAndTheRunSaysWhichLine) {
    ScriptedGallery g;
    // The frog of the popup demo is drawn but takes no touches.
    const auto& runner = g.Run("wait 0.1\ntap @Frog\n");
    EXPECT_EQ(runner.Error(), "gallery.txt:2: tap @Frog: no active, visible node named \"Frog\" takes touches");
}

} // namespace
