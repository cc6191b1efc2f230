// Text best fit: the size chosen fits and the next one would not, the report of it, and when it is worked out again.
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/testing/HeadlessApp.h"
#include "engine/ui/TextMeasurer.h"

using namespace engine;

namespace {

// Every character (UTF-8 code point) is size / 2 wide, a line is size * spacing high;
// wrapping breaks between words, and a word longer than the line sticks out.
class FakeMeasurer : public TextMeasurer {
public:
    Vec2 Measure(std::string_view /*font*/, int size, std::string_view text, float wrapWidth,
                 float lineSpacing) override {
        ++calls;
        const float charWidth = static_cast<float>(size) * 0.5f;
        std::vector<int> words; // code points per word
        int current = 0;
        for (unsigned char ch : text) {
            if (ch == ' ') {
                words.push_back(current);
                current = 0;
            } else if ((ch & 0xC0) != 0x80) {
                ++current;
            }
        }
        words.push_back(current);
        float widest = 0, line = -1;
        int lines = 1;
        for (int w : words) {
            const float width = static_cast<float>(w) * charWidth;
            const float joined = line < 0 ? width : line + charWidth + width;
            if (wrapWidth > 0 && line >= 0 && joined > wrapWidth) {
                ++lines;
                line = width;
            } else {
                line = joined;
            }
            widest = std::max(widest, line);
        }
        return {widest, static_cast<float>(lines) * static_cast<float>(size) * lineSpacing};
    }
    int calls = 0;
};

class TextBestFit : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = TextMeasurer::Current();
        TextMeasurer::SetCurrent(&measurer);
    }
    void TearDown() override { TextMeasurer::SetCurrent(previous_); }

    Text& Label(std::string content, Vec2 box) {
        Node& node = app.CreateNode("label");
        node.Rect().sizeDelta = box;
        Text& t = node.AddComponent<Text>();
        t.text = std::move(content);
        t.bestFit = true;
        t.wrap = false;
        t.minSize = 10;
        t.maxSize = 40;
        return t;
    }

    engine::testing::HeadlessApp app;
    FakeMeasurer measurer;
    TextMeasurer* previous_ = nullptr;
};

TEST_F(TextBestFit, PicksTheLargestSizeThatFits) {
    struct Case {
        const char* text;
        Vec2 box;
        bool wrap;
        int min, max, expected;
    };
    const Case cases[] = {
        {"Hello", {200, 100}, false, 10, 40, 40},                    // fits at the maximum
        {"Hello world, long", {200, 100}, false, 10, 40, 23},        // 17 chars: 8.5 * size <= 200
        {"ありがとう", {50, 100}, false, 10, 40, 20},                // five code points, not fifteen bytes
        {"far too long for this box", {40, 100}, false, 10, 40, 10}, // nothing fits: the minimum
        {"aaaa bbbb cccc dddd", {100, 100}, true, 10, 40, 25},       // one word a line: four lines of 25
        {"x", {100, 5}, false, 10, 40, 10},                          // height decides
        {"same", {100, 100}, false, 30, 20, 30},                     // max below min counts as min
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int size = Text::BestFitSize(measurer, "", c.text, c.box, c.min, c.max, c.wrap, 1);
        EXPECT_EQ(size, c.expected);
        // Whatever the case, the size chosen fits unless it is the floor, and one more would not.
        const Vec2 at = measurer.Measure("", size, c.text, c.wrap ? c.box.x : 0, 1);
        if (size > std::max(c.min, 1)) {
            EXPECT_LE(at.x, c.box.x);
            EXPECT_LE(at.y, c.box.y);
        }
        if (size < std::max(c.max, c.min)) {
            const Vec2 above = measurer.Measure("", size + 1, c.text, c.wrap ? c.box.x : 0, 1);
            EXPECT_TRUE(above.x > c.box.x || above.y > c.box.y);
        }
    }
}

TEST_F(TextBestFit, ReportsTheSizeItChoseAndZeroForNothing) {
    Text& t = Label("Hello world, long", {200, 100});
    EXPECT_EQ(t.ResolvedFontSize(), 23);
    EXPECT_EQ(t.FontSizeUsedForBestFit(), 23);
    t.text.clear();
    EXPECT_EQ(t.FontSizeUsedForBestFit(), 0); // a sizing group skips it
    t.text = "Hi";
    t.bestFit = false;
    t.fontSize = 33;
    EXPECT_EQ(t.ResolvedFontSize(), 33);
}

TEST_F(TextBestFit, WorkedOutAgainOnlyWhenSomethingItDependsOnChanges) {
    Text& t = Label("Hello world, long", {200, 100});
    EXPECT_EQ(t.ResolvedFontSize(), 23);
    const int afterFirst = measurer.calls;
    EXPECT_EQ(t.ResolvedFontSize(), 23);
    EXPECT_EQ(measurer.calls, afterFirst); // kept: a frame of drawing costs no measuring

    t.GetNode().Rect().sizeDelta = {100, 100};
    EXPECT_EQ(t.ResolvedFontSize(), 11);
    t.text = "Hello";
    EXPECT_EQ(t.ResolvedFontSize(), 40);
    t.maxSize = 30;
    EXPECT_EQ(t.ResolvedFontSize(), 30);
    const int beforeInvalidate = measurer.calls;
    t.InvalidateLayout();
    EXPECT_EQ(t.ResolvedFontSize(), 30);
    EXPECT_GT(measurer.calls, beforeInvalidate);
}

TEST_F(TextBestFit, WithoutAMeasurerTheMaximumStays) {
    Text& t = Label("a rather long line that could never fit", {20, 20});
    TextMeasurer::SetCurrent(nullptr);
    EXPECT_EQ(t.ResolvedFontSize(), 40);
}

} // namespace
