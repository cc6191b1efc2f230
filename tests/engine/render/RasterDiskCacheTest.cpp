// The raster cache on disk: a second start gets the same pixels without rasterising; broken entries and unwritable folders cost nothing but a log line.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include <SDL2/SDL.h>

#include "engine/render/RasterDiskCache.h"
#include "engine/render/SpriteCache.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

using engine::RasterDiskCache;
using engine::testing::LogCapture;
using engine::testing::TempDir;

// A small ARGB surface with a pattern no two pixels share.
SDL_Surface* Pattern(int w, int h) {
    // The caller owns the surface and frees it with SDL_FreeSurface.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes, so the row offset is added to a char pointer before the cast to
        // Uint32; added after it, the offset would be four times too large.
        auto* row = reinterpret_cast<Uint32*>(static_cast<char*>(s->pixels) + y * s->pitch);
        // Multiplication binds before the shift and the shift before the OR, so the top 24 bits of
        // the product become red, green and blue under an alpha of 0xFF. Pixel 0 is 0xFF000000 and
        // pixel 1, from 0x9E3779B1, is 0xFF9E3779.
        for (int x = 0; x < w; ++x) row[x] = 0xFF000000u | static_cast<Uint32>(y * w + x) * 2654435761u >> 8;
    }
    return s;
}

// Sizes are compared first, so the row loop stays inside both surfaces. Each row is reached by its
// own surface's pitch and only w * 4 bytes are compared, which leaves out padding and requires
// four bytes per pixel on both sides.
bool SamePixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h) return false;
    for (int y = 0; y < a.h; ++y) {
        if (std::memcmp(static_cast<const char*>(a.pixels) + y * a.pitch,
                        static_cast<const char*>(b.pixels) + y * b.pitch, static_cast<size_t>(a.w) * 4) != 0) {
            return false;
        }
    }
    return true;
}

// Gives the last path the iterator visits, so the result is definite only while the folder holds a
// single file. An empty folder gives an empty path.
std::filesystem::path OnlyEntry(const std::filesystem::path& folder) {
    std::filesystem::path found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) found = e.path();
    return found;
}

TEST(RasterDiskCache, GivesBackExactlyWhatWasStoredUnderTheSameKeyOnly) {
    TempDir dir;
    SDL_Surface* pattern = Pattern(7, 5);
    {
        // The inner block destroys this cache before the next one opens the same folder, so the
        // later hit can only come from disk.
        RasterDiskCache cache(dir / "sprites");
        EXPECT_EQ(cache.Load("<svg a/>", 7, 5), nullptr) << "nothing yet";
        cache.Store("<svg a/>", *pattern);
        EXPECT_EQ(cache.Stored(), 1);
    }
    RasterDiskCache next(dir / "sprites"); // the next start
    // Load hands over a surface the test must free; a miss is a plain nullptr.
    SDL_Surface* back = next.Load("<svg a/>", 7, 5);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(SamePixels(*pattern, *back));
    SDL_FreeSurface(back);
    EXPECT_EQ(next.Load("<svg b/>", 7, 5), nullptr) << "another sprite";
    EXPECT_EQ(next.Load("<svg a/>", 7, 6), nullptr) << "another size";
    SDL_FreeSurface(pattern);
}

// Every kind of damage goes through the same round: store, damage the file, expect a miss with an
// Info line, store again, and expect the exact pixels back.
TEST(RasterDiskCache, ABrokenEntryIsIgnoredAndWrittenAgain) {
    const std::string key = "<svg width=\"7\" height=\"5\"/>";
    struct Damage {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*apply)(const std::filesystem::path&);
    };
    const Damage damages[] = {
        {"cut short", [](const std::filesystem::path& p) { std::filesystem::resize_file(p, 40); }},
        {"empty", [](const std::filesystem::path& p) { std::filesystem::resize_file(p, 0); }},
        {"a pixel changed",
         [](const std::filesystem::path& p) {
             // Opening for both reading and writing keeps the existing bytes; writing alone would
             // empty the file. One byte is then replaced in place, so the file keeps its length
             // and a length check cannot find this damage.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(-3, std::ios::end);
             f.put('\x5a');
         }},
        {"grown", [](const std::filesystem::path& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "xx"; }},
        {"another file's bytes",
         [](const std::filesystem::path& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << "TLRC0002 no"; }},
    };
    SDL_Surface* pattern = Pattern(7, 5);
    for (const Damage& d : damages) {
        // A new folder for each round keeps one file in it, as OnlyEntry needs.
        TempDir dir;
        RasterDiskCache cache(dir.Path());
        cache.Store(key, *pattern);
        d.apply(OnlyEntry(dir.Path()));
        LogCapture logs;
        EXPECT_EQ(cache.Load(key, 7, 5), nullptr) << d.what;
        EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "made again")) << d.what;
        cache.Store(key, *pattern);
        SDL_Surface* back = cache.Load(key, 7, 5);
        // ASSERT leaves the test here on a null result, before the next line dereferences it.
        ASSERT_NE(back, nullptr) << d.what << ": written again";
        EXPECT_TRUE(SamePixels(*pattern, *back)) << d.what;
        SDL_FreeSurface(back);
    }
    SDL_FreeSurface(pattern);
}

TEST(RasterDiskCache, AFolderThatCannotBeWrittenIsSaidOnceAndNothingElseChanges) {
    TempDir dir;
    // A file where the folder should be: no user, root included, can make it a folder.
    std::ofstream(dir / "blocked") << "a file";
    RasterDiskCache cache(dir / "blocked" / "sprites");
    SDL_Surface* pattern = Pattern(3, 3);
    // The capture starts after the constructor, so the one warning counted below comes from the
    // two Store calls.
    LogCapture logs;
    cache.Store("<svg/>", *pattern);
    cache.Store("<svg/>", *pattern);
    // Failed writes are not counted as stored.
    EXPECT_EQ(cache.Stored(), 0);
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 1) << "one warning, not one per sprite";
    EXPECT_EQ(cache.Load("<svg/>", 3, 3), nullptr);
    SDL_FreeSurface(pattern);
}

// Draws the scene once without the disk cache as the reference, then twice with it, and compares
// the frames.
TEST(RasterDiskCache, SpritesFromTheCacheDrawTheSamePixelsAsRasterisedOnes) {
    TempDir dir;
    engine::testing::RenderFixture f(270, 480);
    RasterDiskCache disk(dir.Path());
    f.AddImage("q", {600, 800}, {0, 0}, "quadrants");
    f.AddImage("frame", {300, 200}, {0, 500}, "frame", {0.3f, 0.6f, 0.9f, 1});
    f.app.Frame();
    const auto pixelsOf = [&] {
        std::vector<engine::OffscreenTarget::Pixel> out;
        // Every third pixel in both directions gives 90 x 160 = 14400 samples.
        for (int y = 0; y < 480; y += 3) {
            for (int x = 0; x < 270; x += 3) out.push_back(f.target.At(x, y));
        }
        return out;
    };
    const auto rasterised = pixelsOf();
    for (int run = 0; run < 2; ++run) { // the first run fills the cache, the second reads it
        // Emptying the in-memory cache makes both runs ask for their sprites anew; otherwise the
        // textures already held would hide the disk cache.
        f.canvas.GetRenderer().Sprites().Clear();
        f.canvas.GetRenderer().Sprites().SetDiskCache(&disk);
        f.canvas.DrawNow();
        EXPECT_EQ(pixelsOf(), rasterised) << "run " << run;
    }
    EXPECT_GE(disk.Stored(), 2);
    EXPECT_GE(disk.Hits(), 2);
    // The disk cache is declared after the fixture and so is destroyed before it. Detaching it
    // keeps the sprite cache from holding a dangling pointer meanwhile.
    f.canvas.GetRenderer().Sprites().SetDiskCache(nullptr);
}

} // namespace
