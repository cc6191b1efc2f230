// SoundLink: the audio controller's PlaySound as the board, the popups and the views ask for it, with a stand-in.
#pragma once

#include <memory>

#include "game/base/SoundType.h"

namespace engine {
class SoundPlayer;
}

// AudioController::PlaySound(sound, forced). Looked up per scene:
// `scene.Services().Find<ISoundLink>()`.
class ISoundLink {
public:
    virtual ~ISoundLink() = default;
    virtual void PlaySound(SoundType sound, bool forced) = 0;
};

// In a scene without the audio controller: plays the clip named after the sound on an
// engine sound player of its own, at full volume.
class SoundPlayerStandIn : public ISoundLink {
public:
    SoundPlayerStandIn();
    ~SoundPlayerStandIn() override;
    void PlaySound(SoundType sound, bool forced) override;

private:
    std::unique_ptr<engine::SoundPlayer> player_;
};
