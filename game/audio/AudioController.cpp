// AudioController: the clips of the sound table on one effects player and the music loop on one music player.
#include "game/audio/AudioController.h"

#include <string>

#include "engine/audio/MusicPlayer.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/base/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"

namespace {

// Holds a table of clip names indexed by SoundType and plays them, and one looped music track,
// according to two stored switches. The players are made on first need by MakePlayers, while the
// switches are read from the preferences at each use and not cached. The scene's sound link
// forwards to whichever controller is alive. The count relies on GetCrown being the last
// SoundType: a value added after it would get no clip, and PlaySound would log an error.
constexpr int kSoundTypeCount = static_cast<int>(SoundType::GetCrown) + 1;

engine::PreferenceStore& Prefs() { return engine::PreferenceStore::Instance(); }

class AudioControllerLink : public ISoundLink {
public:
    void PlaySound(SoundType sound, bool forced) override {
        // Null once the controller went with the scene: the sound is simply not heard.
        if (AudioController* audio = AudioController::inst()) audio->PlaySound(sound, forced);
    }
};

} // namespace

AudioController::AudioController() {
    sounds.reserve(kSoundTypeCount);
    // Pushed in enum order, so a sound's number is its index in the table.
    for (int i = 0; i < kSoundTypeCount; ++i) sounds.emplace_back(SoundClipName(static_cast<SoundType>(i)));
}

AudioController::~AudioController() = default;

void AudioController::MakePlayers() {
    // Awake, Start and the play calls all come through here; only the first makes players and sets
    // their volumes.
    if (soundSource) return;
    soundSource = std::make_unique<engine::SoundPlayer>();
    musicSource = std::make_unique<engine::MusicPlayer>();
    soundSource->SetVolume(soundPower);
    musicSource->SetVolume(musicPower);
}

void AudioController::Awake() { MakePlayers(); }

void AudioController::Start() {
    MakePlayers();
    // Read ahead, so the first tap does not wait for the disk.
    for (const std::string& clip : sounds) {
        if (!clip.empty()) soundSource->Preload(clip);
    }
    if (GetOn(MusicKey)) StartMusic();
}

bool AudioController::GetOn(std::string_view musicOrSound) const {
    return Prefs().HasKey(musicOrSound) && Prefs().GetInt(musicOrSound, 0) == 1;
}

void AudioController::PlaySound(SoundType sound) { PlaySound(sound, false); }

void AudioController::PlaySound(SoundType sound, bool forced) {
    if (!forced && !GetOn(SoundKey)) return;
    const int index = static_cast<int>(sound);
    // Checked as a signed number, so a negative value is caught before it is used as an index.
    if (index < 0 || index >= static_cast<int>(sounds.size()) || sounds[static_cast<size_t>(index)].empty()) {
        engine::Log::Error("AudioController: no clip for sound number " + std::to_string(index));
        return;
    }
    MakePlayers();
    soundSource->Play(sounds[static_cast<size_t>(index)]);
}

void AudioController::StartMusic() {
    if (!GetOn(MusicKey)) return;
    MakePlayers();
    musicSource->Play(music, true);
}

void AudioController::StopMusic() {
    if (musicSource && musicSource->IsPlaying()) musicSource->Stop();
}

void AudioController::PauseMusic() {
    if (musicSource && musicSource->IsPlaying()) musicSource->Pause();
}

void AudioController::ResumeMusic() {
    // The switch is read again, so music turned off during a pause stays silent.
    if (musicSource && GetOn(MusicKey)) musicSource->Resume();
}

void AudioController::OnApplicationPause(bool paused) {
    if (paused) {
        // Remembers only music that was really sounding; a track already paused by PauseMusic does
        // not start when the game returns.
        pausedForApp_ = musicSource && musicSource->IsPlaying() && !musicSource->IsPaused();
        if (pausedForApp_) musicSource->Pause();
    } else if (pausedForApp_) {
        pausedForApp_ = false;
        ResumeMusic();
    }
}

void AudioController::OnOffSound(bool on) {
    // An absent key reads as off, so switching off on an empty store writes nothing and raises no
    // event.
    if (GetOn(SoundKey) == on) return;
    Prefs().SetInt(SoundKey, on ? 1 : 0);
    OnSoundStateChanged.Invoke();
}

void AudioController::OnOffMusic(bool on) {
    if (GetOn(MusicKey) == on) return;
    // Stored first: StartMusic reads the switch and would refuse to play, and listeners would see
    // the old state.
    Prefs().SetInt(MusicKey, on ? 1 : 0);
    OnMusicStateChanged.Invoke();
    if (on) {
        StartMusic();
    } else {
        StopMusic();
    }
}

void RegisterAudioSoundLink(engine::Services& services) {
    services.SetIfAbsent<ISoundLink>([] { return std::make_shared<AudioControllerLink>(); });
}
