// SoundButton: reads and writes the switch through the audio controller.
#include "game/settings/SoundButton.h"

#include "game/audio/AudioController.h"

// Nothing is stored here: both directions go straight to the audio controller, whose change event
// then moves the knob. With no controller the switch reads as off.
bool SoundButton::GetState() {
    AudioController* audio = AudioController::inst();
    return audio && audio->GetOn(AudioController::SoundKey);
}

void SoundButton::SetState(bool value) { AudioController::inst()->OnOffSound(value); }

void SoundButton::SubscribeStateChangedEvent() {
    if (AudioController* audio = AudioController::inst()) {
        audio->OnSoundStateChanged.Subscribe(Lifetime(), [this] { OnStateChanged(); });
    }
}
