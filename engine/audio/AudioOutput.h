// AudioOutput: the game's sound output for as long as it lives — the device, or silence when there is none.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"

namespace engine {

// Opens the SDL device and makes it the current backend; without a device (a server,
// a container, a broken sound set-up) it logs one warning and the game goes on with a
// silent backend instead. Never throws for lack of sound. On destruction the backend
// it replaced becomes current again.
//
// Opening a device can take a tenth of a second or more (longer when there is none
// to find), so the window opens it only once its first frame is on screen: made with
// DeferOpening, the output is silent until OpenDevice. Sounds asked for before are
// dropped; the music asked for (and the volumes) start on the device when it opens.
class AudioOutput {
public:
    struct DeferOpening {};

    explicit AudioOutput(const AudioDeviceOptions& options = {});
    AudioOutput(DeferOpening, const AudioDeviceOptions& options = {});
    // Opens the device now, if it waits; later calls do nothing.
    void OpenDevice();
    bool Waiting() const { return waiting_ != nullptr; }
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
    AudioDeviceOptions options_;
    NullAudioBackend* waiting_ = nullptr;  // the backend_ standing in until the device opens
};

} // namespace engine
