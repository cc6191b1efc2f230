// SoundType: the clips are named after the sounds, so the name is the clip.
#include "game/base/SoundType.h"

std::string_view SoundClipName(SoundType sound) {
    switch (sound) {
    case SoundType::ButtonClick: return "ButtonClick";
    case SoundType::HexDrag: return "HexDrag";
    case SoundType::HexDrop: return "HexDrop";
    case SoundType::HintUse: return "HintUse";
    case SoundType::LevelCompleted1: return "LevelCompleted1";
    case SoundType::LevelCompleted2: return "LevelCompleted2";
    case SoundType::ChainUnlock: return "ChainUnlock";
    case SoundType::Popup: return "Popup";
    case SoundType::Success: return "Success";
    case SoundType::Fail: return "Fail";
    case SoundType::GetCrown: return "GetCrown";
    }
    return {};
}
