// NullAudioBackend: the record of calls and the music state without a device.
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// Appends an AudioCall to one growing list for each playback command, and keeps beside it the
// music state and effects level that the getters report. Volumes are clamped and negative fades
// become zero before they are recorded. AudioOutput reads the state, plus the count of SoundVolume
// calls, to carry over to a real device what was asked for while it waited.
AudioCall MakeCall(AudioCall::Kind kind, std::string clip = {}, float volume = 0.0f, bool loop = false,
                   float fadeSeconds = 0.0f) {
    AudioCall call;
    call.kind = kind;
    call.clip = std::move(clip);
    call.volume = volume;
    call.loop = loop;
    call.fadeSeconds = fadeSeconds;
    return call;
}

} // namespace

bool NullAudioBackend::Preload(std::string_view clip) {
    calls_.push_back(MakeCall(AudioCall::Kind::Preload, std::string(clip)));
    return true;
}

void NullAudioBackend::PlayOneShot(std::string_view clip, float volume) {
    calls_.push_back(MakeCall(AudioCall::Kind::OneShot, std::string(clip), ClampVolume(volume)));
}

void NullAudioBackend::StopSounds() { calls_.push_back(MakeCall(AudioCall::Kind::StopSounds)); }

// Recorded even when the level does not change, because AudioOutput::Adopt passes the level on
// only if at least one such call is in the list.
void NullAudioBackend::SetSoundVolume(float volume) {
    soundVolume_ = ClampVolume(volume);
    calls_.push_back(MakeCall(AudioCall::Kind::SoundVolume, {}, soundVolume_));
}

void NullAudioBackend::PlayMusic(std::string_view clip, bool loop, float volume, float fadeInSeconds) {
    musicClip_ = std::string(clip);
    musicPlaying_ = true;
    musicPaused_ = false;
    musicLoop_ = loop;
    musicVolume_ = ClampVolume(volume);
    // With zero as its first argument, std::max turns a fade of -0.5 into 0, and NaN too, since
    // the comparison is false.
    calls_.push_back(
        MakeCall(AudioCall::Kind::PlayMusic, musicClip_, musicVolume_, loop, std::max(0.0f, fadeInSeconds)));
}

void NullAudioBackend::StopMusic(float fadeOutSeconds) {
    // Recorded even when nothing plays; musicClip_ is not cleared, so later calls still carry the
    // last track's name.
    calls_.push_back(MakeCall(AudioCall::Kind::StopMusic, musicClip_, 0.0f, false, std::max(0.0f, fadeOutSeconds)));
    musicPlaying_ = false;
    musicPaused_ = false;
}

void NullAudioBackend::PauseMusic() {
    calls_.push_back(MakeCall(AudioCall::Kind::PauseMusic, musicClip_));
    // Without a track the call is recorded but leaves no pause behind.
    if (musicPlaying_) musicPaused_ = true;
}

void NullAudioBackend::ResumeMusic() {
    calls_.push_back(MakeCall(AudioCall::Kind::ResumeMusic, musicClip_));
    musicPaused_ = false;
}

void NullAudioBackend::SetMusicVolume(float volume) {
    musicVolume_ = ClampVolume(volume);
    calls_.push_back(MakeCall(AudioCall::Kind::MusicVolume, musicClip_, musicVolume_));
}

std::vector<std::string> NullAudioBackend::OneShots() const {
    std::vector<std::string> clips;
    for (const auto& call : calls_) {
        if (call.kind == AudioCall::Kind::OneShot) clips.push_back(call.clip);
    }
    return clips;
}

// Searches from the newest call back. The pointer refers into calls_, so the next recorded call or
// ClearCalls can invalidate it.
const AudioCall* NullAudioBackend::Last(AudioCall::Kind kind) const {
    const auto it =
        std::find_if(calls_.rbegin(), calls_.rend(), [kind](const AudioCall& call) { return call.kind == kind; });
    return it == calls_.rend() ? nullptr : &*it;
}

int NullAudioBackend::Count(AudioCall::Kind kind) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [kind](const AudioCall& call) { return call.kind == kind; }));
}

} // namespace engine
