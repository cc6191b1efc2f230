// TextEqualer and TextEqualerWithFlags: one font size for a group, and when the sizing runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/HeadlessApp.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "game/base/TextEqualer.h"
#include "game/base/TextEqualerWithFlags.h"

using engine::Text;
using engine::testing::HeadlessApp;

namespace {

// Without a measurer every text fits at its maximum, so a member's best-fit size is
// its maxSize: the group rule can be seen without depending on font metrics.
struct TextGroupTest : ::testing::Test {
    // The test framework builds a new fixture for each test, so every test starts with its own app
    // and no texts or groups from another.
    HeadlessApp app;

    Text& MakeText(const std::string& content, int maxSize, int minSize = 10) {
        Text& text = app.Add<Text>("text " + content);
        text.text = content;
        text.maxSize = maxSize;
        text.minSize = minSize;
        // 99 lies above every maximum used in these tests, so a text still showing it has surely
        // not been sized.
        text.fontSize = 99;
        return text;
    }

    static std::vector<int> Sizes(const std::vector<Text*>& texts) {
        std::vector<int> sizes;
        for (const Text* text : texts) sizes.push_back(text->fontSize);
        return sizes;
    }
};

} // namespace

TEST_F(TextGroupTest, GroupTakesTheSmallestBestFitSizeOnceItStarts) {
    // The group's size is the least of 40, 28 and 34. The empty text has the smallest maximum, 12,
    // so the result would be 12 if it were allowed to vote.
    std::vector<Text*> texts = {&MakeText("Play", 40), &MakeText("Settings", 28), &MakeText("", 12),
                                &MakeText("Rate the game", 34)};
    // Switched on for one member so that the last check can see the sizing switch it off; left on,
    // the text would go on choosing its own size.
    texts[0]->bestFit = true;
    auto& equaler = app.Add<TextEqualer>("group");
    equaler.Texts = texts;
    EXPECT_EQ(Sizes(texts), std::vector<int>(4, 99)) << "nothing before the screen starts";

    // The first frame starts the component, so Texts has to be filled before it.
    app.Frame();
    EXPECT_TRUE(equaler.Equaled());
    // The empty text picks nothing, but it is set to the group's size like the others.
    EXPECT_EQ(Sizes(texts), std::vector<int>(4, 28));
    for (const Text* text : texts) EXPECT_FALSE(text->bestFit);
}

TEST_F(TextGroupTest, SizesAgainOnlyInTheFrameAfterEqualTexts) {
    Text& a = MakeText("Continue", 40);
    Text& b = MakeText("Read the policy", 32);
    auto& equaler = app.Add<TextEqualer>("group");
    equaler.Texts = {&a, &b};
    // The first sizing gives min(40, 32) = 32, the value the later checks expect to stay until a
    // new request.
    app.Frame();
    EXPECT_EQ(a.fontSize, 32);

    b.maxSize = 24; // as if its new content only fitted smaller
    app.Frame(3);
    EXPECT_EQ(a.fontSize, 32) << "no sizing by itself";

    // A request only clears the equaled state; the next frame does the work, giving min(40, 24) =
    // 24.
    equaler.EqualTexts();
    EXPECT_FALSE(equaler.Equaled());
    EXPECT_EQ(a.fontSize, 32) << "the sizing waits for the next frame";
    app.Frame();
    EXPECT_TRUE(equaler.Equaled());
    EXPECT_EQ(a.fontSize, 24);
    EXPECT_EQ(b.fontSize, 24);
}

TEST_F(TextGroupTest, GroupWithoutWordsIsLeftAlone) {
    Text& a = MakeText("", 40);
    Text& b = MakeText("", 30);
    b.bestFit = true;
    // A null member is skipped, and with no words in the group the result is empty. The sizing
    // then writes nothing at all, which is why b keeps both its bestFit and its 99.
    EXPECT_FALSE(TextEqualer::SizeGroup({&a, nullptr, &b}));
    EXPECT_FALSE(a.bestFit);
    EXPECT_TRUE(b.bestFit);
    EXPECT_EQ(a.fontSize, 99);
    EXPECT_EQ(b.fontSize, 99);

    b.text = "Now with words";
    // Only b has words now, so its 30 decides although a could go up to 40, and a takes the 30
    // too.
    EXPECT_EQ(TextEqualer::SizeGroup({&a, nullptr, &b}), 30);
    EXPECT_EQ(a.fontSize, 30);
    EXPECT_FALSE(TextEqualer::SizeGroup({}));
}

TEST_F(TextGroupTest, WithFlagsSizesInItsFirstFrameThenAfterEveryMemberReported) {
    Text& a = MakeText("Day 1", 40);
    Text& b = MakeText("Day 2", 36);
    Text& outsider = MakeText("Elsewhere", 12);
    auto& equaler = app.Add<TextEqualerWithFlags>("group");
    equaler.Texts = {&a, &b};
    EXPECT_FALSE(equaler.Flags()) << "made on first need";

    // The first sizing needs no reports: min(40, 36) = 36. It also leaves one flag for each
    // member, in the order of Texts, all false.
    app.Frame();
    EXPECT_EQ(a.fontSize, 36);
    ASSERT_TRUE(equaler.Flags());
    EXPECT_EQ(*equaler.Flags(), (std::vector<bool>{false, false}));

    b.maxSize = 30;
    a.maxSize = 20;
    equaler.ReadyToUpdateFlag(&a);
    EXPECT_EQ(*equaler.Flags(), (std::vector<bool>{true, false}));
    equaler.ReadyToUpdateFlag(&outsider);
    EXPECT_TRUE(equaler.Equaled()) << "a text outside the group only makes the check run";
    // A second report from the same member sets a flag that is already set, so it cannot stand in
    // for the missing report from b.
    equaler.ReadyToUpdateFlag(&a);
    app.Frame();
    EXPECT_EQ(a.fontSize, 36) << "still waiting for the second member";

    // This report completes the set. The same call clears the flags and asks for a sizing, so a
    // new round of reports can begin before the next frame has run. That frame then gives min(20,
    // 30) = 20.
    equaler.ReadyToUpdateFlag(&b);
    EXPECT_FALSE(equaler.Equaled());
    EXPECT_EQ(*equaler.Flags(), (std::vector<bool>{false, false})) << "the flags start over";
    app.Frame();
    EXPECT_EQ(a.fontSize, 20);
    EXPECT_EQ(b.fontSize, 20);
    EXPECT_EQ(outsider.fontSize, 99);

    b.maxSize = 16;
    // A direct request passes over the flags: no member has reported, yet the next frame sizes to
    // min(20, 16) = 16.
    equaler.EqualTexts();
    app.Frame();
    EXPECT_EQ(a.fontSize, 16);
}

TEST_F(TextGroupTest, WithFlagsReportBeforeTheFirstFrameMakesTheFlags) {
    Text& a = MakeText("One", 40);
    Text& b = MakeText("Two", 30);
    auto& equaler = app.Add<TextEqualerWithFlags>("group");
    equaler.Texts = {&a};
    // b is not in the group yet, so its report marks nobody, but it still makes the flags, one for
    // the single member.
    equaler.ReadyToUpdateFlag(&b);
    ASSERT_TRUE(equaler.Flags());
    EXPECT_EQ(*equaler.Flags(), std::vector<bool>{false});

    equaler.Texts.push_back(&b); // a member added later starts unflagged
    // The flags grow to the new length of Texts before a is marked. With b still false the round
    // is incomplete, so a's mark stays visible.
    equaler.ReadyToUpdateFlag(&a);
    EXPECT_EQ(*equaler.Flags(), (std::vector<bool>{true, false}));
    equaler.ResetFlags();
    EXPECT_EQ(*equaler.Flags(), (std::vector<bool>{false, false}));
}

namespace {

// Every character is half the size wide and a line is the size high, without wrapping.
struct MonospaceMeasurer : engine::TextMeasurer {
    // Width is characters times half the size: "OK" at 40 is 2 * 40 * 0.5 = 40 wide. The unnamed
    // parameters play no part, so the results depend on no font.
    engine::Vec2 Measure(std::string_view, int size, std::string_view text, float, float lineSpacing) override {
        return {static_cast<float>(text.size()) * static_cast<float>(size) * 0.5f,
                static_cast<float>(size) * lineSpacing};
    }
};

struct MeasuredTextGroupTest : TextGroupTest {
    MonospaceMeasurer measurer;
    // Members are initialised before the constructor body runs, so this holds the measurer that
    // was current before the test's own is installed.
    engine::TextMeasurer* previous = engine::TextMeasurer::Current();

    MeasuredTextGroupTest() { engine::TextMeasurer::SetCurrent(&measurer); }
    // The body runs before the members are destroyed, so the old measurer is back while this one
    // still exists. The app in the base class goes last and never meets a dangling measurer.
    ~MeasuredTextGroupTest() override { engine::TextMeasurer::SetCurrent(previous); }

    // In a 200 x 60 box, at most 40: a text of n characters fits up to 400 / n.
    Text& MakeBoxedText(const std::string& content, int minSize = 10) {
        Text& text = MakeText(content, 40, minSize);
        text.wrap = false;
        text.GetNode().Rect().sizeDelta = {200, 60};
        return text;
    }
};

} // namespace

TEST_F(MeasuredTextGroupTest, LongestTextSetsTheSizeOfTheWholeGroup) {
    Text& ok = MakeBoxedText("OK");
    Text& cancel = MakeBoxedText("Cancel");
    Text& caption = MakeBoxedText("A much longer caption"); // 21 characters: fits up to 19
    auto& equaler = app.Add<TextEqualer>("group");
    equaler.Texts = {&ok, &cancel, &caption};
    app.Frame();
    // 21 characters at 19 are 199.5 wide and fit into 200; at 20 they would be 210. The two short
    // texts could take 40 but follow the caption.
    EXPECT_EQ(Sizes(equaler.Texts), (std::vector<int>{19, 19, 19}));

    // New content is measured afresh once the screen asks for it.
    caption.text = "Shorter";
    equaler.EqualTexts();
    app.Frame();
    // "Shorter" has 7 characters and would fit up to 57, so the maximum of 40 is the limit for all
    // three.
    EXPECT_EQ(Sizes(equaler.Texts), (std::vector<int>{40, 40, 40}));
}

TEST_F(MeasuredTextGroupTest, TextThatNeverFitsHoldsTheGroupAtItsMinimum) {
    Text& ok = MakeBoxedText("OK");
    Text& endless = MakeBoxedText("An extremely long caption that will never fit", 24); // fits only at 8
    Text& empty = MakeBoxedText("");
    // 45 characters would need 400 / 45, so 8, but the minimum of 24 wins even though the text
    // then overflows its box. The group takes min(40, 24) = 24.
    EXPECT_EQ(TextEqualer::SizeGroup({&ok, &endless, &empty}), 24);
    EXPECT_EQ(ok.fontSize, 24);
    EXPECT_EQ(empty.fontSize, 24);
    EXPECT_FALSE(endless.bestFit);
}
