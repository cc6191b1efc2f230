// LevelEndPanels: the level end, time-out and pause panels as level play reaches them, and their building.
#pragma once

#include "game/play/PlayLinks.h"

namespace engine {
class Scene;
}

// Level play's hand-over onto FinishPanel, GamePausePanel and LevelTimePopup.
class LevelEndPanels : public ILevelEndPanels {
public:
    void ShowFinish(LevelListItemInfo& level) override;
    void CloseFinish() override;
    bool IsFinishOpen() const override;
    void FinishToPack() override;
    void ShowPause() override;
    void HidePause() override;
    bool IsPauseOpen() const override;
    void ShowTimeOut() override;
    bool IsTimeOutOpen() const override;
};

// The finish and pause panels over the level screen (built first by BuildGameView),
// the reward and time-out popups under the scene root, and the hand-over in place of
// level play's stand-in (a test's own panels stay).
void BuildLevelEndPanels(engine::Scene& scene);
