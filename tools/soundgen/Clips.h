// Clips: the recipe of every sound the game plays, by the name the game asks for it.
#pragma once

#include <vector>

#include "tools/soundgen/Synth.h"

namespace soundgen {

struct Clip {
    const char* name; // the file name in resources/Sounds/ without ".wav"
    const char* what; // when the game plays it
    Track (*make)();
};

// Every clip, effects first (one per sound of the game, named as the game names the
// sound), then the music loop "music_main".
const std::vector<Clip>& Clips();

} // namespace soundgen
