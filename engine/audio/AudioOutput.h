// AudioOutput: the game's sound output for as long as it lives — the device, or silence when there is none.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"

namespace engine {

// Opens the SDL device and makes it the current backend; without a device (a server,
// a container, a broken sound set-up) it logs one warning and the game goes on with a
// silent backend instead. Never throws for lack of sound. On destruction the backend
// it replaced becomes current again.
class AudioOutput {
public:
    explicit AudioOutput(const AudioDeviceOptions& options = {});
    // Installs a backend of the caller's (a test's recording one, say).
    explicit AudioOutput(std::unique_ptr<AudioBackend> backend);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    AudioBackend& Backend() { return *backend_; }
    bool IsSilent() const { return backend_->IsSilent(); }

private:
    std::unique_ptr<AudioBackend> backend_;
    AudioBackend* previous_ = nullptr;
};

} // namespace engine
