// MusicButton: reads and writes the switch through the audio controller, which also starts or stops the track.
#include "game/settings/MusicButton.h"

#include "game/audio/AudioController.h"

bool MusicButton::GetState() {
    AudioController* audio = AudioController::inst();
    return audio && audio->GetOn(AudioController::MusicKey);
}

void MusicButton::SetState(bool value) { AudioController::inst()->OnOffMusic(value); }

void MusicButton::SubscribeStateChangedEvent() {
    if (AudioController* audio = AudioController::inst()) {
        audio->OnMusicStateChanged.Subscribe(Lifetime(), [this] { OnStateChanged(); });
    }
}
