// Fonts: the manifest resolved through fontconfig, what happens when a font is missing, glyph fallback and line breaking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/render/FontLibrary.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"

namespace {

using engine::FontFileCache;
using engine::FontLibrary;
using engine::FontLocator;
using engine::FontManifest;
using engine::LogLevel;
using engine::Vec2;
using engine::testing::LogCapture;

// Reads the manifest from the source tree, so tests built on it check the real font list. A family
// changed there changes what the tests below must expect, such as Comfortaa and M PLUS 1.
FontManifest GameManifest() {
    return FontManifest::Load(std::filesystem::path(TILIORA_SOURCE_DIR) / "resources" / "Fonts" / "manifest.json");
}

// The lines of a text at size 40, balanced as the game draws them or filled greedily.
std::vector<std::string> Lines(FontLibrary& fonts, const std::string& text, int wrap, const char* font = "Fonts/jaFont",
                               bool balance = true) {
    // Size 40 and line spacing 1 match what Width uses, so a width measured there can serve as the
    // wrap width here. With another size in only one of the two, the expected breaks would shift.
    const auto layout = fonts.Layout(font, 40, text, wrap, 1, balance);
    std::vector<std::string> out;
    for (const auto& line : layout.lines) {
        std::string s;
        // A run holds byte offsets into the text, not character counts. Joining the runs makes a
        // line that mixes fonts read as one string.
        for (const auto& run : line.runs) s += text.substr(run.begin, run.end - run.begin);
        out.push_back(s);
    }
    return out;
}

// A wrap width of 0 turns wrapping off, so this is the width of the text on a single line. Tests
// build their wrap widths from it plus or minus a few pixels, which keeps them free of fixed pixel
// numbers that depend on the font's version.
int Width(FontLibrary& fonts, const std::string& text, const char* font = "Fonts/jaFont") {
    return fonts.Layout(font, 40, text, 0, 1).width;
}

TEST(FontLibrary, GameFontsResolveToTheInstalledFreeFonts) {
    LogCapture logs;
    FontLibrary fonts(GameManifest());
    struct Case {
        const char* resource;
        const char* family;
    };
    const Case cases[] = {
        {"Fonts/Skranji", "Comfortaa"},
        {"Fonts/ChalkboardSE-Bold", "Comfortaa"},
        {"Fonts/jaFont", "M PLUS 1"},
        {"", "Comfortaa"}, // no font named: the default font
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        // Faces returns a chain in order of preference. Only its front is checked here; the faces
        // after it serve characters the first one lacks.
        const auto& faces = fonts.Faces(c.resource);
        ASSERT_FALSE(faces.empty());
        EXPECT_EQ(fonts.Face(faces.front()).family, c.family);
        EXPECT_NE(fonts.Font(faces.front(), 32), nullptr);
    }
    // The streamed message is evaluated only when the expectation fails, and then there is at
    // least one line, so front() is not called on an empty list.
    EXPECT_TRUE(logs.Lines().empty()) << logs.Lines().front().text;
}

TEST(FontLibrary, LaidOutLinesAreTheMeasuredBlockLineByLine) {
    LogCapture logs;
    FontLibrary fonts(GameManifest());
    const std::string text = "Light up every line of the pond";
    // The block measured once serves as the yardstick for all three alignments: aligning may move
    // lines sideways but not change the size of the whole.
    const Vec2 block = fonts.Measure("Fonts/Skranji", 48, text, 300, 1);
    for (const int align : {-1, 0, 1}) {
        const auto lines = fonts.LayOutLines("Fonts/Skranji", 48, text, 300, 1, align, true);
        ASSERT_GE(lines.size(), 2u);
        float widest = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            widest = std::max(widest, lines[i].size.x);
            EXPECT_GE(lines[i].min.x, 0);
            // The half pixel is slack for positions computed in floating point.
            EXPECT_LE(lines[i].min.x + lines[i].size.x, block.x + 0.5f);
            if (i > 0) {
                EXPECT_GT(lines[i].min.y, lines[i - 1].min.y);
                // The begin of a line is a byte offset into the whole text, so it must grow from
                // line to line just as the vertical position does.
                EXPECT_GT(lines[i].begin, lines[i - 1].begin);
            }
        }
        // The first line starts at byte 0 and the last ends at the text's length, so wrapping
        // loses nothing at either end.
        EXPECT_EQ(lines.front().begin, 0u);
        EXPECT_EQ(lines.back().end, text.size());
        // The block is exactly as wide as its widest line and ends where the last line ends, with
        // no padding on the right or below.
        EXPECT_FLOAT_EQ(widest, block.x);
        EXPECT_FLOAT_EQ(lines.back().min.y + lines.back().size.y, block.y);
        // Left lines start at the left edge, right ones end at the right edge.
        const auto& narrow = *std::min_element(lines.begin(), lines.end(),
                                               [](const auto& a, const auto& b) { return a.size.x < b.size.x; });
        // The narrowest line is the one to test, because the widest fills the block and touches
        // both edges whatever the alignment. For centred lines only the bounds checked above
        // apply.
        if (align < 0) {
            EXPECT_EQ(narrow.min.x, 0);
        } else if (align > 0) {
            EXPECT_FLOAT_EQ(narrow.min.x + narrow.size.x, block.x);
        }
    }
    EXPECT_TRUE(fonts.LayOutLines("Fonts/Skranji", 48, "", 300, 1, 0, true).empty());
}

TEST(FontLibrary, MissingFontsFallBackToTheDefaultWithOneWarning) {
    LogCapture logs;
    // Two ways to miss a font are covered: "Fonts/Gone" is listed but neither of its families is
    // installed, and "Fonts/Unknown" is not listed at all.
    FontLibrary fonts(FontManifest::Parse(R"({
        "default": "Fonts/Main",
        "fonts": {"Fonts/Main": ["Comfortaa:bold"], "Fonts/Gone": ["No Such Family Anywhere:bold", "Nor This One"]}
    })",
                                          "test"));
    // Three rounds ask for both names, six requests in all, yet two warnings are expected below:
    // one for each name, not one for each request.
    for (int i = 0; i < 3; ++i) {
        const auto& faces = fonts.Faces("Fonts/Gone");
        ASSERT_FALSE(faces.empty());
        EXPECT_EQ(fonts.Face(faces.front()).family, "Comfortaa");
        fonts.Faces("Fonts/Unknown");
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning,
                              "font \"Fonts/Gone\": none of No Such Family Anywhere:bold, Nor This One "
                              "is installed; using the default font (Comfortaa)"));
    EXPECT_TRUE(logs.Contains(
        LogLevel::Warning, "font \"Fonts/Unknown\" is not in the font manifest; using the default font (Comfortaa)"));
    // The fallback must give real glyphs with a width, not merely a face in the list.
    EXPECT_GT(fonts.Measure("Fonts/Gone", 40, "still drawn", 0, 1).x, 100);
}

TEST(FontLibrary, WithoutAUsableManifestEveryTextStillGetsAFont) {
    struct Case {
        const char* name;
        const char* json;
        LogLevel level;
        const char* log;
    };
    // The name of each case is also the source name given to Parse, which is why it turns up
    // inside some of the expected messages.
    const Case cases[] = {
        {"broken file", "{\"fonts\": [", LogLevel::Error, "font manifest broken file is not a JSON object"},
        {"default not installed", R"({"default": "Fonts/A", "fonts": {"Fonts/A": ["No Such Family Anywhere"]}})",
         LogLevel::Warning, "font \"Fonts/A\": none of No Such Family Anywhere is installed"},
        {"bad entry", R"({"fonts": {"Fonts/A": 3, "Fonts/B": []}})", LogLevel::Warning,
         "font manifest bad entry: font \"Fonts/A\" skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture has to exist before the manifest is parsed, since some of the expected
        // messages come from parsing and others from looking up a font. Being local to the loop,
        // it also keeps the cases' messages apart.
        LogCapture logs;
        FontLibrary fonts(FontManifest::Parse(c.json, c.name));
        EXPECT_GT(fonts.Measure("Fonts/A", 40, "Hello", 0, 1).x, 40) << "fontconfig's own default font";
        EXPECT_TRUE(logs.Contains(c.level, c.log));
    }
    LogCapture logs;
    FontLibrary fonts(FontManifest::Load("/no/such/manifest.json"));
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "font manifest not found: /no/such/manifest.json"));
    EXPECT_GT(fonts.Measure("", 40, "Hello", 0, 1).x, 40);
}

// fontconfig's state is process-wide and its absence is said once per library file,
// so each test that does without it names a file of its own.
std::unique_ptr<FontLocator> WithoutFontconfig(const char* file) { return std::make_unique<FontLocator>(file); }

TEST(FontLibrary, ASecondStartFindsTheSameFontsWithoutFontconfig) {
    // Declared first, so the folder is removed only after both libraries that use it are gone.
    engine::testing::TempDir dir;
    const char* resources[] = {"Fonts/Skranji", "Fonts/jaFont", "", "Fonts/NotInTheManifest"};
    std::vector<std::vector<std::string>> first;
    {
        // This block ends the first library's life before the second one opens the same cache
        // folder, as happens when the game is started again.
        LogCapture firstLogs;
        FontLibrary fonts(GameManifest(), FontFileCache(dir / "fonts"));
        for (const char* resource : resources) {
            std::vector<std::string> files;
            // The whole chain of files is recorded in order, so the second start must agree on the
            // fallbacks too and not just on the first choice.
            for (int face : fonts.Faces(resource)) files.push_back(fonts.Face(face).file);
            first.push_back(files);
        }
        // Without this check the zero lookups expected of the second start would prove nothing,
        // since the counter might stay at zero in both.
        EXPECT_GT(fonts.Cache().Lookups(), 0);
    }
    LogCapture logs;
    // The locator names a library that does not exist, so the cache folder is the only place left
    // from which a font can be found.
    FontLibrary fonts(GameManifest(), FontFileCache(dir / "fonts", WithoutFontconfig("libfontconfig-gone-a.so.1")));
    for (size_t i = 0; i < std::size(resources); ++i) {
        SCOPED_TRACE(resources[i]);
        std::vector<std::string> files;
        for (int face : fonts.Faces(resources[i])) files.push_back(fonts.Face(face).file);
        EXPECT_EQ(files, first[i]);
        ASSERT_FALSE(files.empty());
        // A remembered path is not enough: the file must still open as a font.
        EXPECT_NE(fonts.Font(fonts.Faces(resources[i]).front(), 32), nullptr);
    }
    EXPECT_EQ(fonts.Cache().Lookups(), 0);
    // An attempt to load the missing library would log an error, so silence shows that the cache
    // answered before fontconfig was needed.
    EXPECT_FALSE(logs.Contains(LogLevel::Error, "fontconfig")) << "never loaded";
    EXPECT_EQ(fonts.Face(fonts.Faces("Fonts/jaFont").front()).family, "M PLUS 1");
}

TEST(FontLibrary, WithoutFontconfigOrACacheTextIsLeftUndrawnWithAClearError) {
    LogCapture logs;
    // With no cache folder and no fontconfig there is no source of fonts left, so the list of
    // faces stays empty even for the default font.
    FontLibrary fonts(GameManifest(), FontFileCache({}, WithoutFontconfig("libfontconfig-gone-b.so.1")));
    EXPECT_TRUE(fonts.Faces("Fonts/Skranji").empty());
    EXPECT_EQ(fonts.Measure("Fonts/Skranji", 40, "Hello", 0, 1).x, 0);
    const auto layout = fonts.Layout("Fonts/Skranji", 40, "Hello", 0, 1);
    // Measuring gives width 0 and rendering gives a null surface, so a caller has to accept null
    // from Render when no font was found.
    EXPECT_EQ(fonts.Render(layout, "Hello", engine::TextAlign::Left), nullptr);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "fontconfig cannot be loaded: "));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "libfontconfig-gone-b.so.1"));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "fonts that are not in the font cache are not found"));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "fontconfig finds no font at all; texts are not drawn"));
    // Four fragments are looked for but only two errors counted, because the missing library's
    // message holds several of them. The second error is the one about finding no font at all.
    EXPECT_EQ(logs.Count(LogLevel::Error), 2) << "the missing library is said once";
}

TEST(FontLocator, NamesTheConfigurationAndCacheFoldersFontconfigUses) {
    FontLocator locator;
    ASSERT_TRUE(locator.Ready());
    const auto paths = locator.StatePaths();
    const auto has = [&](const std::filesystem::path& p) {
        return std::find(paths.begin(), paths.end(), p) != paths.end();
    };
    // Each of these paths is expected only where it exists, since systems differ in where
    // fontconfig keeps its files.
    for (const char* expected : {"/etc/fonts/fonts.conf", "/etc/fonts/conf.d", "/var/cache/fontconfig"}) {
        if (std::filesystem::exists(expected)) {
            EXPECT_TRUE(has(expected)) << expected;
        }
    }
    // The list of paths was taken before this match, so the font's folder must already have come
    // from the configuration and cannot have been added by the lookup.
    const auto face = locator.Match("Comfortaa:bold");
    ASSERT_TRUE(face);
    EXPECT_TRUE(has(std::filesystem::path(face->file).parent_path())) << "the font's own folder";
    EXPECT_EQ(std::count(paths.begin(), paths.end(), paths.front()), 1) << "each path once";
}

TEST(FontLocator, WithoutTheLibraryItAnswersNothingAndSaysSoOnce) {
    LogCapture logs;
    for (int i = 0; i < 2; ++i) {
        // A new locator is made in each round, so the single error counted below cannot be due to
        // something one object remembers.
        FontLocator locator("libfontconfig-gone-c.so.1");
        EXPECT_FALSE(locator.Ready());
        EXPECT_FALSE(locator.Match("Comfortaa:bold"));
        EXPECT_TRUE(locator.StatePaths().empty());
    }
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "fontconfig cannot be loaded: libfontconfig-gone-c.so.1"));
}

TEST(FontLibrary, CharactersAFontLacksComeFromTheFallbackFonts) {
    FontLibrary fonts(GameManifest());
    const std::string text = "Play 今すぐ";
    const auto layout = fonts.Layout("Fonts/Skranji", 40, text, 0, 1);
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& runs = layout.lines[0].runs;
    // The text splits at byte 5: "Play " with its space stays in the first font, and the three
    // Japanese characters, three bytes each, form the second run.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(text.substr(runs[0].begin, runs[0].end - runs[0].begin), "Play ");
    EXPECT_EQ(fonts.Face(runs[0].face).family, "Comfortaa");
    EXPECT_EQ(fonts.Face(runs[1].face).family, "M PLUS 1");
    // Runs are placed end to end. The first starts at 0, so the second starts at the first one's
    // width.
    EXPECT_EQ(runs[1].x, runs[0].width);

    // Russian in the Japanese font comes from a font with Cyrillic.
    const auto ru = fonts.Layout("Fonts/jaFont", 40, "Привет", 0, 1);
    ASSERT_EQ(ru.lines.size(), 1u);
    EXPECT_EQ(fonts.Face(ru.lines[0].runs[0].face).family, "Comfortaa");
}

TEST(FontLibrary, BreaksLinesAtSpacesAndBetweenJapaneseCharacters) {
    FontLibrary fonts(GameManifest());
    using V = std::vector<std::string>;
    // Two pixels above the width of "one two" lets both words share a line. Two pixels below, in
    // the next check, they no longer fit, and "two three" is wider still, so each word gets its
    // own line.
    EXPECT_EQ(Lines(fonts, "one two three", Width(fonts, "one two") + 2), (V{"one two", "three"}));
    EXPECT_EQ(Lines(fonts, "one two three", Width(fonts, "one two") - 2), (V{"one", "two", "three"}));
    EXPECT_EQ(Lines(fonts, "one two three", 0), (V{"one two three"})) << "no wrap width, no wrapping";
    // The wrap width has room for the wider of the two words but not for both. Neither of the two
    // spaces may show up at the end of the first line or the start of the second.
    EXPECT_EQ(Lines(fonts, "one  two", std::max(Width(fonts, "one"), Width(fonts, "two")) + 2), (V{"one", "two"}))
        << "spaces at a break vanish";
    // A word with no place to break is cut where the width runs out, here after five letters.
    EXPECT_EQ(Lines(fonts, "abcdefghij", Width(fonts, "abcde") + 1), (V{"abcde", "fghij"})) << "too long: cut";
    EXPECT_EQ(Lines(fonts, "a\nb", 0), (V{"a", "b"}));
    // A carriage return with its line feed counts as one break, and the second line feed leaves an
    // empty line that is kept.
    EXPECT_EQ(Lines(fonts, "a\r\n\nb", 1000), (V{"a", "", "b"}));
    // There is room for "well-kn", but the break goes after the hyphen, which stays on the upper
    // line.
    EXPECT_EQ(Lines(fonts, "well-known", Width(fonts, "well-kn")), (V{"well-", "known"}));

    const int five = Width(fonts, "あいうえお");
    EXPECT_EQ(Lines(fonts, "あいうえおかきくけこ", five + 1), (V{"あいうえお", "かきくけこ"}));
    // A full stop may not begin a line, so the character before it moves down with it.
    EXPECT_EQ(Lines(fonts, "あいうえ。かき", Width(fonts, "あいうえ") + 1), (V{"あいう", "え。かき"}));
    // Closing brackets and full stops may not open a line, and an opening bracket may not end one.
    for (const auto& line : Lines(fonts, "「あいう」です。とても長い文です。", five + 1)) {
        EXPECT_FALSE(line.starts_with("」") || line.starts_with("。")) << line;
        EXPECT_FALSE(line.ends_with("「")) << line;
    }
}

// The default font here is "Fonts/Skranji", while that of Lines is "Fonts/jaFont". A comparison of
// the two must name the font on one side, or it compares different widths.
std::vector<std::string> GreedyLines(FontLibrary& fonts, const std::string& text, int wrap,
                                     const char* font = "Fonts/Skranji") {
    return Lines(fonts, text, wrap, font, false);
}

TEST(FontLibrary, WrappedParagraphsBalanceTheirLinesWithoutAddingOne) {
    FontLibrary fonts(GameManifest());
    struct Case {
        const char* text;
        const char* widthOf; // the wrap width is this text's width and a hair
        const char* font;
    };
    // Each wraps, filled greedily, to a lone last word (or character).
    const Case cases[] = {
        {"Your progress is saved. Do you want to continue it?", "Your progress is saved. Do you want to continue",
         "Fonts/Skranji"},
        {"Are you sure you want to leave the level?", "Are you sure you want to leave the", "Fonts/Skranji"},
        {"Buy energy now and play again right away!", "Buy energy now and play again right", "Fonts/Skranji"},
        {"Fünf Tage lang jeden Tag ein Geschenk", "Fünf Tage lang jeden Tag ein", "Fonts/Skranji"},
        {"Вы уверены, что хотите выйти из уровня?", "Вы уверены, что хотите выйти из", "Fonts/Skranji"},
        {"Tap a tile to turn it. Some tiles are fixed and can't be turned.",
         "Tap a tile to turn it. Some tiles are fixed and can't be", "Fonts/Skranji"},
        {"あいうえおかきくけこさ", "あいうえお", "Fonts/jaFont"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The two extra pixels make sure the text that should fit does fit, while the word after
        // it still does not.
        const int wrap = Width(fonts, c.widthOf, c.font) + 2;
        // The greedy filling gives the smallest line count to hold the balanced one to, and the
        // lonely last line it must improve on.
        const auto greedy = GreedyLines(fonts, c.text, wrap, c.font);
        ASSERT_GE(greedy.size(), 2u);
        const auto balanced = fonts.Layout(c.font, 40, c.text, wrap, 1);
        const auto lines = Lines(fonts, c.text, wrap, c.font);
        EXPECT_EQ(lines.size(), greedy.size()) << "balancing keeps the line count";
        EXPECT_NE(lines.back(), greedy.back()) << "the last line takes more than the lone word";
        EXPECT_GT(Width(fonts, lines.back(), c.font), Width(fonts, greedy.back(), c.font));
        EXPECT_LE(balanced.width, wrap);
        // The same letters, only the breaks move.
        const auto letters = [](std::string s) {
            // Spaces at a break are dropped, and the breaks differ, so they are removed from both
            // sides before comparing. What remains must be the same letters in the same order.
            std::erase(s, ' ');
            return s;
        };
        std::string joined;
        for (const auto& line : lines) joined += line;
        EXPECT_EQ(letters(joined), letters(c.text));
        // Measuring sees the lines that are drawn.
        const auto measured = fonts.Measure(c.font, 40, c.text, static_cast<float>(wrap), 1);
        // Measure takes no lines from the caller and must come to the same breaks as Layout, or a
        // box sized by it would not fit the text drawn into it.
        EXPECT_EQ(measured.x, static_cast<float>(balanced.width));
        EXPECT_EQ(measured.y, static_cast<float>(balanced.height));
    }

    using V = std::vector<std::string>;
    // Lines that are already even, a single line and a word too long to keep whole stay as they were.
    EXPECT_EQ(Lines(fonts, "one two", Width(fonts, "one two") + 2), (V{"one two"}));
    // The greedy side is given "Fonts/jaFont" by name, since that is what Lines uses when no font
    // is named.
    EXPECT_EQ(Lines(fonts, "abcdefghij klm", Width(fonts, "abcde") + 1),
              GreedyLines(fonts, "abcdefghij klm", Width(fonts, "abcde") + 1, "Fonts/jaFont"));
    // When the narrowest width leaves one word on the last line, the lines are filled from
    // the end at a width that gives it company, if one in the paragraph's width does.
    const std::string sparkle = "Tap the tile and watch it sparkle beautifully";
    // The wrap width just holds "sparkle beautifully", yet greedy filling puts "sparkle" on the
    // second line and leaves "beautifully" alone.
    EXPECT_EQ(GreedyLines(fonts, sparkle, Width(fonts, "sparkle beautifully", "Fonts/Skranji") + 2),
              (V{"Tap the tile and", "watch it sparkle", "beautifully"}));
    // Still three lines, but filled from the end: the last takes two words, the middle one what
    // fits before them, and the first keeps the short rest.
    EXPECT_EQ(Lines(fonts, sparkle, Width(fonts, "sparkle beautifully", "Fonts/Skranji") + 2, "Fonts/Skranji"),
              (V{"Tap the", "tile and watch it", "sparkle beautifully"}));
    // Japanese breaks after a phrase's mark when that needs no more lines, not inside a word.
    const std::string come = "毎日遊びに来ると、プレゼントがどんどん豪華に！";
    // The width holds sixteen characters, which would cut inside "どんどん". Breaking after the comma
    // gives lines of nine and fourteen characters, also two lines, so that break is preferred.
    EXPECT_EQ(Lines(fonts, come, Width(fonts, "毎日遊びに来ると、プレゼントがど") + 1),
              (V{"毎日遊びに来ると、", "プレゼントがどんどん豪華に！"}));
    // Japanese keeps its rules: no full stop opens a line.
    for (const auto& line : Lines(fonts, "あいうえおかきくけこさしす。せそ", Width(fonts, "あいうえお") + 1)) {
        EXPECT_FALSE(line.starts_with("。")) << line;
    }
}

TEST(FontLibrary, AnUnderlinedTextIsRuledUnderEachLineAsWideAsItsLetters) {
    FontLibrary fonts(GameManifest());
    const std::string text = "Read the Privacy Policy";
    const int wrap = Width(fonts, "Read the Privacy", "Fonts/Skranji") + 2;
    const auto layout = fonts.Layout("Fonts/Skranji", 40, text, wrap, 1);
    ASSERT_EQ(layout.lines.size(), 2u);
    // Both surfaces come from one layout and differ only in the underline flag, so a pixel that
    // differs belongs to the rule.
    SDL_Surface* plain = fonts.Render(layout, text, engine::TextAlign::Center);
    SDL_Surface* ruled = fonts.Render(layout, text, engine::TextAlign::Center, true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(ruled, nullptr);
    ASSERT_EQ(plain->w, ruled->w);
    ASSERT_EQ(plain->h, ruled->h);
    const auto alpha = [](SDL_Surface* s, int x, int y) {
        // Rows are found by the pitch, which counts bytes and may exceed the width times four.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        uint32_t px = 0;
        // Copying the four bytes avoids reading the pixel through a pointer of another type. SDL
        // then picks out the alpha by the surface's own format.
        std::memcpy(&px, row + static_cast<ptrdiff_t>(x) * 4, 4);
        uint8_t r = 0, g = 0, b = 0, a = 0;
        SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
        return a;
    };
    // Each line: the rows that the rule added span that line's letters and no more.
    int baseline = layout.ascent;
    for (const auto& line : layout.lines) {
        SCOPED_TRACE(line.width);
        // The text is rendered centred, so each line starts at half of what it leaves free.
        const int lineX = (layout.width - line.width) / 2;
        // Left starts past the last column and right before the first, so the first pixel found
        // replaces both. If none is found, right stays at -1 and the assertion below fails.
        int left = ruled->w, right = -1;
        // The search covers half a line advance below the baseline, or less at the surface's end,
        // so it finds this line's rule and not the next one's.
        for (int y = baseline; y < std::min(ruled->h, baseline + layout.lineAdvance / 2); ++y) {
            for (int x = 0; x < ruled->w; ++x) {
                // Opaque with the rule and less than half covered without it: this counts the
                // rule's pixels and leaves out letters that hang below the baseline.
                if (alpha(ruled, x, y) == 255 && alpha(plain, x, y) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_GE(right, 0) << "no rule under the line";
        EXPECT_NEAR(left, lineX, 3);
        // Right is the last column of the rule, so one is added to get its end. Three pixels of
        // slack allow for the letters' side bearings and rounding.
        EXPECT_NEAR(right + 1, lineX + line.width, 3);
        baseline += layout.lineAdvance;
    }
    // The caller owns the surfaces Render returns and has to free them.
    SDL_FreeSurface(plain);
    SDL_FreeSurface(ruled);
}

TEST(FontLibrary, LinesStackByTheLineSpacing) {
    FontLibrary fonts(GameManifest());
    const auto one = fonts.Layout("Fonts/Skranji", 40, "Line", 0, 1);
    const auto two = fonts.Layout("Fonts/Skranji", 40, "Line\nLine", 0, 1);
    const auto wide = fonts.Layout("Fonts/Skranji", 40, "Line\nLine", 0, 2);
    EXPECT_GT(one.height, 30);
    EXPECT_EQ(two.height - one.height, two.lineAdvance);
    // The single line was laid out at spacing 1, yet the difference is still one full advance:
    // spacing acts between lines and adds nothing to a single one.
    EXPECT_EQ(wide.height - one.height, wide.lineAdvance);
    // Doubling the spacing doubles the advance, give or take a pixel of rounding.
    EXPECT_NEAR(wide.lineAdvance, 2 * two.lineAdvance, 1);
    EXPECT_EQ(fonts.Measure("Fonts/Skranji", 40, "Line\nLine", 0, 1).y, static_cast<float>(two.height));
    // An empty text and a font size of 0 both give a layout of no height.
    EXPECT_EQ(fonts.Layout("Fonts/Skranji", 40, "", 0, 1).height, 0);
    EXPECT_EQ(fonts.Layout("Fonts/Skranji", 0, "x", 0, 1).height, 0);
}

TEST(FontLibrary, BadUtf8IsDrawnAsReplacementsNotACrash) {
    FontLibrary fonts(GameManifest());
    // The bytes ff and fe never occur in UTF-8, c3 opens a two-byte character that a space cuts
    // short, and e3 81 is a three-byte character that ends with the string. The last would tempt a
    // decoder to read past the end.
    const std::string bad = "ok\xff\xfe\xc3 end\xe3\x81";
    const auto layout = fonts.Layout("Fonts/Skranji", 40, bad, 200, 1);
    EXPECT_FALSE(layout.lines.empty());
    SDL_Surface* s = fonts.Render(layout, bad, engine::TextAlign::Left);
    EXPECT_NE(s, nullptr);
    // SDL accepts a null surface here, so a failed expectation above does not turn into a crash.
    SDL_FreeSurface(s);
}

} // namespace
