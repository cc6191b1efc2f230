// MusicPlayer: the switch and the volume in front of the backend's music slot.
#include "engine/audio/MusicPlayer.h"

#include "engine/audio/AudioBackend.h"

namespace engine {

// Puts an on/off switch and a remembered volume between callers and the backend's single music
// track. The backend is looked up again in each call and may be null, in which case nothing
// sounds.
AudioBackend* MusicPlayer::Backend() const { return backend_ ? backend_ : AudioBackend::Instance(); }

void MusicPlayer::Play(std::string_view clip, bool loop, float fadeInSeconds) {
    // Stored before the checks, so Clip() names the wanted track even while switched off, and a
    // caller can start it after switching on.
    clip_ = std::string(clip);
    AudioBackend* backend = Backend();
    if (!enabled_ || !backend || clip_.empty()) return;
    backend->PlayMusic(clip_, loop, volume_, fadeInSeconds);
}

void MusicPlayer::Stop(float fadeOutSeconds) {
    AudioBackend* backend = Backend();
    if (backend && backend->IsMusicPlaying()) backend->StopMusic(fadeOutSeconds);
}

void MusicPlayer::Pause() {
    AudioBackend* backend = Backend();
    if (backend && backend->IsMusicPlaying() && !backend->IsMusicPaused()) backend->PauseMusic();
}

void MusicPlayer::Resume() {
    AudioBackend* backend = Backend();
    if (enabled_ && backend && backend->IsMusicPaused()) backend->ResumeMusic();
}

bool MusicPlayer::IsPlaying() const {
    const AudioBackend* backend = Backend();
    return backend && backend->IsMusicPlaying();
}

bool MusicPlayer::IsPaused() const {
    const AudioBackend* backend = Backend();
    return backend && backend->IsMusicPaused();
}

void MusicPlayer::SetVolume(float volume) {
    // Kept even when nothing plays; the next Play passes it on.
    volume_ = AudioBackend::ClampVolume(volume);
    AudioBackend* backend = Backend();
    if (backend && backend->IsMusicPlaying()) backend->SetMusicVolume(volume_);
}

void MusicPlayer::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Stop does not look at enabled_, so it still reaches the track after the switch is off.
    if (!enabled_) Stop();
}

} // namespace engine
