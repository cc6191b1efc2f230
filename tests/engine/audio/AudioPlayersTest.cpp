// Sound and music players: what reaches the device for each volume, switch and music call.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/MusicPlayer.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SoundPlayer.h"

using engine::AudioBackend;
using engine::AudioCall;
using engine::MusicPlayer;
using engine::NullAudioBackend;
using engine::SoundPlayer;
using Kind = engine::AudioCall::Kind;

namespace {

// Reduces the record to the order of calls, for checks where clip and volume do not matter. An
// extra or a missing call makes the comparison fail.
std::vector<Kind> Kinds(const NullAudioBackend& backend) {
    std::vector<Kind> kinds;
    for (const auto& call : backend.Calls()) kinds.push_back(call.kind);
    return kinds;
}

} // namespace

TEST(SoundPlayerTest, PlaysEachClipOnceAtThePlayersVolumeTimesItsScale) {
    // Declared before the player, which is handed its address, so that it is destroyed after the
    // player.
    NullAudioBackend backend;
    SoundPlayer sounds(&backend);
    sounds.SetVolume(0.8f);
    sounds.Play("ButtonClick");
    sounds.Play("HexDrop", 0.5f);
    sounds.Play("ButtonClick");

    // The second ButtonClick is a play of its own; repeats are not merged.
    EXPECT_EQ(backend.OneShots(), (std::vector<std::string>{"ButtonClick", "HexDrop", "ButtonClick"}));
    ASSERT_EQ(backend.Calls().size(), 3u);
    EXPECT_FLOAT_EQ(backend.Calls()[0].volume, 0.8f);
    // 0.8 for the player times 0.5 for the clip gives 0.4. The call before it passed no scale and
    // went out at the full 0.8.
    EXPECT_FLOAT_EQ(backend.Calls()[1].volume, 0.4f);
}

TEST(SoundPlayerTest, VolumesAreClampedToZeroToOne) {
    struct Case {
        float set;
        float kept;
    };
    // NaN needs a case of its own: it compares false with both bounds, so an ordinary clamp would
    // hand it back unchanged. It has to end up as 0, which is silence.
    const Case cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        // The volume is kept in the player, so it can be set and read back without a device.
        SoundPlayer sounds(nullptr);
        sounds.SetVolume(c.set);
        EXPECT_FLOAT_EQ(sounds.Volume(), c.kept) << c.set;
        MusicPlayer music(nullptr);
        music.SetVolume(c.set);
        EXPECT_FLOAT_EQ(music.Volume(), c.kept) << c.set;
    }
}

TEST(SoundPlayerTest, SilentAtVolumeZeroOrSwitchedOffExceptWhenForced) {
    NullAudioBackend backend;
    SoundPlayer sounds(&backend);

    sounds.SetVolume(0.0f);
    sounds.Play("ButtonClick");
    sounds.SetVolume(1.0f);
    // The player is at full volume here and the scale is 0. It is the product that decides, so
    // this is as silent as volume 0.
    sounds.Play("ButtonClick", 0.0f);
    EXPECT_TRUE(backend.Calls().empty()) << "volume 0 sends nothing to the device";

    sounds.SetEnabled(false);
    EXPECT_EQ(Kinds(backend), std::vector<Kind>{Kind::StopSounds}) << "switching off cuts what still sounds";
    // Clears the StopSounds call, so that the next check sees only what Play sends while the
    // switch is off.
    backend.ClearCalls();
    sounds.Play("ButtonClick");
    EXPECT_TRUE(backend.Calls().empty());

    // The sound switch's own click is heard while sound is off.
    sounds.PlayForced("ButtonClick");
    EXPECT_EQ(backend.OneShots(), std::vector<std::string>{"ButtonClick"});

    // Drops the forced click, so that HexDrag must be the only sound after switching on again.
    backend.ClearCalls();
    sounds.SetEnabled(true);
    sounds.Play("HexDrag");
    EXPECT_EQ(backend.OneShots(), std::vector<std::string>{"HexDrag"});
}

TEST(SoundPlayerTest, WithoutABackendOfItsOwnPlaysThroughTheCurrentOneOrNothing) {
    const AudioBackend* before = AudioBackend::Instance();
    // Both players exist before the output below does, so they have to look up the current backend
    // when they play and not when they are made.
    SoundPlayer sounds;
    MusicPlayer music;
    {
        // While it lives, the output owns its backend and makes it the current one. The inner
        // scope ends it, after which the slot must hold what it held before.
        engine::AudioOutput output(std::make_unique<NullAudioBackend>());
        ASSERT_EQ(AudioBackend::Instance(), &output.Backend());
        sounds.Play("Popup");
        music.Play("music_main");
        // The cast holds because the output was given a NullAudioBackend two statements earlier.
        const auto& backend = static_cast<NullAudioBackend&>(output.Backend());
        EXPECT_EQ(backend.OneShots(), std::vector<std::string>{"Popup"});
        EXPECT_TRUE(music.IsPlaying());
    }
    EXPECT_EQ(AudioBackend::Instance(), before) << "the output hands the slot back";

    // The slot is shared by the whole process, so the old value is kept and put back at the end,
    // or later tests would run without it.
    AudioBackend* previous = AudioBackend::SetInstance(nullptr);
    sounds.Play("Popup"); // nothing current: silently nothing
    // This player last played through an output that is gone by now, so neither Play nor Stop may
    // reach for that old backend.
    music.Play("music_main");
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    AudioBackend::SetInstance(previous);
}

TEST(MusicPlayerTest, PlaysLoopsAndStopsTheTrack) {
    NullAudioBackend backend;
    MusicPlayer music(&backend);
    music.SetVolume(0.5f);
    music.Play("music_main");

    // Asserted non-null before it is read, because a missing PlayMusic call would otherwise crash
    // the test instead of failing it.
    const AudioCall* play = backend.Last(Kind::PlayMusic);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->clip, "music_main");
    EXPECT_TRUE(play->loop);
    EXPECT_FLOAT_EQ(play->volume, 0.5f);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(music.Clip(), "music_main");

    // Playing the same track again starts it over rather than being ignored.
    music.Play("music_main");
    EXPECT_EQ(backend.Count(Kind::PlayMusic), 2);

    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    music.Stop(); // nothing plays: nothing reaches the device
    // Stop was called twice, but the second found nothing playing, so the device heard one.
    EXPECT_EQ(backend.Count(Kind::StopMusic), 1);

    music.Play("music_main", false);
    EXPECT_FALSE(backend.Last(Kind::PlayMusic)->loop);
}

TEST(MusicPlayerTest, PausesResumesAndChangesVolumeWhilePlaying) {
    NullAudioBackend backend;
    MusicPlayer music(&backend);

    music.Pause();
    music.Resume();
    // Nothing reaches the device, but the player remembers the value: the later Play starts at
    // 0.3.
    music.SetVolume(0.3f);
    EXPECT_TRUE(backend.Calls().empty()) << "nothing plays, so nothing to pause, resume or turn down";

    music.Play("music_main");
    music.Pause();
    // Pausing twice sends one PauseMusic, as the full list of calls below shows.
    music.Pause();
    EXPECT_TRUE(music.IsPaused());
    EXPECT_TRUE(music.IsPlaying()) << "a paused track still counts as playing";
    music.Resume();
    EXPECT_FALSE(music.IsPaused());
    // With a track playing, the change goes out at once as a MusicVolume call and does not start
    // the track again.
    music.SetVolume(0.7f);
    EXPECT_EQ(Kinds(backend),
              (std::vector<Kind>{Kind::PlayMusic, Kind::PauseMusic, Kind::ResumeMusic, Kind::MusicVolume}));
    EXPECT_FLOAT_EQ(backend.MusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(backend.Last(Kind::PlayMusic)->volume, 0.3f)
        << "the volume set before play is the one it starts at";
}

TEST(MusicPlayerTest, SwitchedOffItStopsAndPlaysNothingUntilSwitchedOnAndPlayedAgain) {
    NullAudioBackend backend;
    MusicPlayer music(&backend);
    music.Play("music_main");
    // Paused first, so that switching off has to clear the paused state as well. Otherwise Resume
    // could act on a stopped track, or the track played at the end would count as paused.
    music.Pause();
    music.SetEnabled(false);
    EXPECT_FALSE(music.IsPlaying());

    backend.ClearCalls();
    // A Play while switched off is dropped and not remembered, which is why nothing plays after
    // switching on until the next Play.
    music.Play("music_main");
    music.Resume();
    EXPECT_TRUE(backend.Calls().empty());

    music.SetEnabled(true);
    EXPECT_FALSE(music.IsPlaying()) << "switching on leaves the choice of track to the caller";
    music.Play("music_main");
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(music.IsPaused());
}

TEST(MusicPlayerTest, FadesArePassedOn) {
    NullAudioBackend backend;
    MusicPlayer music(&backend);
    // The third argument is the fade in seconds. Stop gets a different one, so a fade carried over
    // from Play would show.
    music.Play("music_main", true, 2.0f);
    EXPECT_FLOAT_EQ(backend.Last(Kind::PlayMusic)->fadeSeconds, 2.0f);
    music.Stop(1.5f);
    EXPECT_FLOAT_EQ(backend.Last(Kind::StopMusic)->fadeSeconds, 1.5f);
}
