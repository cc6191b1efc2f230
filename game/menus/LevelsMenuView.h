// LevelsMenuView: the level buttons of one pack, the unlock of a newly reachable level and the start popup it opens.
#pragma once

#include <vector>

#include "game/base/Singleton.h"
#include "game/views/IView.h"

namespace engine {
class Node;
}
class LevelListItemInfo;
class LevelView;
class PackInfo;
class TopPanelFacade;

class LevelsMenuView : public Singleton<LevelsMenuView>, public IView {
public:
    // One-shot requests of level play and the finish panel, served at the next filling.
    LevelListItemInfo* LevelInfoStartPopup = nullptr;
    LevelListItemInfo* LevelInfoAnimation = nullptr;
    TopPanelFacade* topPanel = nullptr;
    engine::Node* contentHolder = nullptr;
    PackInfo* currentPack = nullptr;
    std::vector<LevelView*> levelViews;
    engine::Node* finishBtnCont = nullptr;

    void SetScale();
    void OpenPack(PackInfo& packInfo);
    void InitByPack(PackInfo& pack);

    void Show() override;
    void Hide() override;
    bool isActive() const override;
    void Back() override;
    void RefreshContent() override;
    void ToPacks();

    void SetupHeader();
    void FillLevelsInfo();
    void ClearList();
    void ShowLevelStartPopup();
    // Developer button: the whole pack completed at once.
    void CompletePack();

    // The button of a level, or none.
    LevelView* FindLevelView(const LevelListItemInfo& level) const;

protected:
    void Start() override;

private:
    int filling_ = 0; // counts the fillings; a delayed unlock belongs to one
};

LevelsMenuView& BuildLevelsMenuView(engine::Scene& scene);
