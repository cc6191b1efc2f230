// AudioOutput: the game's sound output for as long as it lives — the device, or silence when there is none.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
// to find), so the window opens it only once its first frame is on screen, and on a
// thread of its own so that the frames go on meanwhile: made with DeferOpening, the
// output is silent until the device is taken. Sounds asked for before are dropped; the
// music asked for (and the volumes) start on the device when it is taken.
class AudioOutput {
public:
    struct DeferOpening {};

    explicit AudioOutput(const AudioDeviceOptions& options = {});
    AudioOutput(DeferOpening, const AudioDeviceOptions& options = {});
    // Opens the device now, if it waits; later calls do nothing.
    void OpenDevice();
    // Opens the device on another thread, if it waits and is not being opened; `opened`
    // runs on that thread when it is done (to wake a sleeping loop). The device is used
    // from the first TakeOpened after that.
    void OpenDeviceInBackground(std::function<void()> opened = {});
    // On the main thread, each frame: takes the device opened in the background, once
    // it is there (or settles for silence). True on the call that did.
    bool TakeOpened();
    bool Waiting() const { return waiting_ != nullptr; }
    // Installs a backend of the caller's (a test's recording one, say).
    explicit AudioOutput(std::unique_ptr<AudioBackend> backend);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    AudioBackend& Backend() { return *backend_; }
    bool IsSilent() const { return backend_->IsSilent(); }

private:
    // Puts the opened device (or, without one, silence for good) in the waiting one's place.
    void Adopt(std::unique_ptr<AudioBackend> device, const std::string& error);

    std::unique_ptr<AudioBackend> backend_;
    AudioBackend* previous_ = nullptr;
    AudioDeviceOptions options_;
    NullAudioBackend* waiting_ = nullptr; // the backend_ standing in until the device opens
    // The background opening: the thread, and what it hands over under the lock.
    std::thread opener_;
    std::mutex openedMutex_;
    bool openDone_ = false;
    std::unique_ptr<AudioBackend> opened_;
    std::string openError_;
};

} // namespace engine
