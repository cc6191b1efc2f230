// LayoutCheck on planted screens: each fault alone on a small canvas, and a clean screen with none.
#include "tests/screens/LayoutCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::ScreenNode;
using engine::ScreenText;
using engine::Vec2;

// Visible and uncovered, so IsText keeps it as long as a line shows on the canvas. With the
// default sizes 40 of 40, text-shrunk stays quiet.
ScreenNode Text(const std::string& path, Vec2 min, Vec2 size, const std::string& text,
                std::vector<engine::ScreenTextLine> lines, int drawn = 40, int style = 40) {
    ScreenNode node;
    node.path = path;
    node.min = min;
    node.size = size;
    node.text = text;
    node.layout = ScreenText{drawn, style, true, false, std::move(lines)};
    return node;
}
// One line of a text: the whole text, or the bytes [begin, end).
engine::ScreenTextLine Line(Vec2 min, Vec2 size, uint32_t begin = 0, uint32_t end = 1000) {
    // The helper takes the rectangle first, the struct the byte range first. Only the lone-word
    // rule reads the range, and it stops at texts of fewer than two lines, so a single line can
    // keep the default end of 1000.
    return {begin, end, min, size};
}
// All three flags are needed for a plain button: control and reachable let IsControl keep it,
// touchable makes its own rectangle the touch area. Cases switch one off to test that rule.
ScreenNode Button(const std::string& path, Vec2 min, Vec2 size) {
    ScreenNode node;
    node.path = path;
    node.min = min;
    node.size = size;
    node.touchable = node.control = node.reachable = true;
    return node;
}

// A screen that passes: a title over a big button with its label inside it.
layoutcheck::Snapshot Clean() {
    // Cases rely on this order: nodes[0] is the title, and pair keys name the earlier node first.
    // The label's path lies under okButton, so Related keeps it from counting as text over a
    // button.
    layoutcheck::Snapshot s;
    s.screen = "planted";
    s.shape = "phone";
    s.language = "en";
    s.canvas = {1080, 1920};
    s.nodes.push_back(Text("Popup/title", {140, 200}, {800, 100}, "Well done!", {Line({340, 220}, {400, 60})}));
    s.nodes.push_back(Button("Popup/okButton", {340, 1500}, {400, 160}));
    s.nodes.push_back(Text("Popup/okButton/label", {360, 1520}, {360, 120}, "OK", {Line({500, 1550}, {80, 60})}));
    return s;
}

// Order follows Checker::Run: each text's own rules, then text pairs and texts over controls, then
// each control's touch size and pairs, then groups.
struct Case {
    const char* name;
    std::function<void(layoutcheck::Snapshot&)> plant;
    std::vector<std::string> keys; // what the check must say, in order
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"a clean screen", [](auto&) {}, {}},
        {"a line out of its box",
         [](auto& s) {
             // The line spans 100 to 980 against a box of 140 to 940: 40 units out on both sides,
             // yet still on the canvas.
             s.nodes[0].layout->lines[0] = Line({100, 220}, {880, 60});
         },
         {"text-outside-box planted phone en Popup/title"}},
        {"a line off the canvas",
         [](auto& s) {
             // The box is as wide as the canvas, so a line from -20 to 1100 breaks both rules by
             // 20 units.
             s.nodes[0].min = {0, 200};
             s.nodes[0].size = {1080, 100};
             s.nodes[0].layout->lines[0] = Line({-20, 220}, {1120, 60});
         },
         {"text-outside-box planted phone en Popup/title", "text-off-canvas planted phone en Popup/title"}},
        {"two texts over each other",
         [](auto& s) {
             // Lines are compared, not boxes: this one starts at y 250 and the title's ends at
             // 280, an overlap of 300 x 30.
             s.nodes.push_back(
                 Text("Popup/subtitle", {140, 240}, {800, 100}, "Level 7", {Line({400, 250}, {300, 60})}));
         },
         {"text-overlap planted phone en Popup/title | Popup/subtitle"}},
        {"a text over a button it is not part of",
         [](auto& s) {
             // The line stays clear of the label's, which starts at x 500, so only the button rule
             // fires.
             s.nodes.push_back(Text("Popup/hint", {340, 1500}, {400, 40}, "Tap", {Line({350, 1505}, {100, 30})}));
         },
         {"text-over-button planted phone en Popup/hint | Popup/okButton"}},
        {"two buttons over each other",
         [](auto& s) {
             // Shares 40 x 140 units with okButton, and its 140-unit side passes the touch minimum
             // of about 126.
             s.nodes.push_back(Button("Popup/closeButton", {700, 1520}, {140, 140}));
         },
         {"button-overlap planted phone en Popup/okButton | Popup/closeButton"}},
        {"a card of a scrolled list reaches under the bar only where its mask hides it",
         [](auto& s) {
             s.nodes.push_back(Button("Bar/backButton", {20, 20}, {140, 140}));
             // The list's mask starts under the bar: the card and its title show only below.
             ScreenNode card = Button("List/viewport/content/pack2", {0, 60}, {1080, 140});
             // Only y 180 to 200 of the card shows, below backButton's end at 160. Touch size is
             // still measured on the unmasked 140 units, so the visible 20 raise nothing.
             card.clipMin = {0, 180};
             card.clipSize = {1080, 1740};
             s.nodes.push_back(card);
             s.nodes.push_back(Text("List/viewport/content/pack2/title", {200, 90}, {680, 100}, "Firefly Hollow",
                                    {Line({300, 100}, {480, 70})}));
             // Masked too, the title's line (y 100 to 170) vanishes; otherwise it would count as
             // text over bannerButton.
             s.nodes.back().clipMin = card.clipMin;
             s.nodes.back().clipSize = card.clipSize;
             // Without the mask the same place is an overlap.
             s.nodes.push_back(Button("Bar/bannerButton", {0, 40}, {1080, 130}));
         },
         {"button-overlap planted phone en Bar/backButton | Bar/bannerButton"}},
        {"a button too small to touch",
         [](auto& s) {
             s.nodes.push_back(Button("Popup/closeButton", {900, 100}, {100, 100}));
         },
         {"touch-size planted phone en Popup/closeButton"}},
        {"a button under a popup's tint is not reached, a full-screen blocker is no button",
         [](auto& s) {
             // At 90 units it would fail touch-size if it were reachable.
             s.nodes.push_back(Button("Menu/settingsButton", {900, 100}, {90, 90}));
             s.nodes.back().reachable = false;
             s.nodes.push_back(Button("Popup/blocker", {0, 0}, {1080, 1920}));
         },
         {}},
        {"a small icon with a clear touch area round it is big enough, and the areas must not overlap",
         [](auto& s) {
             // The clear area widens the touch side from 100 to 126, which passes with the
             // half-unit tolerance. The icons stand 20 units apart, but the areas share x 127 to
             // 133, 6 units against a slack of 2.
             s.nodes.push_back(Button("Bar/backButton", {20, 20}, {100, 100}));
             s.nodes.push_back(Button("Bar/backButton/backButtonTouchArea", {7, 7}, {126, 126}));
             // With control left on, the area would count as a button of its own and no longer
             // widen its parent's.
             s.nodes.back().control = false;
             s.nodes.push_back(Button("Bar/hintButton", {140, 20}, {100, 100}));
             s.nodes.push_back(Button("Bar/hintButton/hintButtonTouchArea", {127, 7}, {126, 126}));
             s.nodes.back().control = false;
         },
         {"button-overlap planted phone en Bar/backButton | Bar/hintButton"}},
        {"a text under a popup's tint is not compared",
         [](auto& s) {
             s.nodes.push_back(Text("Menu/title", {140, 200}, {800, 100}, "Tiliora", {Line({300, 210}, {480, 80})}));
             s.nodes.back().layout->covered = true;
         },
         {}},
        {"hexagons: neighbours touch, a piece sits on its socket, an overlap is one",
         [](auto& s) {
             // Shaped nodes are compared by the distance of their middles, with 0.95 of the
             // height, about 164 units, as the limit.
             const auto hex = [&](const std::string& path, Vec2 min) {
                 s.nodes.push_back(Button(path, min, {200, 173}));
                 s.nodes.back().shaped = true;
             };
             hex("Board/Cell 1", {100, 600});
             // Middles (200, 686.5) and (350, 773) are about 173 units apart, so this passes.
             hex("Board/Cell 2", {250, 686.5f}); // the next column: rectangles overlap, hexagons touch
             hex("Board/Tile 1", {100, 600});    // the piece in the first socket
             // Reported twice, since the socket and the piece stacked on it are separate controls.
             hex("Board/Cell 3", {0, 600});      // 100 units left of the first: overlaps it
             hex("Hints/Tile 9", {120, 620});    // a piece on its way: not part of the board yet
         },
         {"button-overlap planted phone en Board/Cell 1 | Board/Cell 3",
          "button-overlap planted phone en Board/Tile 1 | Board/Cell 3"}},
        {"a text shrunk below three quarters of its style",
         [](auto& s) { s.nodes[0].layout->size = 29; },
         {"text-shrunk planted phone en Popup/title"}},
        {"a sizing group at two sizes",
         [](auto& s) {
             // 32 of 40 is 0.8, above the 0.75 limit, so text-shrunk stays out of the expected
             // keys.
             s.nodes.push_back(Text("Rows/a", {100, 800}, {400, 80}, "Sound", {Line({200, 810}, {200, 50})}, 40));
             s.nodes.push_back(Text("Rows/b", {100, 900}, {400, 80}, "Music", {Line({200, 910}, {200, 40})}, 32));
             s.groups = {{"Rows/a", "Rows/b"}};
         },
         {"group-sizes planted phone en Rows/a | Rows/b"}},
        {"a lone word under a long line",
         [](auto& s) {
             // "continue" with its spaces is 10 of 24 characters, reckoned as 325 of 780 units.
             // Beside the last word's 100 that makes 425, which fits the 800-unit box, so a better
             // break exists.
             s.nodes.push_back(Text("Popup/message", {140, 400}, {800, 200}, "Do you want to continue it?",
                                    {Line({150, 400}, {780, 60}, 0, 24), Line({480, 460}, {100, 60}, 24, 27)}));
         },
         {"lone-word planted phone en Popup/message"}},
        {"a lone word no break could avoid: the word before it would not fit beside it",
         [](auto& s) {
             // Here 600 + 325 is 925, over the box's 800 plus slack.
             s.nodes.push_back(Text("Popup/message", {140, 400}, {800, 200}, "Do you want to continue it?",
                                    {Line({150, 400}, {780, 60}, 0, 24), Line({150, 460}, {600, 60}, 24, 27)}));
         },
         {}},
        {"a last word after a line break the writer chose is no lone word",
         [](auto& s) {
             // The first line begins before the '\n' at byte 21, so it is skipped as another
             // paragraph and no long line remains to compare.
             s.nodes.push_back(Text("Popup/message", {140, 400}, {800, 200}, "Pass four more levels\nnow",
                                    {Line({150, 400}, {780, 60}, 0, 21), Line({480, 460}, {100, 60}, 22, 25)}));
         },
         {}},
        {"Japanese has no words to count",
         [](auto& s) {
             // Three words over one, with room to move "c" down: in another language this would be
             // a lone word.
             s.nodes.push_back(Text("Popup/other", {140, 700}, {800, 200}, "a b c d",
                                    {Line({150, 700}, {600, 60}, 0, 5), Line({480, 760}, {100, 60}, 6, 7)}));
             s.language = "ja";
         },
         {}},
    };
    return cases;
}

TEST(LayoutCheck, FindsEachPlantedFaultAndNamesItsNodes) {
    // Each case plants into a fresh Clean(), so no fault carries over to the next.
    for (const Case& c : Cases()) {
        layoutcheck::Snapshot s = Clean();
        c.plant(s);
        std::vector<std::string> keys;
        for (const auto& finding : layoutcheck::Check(s)) {
            keys.push_back(finding.key);
            EXPECT_FALSE(finding.detail.empty()) << c.name;
        }
        // Compares the whole list, so an extra, missing or reordered finding fails the case; the
        // details need only be non-empty.
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

} // namespace
