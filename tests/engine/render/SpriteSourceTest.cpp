// Sprite sources: the manifest's checks, SVG preparation and sizing, and the texture cache's sizes and budget.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <SDL2/SDL.h>

#include "engine/render/OffscreenTarget.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/SpriteManifest.h"
#include "engine/render/SvgImage.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using engine::LogLevel;
using engine::SpriteManifest;
using engine::SvgImage;
using engine::testing::LogCapture;

// Of the ten entries three are usable. Each of the other seven is dropped with one warning that
// gives its name, without affecting its neighbours.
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
    }})",
                                                "/art", "test manifest");
    // Names come back sorted, not in the order of the JSON text, where "plain" is first.
    EXPECT_EQ(manifest.Names(), (std::vector<std::string>{"family", "panel", "plain"}));
    ASSERT_NE(manifest.Find("family"), nullptr);
    // Parameter values are kept as text, so the number 4 becomes "4", ready to be put into the
    // SVG.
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
    // Valid JSON whose key is "sprite" instead of "sprites" is refused with the same message as
    // text that does not parse.
    EXPECT_EQ(SpriteManifest::Parse(R"({"sprite": {}})", "/art", "wrong.json").Count(), 0u);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "sprite manifest broken.json is not a JSON object"));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "sprite manifest wrong.json is not a JSON object"));
    // A missing manifest is only a warning, while an unusable one is an error.
    EXPECT_EQ(SpriteManifest::Load("/no/such/folder").Count(), 0u);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "sprite manifest not found: /no/such/folder/manifest.json"));
    // The number has to follow the fixture manifest whenever a sprite is added or removed there.
    EXPECT_EQ(SpriteManifest::Load(engine::testing::RenderFixtureSprites()).Count(), 6u);
}

// The view size is taken from the viewBox, 20 x 10, although width and height say 64 x 32. The svg
// tag inside the leading comment must not be taken for the root element.
TEST(SvgImage, FillsParametersAndRasterisesAtExactlyTheAskedSize) {
    std::string error;
    const auto svg = SvgImage::Prepare(
        R"(<?xml version="1.0"?><!-- a <svg> in a comment --><svg xmlns="http://www.w3.org/2000/svg" )"
        R"(width="64" height="32" viewBox="0 0 20 10" preserveAspectRatio="xMidYMid meet">)"
        R"(<rect width="20" height="10" fill="{{c}}"/></svg>)",
        {{"c", "#00ff00"}}, error);
    ASSERT_TRUE(svg) << error;
    EXPECT_EQ(svg->ViewSize(), (engine::Vec2{20, 10}));
    // One size keeps the 2:1 shape, one is tall and one is flat, and each must come back with
    // exactly the width and height asked for.
    for (const auto& [w, h] : {std::pair{40, 20}, std::pair{7, 50}, std::pair{300, 3}}) {
        SDL_Surface* s = svg->Rasterise(w, h);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, w);
        EXPECT_EQ(s->h, h);
        Uint8 r, g, b, a;
        const auto* px = static_cast<const Uint32*>(s->pixels);
        // The pitch is in bytes, so it is divided by 4 to step in pixels; the index is the middle
        // of the surface. SDL_GetRGBA reads the channels through the surface's format, so their
        // order in memory does not matter.
        SDL_GetRGBA(px[(h / 2) * (s->pitch / 4) + w / 2], s->format, &r, &g, &b, &a);
        EXPECT_EQ(g, 255) << "stretched over the whole surface, in the parameter's colour";
        EXPECT_EQ(r, 0);
        EXPECT_EQ(a, 255);
        SDL_FreeSurface(s);
    }
}

// Commas are accepted in a viewBox, and a px suffix or single quotes in a size, but a percentage
// gives no size. The root must be an svg element: a longer name starting with svg, an unclosed tag
// or an svg inside html is refused, while a doctype and comments before it are passed over.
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
            // A refusal must come with a reason, since callers put it in their warning.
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
    // The same name and size gives the same texture, and the count of rasterisations stays at 1.
    EXPECT_EQ(cache.Raster("red", 100, 100).texture, a.texture);
    EXPECT_EQ(cache.Rasterised(), 1);
    const auto b = cache.Raster("red", 50, 50);
    EXPECT_EQ(b.width, 50);
    EXPECT_EQ(cache.Rasterised(), 2) << "another scale, another rasterisation";
    // Raster and Find both fail on this name, yet the test ends with a single warning.
    EXPECT_EQ(cache.Raster("nothing", 10, 10).texture, nullptr);
    EXPECT_EQ(cache.Find("nothing"), nullptr);
    cache.EndFrame();
    // Four bytes per pixel: 40000 for the large texture and 10000 for the small one.
    EXPECT_EQ(cache.GetStats().bytes, size_t{100 * 100 * 4 + 50 * 50 * 4});

    // Over the budget, the textures of earlier frames go first; this frame's stay.
    cache.SetBudget(60 * 60 * 4);
    cache.BeginFrame();
    cache.Raster("white", 60, 60);
    cache.EndFrame();
    // With white added the cache held 64400 bytes against a budget of 14400, so both red textures
    // went. White alone fills the budget exactly, which is allowed.
    const auto stats = cache.GetStats();
    EXPECT_EQ(stats.textures, 1);
    EXPECT_EQ(stats.bytes, size_t{60 * 60 * 4});
    // Red has to be rasterised again here. With white that makes 54400 bytes, well over the
    // budget, but both were used between this BeginFrame and EndFrame.
    cache.BeginFrame();
    cache.Raster("red", 100, 100);
    cache.Raster("white", 60, 60);
    cache.EndFrame();
    EXPECT_EQ(cache.GetStats().textures, 2) << "both in use: over the budget for now, nothing in use goes";
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1) << "one warning for the unknown name";
}

// The root svg counts as an element too, so the result has count + 1 of them when the shape is a
// single element: 20000 shapes are reported as 20001.
std::string Shapes(size_t count, const std::string& shape = R"(<rect width="1" height="1"/>)") {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)";
    for (size_t i = 0; i < count; ++i) svg += shape;
    return svg + "</svg>";
}

// A sprite is rasterised on the main thread at every size it is drawn at; one of
// 20 000 shapes took seconds of a frame each time. Such documents are refused.
TEST(SvgImage, DocumentsFarBeyondASpriteAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        std::string text;
        SvgImage::Params params;
        const char* reason; // null: accepted
    };
    // The filler alone is exactly as long as the limit, so any document added to it goes over.
    const std::string filler(SvgImage::MaxBytes, ' ');
    // The limits are inclusive: MaxElements - 1 shapes plus the root are accepted, one more is
    // refused. The size is also checked while filling in: 1000 markers make a text of some 20 KB,
    // but 2000 characters for each come to 2000000 bytes.
    const Case cases[] = {
        {"20000 shapes", Shapes(20000), {}, "too large to draw: 20001 elements, more than 4096"},
        {"as many elements as allowed", Shapes(SvgImage::MaxElements - 1), {}, nullptr},
        {"one element too many", Shapes(SvgImage::MaxElements), {}, "too large to draw: 4097 elements"},
        {"comments and closing tags are no elements", Shapes(1, "<!-- x --></g>< x"), {}, nullptr},
        {"too many bytes", Shapes(1) + filler, {}, "too large to draw: 1048" /* ...bytes, more than */},
        {"too many bytes once filled in",
         Shapes(1000, R"(<rect fill="{{c}}"/>)"),
         {{"c", std::string(2000, 'x')}},
         "more than 1048576 bytes once \"c\" is filled in"},
        {"many parameters, filled in one pass",
         Shapes(
             1, "<g>" +
                    [] {
                        std::string many;
                        // These 20000 markers take 100000 bytes and shrink to 40000 once filled
                        // with "ab", so the number of replacements alone must not lead to a
                        // refusal.
                        for (int i = 0; i < 20000; ++i) many += "{{c}}";
                        return many;
                    }() +
                    "</g>"),
         {{"c", "ab"}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto svg = SvgImage::Prepare(c.text, c.params, error);
        // A null reason stands for a document that must be accepted; otherwise the error only has
        // to contain the given part.
        if (c.reason == nullptr) {
            EXPECT_TRUE(svg) << error;
        } else {
            EXPECT_FALSE(svg);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

// Both files break one limit each, one by elements and one by bytes, and neither gives a texture.
TEST(SpriteCache, ASpriteBeyondTheLimitsIsAWarningAndAMagentaBox) {
    engine::testing::TempDir dir;
    std::ofstream(dir / "many.svg") << Shapes(20000);
    {
        // Far past the byte limit: the cache reads no more of it than it needs to refuse it.
        std::ofstream huge(dir / "huge.svg", std::ios::binary);
        // One block is 1 MiB, as large as the byte limit itself, and eight of them are written.
        const std::string block(1 << 20, ' ');
        huge << R"(<svg viewBox="0 0 1 1">)";
        for (int i = 0; i < 8; ++i) huge << block;
        // The stream is flushed and closed at the end of this block, so the whole file is on disk
        // before the cache looks at it.
        huge << "</svg>";
    }
    LogCapture logs;
    engine::OffscreenTarget target(64, 64);
    engine::SpriteCache cache(
        target.Sdl(),
        SpriteManifest::Parse(R"({"sprites": {"many": {"file": "many.svg"}, "huge": {"file": "huge.svg"}}})",
                              dir.Path(), "test manifest"));
    EXPECT_EQ(cache.Find("many"), nullptr);
    // Asking for the same sprite a second time adds no warning; the total below is one per sprite.
    EXPECT_EQ(cache.Raster("many", 32, 32).texture, nullptr);
    EXPECT_EQ(cache.Find("huge"), nullptr);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "sprite \"many\": "));
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "is not usable (too large to draw: 20001 elements, more than 4096)"));
    // The size reported is the limit plus one byte, not the more than 8 MiB of the file, because
    // reading stops as soon as the limit is passed.
    EXPECT_TRUE(
        logs.Contains(LogLevel::Warning, "is not usable (too large to draw: 1048577 bytes, more than 1048576)"));
    EXPECT_EQ(logs.Count(LogLevel::Warning), 2);
}

} // namespace
