// SdlAudioBackend: the SDL_mixer device, its voices and the clip cache.
#include "engine/audio/SdlAudioBackend.h"

#include <atomic>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/Log.h"
#include "engine/platform/Resources.h"

namespace engine {
namespace {

// SDL_mixer keeps one device per process and reopening it closes the first one under
// its owner's feet, so a second backend is refused instead.
std::atomic<bool> deviceOpen{false};

int MixerLevel(float volume) { return static_cast<int>(std::lround(AudioBackend::ClampVolume(volume) * MIX_MAX_VOLUME)); }

int Milliseconds(float seconds) {
    if (!(seconds > 0.0f)) return 0;
    return static_cast<int>(std::lround(std::fmin(seconds, 600.0f) * 1000.0f));
}

std::string SdlError() {
    const char* text = SDL_GetError();
    return text && *text ? text : "unknown error";
}

std::string ResourcePath(std::string_view clip) { return "Sounds/" + std::string(clip); }

} // namespace

void SdlAudioBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

void SdlAudioBackend::MusicDeleter::operator()(Mix_Music* music) const { Mix_FreeMusic(music); }

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error, const AudioDeviceOptions& options) {
    if (deviceOpen.exchange(true)) {
        error = "the sound device is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SdlError();
        deviceOpen = false;
        return nullptr;
    }
    // The clips ship as WAV, which needs no decoder library; OGG is there when the
    // system's SDL_mixer has it.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, options.channels, options.chunkSize) != 0) {
        error = SdlError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceOpen = false;
        return nullptr;
    }
    const int voices = Mix_AllocateChannels(options.voices > 0 ? options.voices : 1);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(voices));
}

SdlAudioBackend::SdlAudioBackend(int voices) : voiceVolumes_(static_cast<std::size_t>(voices), 1.0f) {}

SdlAudioBackend::~SdlAudioBackend() {
    // Halt before freeing: freeing a track that fades out would wait for the fade.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    music_.reset();
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

bool SdlAudioBackend::Unavailable(const std::string& clip, const std::string& why) {
    if (unavailable_.insert(clip).second) {
        Log::Warning("Audio: clip \"" + ResourcePath(clip) + "\" " + why + "; it plays nothing");
    }
    return false;
}

Mix_Chunk* SdlAudioBackend::Chunk(std::string_view clip) {
    const std::string name(clip);
    if (const auto it = chunks_.find(name); it != chunks_.end()) return it->second.get();
    if (unavailable_.count(name) != 0) return nullptr;
    const auto file = Resources::Find(ResourcePath(name));
    if (!file) {
        Unavailable(name, "is missing");
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file->string().c_str());
    if (!chunk) {
        Unavailable(name, "cannot be read (" + SdlError() + ")");
        return nullptr;
    }
    chunks_.emplace(name, std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk));
    return chunk;
}

bool SdlAudioBackend::Preload(std::string_view clip) { return Chunk(clip) != nullptr; }

int SdlAudioBackend::FreeVoice() {
    const int voices = static_cast<int>(voiceVolumes_.size());
    for (int voice = 0; voice < voices; ++voice) {
        if (Mix_Playing(voice) == 0) return voice;
    }
    // Every voice busy: the effect that started first is the one least missed.
    const int oldest = Mix_GroupOldest(-1);
    const int voice = oldest >= 0 ? oldest : 0;
    Mix_HaltChannel(voice);
    return voice;
}

void SdlAudioBackend::ApplyVoiceVolume(int voice) {
    Mix_Volume(voice, MixerLevel(voiceVolumes_[static_cast<std::size_t>(voice)] * soundVolume_));
}

void SdlAudioBackend::PlayOneShot(std::string_view clip, float volume) {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    const int voice = FreeVoice();
    // The level is set before the voice starts so no mix runs at the previous one.
    voiceVolumes_[static_cast<std::size_t>(voice)] = ClampVolume(volume);
    ApplyVoiceVolume(voice);
    if (Mix_PlayChannel(voice, chunk, 0) < 0) {
        Log::Warning("Audio: \"" + ResourcePath(clip) + "\" did not play (" + SdlError() + ")");
    }
}

void SdlAudioBackend::StopSounds() { Mix_HaltChannel(-1); }

void SdlAudioBackend::SetSoundVolume(float volume) {
    soundVolume_ = ClampVolume(volume);
    for (int voice = 0; voice < static_cast<int>(voiceVolumes_.size()); ++voice) ApplyVoiceVolume(voice);
}

void SdlAudioBackend::PlayMusic(std::string_view clip, bool loop, float volume, float fadeInSeconds) {
    // Starting over a fade-out would block until the fade ends.
    Mix_HaltMusic();
    const std::string name(clip);
    if (!music_ || musicClip_ != name) {
        music_.reset();
        musicClip_.clear();
        if (unavailable_.count(name) != 0) return;
        const auto file = Resources::Find(ResourcePath(name));
        if (!file) {
            Unavailable(name, "is missing");
            return;
        }
        Mix_Music* music = Mix_LoadMUS(file->string().c_str());
        if (!music) {
            Unavailable(name, "cannot be read (" + SdlError() + ")");
            return;
        }
        music_.reset(music);
        musicClip_ = name;
    }
    Mix_VolumeMusic(MixerLevel(volume));
    const int loops = loop ? -1 : 0;
    const int fadeMs = Milliseconds(fadeInSeconds);
    const int result = fadeMs > 0 ? Mix_FadeInMusic(music_.get(), loops, fadeMs) : Mix_PlayMusic(music_.get(), loops);
    if (result != 0) {
        Log::Warning("Audio: music \"" + ResourcePath(name) + "\" did not start (" + SdlError() + ")");
    }
}

void SdlAudioBackend::StopMusic(float fadeOutSeconds) {
    if (Mix_PlayingMusic() == 0) return;
    const int fadeMs = Milliseconds(fadeOutSeconds);
    // A paused track cannot fade (the fade would never advance), so it stops at once.
    if (fadeMs > 0 && Mix_PausedMusic() == 0 && Mix_FadeOutMusic(fadeMs) != 0) return;
    Mix_HaltMusic();
}

void SdlAudioBackend::PauseMusic() {
    if (Mix_PlayingMusic() != 0) Mix_PauseMusic();
}

void SdlAudioBackend::ResumeMusic() { Mix_ResumeMusic(); }

void SdlAudioBackend::SetMusicVolume(float volume) { Mix_VolumeMusic(MixerLevel(volume)); }

bool SdlAudioBackend::IsMusicPlaying() const { return Mix_PlayingMusic() != 0; }

bool SdlAudioBackend::IsMusicPaused() const { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() != 0; }

int SdlAudioBackend::SoundsPlaying() const { return Mix_Playing(-1); }

std::string SdlAudioBackend::DriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

} // namespace engine
