// TopPanelFacade: the variant the device gets, the parts it hands out, the parts a view leaves off, and a heading no part covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/FontLibrary.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PointerDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/SoundLink.h"
#include "game/topbar/HeadingFit.h"
#include "game/topbar/TopPanelFacade.h"

namespace {

using engine::Node;
using engine::testing::HeadlessApp;

// Builds the top panel in a headless app at phone and tablet sizes and checks which variant is
// active, where its parts lie and how the heading fits between them. Bar sets up the scene and
// runs a frame after building, so positions can be read at once; SpanOf and BoxOf turn nodes into
// canvas edges that can be compared across parents. The cases that lay out real text make a
// FontLibrary the current text measurer for their duration and put the previous one back at the
// end.
HeadlessApp::Options Screen(int w, int h) {
    HeadlessApp::Options options;
    options.screenWidth = w;
    options.screenHeight = h;
    return options;
}

struct Bar {
    explicit Bar(HeadlessApp::Options options) : app(options) {
        app.Prefs().SetInt("version_code", 230);
        // The canvas is 1080 units wide on every screen, and only its height follows the screen's
        // shape: 1080x1920 gives 1920 units, 1536x2048 gives 1080 * 2048 / 1536 = 1440.
        app.GetScene().Root().Rect().sizeDelta = {1080, 1080.0f * static_cast<float>(options.screenHeight) /
                                                            static_cast<float>(options.screenWidth)};
        app.Add<ApplicationController>("ApplicationController");
        view = &app.CreateNode("view");
        // The panel is built under this node, so the node has to cover the whole canvas for the
        // bar to get its full width.
        view->Rect().StretchToParent();
    }
    // The frame after building lets the layout settle; the tests read sizes and edges straight
    // from the result.
    TopPanelFacade& Build(const TopPanelOptions& options) {
        TopPanelFacade& facade = BuildTopPanel(*view, options);
        app.Frame();
        return facade;
    }
    HeadlessApp app;
    // Points into the scene that app holds, so it is good only as long as app is.
    Node* view = nullptr;
};

// The left and right edges of a node on the canvas.
struct Span {
    float left, right;
};
// Both corners go through the world transform, so the scale and offset of every parent count.
// Taking the smaller and the larger value keeps left below right even for a mirrored node.
Span SpanOf(const Node& node) {
    const auto toWorld = node.LocalToWorld();
    const float a = toWorld.Apply(node.LocalMin()).x, b = toWorld.Apply(node.LocalMax()).x;
    return {std::min(a, b), std::max(a, b)};
}

TEST(TopPanelFacade, APhoneGetsThePhoneBarAndATabletTheTabletBarWithTheirOwnParts) {
    struct Case {
        int w, h;
        bool pad;
    };
    for (const Case& c : {Case{1080, 1920, false}, Case{1536, 2048, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Bar bar(Screen(c.w, c.h));
        TopPanelOptions options;
        options.coins = options.hints = true;
        TopPanelFacade& facade = bar.Build(options);
        EXPECT_TRUE(facade.initialized);
        // Both variants are built on either device, and exactly one of them is switched on.
        EXPECT_EQ(facade.topPanel.normal->ActiveSelf(), !c.pad);
        EXPECT_EQ(facade.topPanel.pad->ActiveSelf(), c.pad);
        // Picks from a normal/pad pair the side this screen should get. Comparing every accessor
        // with it catches one that returns a part of the hidden bar.
        const auto chosen = [&](const auto& pair) { return c.pad ? pair.pad : pair.normal; };
        EXPECT_EQ(facade.HeaderText(), chosen(facade.headerText));
        EXPECT_EQ(facade.HeaderTimedText(), chosen(facade.headerTimedText));
        EXPECT_EQ(facade.TimerText(), chosen(facade.timerText));
        EXPECT_EQ(facade.HintPriceText(), chosen(facade.hintPriceText));
        EXPECT_EQ(facade.CoinsText(), chosen(facade.coinsText));
        EXPECT_EQ(facade.VideoHintBtn(), chosen(facade.videoHintBtn));
        EXPECT_EQ(facade.HintBtnsContainer(), chosen(facade.hintBtnsContainer));
        EXPECT_EQ(facade.HintBtn(), chosen(facade.hintBtn));
        EXPECT_EQ(facade.HintBtnAnim(), chosen(facade.hintBtnAnim));
        EXPECT_EQ(facade.BorderHighlight(), chosen(facade.borderHighlight));
        EXPECT_EQ(facade.CenterHighlight(), chosen(facade.centerHighlight));
        EXPECT_EQ(facade.BackButton(), chosen(facade.backButton));
        EXPECT_EQ(facade.EnergySlot(), chosen(facade.energySlot));
        // The two sides must be different objects; if they were the same one, the comparisons
        // above would pass whichever side an accessor took.
        EXPECT_NE(facade.headerText.normal, facade.headerText.pad);
        EXPECT_TRUE(facade.HeaderText()->GetNode().ActiveInHierarchy());
        EXPECT_FALSE(facade.TimerText()->GetNode().ActiveInHierarchy())
            << "level play shows the timer when it needs one";
        // A finger's size on either bar: 48 dp, 126 units of the 1080-unit canvas.
        for (const engine::Button* button : {facade.BackButton(), facade.HintBtn(), facade.VideoHintBtn()}) {
            const Node& node = button->GetNode();
            // Measured on the canvas rather than from sizeDelta, so a button inside a scaled
            // parent is judged by the size a finger meets. 48 dp as 126 of 1080 units corresponds
            // to a screen about 411 dp wide.
            const auto toWorld = node.LocalToWorld();
            const engine::Vec2 a = toWorld.Apply(node.LocalMin()), b = toWorld.Apply(node.LocalMax());
            EXPECT_GE(std::abs(b.x - a.x), 126) << node.Name();
            EXPECT_GE(std::abs(b.y - a.y), 126) << node.Name();
        }
        // The sweep starts beside the button, where the level screen puts it back.
        EXPECT_FLOAT_EQ(facade.BorderHighlight()->GetNode().Rect().anchoredPosition.x, 116);
        EXPECT_FLOAT_EQ(facade.CenterHighlight()->GetNode().Rect().anchoredPosition.x, 116);
    }
}

TEST(TopPanelFacade, PartsAViewLeavesOffAreBuiltButTakeNoTap) {
    Bar bar(Screen(1080, 1920));
    TopPanelOptions options;
    // The back button is on unless a view turns it off, while energy, coins and hints stay off
    // until asked for, so this one line leaves all four parts out.
    options.backButton = false;
    TopPanelFacade& facade = bar.Build(options);
    // The accessors still return real parts, which is why they can be dereferenced here without a
    // check. For the coins it is the parent of the text that matters, since it holds the whole
    // group.
    for (const Node* part : {&facade.BackButton()->GetNode(), facade.HintBtnsContainer(), facade.EnergySlot(),
                             facade.CoinsText()->GetNode().Parent()}) {
        SCOPED_TRACE(part->Name());
        EXPECT_FALSE(part->ActiveInHierarchy());
    }
}

// The sound and the callback write to one list, so a single comparison checks the order and the
// count: a second click would add a third entry.
TEST(TopPanelFacade, TheBackButtonClicksAndThenActs) {
    Bar bar(Screen(1080, 1920));
    std::vector<std::string> order;
    struct Probe : ISoundLink {
        std::vector<std::string>* order;
        void PlaySound(SoundType, bool) override { order->push_back("click"); }
    } probe;
    probe.order = &order;
    // Lends the probe to the scene as its sound service, so the button's click sound lands in the
    // list.
    bar.app.GetScene().Services().SetBorrowed<ISoundLink>(probe);
    TopPanelOptions options;
    options.onBack = [&] { order.push_back("back"); };
    TopPanelFacade& facade = bar.Build(options);
    engine::testing::PointerDriver pointer(bar.app);
    pointer.Tap(facade.BackButton()->GetNode());
    EXPECT_EQ(order, (std::vector<std::string>{"click", "back"}));
}

// Three sets of parts on two screens make six bars. The back button is present in all of them, and
// the other parts are checked only where their option is on.
TEST(TopPanelFacade, NoPartCoversTheHeadingInTheMenusOrInLevelPlayOnEitherBar) {
    struct Case {
        const char* name;
        bool energy, coins, hints;
    };
    for (const Case& c :
         {Case{"menu", true, true, false}, Case{"level", false, true, true}, Case{"plain", false, false, false}}) {
        for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{1536, 2048}}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(w) + "x" + std::to_string(h));
            Bar bar(Screen(w, h));
            TopPanelOptions options;
            options.energy = c.energy;
            options.coins = c.coins;
            options.hints = c.hints;
            TopPanelFacade& facade = bar.Build(options);
            const Span heading = SpanOf(facade.HeaderText()->GetNode());
            // Without a minimum width, a heading squeezed to nothing would pass the overlap check
            // below.
            EXPECT_GE(heading.right - heading.left, 240) << "room for a heading";
            std::vector<const Node*> parts{&facade.BackButton()->GetNode()};
            if (c.energy) parts.push_back(facade.EnergySlot());
            // The parent of the text is compared, not the text alone, so that the rest of the coin
            // group can't reach into the heading either.
            if (c.coins) parts.push_back(facade.CoinsText()->GetNode().Parent());
            if (c.hints) parts.push_back(facade.HintBtnsContainer());
            for (const Node* part : parts) {
                SCOPED_TRACE(part->Name());
                const Span span = SpanOf(*part);
                // A part is clear when it lies wholly to one side, with half a unit allowed for
                // rounding. For a heading from -200 to 200, a part ending at -199.6 passes and one
                // ending at -199 fails.
                EXPECT_TRUE(span.right <= heading.left + 0.5f || span.left >= heading.right - 0.5f)
                    << "part " << span.left << ".." << span.right << ", heading " << heading.left << ".."
                    << heading.right;
                // The canvas is 1080 units wide with its origin in the middle, so its edges are at
                // -540 and 540; the extra half is the same rounding allowance.
                EXPECT_GE(span.left, -540.5f);
                EXPECT_LE(span.right, 540.5f) << "on the screen";
            }
        }
    }
}

// The rectangle of a node on the canvas.
struct Box {
    float left, bottom, right, top;
};
// Does for both axes what SpanOf does for one, again sorting the corners so that left is below
// right and bottom below top.
Box BoxOf(const Node& node) {
    const auto toWorld = node.LocalToWorld();
    const engine::Vec2 a = toWorld.Apply(node.LocalMin()), b = toWorld.Apply(node.LocalMax());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The words of each line of a text as the font lays it out in its box.
std::vector<std::string> LinesOf(engine::FontLibrary& fonts, const engine::Text& text) {
    // A width of 0 means no wrapping. Otherwise the box width is cut to a whole number, so 412.7
    // wraps at 412, never wider than the box.
    const engine::TextLayout layout = fonts.Layout(text.font, text.ResolvedFontSize(), text.text,
                                                   text.wrap ? static_cast<int>(text.GetNode().Size().x) : 0,
                                                   text.lineSpacing);
    std::vector<std::string> lines;
    for (const engine::TextLine& line : layout.lines) {
        std::string words;
        // A run holds byte offsets into the text, not words, and a line may have several runs;
        // joining their slices gives the line back.
        for (const engine::TextRun& run : line.runs) words += text.text.substr(run.begin, run.end - run.begin);
        lines.push_back(words);
    }
    return lines;
}

// Goes through 198 headings: three screens, six languages and eleven packs. The real font library
// does the measuring, because line breaks and sizes depend on the widths of the actual glyphs.
TEST(TopPanelFacade, EveryPackTitleInEveryLanguageFitsBetweenTheEnergyAndTheCoins) {
    engine::FontLibrary fonts(engine::FontLibrary::ManifestFromResources());
    engine::TextMeasurer* previous = engine::TextMeasurer::Current();
    engine::TextMeasurer::SetCurrent(&fonts);
    // Font and language go together: the Japanese and Russian titles are laid out in fonts of
    // their own.
    struct Language {
        const char* code;
        const char* font;
    };
    const Language languages[] = {{"en", "Fonts/Skranji"}, {"de", "Fonts/Skranji"}, {"es", "Fonts/Skranji"},
                                  {"fr", "Fonts/Skranji"}, {"ja", "Fonts/jaFont"},  {"ru", "Fonts/ChalkboardSE-Bold"}};
    for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2400}, std::pair{1536, 2048}}) {
        Bar bar(Screen(w, h));
        auto& localization = bar.app.Add<Localization>("Localization");
        TopPanelOptions options;
        options.energy = options.coins = true;
        TopPanelFacade& facade = bar.Build(options);
        engine::Text& heading = *facade.HeaderText();
        const HeadingFit* fit = heading.GetNode().GetComponent<HeadingFit>();
        ASSERT_NE(fit, nullptr);
        const Box energy = BoxOf(*facade.EnergySlot());
        const Box coins = BoxOf(*facade.CoinsText()->GetNode().Parent());
        // The band is the node that holds the tablet variant, taken as the limits of the bar on
        // phones as well.
        const Box band = BoxOf(*facade.topPanel.pad->Parent());
        for (const Language& language : languages) {
            // GetText is static and answers in the language loaded last, so this has to come
            // before the titles are fetched.
            localization.LoadLanguage(language.code);
            for (int pack = 1; pack <= 11; ++pack) {
                heading.font = language.font;
                heading.text = Localization::GetText("packs_title_pack" + std::to_string(pack));
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + language.code + " " + heading.text);
                // HeadingFit needs a frame to react to the new font and text. Without it, the box
                // and size read below would belong to the title before.
                bar.app.Frame();
                const Box box = BoxOf(heading.GetNode());
                EXPECT_GE(box.left, energy.right - 0.5f) << "clear of the energy";
                EXPECT_LE(box.right, coins.left + 0.5f) << "clear of the coin icon";
                EXPECT_LE(box.top, band.top + 0.5f);
                EXPECT_GE(box.bottom, band.bottom - 0.5f) << "inside the bar";
                // What the font draws lies in the box, at no less than three quarters of the style.
                const int size = heading.ResolvedFontSize();
                // 48 is three quarters of a style size of 64.
                EXPECT_GE(size, 48);
                // Measures under the same condition the heading is drawn in: against its own width
                // when it wraps, and with 0, meaning unlimited, when it stays on one line.
                const float wrapAt = heading.wrap ? heading.GetNode().Size().x : 0;
                const engine::Vec2 drawn = fonts.Measure(heading.font, size, heading.text, wrapAt, heading.lineSpacing);
                EXPECT_LE(drawn.x, heading.GetNode().Size().x + 0.5f);
                EXPECT_LE(drawn.y, heading.GetNode().Size().y + 0.5f);
                const std::vector<std::string> lines = LinesOf(fonts, heading);
                ASSERT_LE(lines.size(), 2u);
                // The count HeadingFit reports must agree with the lines the font really makes, or
                // its size would have been worked out for another layout.
                EXPECT_EQ(static_cast<int>(lines.size()), fit->Lines());
                if (lines.size() == 2) {
                    // Balanced: no other break of the words gives a shorter longest line.
                    auto width = [&](const std::string& part) {
                        // Each half is measured at the size already chosen and without wrapping,
                        // so only the place of the break differs between candidates.
                        return fonts.Measure(heading.font, size, part, 0, heading.lineSpacing).x;
                    };
                    const float longest = std::max(width(lines[0]), width(lines[1]));
                    const std::string& all = heading.text;
                    const bool spaced = all.find(' ') != std::string::npos;
                    for (size_t at = 1; at < all.size(); ++at) {
                        // With spaces, only a space is a possible break. Without them, any
                        // character is, and UTF-8 continuation bytes (10xxxxxx) are passed over: a
                        // kana stored as E3 82 B3 counts only at its E3, so no character is cut in
                        // half.
                        if (spaced ? all[at] != ' ' : (static_cast<unsigned char>(all[at]) & 0xC0) == 0x80) continue;
                        // The space at the break belongs to neither line, hence the + 1. For "aa
                        // bb c" the candidates are "aa" / "bb c" and "aa bb" / "c".
                        const std::string before = all.substr(0, at), after = all.substr(spaced ? at + 1 : at);
                        // One unit of slack covers rounding in the measured widths.
                        EXPECT_GE(std::max(width(before), width(after)), longest - 1)
                            << lines[0] << " / " << lines[1] << " is less even than " << before << " / " << after;
                    }
                }
            }
        }
    }
    // The measurer is a global pointer and fonts ends with this test, so the earlier one must be
    // back in place before the return.
    engine::TextMeasurer::SetCurrent(previous);
}

TEST(HeadingFit, JapaneseWrapsAfterAMarkRatherThanEvenlyInsideAWord) {
    engine::FontLibrary fonts(engine::FontLibrary::ManifestFromResources());
    engine::TextMeasurer* previous = engine::TextMeasurer::Current();
    engine::TextMeasurer::SetCurrent(&fonts);
    HeadlessApp app;
    Node& node = app.CreateNode("message");
    engine::Text& text = node.AddComponent<engine::Text>();
    text.font = "Fonts/jaFont";
    text.lineSpacing = 0.9f;
    // The sentence has 21 characters. An even split would fall after the tenth or eleventh, and
    // the latter cuts into 開けて; the break expected below comes after the mark 、 and leaves lines
    // of 14 and 7.
    text.text = "コインでこのパックを開けて、すぐに遊ぼう！";
    auto& fit = node.AddComponent<HeadingFit>();
    fit.text = &text;
    // Everything the fit works from is set before the one frame that follows: the text, its font
    // and spacing, the room and the style size.
    fit.room = {780, 170};
    fit.styleSize = 50;
    app.Frame();
    EXPECT_EQ(LinesOf(fonts, text), (std::vector<std::string>{"コインでこのパックを開けて、", "すぐに遊ぼう！"}));
    // Keeping the phrase whole must not be paid for with letters smaller than the fit's own floor.
    EXPECT_GE(text.ResolvedFontSize(), fit.FloorSize());
    engine::TextMeasurer::SetCurrent(previous);
}

} // namespace
