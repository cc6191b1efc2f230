// AudioOutput: opening the device, the silent fallback and the current backend.
#include "engine/audio/AudioOutput.h"

#include <string>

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

AudioOutput::AudioOutput(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {
    previous_ = AudioBackend::SetInstance(backend_.get());
}

AudioOutput::~AudioOutput() {
    // Only hand back when still current: an inner output made later owns the slot.
    if (AudioBackend::Instance() == backend_.get()) AudioBackend::SetInstance(previous_);
}

} // namespace engine
