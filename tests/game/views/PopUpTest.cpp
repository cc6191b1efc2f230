// PopUp and PopupBaseUtils: the slide and the tint, the modes and their back key, actions that run once and the sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "tests/game/views/ViewsTestScene.h"

namespace {

using engine::testing::HeadlessApp;
using viewstest::TestPopup;
using viewstest::ViewsScene;
using Mode = PopUp::PopUpMode;

// The returned actions keep a pointer to this record, so it must stay in place for as long as a
// popup may still run them.
struct Record {
    int ok = 0, cancel = 0;
    PopUp::Action Ok() {
        return [this] { ++ok; };
    }
    PopUp::Action Cancel() {
        return [this] { ++cancel; };
    }
};

TEST(PopupBaseUtils, HiddenPlaceAndScaleFollowTheScreen) {
    struct Case {
        int w, h;
        float initY, scale;
    };
    // The hidden place is -1420 divided by width over height. 1536 by 2048 is 0.75 and gives about
    // -1893.3; 1440 by 2000 is 0.72 and gives about -1972.2. The narrower the screen, the further
    // down the popup waits.
    const Case cases[] = {
        {1080, 1920, -1420.0f * 1920.0f / 1080.0f, 1.0f}, // about -2524.4
        {1536, 2048, -1420.0f / 0.75f, 0.8f},             // a tablet
        {1440, 2000, -1420.0f / 0.72f, 0.9f},             // wide, not yet a tablet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The screen size is fixed when the app is made, so each row needs an app of its own.
        HeadlessApp::Options options;
        options.screenWidth = c.w;
        options.screenHeight = c.h;
        HeadlessApp app(options);
        EXPECT_NEAR(PopupBaseUtils::INIT_Y(), c.initY, 0.05f);
        engine::Node& body = app.CreateNode("body");
        PopupBaseUtils::SetScale(body);
        EXPECT_FLOAT_EQ(body.Rect().scale.x, c.scale);
        EXPECT_FLOAT_EQ(body.Rect().scale.y, c.scale);
    }
    // With no options given, the result matches the 1080 by 1920 row.
    HeadlessApp phone;
    EXPECT_NEAR(PopupBaseUtils::INIT_Y(), -2524.4f, 0.05f);
}

TEST_F(ViewsScene, TwoButtonPopupSlidesInWithItsPhrasesAndTint) {
    Record r;
    popup->Popup("Keep going?", r.Ok(), r.Cancel());
    EXPECT_EQ(manager().CurrentPopup, popup);
    EXPECT_TRUE(popup->isActive());
    EXPECT_EQ(popup->mode, Mode::TwoButtons);
    EXPECT_EQ(popup->messageText->text, "Keep going?");
    EXPECT_EQ(popup->OkText->text, Localization::GetText("util_ok"));
    EXPECT_EQ(popup->CancelText->text, Localization::GetText("util_cancel"));
    EXPECT_TRUE(popup->OkButton->GetNode().ActiveSelf());
    EXPECT_TRUE(popup->CancelButton->GetNode().ActiveSelf());
    EXPECT_FALSE(popup->CenterOkBtn->GetNode().ActiveSelf());
    EXPECT_EQ(popup->messageText->font, ApplicationController::inst()->ActualFont());
    // The fixture empties the list after its own set-up, so the one sound here comes from this
    // opening.
    EXPECT_EQ(sound.played, std::vector<SoundType>{SoundType::Popup});

    app.Advance(0.2);
    // Half of the hidden place is about -1262 on this screen. After 0.2 s the popup must be above
    // that mark but not yet at rest.
    const float mid = popup->background->Rect().anchoredPosition.y;
    EXPECT_GT(mid, PopupBaseUtils::INIT_Y() / 2) << "a circular ease out covers most of the way early";
    EXPECT_LT(mid, 0);
    // That makes 0.45 s in all, by which time both the slide and the tint must have reached their
    // end values.
    app.Advance(0.25);
    EXPECT_FLOAT_EQ(popup->background->Rect().anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(popup->tint->color.a, 0.65f);

    // Given texts replace the phrases.
    popup->Popup("Rate us", {}, {}, "Rate", "Later");
    EXPECT_EQ(popup->OkText->text, "Rate");
    EXPECT_EQ(popup->CancelText->text, "Later");
}

TEST_F(ViewsScene, OkPressPlaysTheClickThenClosesAndRunsTheActionWhenGone) {
    Record r;
    popup->Popup("?", r.Ok(), r.Cancel());
    app.Advance(0.5);
    // The opening has already played its Popup sound. Without this the comparison below would see
    // three sounds, not the two of the press.
    sound.played.clear();
    pointer.Tap(popup->OkButton->GetNode());
    // The order matters: the button's click comes first, then the sound of the slide out, which is
    // the same one the opening uses.
    EXPECT_EQ(sound.played, (std::vector<SoundType>{SoundType::ButtonClick, SoundType::Popup}));
    EXPECT_EQ(manager().CurrentPopup, nullptr) << "cleared before the slide out";
    EXPECT_EQ(r.ok, 0) << "the action waits until the popup has left the screen";
    EXPECT_TRUE(popup->isActive());
    // The slide out must be over within 0.3 s. Only then does the action run, the node go off, and
    // the background return to its hidden place.
    app.Advance(0.3);
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.cancel, 0);
    EXPECT_FALSE(popup->isActive());
    EXPECT_NEAR(popup->background->Rect().anchoredPosition.y, PopupBaseUtils::INIT_Y(), 0.01f);
    EXPECT_FLOAT_EQ(popup->tint->color.a, 0);
}

// A second press while the popup slides out must not pay or charge twice.
TEST_F(ViewsScene, ASecondPressDuringTheDisappearRunsNothing) {
    Record r;
    popup->Popup("?", r.Ok(), r.Cancel());
    app.Advance(0.5);
    pointer.Tap(popup->OkButton->GetNode());
    sound.played.clear();
    pointer.Tap(popup->OkButton->GetNode());
    pointer.Tap(popup->CancelButton->GetNode());
    // Called directly as well as through the buttons, so it isn't enough for the buttons to ignore
    // the press: the popup itself must know that it is already closing.
    popup->CloseOK();
    EXPECT_TRUE(sound.played.empty()) << "no click, no second slide";
    app.Advance(0.5);
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.cancel, 0);
}

// What the back key (through the view manager) and the back button do in each mode.
TEST(PopUpModes, BackKeyAndBackButtonByMode) {
    struct Case {
        const char* name;
        Mode mode;
        bool viaButton;
        bool closes;
        int ok, cancel;
    };
    // Going back counts as cancel when there are two buttons and as OK when there is only one. On
    // a wait notice the key does nothing, while the button on screen closes it and runs neither
    // action.
    const Case cases[] = {
        {"two buttons, back key", Mode::TwoButtons, false, true, 0, 1},
        {"two buttons, back button", Mode::TwoButtons, true, true, 0, 1},
        {"one button, back key", Mode::SingleButton, false, true, 1, 0},
        {"one button, back button", Mode::SingleButton, true, true, 1, 0},
        {"wait, back key", Mode::Wait, false, false, 0, 0},
        {"wait, back button", Mode::Wait, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh scene, so nothing carries over from the row before. TestBody is
        // pure virtual in the gtest base class, and the fixture can't be created by hand without
        // overriding it.
        struct Scene : ViewsScene {
            void TestBody() override {}
        } s;
        Record r;
        if (c.mode == Mode::TwoButtons) s.popup->Popup("?", r.Ok(), r.Cancel());
        if (c.mode == Mode::SingleButton) s.popup->PopupInfo("!", r.Ok());
        if (c.mode == Mode::Wait) s.popup->PopupWait();
        s.app.Advance(0.5);
        // The opening's sound is dropped, so whatever is recorded from here on belongs to the way
        // back alone.
        s.sound.played.clear();
        if (c.viaButton) {
            s.pointer.Tap(s.popup->backButton->GetNode());
        } else {
            s.Back();
        }
        EXPECT_TRUE(s.sound.Count(SoundType::ButtonClick) == 0) << "the back button closes without the click";
        s.app.Advance(0.5);
        EXPECT_EQ(s.popup->isActive(), !c.closes);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.cancel, c.cancel);
        // This holds for the wait notice too: the popup stays open, yet the key must not fall
        // through to the view beneath it.
        EXPECT_EQ(s.a->backs, 0) << "the back key went to the popup";
    }
}

TEST_F(ViewsScene, WaitNoticeHasNoButtonsAndThePleaseWaitPhrase) {
    popup->PopupWait();
    EXPECT_EQ(popup->mode, Mode::Wait);
    EXPECT_EQ(popup->messageText->text, Localization::GetText("util_pleaseWait"));
    EXPECT_FALSE(popup->OkButton->GetNode().ActiveSelf());
    EXPECT_FALSE(popup->CancelButton->GetNode().ActiveSelf());
    EXPECT_FALSE(popup->CenterOkBtn->GetNode().ActiveSelf());
    // The back button is the one control left on this notice, and the mode table above shows that
    // it closes it.
    EXPECT_TRUE(popup->backButton->GetNode().ActiveSelf());
}

TEST_F(ViewsScene, ConfirmingWithoutAnOkActionRunsTheCancelAction) {
    Record r;
    // The OK action is empty, so the press falls back to the cancel action. A caller who passes
    // only a cancel action gets it run whichever of the two buttons is pressed.
    popup->Popup("?", {}, r.Cancel());
    app.Advance(0.5);
    pointer.Tap(popup->OkButton->GetNode());
    app.Advance(0.3);
    EXPECT_EQ(r.cancel, 1);
}

// Each opening sets both actions: a one-button popup never runs the cancel
// action an earlier two-button opening left behind.
TEST_F(ViewsScene, AOneButtonPopupNeverRunsAnEarlierCancelAction) {
    Record first, second;
    popup->Popup("?", first.Ok(), first.Cancel());
    // The OK action is empty here, which is the case that falls back to cancel. If this opening
    // left the stored cancel action alone, first.cancel would become 1 after the press.
    popup->PopupInfo("!", {}); // over the open one, before it was closed
    EXPECT_EQ(popup->mode, Mode::SingleButton);
    EXPECT_TRUE(popup->CenterOkBtn->GetNode().ActiveSelf());
    EXPECT_FALSE(popup->OkButton->GetNode().ActiveSelf());
    app.Advance(0.5);
    pointer.Tap(popup->CenterOkBtn->GetNode());
    app.Advance(0.3);
    EXPECT_EQ(first.ok + first.cancel, 0);

    // The same popup is opened a third time with a real action and its own button text, to show
    // that the empty action of the second opening doesn't linger either.
    popup->PopupInfo("!", second.Ok(), "Fine");
    EXPECT_EQ(popup->CenterOkText->text, "Fine");
    app.Advance(0.5);
    pointer.Tap(popup->CenterOkBtn->GetNode());
    app.Advance(0.3);
    EXPECT_EQ(second.ok, 1);
}

TEST_F(ViewsScene, APopupOpenedFromAnAfterCloseActionGetsTheBackKeyAtOnce) {
    auto& next = app.CreateNode("Next").AddComponent<TestPopup>();
    // The node is off from the start, so this popup reaches the screen only through ShowPopup,
    // which the action calls.
    next.GetNode().SetActive(false);
    popup->PopupInfo("!", [&] { manager().ShowPopup(&next); });
    app.Advance(0.5);
    Back();
    EXPECT_EQ(manager().CurrentPopup, nullptr);
    EXPECT_EQ(next.shows, 0) << "the next popup waits until this one is gone";
    app.Advance(0.3);
    EXPECT_EQ(next.shows, 1);
    // The closing clears CurrentPopup at its start, before the action runs. Were it cleared after
    // the action, the popup just opened would be forgotten and the next back key would go to the
    // view.
    EXPECT_EQ(manager().CurrentPopup, &next);
    Back();
    EXPECT_EQ(next.backs, 1);
    EXPECT_EQ(a->backs, 0);
}

TEST_F(ViewsScene, AppearingWhileOnScreenSlidesInAgainFromBelowWithAClearTint) {
    popup->PopupInfo("!", {});
    app.Advance(0.5);
    ASSERT_FLOAT_EQ(popup->background->Rect().anchoredPosition.y, 0);
    // Show is called directly on a popup already at rest. The background must jump to its hidden
    // place and the tint must go clear within the call, before any frame moves them.
    popup->Show();
    EXPECT_FLOAT_EQ(popup->background->Rect().anchoredPosition.y, PopupBaseUtils::INIT_Y());
    EXPECT_FLOAT_EQ(popup->tint->color.a, 0);
    app.Advance(0.5);
    EXPECT_FLOAT_EQ(popup->background->Rect().anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(popup->tint->color.a, 0.65f);

    // Opened again while it slides out: it comes back and stays.
    popup->CloseOK();
    // Three frames are too few for the slide out to finish. If its end were still pending after
    // the reopening, it would switch the node off during the 0.6 s that follow.
    app.Frame(3);
    popup->PopupInfo("again", {});
    app.Advance(0.6);
    EXPECT_TRUE(popup->isActive());
    EXPECT_FLOAT_EQ(popup->background->Rect().anchoredPosition.y, 0);
    // The close had cleared this, so the second opening must register the popup again or the back
    // key would miss it.
    EXPECT_EQ(manager().CurrentPopup, popup);
}

TEST_F(ViewsScene, DisappearImmediateHidesWithoutSound) {
    popup->PopupInfo("!", {});
    app.Advance(0.5);
    sound.played.clear();
    PopupBaseUtils::DisappearImmediate(popup->GetNode(), *popup->background, *popup->tint);
    // The state is read after two frames, far fewer than a slide takes. The node must be off and
    // the background back in its hidden place by then.
    app.Frame(2);
    EXPECT_FALSE(popup->isActive());
    EXPECT_NEAR(popup->background->Rect().anchoredPosition.y, PopupBaseUtils::INIT_Y(), 0.01f);
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(ViewsScene, AppearRunsItsCallbacksInOrder) {
    engine::Node& root = app.CreateNode("Custom");
    engine::Node& background = root.CreateChild("background");
    engine::Node& body = background.CreateChild("body");
    auto& tint = root.CreateChild("tint").AddComponent<engine::Image>();
    // Starting from an inactive root gives the first callback something to prove: it records
    // "active" only if Appear switches the node on before calling it.
    root.SetActive(false);
    std::vector<std::string> steps;
    PopupBaseUtils::Appear(
        root, background, tint, body, [&] { steps.push_back(root.ActiveSelf() ? "active" : "off"); },
        [&] { steps.push_back("appeared"); });
    // At 0.3 s the second callback must not have run yet, and at 0.5 s it must have. It marks the
    // end of the slide, not its start.
    app.Advance(0.3);
    EXPECT_EQ(steps, std::vector<std::string>{"active"});
    app.Advance(0.2);
    EXPECT_EQ(steps, (std::vector<std::string>{"active", "appeared"}));
    PopupBaseUtils::Disappear(root, background, tint, [&] { steps.push_back(root.ActiveSelf() ? "leaving" : "off"); });
    app.Advance(0.3);
    EXPECT_EQ(steps.back(), "leaving") << "the action runs before the node goes off";
    EXPECT_FALSE(root.ActiveSelf());
}

} // namespace
