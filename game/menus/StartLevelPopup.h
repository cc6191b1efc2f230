// StartLevelPopup: a level's energy cost and its start, or the way to the energy shop when energy is short.
#pragma once

#include "game/views/StandardPopup.h"

namespace engine {
class Image;
class Node;
class Text;
} // namespace engine
class LevelListItemInfo;

class StartLevelPopup : public StandardPopup<StartLevelPopup> {
public:
    LevelListItemInfo* llii = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* limitedTimeText = nullptr;
    engine::Text* energyNoTimeText = nullptr;
    engine::Text* energyTimeText = nullptr;
    engine::Text* okText = nullptr;
    engine::Node* frogNoTime = nullptr;
    engine::Node* frogTime = nullptr;
    engine::Node* frogEnergy = nullptr;
    // The cost rows: the energy icon with its cost, beside the plain or the clock frog.
    engine::Node* energyNoTimeRow = nullptr;
    engine::Node* energyTimeRow = nullptr;
    bool noEnergyMode = false;

    void ShowPopup(LevelListItemInfo& level);
    // The confirming button ("startButton").
    void StartLevel();
    void StartLevelInternal();
    void OpenEnergyStore();
    void Close();

    // The language font, and the texts that never change; once the parts are set.
    void InitTexts();
};

StartLevelPopup& BuildStartLevelPopup(engine::Node& parent);
