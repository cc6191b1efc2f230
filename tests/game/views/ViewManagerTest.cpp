// ViewManager and ScreenLock: the faded view switch, its blocked touches, one step of history and the back key.
#include <gtest/gtest.h>

#include "tests/game/views/ViewsTestScene.h"

namespace {

using viewstest::TestOverlay;
using viewstest::TestPopup;
using viewstest::ViewsScene;

// A test starts with view a shown and no fade running, asks the manager for a switch, a popup or
// the back key, and reads the outcome from the counters of the test views. An ordinary ShowView
// covers the screen, swaps CurrentView and PreviousView, and clears the screen again, so the clock
// has to advance before the result is there. The lock keeps the blocker that swallows touches
// apart from the fade picture that hides the view. The back key goes to CurrentPopup if there is
// one, else to CurrentView.
TEST_F(ViewsScene, FirstViewShownWithoutFadeThenTouchesReachIt) {
    EXPECT_EQ(manager().CurrentView, a);
    EXPECT_EQ(manager().PreviousView, nullptr);
    EXPECT_TRUE(a->isActive());
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(lock->fadeImage->GetNode().ActiveSelf());
    TapCentre();
    EXPECT_EQ(a->taps, 1);
}

// 0.4 s to covered, the switch, 0.4 s to clear; the blocker holds for all of it.
TEST_F(ViewsScene, ViewSwitchFadesOutAndInAndSwallowsTouchesThroughout) {
    // The setup has already used up some time, so the switch is timed from here and not from zero.
    const double start = app.GetScene().Time().time;
    manager().ShowView(b);
    float lastAlpha = 0;
    bool sawSwitch = false;
    while (app.GetScene().Time().time - start < 0.79) {
        app.Frame();
        const double t = app.GetScene().Time().time - start;
        SCOPED_TRACE(t);
        EXPECT_TRUE(Blocked());
        // Nothing about the views is checked between 0.39 and 0.41 s, since the frame nearest 0.4
        // s may fall on either side of the switch.
        if (t < 0.39) {
            EXPECT_EQ(manager().CurrentView, a) << "the old view stays until the screen is covered";
            EXPECT_TRUE(a->isActive());
            EXPECT_GE(FadeAlpha(), lastAlpha);
        } else if (t > 0.41) {
            EXPECT_EQ(manager().CurrentView, b);
            EXPECT_LE(FadeAlpha(), lastAlpha);
            sawSwitch = true;
        }
        // Also kept in the unchecked gap, so the first check of the fall compares with the frame
        // just before it.
        lastAlpha = FadeAlpha();
        TapCentre();
    }
    // Without this the test could pass with the second half of the switch never looked at.
    EXPECT_TRUE(sawSwitch);
    EXPECT_EQ(a->taps + b->taps, 0) << "every tap during the switch was swallowed";
    app.Advance(0.05);
    EXPECT_FALSE(Blocked());
    EXPECT_FALSE(lock->fadeImage->GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(FadeAlpha(), 0);
    EXPECT_EQ(a->hides, 1);
    EXPECT_FALSE(a->isActive());
    EXPECT_EQ(manager().PreviousView, a);
    TapCentre();
    EXPECT_EQ(b->taps, 1);
}

TEST_F(ViewsScene, ShowingTheCurrentViewDoesNothing) {
    manager().ShowView(a);
    app.Frame();
    EXPECT_FALSE(lock->fadeImage->GetNode().ActiveSelf());
    EXPECT_FALSE(Blocked());
    // The one show is from the setup; a second would mean the view was shown again.
    EXPECT_EQ(a->shows, 1);
    EXPECT_EQ(manager().PreviousView, nullptr);
}

TEST_F(ViewsScene, BackTwiceReturnsToTheStartView) {
    manager().ShowView(b);
    // Leaves room for the whole switch, 0.4 + 0.4 = 0.8 s.
    app.Advance(0.9);
    manager().Back();
    app.Advance(0.9);
    EXPECT_EQ(manager().CurrentView, a);
    EXPECT_EQ(manager().PreviousView, b);
    manager().Back();
    app.Advance(0.9);
    EXPECT_EQ(manager().CurrentView, b) << "one step of history: back of back is where one was";
}

TEST_F(ViewsScene, BackKeyGoesToTheCurrentPopupElseToTheView) {
    Back();
    EXPECT_EQ(a->backs, 1);

    auto& other = app.CreateNode("Other").AddComponent<TestPopup>();
    manager().ShowPopup(&other);
    EXPECT_EQ(manager().CurrentPopup, &other);
    Back();
    EXPECT_EQ(other.backs, 1);
    EXPECT_EQ(a->backs, 1);

    // A popup that is not current is left alone; the current one is hidden and forgotten.
    TestPopup& stranger = app.CreateNode("Stranger").AddComponent<TestPopup>();
    manager().HidePopup(&stranger);
    EXPECT_EQ(stranger.hides, 0);
    EXPECT_EQ(manager().CurrentPopup, &other);
    manager().HidePopup(&other);
    EXPECT_EQ(other.hides, 1);
    EXPECT_EQ(manager().CurrentPopup, nullptr);
    Back();
    EXPECT_EQ(a->backs, 2);
}

TEST_F(ViewsScene, AnOverlayIsNeverTheCurrentPopup) {
    auto& overlay = app.CreateNode("Pause").AddComponent<TestOverlay>();
    manager().ShowPopup(&overlay);
    EXPECT_EQ(overlay.shows, 1);
    EXPECT_EQ(manager().CurrentPopup, nullptr);
    Back();
    EXPECT_EQ(a->backs, 1) << "the view decides for its overlays";
    EXPECT_EQ(overlay.backs, 0);
    // An overlay is hidden although it is never current, unlike the ordinary popup that was left
    // alone above.
    manager().HidePopup(&overlay);
    EXPECT_EQ(overlay.hides, 1);
}

TEST_F(ViewsScene, BackKeyIsReadOncePerPress) {
    Back();
    // No key is pressed in these frames. A press that stayed set would be read again and push the
    // count past 1.
    app.Frame(3);
    EXPECT_EQ(a->backs, 1);
}

TEST_F(ViewsScene, LockActivateAndDeactivateAroundAScreensOwnAnimation) {
    lock->Activate();
    TapCentre();
    EXPECT_EQ(a->taps, 0);
    lock->Deactivate();
    TapCentre();
    EXPECT_EQ(a->taps, 1);
    // A fade with its own time and end.
    bool ended = false;
    lock->FadeScreen([&] { ended = true; }, 0.1f);
    // Half of the 0.1 s asked for, so the end must not have been called yet; the next step goes
    // past it.
    app.Advance(0.05);
    EXPECT_FALSE(ended);
    app.Advance(0.1);
    EXPECT_TRUE(ended);
    EXPECT_FLOAT_EQ(FadeAlpha(), 1);
    EXPECT_TRUE(lock->fadeImage->GetNode().ActiveSelf()) << "covered stays drawn";
    EXPECT_FALSE(Blocked());
    // A time given for one fade must not replace the default that later view switches use.
    EXPECT_FLOAT_EQ(lock->defaultFadeTime, 0.4f);
}

} // namespace
