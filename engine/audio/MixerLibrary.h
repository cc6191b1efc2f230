// MixerLibrary: SDL_mixer's functions, looked up in the shared library the first time a sound device opens.
#pragma once

#include <string>

#include <SDL_mixer.h>

namespace engine {

// SDL_mixer pulls in a long chain of decoder libraries (fluidsynth, glib, sndfile, ...)
// that cost start-up time and resident memory in every process that links it. The game
// opens its sound device only after the first frame, so the library is loaded there, and
// a machine without it runs silently instead of failing to start.
struct MixerLibrary {
    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWavRw = nullptr;
    decltype(&::Mix_LoadMUS) LoadMus = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_GroupOldest) GroupOldest = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_FadeInMusic) FadeInMusic = nullptr;
    decltype(&::Mix_FadeOutMusic) FadeOutMusic = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_PauseMusic) PauseMusic = nullptr;
    decltype(&::Mix_ResumeMusic) ResumeMusic = nullptr;
    decltype(&::Mix_PausedMusic) PausedMusic = nullptr;
    decltype(&::Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&::Mix_VolumeMusic) VolumeMusic = nullptr;

    // The library with every function found, loaded on the first call and kept for the
    // rest of the process (its decoders do not unload cleanly). Null, with the reason in
    // `error`, when it is missing or lacks a function; a later call tries no more.
    static const MixerLibrary* Load(std::string& error);
};

} // namespace engine
