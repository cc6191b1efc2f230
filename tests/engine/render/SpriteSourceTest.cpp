// Sprite sources: the manifest's checks, SVG preparation and sizing, and the texture cache's sizes and budget.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/render/OffscreenTarget.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/SpriteManifest.h"
#include "engine/render/SvgImage.h"
#include "engine/testing/LogCapture.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using engine::LogLevel;
using engine::SpriteManifest;
using engine::SvgImage;
using engine::testing::LogCapture;

TEST(SpriteManifest, ReadsEntriesAndSkipsBrokenOnesByName) {
    LogCapture logs;
    const auto manifest = SpriteManifest::Parse(R"({"sprites": {
        "plain": {"file": "a.svg"},
        "family": {"file": "line.svg", "params": {"colour": "#ff0000", "width": 4}},
        "panel": {"file": "panel.svg", "slice": [10, 12, 10, 14]},
        "noFile": {"params": {}},
        "escapes": {"file": "../outside.svg"},
        "absolute": {"file": "/etc/x.svg"},
        "shortSlice": {"file": "a.svg", "slice": [1, 2, 3]},
        "negativeSlice": {"file": "a.svg", "slice": [1, 2, 3, -4]},
        "badParam": {"file": "a.svg", "params": {"k": [1]}},
        "notObject": "a.svg"
    }})", "/art", "test manifest");
    EXPECT_EQ(manifest.Names(), (std::vector<std::string>{"family", "panel", "plain"}));
    ASSERT_NE(manifest.Find("family"), nullptr);
    EXPECT_EQ(manifest.Find("family")->params,
              (std::vector<std::pair<std::string, std::string>>{{"colour", "#ff0000"}, {"width", "4"}}));
    EXPECT_FALSE(manifest.Find("plain")->sliced);
    ASSERT_TRUE(manifest.Find("panel")->sliced);
    EXPECT_EQ(manifest.Find("panel")->slice, (std::array<float, 4>{10, 12, 10, 14}));
    EXPECT_EQ(manifest.Find("nothing"), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 7);
    for (const char* name : {"noFile", "escapes", "absolute", "shortSlice", "negativeSlice", "badParam", "notObject"}) {
        EXPECT_TRUE(logs.Contains(LogLevel::Warning, "sprite \"" + std::string(name) + "\" skipped")) << name;
    }
}

TEST(SpriteManifest, BrokenOrMissingFileGivesAnEmptyManifest) {
    LogCapture logs;
    EXPECT_EQ(SpriteManifest::Parse("{not json", "/art", "broken.json").Count(), 0u);
    EXPECT_EQ(SpriteManifest::Parse(R"({"sprite": {}})", "/art", "wrong.json").Count(), 0u);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "sprite manifest broken.json is not a JSON object"));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "sprite manifest wrong.json is not a JSON object"));
    EXPECT_EQ(SpriteManifest::Load("/no/such/folder").Count(), 0u);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "sprite manifest not found: /no/such/folder/manifest.json"));
    EXPECT_EQ(SpriteManifest::Load(engine::testing::RenderFixtureSprites()).Count(), 6u);
}

TEST(SvgImage, FillsParametersAndRasterisesAtExactlyTheAskedSize) {
    std::string error;
    const auto svg = SvgImage::Prepare(
        R"(<?xml version="1.0"?><!-- a <svg> in a comment --><svg xmlns="http://www.w3.org/2000/svg" )"
        R"(width="64" height="32" viewBox="0 0 20 10" preserveAspectRatio="xMidYMid meet">)"
        R"(<rect width="20" height="10" fill="{{c}}"/></svg>)",
        {{"c", "#00ff00"}}, error);
    ASSERT_TRUE(svg) << error;
    EXPECT_EQ(svg->ViewSize(), (engine::Vec2{20, 10}));
    for (const auto& [w, h] : {std::pair{40, 20}, std::pair{7, 50}, std::pair{300, 3}}) {
        SDL_Surface* s = svg->Rasterise(w, h);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, w);
        EXPECT_EQ(s->h, h);
        Uint8 r, g, b, a;
        const auto* px = static_cast<const Uint32*>(s->pixels);
        SDL_GetRGBA(px[(h / 2) * (s->pitch / 4) + w / 2], s->format, &r, &g, &b, &a);
        EXPECT_EQ(g, 255) << "stretched over the whole surface, in the parameter's colour";
        EXPECT_EQ(r, 0);
        EXPECT_EQ(a, 255);
        SDL_FreeSurface(s);
    }
}

TEST(SvgImage, SizeComesFromTheViewBoxOrElseWidthAndHeight) {
    struct Case {
        const char* text;
        bool ok;
        float w, h;
    };
    const Case cases[] = {
        {R"(<svg viewBox="0,0,30,40"/>)", true, 30, 40},
        {R"(<svg width="12px" height='8'><g/></svg>)", true, 12, 8},
        {R"(<svg width="50%" height="8"></svg>)", false, 0, 0},
        {R"(<svgx viewBox="0 0 1 1"></svgx>)", false, 0, 0},
        {R"(<svg viewBox="0 0 1 1")", false, 0, 0},
        {"plain text", false, 0, 0},
        {R"(<!DOCTYPE svg><!-- <svg viewBox="0 0 1 1"> --><svg viewBox="0 0 5 6"/>)", true, 5, 6},
        {R"(<html><svg viewBox="0 0 1 1"/></html>)", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto svg = SvgImage::Prepare(c.text, {}, error);
        ASSERT_EQ(svg.has_value(), c.ok) << error;
        if (svg) {
            EXPECT_EQ(svg->ViewSize(), (engine::Vec2{c.w, c.h}));
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(SpriteCache, RasterisesOncePerSizeAndKeepsWithinItsBudget) {
    LogCapture logs;
    engine::OffscreenTarget target(64, 64);
    engine::SpriteCache cache(target.Sdl(), SpriteManifest::Load(engine::testing::RenderFixtureSprites()));
    cache.BeginFrame();
    const auto a = cache.Raster("red", 100, 100);
    ASSERT_NE(a.texture, nullptr);
    EXPECT_EQ(cache.Raster("red", 100, 100).texture, a.texture);
    EXPECT_EQ(cache.Rasterised(), 1);
    const auto b = cache.Raster("red", 50, 50);
    EXPECT_EQ(b.width, 50);
    EXPECT_EQ(cache.Rasterised(), 2) << "another scale, another rasterisation";
    EXPECT_EQ(cache.Raster("nothing", 10, 10).texture, nullptr);
    EXPECT_EQ(cache.Find("nothing"), nullptr);
    cache.EndFrame();
    EXPECT_EQ(cache.GetStats().bytes, size_t{100 * 100 * 4 + 50 * 50 * 4});

    // Over the budget, the textures of earlier frames go first; this frame's stay.
    cache.SetBudget(60 * 60 * 4);
    cache.BeginFrame();
    cache.Raster("white", 60, 60);
    cache.EndFrame();
    const auto stats = cache.GetStats();
    EXPECT_EQ(stats.textures, 1);
    EXPECT_EQ(stats.bytes, size_t{60 * 60 * 4});
    cache.BeginFrame();
    cache.Raster("red", 100, 100);
    cache.Raster("white", 60, 60);
    cache.EndFrame();
    EXPECT_EQ(cache.GetStats().textures, 2) << "both in use: over the budget for now, nothing in use goes";
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1) << "one warning for the unknown name";
}

} // namespace
