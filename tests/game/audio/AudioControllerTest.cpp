// AudioController: the clips of the sound table, the music loop, the two switches and their events, on the recording backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Services.h"
#include "engine/platform/Resources.h"
#include "engine/testing/HeadlessApp.h"
#include "game/audio/AudioController.h"
#include "game/base/SoundLink.h"
#include "game/root/GameOptions.h"
#include "game/root/GameScene.h"

namespace {

using engine::AudioCall;
using engine::testing::HeadlessApp;

// Runs the controller in a headless app and reads what it did from the backend's list of calls,
// the stored preferences and two event counters. Start covers the usual case; tests that need
// several stored states build a local app for each one. The switches live in the preferences,
// where 1 means on, so a test can change them through the controller or behind its back. Clearing
// the calls after Start keeps the start-up music out of later counts.
struct AudioControllerTest : ::testing::Test {
    // Stored switches as given (-1: the key is absent), then the controller starts.
    AudioController& Start(int sound, int music) {
        // The switches are stored before the controller exists, and the subscriptions are made
        // before the first frame, so an event raised in that frame would be counted too.
        if (sound >= 0) app.Prefs().SetInt("sound", sound);
        if (music >= 0) app.Prefs().SetInt("music", music);
        AudioController& audio = app.Add<AudioController>("AudioController");
        audio.OnSoundStateChanged.Subscribe([this] { ++soundEvents; });
        audio.OnMusicStateChanged.Subscribe([this] { ++musicEvents; });
        app.Frame();
        return audio;
    }
    engine::NullAudioBackend& Backend() { return app.Audio(); }

    HeadlessApp app;
    // Counted separately so a test can show that one switch does not raise the other's event.
    int soundEvents = 0, musicEvents = 0;
};

TEST_F(AudioControllerTest, EverySoundPlaysItsOwnClipOnceAtFullVolume) {
    AudioController& audio = Start(1, 0);
    // GetCrown is taken as the last sound; a sound added after it is covered only if this bound
    // moves.
    for (int i = 0; i <= static_cast<int>(SoundType::GetCrown); ++i) {
        const auto sound = static_cast<SoundType>(i);
        SCOPED_TRACE(std::string(SoundClipName(sound)));
        // Cleared on each turn, so the count of one below belongs to this sound alone.
        Backend().ClearCalls();
        audio.PlaySound(sound);
        ASSERT_EQ(Backend().Count(AudioCall::Kind::OneShot), 1);
        const AudioCall* call = Backend().Last(AudioCall::Kind::OneShot);
        EXPECT_EQ(call->clip, SoundClipName(sound));
        EXPECT_FLOAT_EQ(call->volume, 1.0f);
        // The backend records the name whether or not there is such a clip, so the resource is
        // looked up separately: "ButtonClick" has to be found as "Sounds/ButtonClick".
        EXPECT_TRUE(engine::Resources::Find("Sounds/" + call->clip)) << "the clip ships with the game";
    }
}

TEST_F(AudioControllerTest, MusicLoopsAtHalfVolumeFromTheStartWhenOn) {
    // Sound is off here, which shows that the music does not depend on the sound switch.
    Start(0, 1);
    ASSERT_EQ(Backend().Count(AudioCall::Kind::PlayMusic), 1);
    const AudioCall* play = Backend().Last(AudioCall::Kind::PlayMusic);
    EXPECT_EQ(play->clip, "music_main");
    EXPECT_TRUE(play->loop);
    EXPECT_FLOAT_EQ(play->volume, 0.5f);
    EXPECT_FLOAT_EQ(play->fadeSeconds, 0.0f);
    EXPECT_TRUE(Backend().IsMusicPlaying());
}

TEST_F(AudioControllerTest, SoundOffOrAbsentPlaysNothingButAForcedClickStillSounds) {
    struct Case {
        const char* name;
        int stored; // -1: absent, -2: a text where a number belongs (a damaged store)
    };
    // Only a stored number 1 counts as on. The number 2 is off, and so is the text "1", although
    // it reads like the right value.
    for (const Case& c : {Case{"off", 0}, Case{"absent", -1}, Case{"neither 0 nor 1", 2}, Case{"a text", -2}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own app, so the value stored for one case is not there in the next.
        HeadlessApp local;
        if (c.stored >= 0) local.Prefs().SetInt("sound", c.stored);
        if (c.stored == -2) local.Prefs().SetString("sound", "1");
        AudioController& audio = local.Add<AudioController>("AudioController");
        local.Frame();
        EXPECT_FALSE(audio.GetOn("sound"));
        for (int i = 0; i <= static_cast<int>(SoundType::GetCrown); ++i) audio.PlaySound(static_cast<SoundType>(i));
        EXPECT_EQ(local.Audio().Count(AudioCall::Kind::OneShot), 0);
        // The second argument passes over the switch. The list then holds exactly this click, so
        // the loop before it left nothing behind.
        audio.PlaySound(SoundType::ButtonClick, true);
        EXPECT_EQ(local.Audio().OneShots(), std::vector<std::string>{"ButtonClick"});
    }
}

TEST_F(AudioControllerTest, MusicAbsentOrOffNeverStarts) {
    for (int stored : {-1, 0}) {
        SCOPED_TRACE(stored);
        HeadlessApp local;
        if (stored >= 0) local.Prefs().SetInt("music", stored);
        AudioController& audio = local.Add<AudioController>("AudioController");
        local.Frame();
        // Asking directly must not get round the switch: both calls look at it, whether the key is
        // absent or 0.
        audio.StartMusic();
        audio.ResumeMusic();
        EXPECT_EQ(local.Audio().Count(AudioCall::Kind::PlayMusic), 0);
        EXPECT_FALSE(local.Audio().IsMusicPlaying());
    }
}

TEST_F(AudioControllerTest, MusicSwitchedOffStopsAndSwitchedOnRestartsTheTrackFromItsBeginning) {
    AudioController& audio = Start(1, 1);
    // Drops the PlayMusic of the start, so the single one counted further down is the restart.
    Backend().ClearCalls();

    audio.OnOffMusic(false);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(app.Prefs().GetInt("music", -1), 0);
    EXPECT_EQ(musicEvents, 1);
    EXPECT_EQ(Backend().Count(AudioCall::Kind::StopMusic), 1);
    EXPECT_FALSE(Backend().IsMusicPlaying());

    audio.OnOffMusic(true);
    EXPECT_EQ(app.Prefs().GetInt("music", -1), 1);
    EXPECT_EQ(musicEvents, 2);
    // A new PlayMusic starts the track over; a resume would have gone on where it stopped.
    ASSERT_EQ(Backend().Count(AudioCall::Kind::PlayMusic), 1);
    EXPECT_EQ(Backend().Count(AudioCall::Kind::ResumeMusic), 0);
    EXPECT_FLOAT_EQ(Backend().Last(AudioCall::Kind::PlayMusic)->volume, 0.5f);
    EXPECT_TRUE(Backend().IsMusicPlaying());
    EXPECT_EQ(soundEvents, 0);
}

TEST_F(AudioControllerTest, PauseAndResumeKeepThePlaceAndResumeWaitsForMusicOn) {
    AudioController& audio = Start(1, 1);
    audio.PauseMusic();
    EXPECT_TRUE(Backend().IsMusicPaused());
    audio.ResumeMusic();
    EXPECT_FALSE(Backend().IsMusicPaused());
    // The one PlayMusic is still that of the start; resuming did not add another.
    EXPECT_EQ(Backend().Count(AudioCall::Kind::PlayMusic), 1);

    audio.PauseMusic();
    // Written straight to the preferences, so the controller gets no call and no event.
    // ResumeMusic has to read the stored value again instead of trusting what it knew when it
    // paused.
    app.Prefs().SetInt("music", 0); // switched off elsewhere while paused
    audio.ResumeMusic();
    EXPECT_TRUE(Backend().IsMusicPaused());
}

TEST_F(AudioControllerTest, TheMusicRestsWhileTheGameIsPutAsideAndOnlyWhatWasPlayingComesBack) {
    AudioController& audio = Start(1, 1);
    app.App().Pause(true);
    EXPECT_TRUE(Backend().IsMusicPaused());
    app.App().Pause(false);
    EXPECT_FALSE(Backend().IsMusicPaused());
    EXPECT_EQ(Backend().Count(AudioCall::Kind::PlayMusic), 1) << "resumed where it was, not started again";

    audio.PauseMusic(); // paused by the game itself before it was put aside
    app.App().Pause(true);
    app.App().Pause(false);
    EXPECT_TRUE(Backend().IsMusicPaused()) << "coming back does not resume what the game had paused";

    // Gets the music playing again, so the next pause does interrupt it and the switch alone
    // decides whether it comes back.
    audio.ResumeMusic();
    app.App().Pause(true);
    app.Prefs().SetInt("music", 0); // switched off elsewhere meanwhile
    app.App().Pause(false);
    EXPECT_TRUE(Backend().IsMusicPaused());
}

TEST_F(AudioControllerTest, ASwitchSetToWhatIsStoredChangesNothingAndRaisesNothing) {
    AudioController& audio = Start(1, 0);
    Backend().ClearCalls();
    audio.OnOffSound(true);
    audio.OnOffMusic(false);
    EXPECT_EQ(soundEvents, 0);
    EXPECT_EQ(musicEvents, 0);
    // Not even a repeated stop or play reaches the backend.
    EXPECT_TRUE(Backend().Calls().empty());

    // Absent counts as off: switching an absent key off writes nothing either.
    app.Prefs().DeleteKey("sound");
    // Writing 0 here would create the key, so the comparison with the current state has to come
    // before the write.
    audio.OnOffSound(false);
    EXPECT_FALSE(app.Prefs().HasKey("sound"));
    EXPECT_EQ(soundEvents, 0);

    // From absent to on is a real change: the key is written and one event raised. Going back to
    // off raises the second.
    audio.OnOffSound(true);
    EXPECT_EQ(app.Prefs().GetInt("sound", -1), 1);
    EXPECT_EQ(soundEvents, 1);
    audio.OnOffSound(false);
    EXPECT_EQ(app.Prefs().GetInt("sound", -1), 0);
    EXPECT_EQ(soundEvents, 2);
}

TEST_F(AudioControllerTest, ASoundOutsideTheTableOrWithoutAClipIsLoggedAndSilent) {
    AudioController& audio = Start(1, 0);
    Backend().ClearCalls();
    // The table is tried on both sides, above its end and below zero, so the range check needs
    // both bounds.
    audio.PlaySound(static_cast<SoundType>(42));
    audio.PlaySound(static_cast<SoundType>(-1));
    // Empties the entry but leaves it in the table, so the number is in range and only the clip
    // name is missing. Fail has the number 9, which the message below gives.
    audio.sounds[static_cast<int>(SoundType::Fail)].clear();
    audio.PlaySound(SoundType::Fail);
    EXPECT_EQ(Backend().Count(AudioCall::Kind::OneShot), 0);
    EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Error, "no clip for sound number 42"));
    EXPECT_TRUE(app.Logs().Contains(engine::LogLevel::Error, "no clip for sound number 9"));
}

TEST(AudioControllerScene, TheGameScenesSoundLinkIsTheControllerAndATestsLinkStays) {
    {
        // The block ends this app before the second one is built, so the two scenes never exist
        // together.
        HeadlessApp app;
        BuildGameScene(app.GetScene(), GameOptions{});
        app.Frame();
        ISoundLink* link = app.GetScene().Services().Find<ISoundLink>();
        ASSERT_NE(link, nullptr);
        // A fresh install turns sound and music on.
        EXPECT_TRUE(app.Audio().IsMusicPlaying());
        app.Audio().ClearCalls();
        // Switched through inst() and heard through the link, which shows that both lead to the
        // same controller.
        AudioController::inst()->OnOffSound(false);
        link->PlaySound(SoundType::HexDrop, false);
        EXPECT_EQ(app.Audio().Count(AudioCall::Kind::OneShot), 0) << "the link follows the controller's switch";
        link->PlaySound(SoundType::ButtonClick, true);
        EXPECT_EQ(app.Audio().OneShots(), std::vector<std::string>{"ButtonClick"});
    }
    {
        // Declared before the app, so the recorder outlives the scene that borrows it.
        struct Recorder : ISoundLink {
            int plays = 0;
            void PlaySound(SoundType, bool) override { ++plays; }
        } recorder;
        HeadlessApp app;
        // Registered before the scene is built: building has to notice the link already there and
        // leave it in place.
        app.GetScene().Services().SetBorrowed<ISoundLink>(recorder);
        BuildGameScene(app.GetScene(), GameOptions{});
        app.Frame();
        EXPECT_EQ(app.GetScene().Services().Find<ISoundLink>(), &recorder);
    }
}

} // namespace
