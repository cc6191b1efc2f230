// StartLevelPopup: a level's energy cost and its start, or the way to the energy shop when energy is short.
#pragma once

#include "game/shell/Singleton.h"
#include "game/views/IPopup.h"

namespace engine {
class Image;
class Node;
class Text;
} // namespace engine
class LevelListItemInfo;

class StartLevelPopup : public Singleton<StartLevelPopup>, public IPopup {
public:
    engine::Node* background = nullptr;
    engine::Image* tint = nullptr;
    engine::Node* body = nullptr;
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

    void Show() override;
    void Hide() override {}
    bool isActive() const override;
    void Back() override;

    // The language font, and the texts that never change; once the parts are set.
    void InitTexts();

private:
    bool open_ = false;
};

StartLevelPopup& BuildStartLevelPopup(engine::Node& parent);
