// SoundType: the game's sound effects by number, and the clip each one plays.
#pragma once

#include <cstdint>
#include <string_view>

// The index of a clip among the audio controller's sounds.
enum class SoundType : std::int32_t {
    ButtonClick = 0,
    HexDrag = 1,
    HexDrop = 2,
    HintUse = 3,
    LevelCompleted1 = 4,
    LevelCompleted2 = 5,
    ChainUnlock = 6,
    Popup = 7,
    Success = 8,
    Fail = 9,
    GetCrown = 10,
};

// The clip in resources/Sounds/ (file name without extension); empty for a number
// outside the enumeration.
std::string_view SoundClipName(SoundType sound);
