// The SDL_mixer backend on SDL's dummy driver: real clips play, bad clips are refused once, no device means silence.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/platform/Resources.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"

using engine::AudioBackend;
using engine::AudioOutput;
using engine::LogLevel;
using engine::Resources;
using engine::SdlAudioBackend;
using engine::testing::LogCapture;

namespace {

// SDL reads its driver choice from the environment when the audio subsystem starts.
class ScopedEnv {
public:
    // getenv hands back a pointer into the environment that setenv may invalidate, so the old
    // value is copied into a string before the new one is written.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    // A variable that was not set before is removed rather than set to an empty text. Without
    // this, the driver chosen by one test would still be in force for the next one in the same
    // process.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    // Empty means the variable did not exist, which is kept apart from a variable that existed
    // with an empty value.
    std::optional<std::string> old_;
};

// The fixture picks the driver and captures the log before a test body runs. A backend is a local
// of the body, so its device closes before the environment and the log sink are put back.
class SdlAudioBackendTest : public ::testing::Test {
protected:
    // Returns null when the device does not open. The check here only records the failure along
    // with SDL's reason and cannot end the calling test, so callers assert on the pointer before
    // they use it.
    std::unique_ptr<SdlAudioBackend> Open() {
        std::string error;
        auto backend = SdlAudioBackend::Open(error);
        EXPECT_NE(backend, nullptr) << error;
        return backend;
    }

    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    LogCapture logs_;
};

} // namespace

TEST_F(SdlAudioBackendTest, OpensWithoutASoundCardAndPlaysAGeneratedClip) {
    auto backend = Open();
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->DriverName(), "dummy");
    EXPECT_FALSE(backend->IsSilent());

    backend->PlayOneShot("HexDrop", 0.8f);
    backend->PlayOneShot("ButtonClick", 1.0f);
    // Read straight after both starts, while the two clips are still sounding.
    EXPECT_EQ(backend->SoundsPlaying(), 2) << "effects sound over each other";
    backend->SetSoundVolume(0.5f);
    backend->StopSounds();
    // Stopping takes effect before StopSounds returns: the count is zero with no wait in between.
    EXPECT_EQ(backend->SoundsPlaying(), 0);
    EXPECT_EQ(logs_.Count(LogLevel::Warning), 0);
    EXPECT_EQ(logs_.Count(LogLevel::Error), 0);
}

TEST_F(SdlAudioBackendTest, MusicLoopsPausesAndStops) {
    auto backend = Open();
    ASSERT_NE(backend, nullptr);
    backend->PlayMusic("music_main", true, 0.5f, 0.0f);
    EXPECT_TRUE(backend->IsMusicPlaying());
    backend->PauseMusic();
    EXPECT_TRUE(backend->IsMusicPaused());
    backend->ResumeMusic();
    EXPECT_FALSE(backend->IsMusicPaused());

    // A fade-out followed at once by a new start must not wait for the fade.
    backend->StopMusic(5.0f);
    // The five-second fade has barely begun here, so this start has to take over from a track that
    // is still on its way out.
    backend->PlayMusic("music_main", true, 0.5f, 0.2f);
    EXPECT_TRUE(backend->IsMusicPlaying());
    backend->SetMusicVolume(0.25f);

    backend->PauseMusic();
    backend->StopMusic(1.0f); // paused: stops at once rather than fading forever
    EXPECT_FALSE(backend->IsMusicPlaying());
    EXPECT_EQ(logs_.Count(LogLevel::Warning), 0);
}

TEST_F(SdlAudioBackendTest, EveryShippedClipLoads) {
    auto backend = Open();
    ASSERT_NE(backend, nullptr);
    const auto folder = Resources::Root() / "Sounds";
    int clips = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The clip name is the file name without its extension: "HexDrop.wav" is preloaded as
        // "HexDrop". Files of other kinds are passed over and not counted.
        if (entry.path().extension() != ".wav") continue;
        const std::string name = entry.path().stem().string();
        EXPECT_TRUE(backend->Preload(name)) << name;
        ++clips;
    }
    // The lower bound keeps the test from passing on an empty folder, where the loop would check
    // nothing.
    EXPECT_GE(clips, 12) << "one clip per sound of the game and the music, in " << folder;
    EXPECT_EQ(logs_.Count(LogLevel::Warning), 0);
}

TEST_F(SdlAudioBackendTest, AMissingOrBrokenClipWarnsOnceAndPlaysNothing) {
    engine::testing::TempDir root("tiliora-sounds");
    std::filesystem::create_directories(root / "Sounds");
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the backend looks for them.
    std::ofstream(root / "Sounds" / "Broken.wav") << "RIFF, but not really";
    Resources::SetRoot(root.Path());

    struct Case {
        const char* clip;
        // Matched as a part of the logged line. The text for the broken clip stops at the opening
        // bracket, which leaves the reason that follows open.
        const char* warning;
    };
    const Case cases[] = {
        {"NoSuchClip", "Audio: clip \"Sounds/NoSuchClip\" is missing; it plays nothing"},
        {"Broken", "Audio: clip \"Sounds/Broken\" cannot be read ("},
    };
    {
        // One backend serves both cases, so each clip's failure has to be remembered separately
        // from the other's.
        auto backend = Open();
        ASSERT_NE(backend, nullptr);
        for (const Case& c : cases) {
            // Drops the lines of the previous case, so that the count below belongs to this clip
            // alone.
            logs_.Clear();
            // Four requests follow for the same clip: one preload, two one-shots and one music
            // start. Only the first may log, which is why exactly one warning is expected.
            EXPECT_FALSE(backend->Preload(c.clip));
            backend->PlayOneShot(c.clip, 1.0f);
            backend->PlayOneShot(c.clip, 1.0f);
            backend->PlayMusic(c.clip, true, 1.0f, 0.0f);
            EXPECT_EQ(backend->SoundsPlaying(), 0) << c.clip;
            EXPECT_FALSE(backend->IsMusicPlaying()) << c.clip;
            EXPECT_EQ(logs_.Count(LogLevel::Warning), 1) << c.clip;
            EXPECT_TRUE(logs_.Contains(LogLevel::Warning, c.warning)) << c.clip;
        }
    }
    // The root is shared by the whole process and the temporary folder goes away with this test,
    // so it must not stay the root for tests that load the shipped clips.
    Resources::SetRoot({});
}

TEST_F(SdlAudioBackendTest, OnlyOneDeviceOpensAtATime) {
    auto first = Open();
    ASSERT_NE(first, nullptr);
    std::string error;
    // A refusal comes back as null with the reason in the error text, while the first backend
    // keeps the device.
    EXPECT_EQ(SdlAudioBackend::Open(error), nullptr);
    EXPECT_EQ(error, "the sound device is already open");
    first->PlayOneShot("ButtonClick", 1.0f);
    EXPECT_EQ(first->SoundsPlaying(), 1) << "the refused second one left the first one's device alone";

    // The first backend has to be gone before the next opening. The one opened below is a
    // temporary and closes again at the end of its own statement.
    first.reset();
    EXPECT_NE(Open(), nullptr) << "closing frees the device for the next one";
}

TEST(AudioOutputTest, WithoutADeviceTheGameRunsSilentlyAfterOneWarning) {
    // SDL knows no driver of this name, so opening fails even on a machine that has a sound card.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture logs;
    // Whatever was installed earlier is remembered and compared at the end, so the test does not
    // depend on there being no backend before it.
    const AudioBackend* before = AudioBackend::Instance();
    {
        AudioOutput output;
        EXPECT_TRUE(output.IsSilent());
        EXPECT_EQ(AudioBackend::Instance(), &output.Backend());

        engine::SoundPlayer sounds;
        sounds.Play("ButtonClick");
        output.Backend().PlayMusic("music_main", true, 0.5f, 0.0f);

        // The sound and the music asked for above add no line of their own. This has to be an
        // assertion because the next line reads element 0.
        ASSERT_EQ(logs.Lines().size(), 1u);
        EXPECT_EQ(logs.Lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Audio: no sound device ("));
        EXPECT_TRUE(logs.Contains(LogLevel::Warning, "), the game runs silently"));
    }
    EXPECT_EQ(AudioBackend::Instance(), before);
}

TEST(AudioOutputTest, WithADeviceItPlaysThroughSdl) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    LogCapture logs;
    AudioOutput output;
    EXPECT_FALSE(output.IsSilent());
    EXPECT_NE(dynamic_cast<SdlAudioBackend*>(&output.Backend()), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

namespace {

// TakeOpened until it takes the device (or gives up on it); the frames of a game loop.
bool TakeWithin(AudioOutput& output, std::chrono::seconds limit) {
    // The steady clock is not moved by changes to the system time, so the limit holds.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // True means that the opening has finished, not that a device was found: a failed opening
        // is taken in the same way and leaves the output silent.
        if (output.TakeOpened()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

TEST(AudioOutputTest, ADeviceOpenedInTheBackgroundTakesOverTheMusicAskedForMeanwhile) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    LogCapture logs;
    std::atomic<int> wakes{0};
    {
        AudioOutput output{AudioOutput::DeferOpening{}};
        EXPECT_TRUE(output.IsSilent());
        EXPECT_FALSE(output.TakeOpened()) << "nothing is being opened yet";
        output.Backend().PlayMusic("music_main", true, 0.5f, 0.0f);
        output.OpenDeviceInBackground([&] { ++wakes; });
        output.OpenDeviceInBackground([&] { ++wakes; }); // a second ask opens nothing more
        engine::SoundPlayer sounds;
        sounds.Play("ButtonClick"); // meanwhile: dropped, never waits for the device
        ASSERT_TRUE(TakeWithin(output, std::chrono::seconds(20)));
        EXPECT_EQ(wakes.load(), 1);
        EXPECT_FALSE(output.Waiting());
        EXPECT_NE(dynamic_cast<SdlAudioBackend*>(&output.Backend()), nullptr);
        EXPECT_EQ(AudioBackend::Instance(), &output.Backend());
        EXPECT_TRUE(output.Backend().IsMusicPlaying());
        EXPECT_FALSE(output.TakeOpened()) << "taken once";
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST(AudioOutputTest, WithoutADeviceTheBackgroundOpeningSettlesForSilence) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture logs;
    AudioOutput output{AudioOutput::DeferOpening{}};
    output.OpenDeviceInBackground();
    ASSERT_TRUE(TakeWithin(output, std::chrono::seconds(20)));
    EXPECT_TRUE(output.IsSilent());
    EXPECT_FALSE(output.Waiting());
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "Audio: no sound device ("));
}

TEST(AudioOutputTest, AnOutputGoneBeforeItsDeviceOpenedWaitsForTheOpeningAndClosesIt) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    {
        AudioOutput output{AudioOutput::DeferOpening{}};
        // The scope ends at once, perhaps while the device is still being opened. If the
        // destructor did not wait, a device opened late could stay open and the opening below
        // would be refused.
        output.OpenDeviceInBackground();
    }
    // The device was closed with it: the next one opens.
    std::string error;
    EXPECT_NE(SdlAudioBackend::Open(error), nullptr) << error;
}
