// MixerLibrary: finding SDL_mixer and its functions at run time.
#include "engine/audio/MixerLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace engine {
namespace {

// Loads SDL_mixer once per process and hands out a table of its functions. LoadOnce opens the
// library and fills the slots through Bind; Load keeps that result, good or bad, in a function
// static and returns the table only when every slot was bound. The table and the reason for a
// failure live together here, so later calls can repeat either.
struct Loaded {
    MixerLibrary library;
    bool ok = false;
    std::string error;
};

// The slot's type is deduced from the MixerLibrary field, so a field must be declared with the
// signature of the function named beside it.
template <typename Function>
bool Bind(void* handle, const char* name, Function& slot, std::string& error) {
    return shared_library::Bind(handle, name, slot, "SDL_mixer", error);
}

Loaded LoadOnce() {
    Loaded result;
    // The versioned name: the unversioned one exists only where the headers are installed.
    void* handle = shared_library::Open("libSDL2_mixer-2.0.so.0", "SDL_mixer", result.error);
    if (!handle) return result;
    MixerLibrary& m = result.library;
    std::string& e = result.error;
    // The chain stops at the first function that is not found: ok is false and the slots after it
    // stay null, which is why Load never hands out such a table.
    result.ok = Bind(handle, "Mix_Init", m.Init, e) && Bind(handle, "Mix_Quit", m.Quit, e) &&
                Bind(handle, "Mix_OpenAudio", m.OpenAudio, e) && Bind(handle, "Mix_CloseAudio", m.CloseAudio, e) &&
                Bind(handle, "Mix_AllocateChannels", m.AllocateChannels, e) &&
                Bind(handle, "Mix_LoadWAV_RW", m.LoadWavRw, e) && Bind(handle, "Mix_LoadMUS", m.LoadMus, e) &&
                Bind(handle, "Mix_FreeChunk", m.FreeChunk, e) && Bind(handle, "Mix_FreeMusic", m.FreeMusic, e) &&
                Bind(handle, "Mix_PlayChannelTimed", m.PlayChannelTimed, e) &&
                Bind(handle, "Mix_HaltChannel", m.HaltChannel, e) && Bind(handle, "Mix_Playing", m.Playing, e) &&
                Bind(handle, "Mix_GroupOldest", m.GroupOldest, e) && Bind(handle, "Mix_Volume", m.Volume, e) &&
                Bind(handle, "Mix_PlayMusic", m.PlayMusic, e) && Bind(handle, "Mix_FadeInMusic", m.FadeInMusic, e) &&
                Bind(handle, "Mix_FadeOutMusic", m.FadeOutMusic, e) && Bind(handle, "Mix_HaltMusic", m.HaltMusic, e) &&
                Bind(handle, "Mix_PauseMusic", m.PauseMusic, e) && Bind(handle, "Mix_ResumeMusic", m.ResumeMusic, e) &&
                Bind(handle, "Mix_PausedMusic", m.PausedMusic, e) &&
                Bind(handle, "Mix_PlayingMusic", m.PlayingMusic, e) &&
                Bind(handle, "Mix_VolumeMusic", m.VolumeMusic, e);
    return result;
}

} // namespace

const MixerLibrary* MixerLibrary::Load(std::string& error) {
    // A function static is initialised once, even when threads race to it, so a failed load is
    // remembered too and not tried again.
    static const Loaded loaded = LoadOnce();
    if (!loaded.ok) {
        // Written on failure only; after a success the caller's string is unchanged.
        error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}

} // namespace engine
