// PacksMenuView: the scrolling list of packs, the opening of a newly unlocked pack and the one rating request.
#pragma once

#include <string>
#include <vector>

#include "game/base/Singleton.h"
#include "game/views/IView.h"

namespace engine {
class Node;
class ScrollRect;
} // namespace engine
class PackView;
class TextEqualer;
class TopPanelFacade;

class PacksMenuView : public Singleton<PacksMenuView>, public IView {
public:
    // The gap between two cards, of a card's height: touchable cards never overlap.
    float PacksMarginCoeff = 0.04f;
    float packHeight = 400;
    float packWidth = 900;
    float startOffset = 0;
    float startOffsetCorrection = 0;
    float packMargin = 0;
    TopPanelFacade* topPanel = nullptr;
    engine::Node* contentHolder = nullptr;
    engine::ScrollRect* scrollRect = nullptr;
    std::vector<PackView*> packViews;
    TextEqualer* titlesTextEqualer = nullptr;
    PackView* activePackView = nullptr;

    // The pack whose opening plays next, kept in the preference store; empty for none.
    std::string PackIdToOpenAnimate() const;
    void SetPackIdToOpenAnimate(const std::string& packId);
    float StartOffsetCoeff() const;

    void Show() override;
    void Hide() override;
    bool isActive() const override;
    void Back() override;
    void RefreshContent() override;
    void ToMainMenu();

    void FillPacksInfo();
    void FreshFillPacks();
    void SetActivePackView();
    void ScrollToPack(PackView* packView);
    void ScrollToActivePack() { ScrollToPack(activePackView); }
    void ShowReviewRequest();

    // The item of a pack, or none.
    PackView* FindPackView(const std::string& packId) const;

protected:
    void Start() override;
};

// The view under the scene's view layer, inactive until shown.
PacksMenuView& BuildPacksMenuView(engine::Scene& scene);
