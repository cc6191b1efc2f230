// FrameRateCounter: shown only behind the developer switch, the rate over half a second, the label's place and look.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/ui/Text.h"
#include "game/base/BuildTypeSettings.h"
#include "game/widgets/FrameRateCounter.h"

namespace {

using engine::testing::HeadlessApp;

// The settings node, with its switch already set, is in place before the counter is built, since
// the counter depends on that switch to show itself. The frame afterwards lets the new components
// start before a test looks at them.
FrameRateCounter& Build(HeadlessApp& app, bool testButtons) {
    app.Add<BuildTypeSettings>("BuildTypeSettings").TestButtonEnabled = testButtons;
    FrameRateCounter& counter = BuildFrameRateCounter(app.GetScene());
    app.Frame();
    return counter;
}

TEST(FrameRateCounter, MeasuresTheFramesOfEachHalfSecond) {
    // Two rates are used so that a counter which merely repeats the usual 60 would fail.
    for (int fps : {60, 30}) {
        SCOPED_TRACE(fps);
        HeadlessApp::Options options;
        options.framesPerSecond = fps;
        HeadlessApp app(options);
        FrameRateCounter& counter = Build(app, true);
        EXPECT_EQ(FrameRateCounter::inst(), &counter);
        EXPECT_FLOAT_EQ(counter.Fps(), 0) << "nothing measured before the first half second is over";
        // One second holds two measuring periods, of 30 frames each at 60 fps and 15 each at 30
        // fps.
        app.Advance(1.0);
        // The tolerance is one percent of the rate: 0.6 at 60 and 0.3 at 30.
        EXPECT_NEAR(counter.Fps(), static_cast<float>(fps), 0.01f * static_cast<float>(fps));
        EXPECT_EQ(counter.Label()->text, std::to_string(fps));
    }
}

TEST(FrameRateCounter, TheLabelSpansTheScreenAtEightPercentOfItsHeightInCyanAtTheTopRight) {
    HeadlessApp app;
    FrameRateCounter& counter = Build(app, true);
    ASSERT_TRUE(counter.IsShown());
    engine::Node& label = counter.Label()->GetNode();
    EXPECT_TRUE(label.ActiveInHierarchy());
    EXPECT_FLOAT_EQ(label.Rect().anchorMin.x, 0);
    EXPECT_FLOAT_EQ(label.Rect().anchorMax.x, 1);
    // The anchors span the top tenth of the screen, 192 of 1920 units. With a zero sizeDelta the
    // label is exactly that strip, tall enough for the text size below.
    EXPECT_FLOAT_EQ(label.Rect().anchorMin.y, 0.9f);
    EXPECT_FLOAT_EQ(label.Rect().anchorMax.y, 1);
    EXPECT_FLOAT_EQ(label.Rect().sizeDelta.x, 0);
    EXPECT_FLOAT_EQ(label.Rect().sizeDelta.y, 0);
    // The exact value is 153.6, so the fraction is cut off, not rounded up to 154.
    EXPECT_EQ(counter.Label()->fontSize, 153); // 8 % of 1920, whole units
    EXPECT_EQ(counter.Label()->alignment, engine::TextAlign::TopRight);
    EXPECT_FLOAT_EQ(counter.Label()->color.r, 0);
    EXPECT_FLOAT_EQ(counter.Label()->color.g, 1);
    EXPECT_FLOAT_EQ(counter.Label()->color.b, 1);
    EXPECT_FALSE(counter.Label()->raycastTarget) << "the overlay never takes a touch";
}

TEST(FrameRateCounter, WithoutTheDeveloperSwitchNothingShowsOrCounts) {
    HeadlessApp app;
    FrameRateCounter& counter = Build(app, false);
    // Twice as long as a measuring period, so the zero below means that nothing was counted, not
    // that it was too early.
    app.Advance(1.0);
    EXPECT_FALSE(counter.IsShown());
    EXPECT_FALSE(counter.Label()->GetNode().ActiveInHierarchy());
    EXPECT_FLOAT_EQ(counter.Fps(), 0);

    // Switching the counter on by hand works without the developer switch. The 0.6 s that follow
    // cover one full half second, enough for a first result.
    counter.SetEnabled(true);
    app.Advance(0.6);
    EXPECT_NEAR(counter.Fps(), 60.0f, 0.6f);
}

} // namespace
