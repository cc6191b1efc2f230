// AudioBackend: the process-wide current backend and the volume rule every backend shares.
#include "engine/audio/AudioBackend.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<AudioBackend*> instance{nullptr};

} // namespace

AudioBackend* AudioBackend::Instance() { return instance.load(); }

AudioBackend* AudioBackend::SetInstance(AudioBackend* backend) { return instance.exchange(backend); }

float AudioBackend::ClampVolume(float volume) {
    if (!(volume > 0.0f)) return 0.0f; // also NaN
    return volume > 1.0f ? 1.0f : volume;
}

} // namespace engine
