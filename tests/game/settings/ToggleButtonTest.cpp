// ToggleButton and its bindings: absent keys read as off, the tap and its click, the knob's slide and picture, changes made elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "game/settings/MusicButton.h"
#include "game/settings/NotificationsButton.h"
#include "game/settings/SoundButton.h"
#include "tests/game/settings/SettingsTestScene.h"

namespace {

using engine::AudioCall;
using settingstest::SettingsScene;

// Drives the sound, music and notification switches and compares what they show with what is
// stored, played and reported. Build makes the three on one panel and runs a frame to start them,
// so stored values have to be set before it. A tap stores the new value at once, while the knob
// slides for buttonSwitchSpeed and changes its picture on arrival. Tests therefore read the
// preference right after the tap and call ExpectShows once the slide is over.
struct ToggleButtonTest : SettingsScene {
    // The three switches side by side in the middle of the screen; started by one frame.
    void Build() {
        engine::Node& panel = app.CreateNode("panel");
        engine::Layout::Center(panel, {900, 600});
        // Takes the base class and returns a pointer, so one helper can place all three kinds of
        // switch and fill the members below.
        const auto place = [&](ToggleButton& toggle, float y) {
            engine::Layout::Anchor(toggle.GetNode(), engine::AnchorPoint::Center, {kToggleWidth, kToggleHeight},
                                   {0, y});
            return &toggle;
        };
        soundSwitch = place(BuildToggle<SoundButton>(panel, "soundButton"), 200);
        musicSwitch = place(BuildToggle<MusicButton>(panel, "musicButton"), 0);
        notificationsSwitch = place(BuildToggle<NotificationsButton>(panel, "notificationsButton"), -200);
        app.Frame();
    }
    static float KnobX(const ToggleButton* toggle) { return toggle->foreground->GetNode().Rect().anchoredPosition.x; }
    static const std::string& Picture(const ToggleButton* toggle) { return toggle->foreground->sprite; }
    // Whether the switch shows `on`: the knob at that end and its picture.
    static void ExpectShows(const ToggleButton* toggle, bool on) {
        EXPECT_FLOAT_EQ(KnobX(toggle), on ? ToggleButton::posOn : ToggleButton::posOff);
        // Checking the picture as well as the place catches a knob that has moved but still looks
        // as it did before.
        EXPECT_EQ(Picture(toggle), on ? toggle->foregroundOn : toggle->foregroundOff);
    }
    int Clicks() const {
        int n = 0;
        // Adds a bool to the count, so each ButtonClick adds 1 and other sounds add nothing.
        for (const auto& play : sound.played) n += play.sound == SoundType::ButtonClick;
        return n;
    }

    // Null until Build has run.
    ToggleButton* soundSwitch = nullptr;
    ToggleButton* musicSwitch = nullptr;
    ToggleButton* notificationsSwitch = nullptr;
};

// Showing a switch must not write a default: the keys are still absent after the first frame.
TEST_F(ToggleButtonTest, AbsentKeysShowEverySwitchOff) {
    Build();
    for (const ToggleButton* toggle : {soundSwitch, musicSwitch, notificationsSwitch}) {
        SCOPED_TRACE(toggle->GetNode().Name());
        ExpectShows(toggle, false);
        EXPECT_EQ(toggle->background, toggle->GetNode().GetComponent<engine::Image>())
            << "the track is the switch's own image";
    }
    EXPECT_FALSE(app.Prefs().HasKey("sound"));
    EXPECT_FALSE(app.Prefs().HasKey("music"));
    EXPECT_FALSE(app.Prefs().HasKey("notifications"));
}

// The values are stored before Build and only one frame has run since, so a knob already at its
// end got there by a jump and not by a slide.
TEST_F(ToggleButtonTest, StoredValuesShowAtOnceWithoutASlide) {
    app.Prefs().SetInt("sound", 1);
    app.Prefs().SetInt("music", 0);
    app.Prefs().SetInt("notifications", 1);
    Build();
    ExpectShows(soundSwitch, true);
    ExpectShows(musicSwitch, false);
    ExpectShows(notificationsSwitch, true);
}

TEST_F(ToggleButtonTest, ATapStoresTheOtherValueAndTheKnobArrivesAfterTheSlideTimeWithItsNewPicture) {
    app.Prefs().SetInt("sound", 1);
    Build();
    pointer.Tap(soundSwitch->GetNode());
    EXPECT_EQ(app.Prefs().GetInt("sound", -1), 0);
    // Under way: between the ends, still the old picture.
    app.Advance(0.07);
    // posOn is the greater of the two positions, so switching off moves the knob towards smaller
    // x.
    EXPECT_LT(KnobX(soundSwitch), ToggleButton::posOn);
    EXPECT_GT(KnobX(soundSwitch), ToggleButton::posOff);
    EXPECT_EQ(Picture(soundSwitch), soundSwitch->foregroundOn);
    // Runs the rest of the slide: 0.07 has already passed, and the extra frame covers a slide that
    // ends between two frames.
    app.Advance(ToggleButton::buttonSwitchSpeed - 0.07 + app.FrameStep());
    ExpectShows(soundSwitch, false);

    pointer.Tap(soundSwitch->GetNode());
    EXPECT_EQ(app.Prefs().GetInt("sound", -1), 1);
    app.Advance(ToggleButton::buttonSwitchSpeed + app.FrameStep());
    ExpectShows(soundSwitch, true);
}

// The sound switch asks for its click as forced, so it is heard even when the tap turns sound off.
// An ordinary button leaves the choice to the setting.
TEST_F(ToggleButtonTest, TheSoundSwitchClicksBothWaysWhileOtherButtonsFollowTheSetting) {
    app.Prefs().SetInt("sound", 1);
    app.Prefs().SetInt("music", 1);
    Build();
    app.Audio().ClearCalls();

    pointer.Tap(soundSwitch->GetNode()); // on -> off
    pointer.Tap(musicSwitch->GetNode()); // sound is off now: silent
    app.Advance(0.3);
    pointer.Tap(soundSwitch->GetNode()); // off -> on
    // Counts what was asked for, which is one click per tap, heard or not.
    ASSERT_EQ(Clicks(), 3);
    EXPECT_TRUE(sound.played[0].forced);
    EXPECT_FALSE(sound.played[1].forced);
    EXPECT_TRUE(sound.played[2].forced);
    // Three clicks were asked for and two came out: the music switch's unforced one fell while
    // sound was off.
    EXPECT_EQ(app.Audio().OneShots(), (std::vector<std::string>{"ButtonClick", "ButtonClick"}));
}

// Two switches share the music setting and neither is tapped. The change comes through the
// controller, and both have to follow it.
TEST_F(ToggleButtonTest, AChangeMadeElsewhereSlidesEverySwitchOfThatSetting) {
    app.Prefs().SetInt("music", 1);
    Build();
    engine::Node& other = app.CreateNode("other");
    engine::Layout::Center(other, {kToggleWidth, kToggleHeight}, {0, -700});
    ToggleButton& second = BuildToggle<MusicButton>(other, "musicButton2");
    app.Frame();
    ExpectShows(&second, true);

    AudioController::inst()->OnOffMusic(false);
    app.Advance(ToggleButton::buttonSwitchSpeed + app.FrameStep());
    ExpectShows(musicSwitch, false);
    ExpectShows(&second, false);
    // The sound key was never set, so this switch was off from the start and must not have been
    // moved by the music change.
    ExpectShows(soundSwitch, false);
    EXPECT_FALSE(app.Audio().IsMusicPlaying());
}

TEST_F(ToggleButtonTest, TheNotificationSwitchStoresItsKeyAndReportsEachChangeOnce) {
    Build();
    pointer.Tap(notificationsSwitch->GetNode());
    // The fallback -1 is neither of the two stored values, so a key that was not written cannot
    // pass for one.
    EXPECT_EQ(app.Prefs().GetInt("notifications", -1), 1);
    app.Advance(ToggleButton::buttonSwitchSpeed + app.FrameStep());
    ExpectShows(notificationsSwitch, true);
    pointer.Tap(notificationsSwitch->GetNode());
    EXPECT_EQ(app.Prefs().GetInt("notifications", -1), 0);
    // One report per tap, in order, each carrying the new value.
    EXPECT_EQ(links.notifications.reports, (std::vector<bool>{true, false}));

    // Asked for the value it has, the binding leaves the controller alone: nothing is reported.
    notificationsSwitch->SetState(false);
    EXPECT_EQ(links.notifications.reports.size(), 2u);
}

} // namespace
