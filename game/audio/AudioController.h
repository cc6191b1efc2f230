// AudioController: the game's sound effects and its music track, each switched on or off by a stored setting.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Event.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/base/Singleton.h"
#include "game/base/SoundLink.h"
#include "game/base/SoundType.h"

namespace engine {
class MusicPlayer;
class Services;
class SoundPlayer;
} // namespace engine

// Lives for the whole run. The switches are the stored "sound" and "music"; a key that
// is absent counts as off, so only the first-run preferences turn sound on.
class AudioController : public Singleton<AudioController>, public ISoundLink {
public:
    static constexpr std::string_view SoundKey = PlayerPrefsUtils::SoundPrefsKey.key;
    static constexpr std::string_view MusicKey = PlayerPrefsUtils::MusicPrefsKey.key;

    AudioController();
    ~AudioController() override;

    // One clip per SoundType value (the file in resources/Sounds without its extension).
    std::vector<std::string> sounds;
    std::string music = "music_main";
    float soundPower = 1.0f;
    float musicPower = 0.5f;
    std::unique_ptr<engine::MusicPlayer> musicSource;
    std::unique_ptr<engine::SoundPlayer> soundSource;

    engine::Event<> OnSoundStateChanged;
    engine::Event<> OnMusicStateChanged;

    // Whether the setting under that key ("sound" or "music") holds 1.
    bool GetOn(std::string_view musicOrSound) const;

    void PlaySound(SoundType sound);
    // Forced plays even with sound off: the click of the sound switch itself.
    void PlaySound(SoundType sound, bool forced) override;

    // From the start, looped; nothing while music is off.
    void StartMusic();
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();

    // Store the switch and raise its event, only when the stored value changes.
    void OnOffSound(bool on);
    void OnOffMusic(bool on);

protected:
    void Awake() override;
    void Start() override;
    // The game put aside (a phone's home button, a minimised window): the music rests
    // until it comes back, where it was.
    void OnApplicationPause(bool paused) override;

private:
    // The players exist from the first call on, so a sound asked for before Start plays.
    void MakePlayers();

    bool pausedForApp_ = false; // the music was playing when the game was put aside
};

// The scene's ISoundLink is the audio controller, found at the moment of use, so a
// sound asked for while the scene tears down never reaches a controller already gone.
// A link set earlier (a test's recorder) stays.
void RegisterAudioSoundLink(engine::Services& services);
