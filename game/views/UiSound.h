// UiSound: the one place the views and popups reach the audio controller's sounds through.
#pragma once

#include "game/base/SoundType.h"

// Plays through the current scene's ISoundLink (forced off); does nothing when
// the scene has none registered, so a test or a bare screen stays silent.
void PlayUiSound(SoundType sound);
