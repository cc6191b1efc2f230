// SdlAudioBackend: the SDL_mixer device, its voices and the clip cache.
#include "engine/audio/SdlAudioBackend.h"

#include <atomic>
#include <cmath>

#include <SDL.h>
#include "engine/audio/MixerLibrary.h"
#include "engine/base/Log.h"
#include "engine/platform/Resources.h"

namespace engine {
namespace {

// SDL_mixer keeps one device per process and reopening it closes the first one under
// its owner's feet, so a second backend is refused instead.
std::atomic<bool> deviceOpen{false};

// Set by the first Open that finds the library; every other call here comes after one.
const MixerLibrary* mix = nullptr;

int MixerLevel(float volume) {
    return static_cast<int>(std::lround(AudioBackend::ClampVolume(volume) * MIX_MAX_VOLUME));
}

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

void SdlAudioBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const { mix->FreeChunk(chunk); }

void SdlAudioBackend::MusicDeleter::operator()(Mix_Music* music) const { mix->FreeMusic(music); }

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
    // SDL alone tells whether there is a device at all; only then is SDL_mixer, with its
    // decoders, worth loading. A machine without sound keeps none of them in memory.
    SDL_AudioSpec wanted{};
    wanted.freq = options.frequency;
    wanted.format = MIX_DEFAULT_FORMAT;
    wanted.channels = static_cast<Uint8>(options.channels);
    wanted.samples = static_cast<Uint16>(options.chunkSize);
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (probe == 0) {
        error = SdlError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceOpen = false;
        return nullptr;
    }
    SDL_CloseAudioDevice(probe);
    if (const MixerLibrary* library = MixerLibrary::Load(error)) {
        mix = library;
    } else {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceOpen = false;
        return nullptr;
    }
    // The clips ship as WAV, which needs no decoder library; OGG is there when the
    // system's SDL_mixer has it.
    mix->Init(MIX_INIT_OGG);
    if (mix->OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, options.channels, options.chunkSize) != 0) {
        error = SdlError();
        mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceOpen = false;
        return nullptr;
    }
    const int voices = mix->AllocateChannels(options.voices > 0 ? options.voices : 1);
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(voices));
}

SdlAudioBackend::SdlAudioBackend(int voices) : voiceVolumes_(static_cast<std::size_t>(voices), 1.0f) {}

SdlAudioBackend::~SdlAudioBackend() {
    // Halt before freeing: freeing a track that fades out would wait for the fade.
    mix->HaltMusic();
    mix->HaltChannel(-1);
    music_.reset();
    chunks_.clear();
    mix->CloseAudio();
    mix->Quit();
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
    Mix_Chunk* chunk = mix->LoadWavRw(SDL_RWFromFile(file->string().c_str(), "rb"), 1);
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
        if (mix->Playing(voice) == 0) return voice;
    }
    // Every voice busy: the effect that started first is the one least missed.
    const int oldest = mix->GroupOldest(-1);
    const int voice = oldest >= 0 ? oldest : 0;
    mix->HaltChannel(voice);
    return voice;
}

void SdlAudioBackend::ApplyVoiceVolume(int voice) {
    mix->Volume(voice, MixerLevel(voiceVolumes_[static_cast<std::size_t>(voice)] * soundVolume_));
}

void SdlAudioBackend::PlayOneShot(std::string_view clip, float volume) {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    const int voice = FreeVoice();
    // The level is set before the voice starts so no mix runs at the previous one.
    voiceVolumes_[static_cast<std::size_t>(voice)] = ClampVolume(volume);
    ApplyVoiceVolume(voice);
    if (mix->PlayChannelTimed(voice, chunk, 0, -1) < 0) {
        Log::Warning("Audio: \"" + ResourcePath(clip) + "\" did not play (" + SdlError() + ")");
    }
}

void SdlAudioBackend::StopSounds() { mix->HaltChannel(-1); }

void SdlAudioBackend::SetSoundVolume(float volume) {
    soundVolume_ = ClampVolume(volume);
    for (int voice = 0; voice < static_cast<int>(voiceVolumes_.size()); ++voice) ApplyVoiceVolume(voice);
}

void SdlAudioBackend::PlayMusic(std::string_view clip, bool loop, float volume, float fadeInSeconds) {
    // Starting over a fade-out would block until the fade ends.
    mix->HaltMusic();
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
        Mix_Music* music = mix->LoadMus(file->string().c_str());
        if (!music) {
            Unavailable(name, "cannot be read (" + SdlError() + ")");
            return;
        }
        music_.reset(music);
        musicClip_ = name;
    }
    mix->VolumeMusic(MixerLevel(volume));
    const int loops = loop ? -1 : 0;
    const int fadeMs = Milliseconds(fadeInSeconds);
    const int result = fadeMs > 0 ? mix->FadeInMusic(music_.get(), loops, fadeMs) : mix->PlayMusic(music_.get(), loops);
    if (result != 0) {
        Log::Warning("Audio: music \"" + ResourcePath(name) + "\" did not start (" + SdlError() + ")");
    }
}

void SdlAudioBackend::StopMusic(float fadeOutSeconds) {
    if (mix->PlayingMusic() == 0) return;
    const int fadeMs = Milliseconds(fadeOutSeconds);
    // A paused track cannot fade (the fade would never advance), so it stops at once.
    if (fadeMs > 0 && mix->PausedMusic() == 0 && mix->FadeOutMusic(fadeMs) != 0) return;
    mix->HaltMusic();
}

void SdlAudioBackend::PauseMusic() {
    if (mix->PlayingMusic() != 0) mix->PauseMusic();
}

void SdlAudioBackend::ResumeMusic() { mix->ResumeMusic(); }

void SdlAudioBackend::SetMusicVolume(float volume) { mix->VolumeMusic(MixerLevel(volume)); }

bool SdlAudioBackend::IsMusicPlaying() const { return mix->PlayingMusic() != 0; }

bool SdlAudioBackend::IsMusicPaused() const { return mix->PlayingMusic() != 0 && mix->PausedMusic() != 0; }

int SdlAudioBackend::SoundsPlaying() const { return mix->Playing(-1); }

std::string SdlAudioBackend::DriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

} // namespace engine
