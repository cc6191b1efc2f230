// SoundLink: the stand-in plays the clip named after the sound.
#include "game/base/SoundLink.h"

#include <string>

#include "engine/audio/SoundPlayer.h"
#include "engine/base/Log.h"

// Turns a sound number into a clip name and plays it on a player this object owns; a number
// without a clip is logged and skipped.
SoundPlayerStandIn::SoundPlayerStandIn() : player_(std::make_unique<engine::SoundPlayer>()) {}

// Defined here, where engine::SoundPlayer is complete, because unique_ptr needs the full type to
// delete it.
SoundPlayerStandIn::~SoundPlayerStandIn() = default;

void SoundPlayerStandIn::PlaySound(SoundType sound, bool forced) {
    const auto clip = SoundClipName(sound);
    if (clip.empty()) {
        engine::Log::Error("No clip for sound number " + std::to_string(static_cast<int>(sound)));
        return;
    }
    if (forced) {
        player_->PlayForced(clip);
    } else {
        player_->Play(clip);
    }
}
