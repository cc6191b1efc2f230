// AudioOutput: opening the device, the silent fallback and the current backend.
#include "engine/audio/AudioOutput.h"

#include <string>
#include <utility>

#include <SDL2/SDL.h>

#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Log.h"

namespace engine {

AudioOutput::AudioOutput(const AudioDeviceOptions& options) {
    std::string error;
    backend_ = SdlAudioBackend::Open(error, options);
    if (!backend_) {
        Log::Warning("Audio: no sound device (" + error + "), the game runs silently");
        backend_ = std::make_unique<NullAudioBackend>();
    }
    previous_ = AudioBackend::SetInstance(backend_.get());
}

AudioOutput::AudioOutput(DeferOpening, const AudioDeviceOptions& options) : options_(options) {
    auto waiting = std::make_unique<NullAudioBackend>();
    waiting_ = waiting.get();
    backend_ = std::move(waiting);
    previous_ = AudioBackend::SetInstance(backend_.get());
}

void AudioOutput::OpenDevice() {
    if (!waiting_ || opener_.joinable()) return;
    std::string error;
    std::unique_ptr<AudioBackend> device = SdlAudioBackend::Open(error, options_);
    Adopt(std::move(device), error);
}

void AudioOutput::OpenDeviceInBackground(std::function<void()> opened) {
    if (!waiting_ || opener_.joinable()) return;
    opener_ = std::thread([this, opened = std::move(opened)] {
        std::string error;
        std::unique_ptr<AudioBackend> device = SdlAudioBackend::Open(error, options_);
        {
            const std::lock_guard<std::mutex> lock(openedMutex_);
            opened_ = std::move(device);
            openError_ = std::move(error);
            openDone_ = true;
        }
        if (opened) opened();
        // SDL keeps per-thread state (its error text) for threads it did not make.
        SDL_TLSCleanup();
    });
}

bool AudioOutput::TakeOpened() {
    if (!waiting_ || !opener_.joinable()) return false;
    std::unique_ptr<AudioBackend> device;
    std::string error;
    {
        const std::lock_guard<std::mutex> lock(openedMutex_);
        if (!openDone_) return false;
        device = std::move(opened_);
        error = std::move(openError_);
    }
    opener_.join();
    Adopt(std::move(device), error);
    return true;
}

void AudioOutput::Adopt(std::unique_ptr<AudioBackend> device, const std::string& error) {
    if (!device) {
        Log::Warning("Audio: no sound device (" + error + "), the game runs silently");
        waiting_->ClearCalls();
        waiting_ = nullptr; // stays the silent backend
        return;
    }
    // What was asked for while waiting and still holds: the levels and the track.
    if (waiting_->Count(AudioCall::Kind::SoundVolume) > 0) device->SetSoundVolume(waiting_->SoundVolume());
    if (waiting_->IsMusicPlaying()) {
        device->PlayMusic(waiting_->MusicClip(), waiting_->MusicLoops(), waiting_->MusicVolume(), 0.0f);
        if (waiting_->IsMusicPaused()) device->PauseMusic();
    }
    const bool current = AudioBackend::Instance() == backend_.get();
    waiting_ = nullptr;
    std::unique_ptr<AudioBackend> old = std::exchange(backend_, std::move(device));
    if (current) AudioBackend::SetInstance(backend_.get());
}

AudioOutput::AudioOutput(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {
    previous_ = AudioBackend::SetInstance(backend_.get());
}

AudioOutput::~AudioOutput() {
    // A device still opening is waited for, and closed with the rest.
    if (opener_.joinable()) opener_.join();
    // Only hand back when still current: an inner output made later owns the slot.
    if (AudioBackend::Instance() == backend_.get()) AudioBackend::SetInstance(previous_);
}

} // namespace engine
