// SettingsMenuView: the settings screen — sound, music and notification switches, the cloud save row and the rate button.
#pragma once

#include <functional>

#include "game/base/Singleton.h"
#include "game/views/IView.h"

namespace engine {
class Node;
class Scene;
class Text;
} // namespace engine

class TextEqualer;
class TopPanelFacade;
class ToggleButton;

// The screen keeps no state of its own: each switch shows its stored setting.
class SettingsMenuView : public Singleton<SettingsMenuView>, public IView {
public:
    engine::Node* holder = nullptr; // the rows; each direct child is scaled by SetScale
    TopPanelFacade* topPanel = nullptr;
    engine::Text* soundText = nullptr;
    engine::Text* musicText = nullptr;
    engine::Text* notificationsText = nullptr;
    engine::Text* tapToSwapText = nullptr;
    engine::Text* undoButtonText = nullptr;
    engine::Text* reducedMotionText = nullptr;
    engine::Text* statisticsText = nullptr;
    engine::Text* syncText = nullptr;
    engine::Text* languageText = nullptr;
    engine::Text* languageName = nullptr; // the language the texts are in, named in itself
    engine::Text* rateText = nullptr;
    TextEqualer* rowTexts = nullptr;   // the rows' phrases share one size
    engine::Node* syncBlock = nullptr; // hidden until the cloud save offers its switch
    engine::Node* notificationBlock = nullptr;
    engine::Node* statisticsBlock = nullptr; // "Share anonymous statistics": off withdraws the consent

    // Smaller rows on wide screens and tablets; tablets also start the rows higher. Rows
    // that would still run off the bottom of the screen shrink together until they fit.
    void SetScale();
    // The rate button: the store page, and the pack menu never asks again.
    void RateGame();
    // The bar's back button (it has clicked already).
    void ToMainMenu();

    // Shows the cloud save row with the switch that `makeSwitch` builds in the row's
    // switch slot (`BuildToggle<Binding>(slot, name)`). A second call does nothing.
    void ShowSyncRow(const std::function<ToggleButton&(engine::Node& slot)>& makeSwitch);

    void Show() override;
    void Hide() override;
    bool isActive() const override;
    void Back() override;
    void RefreshContent() override {}

    // Filled in by the builder.
    engine::Node* syncSwitchSlot = nullptr;
    engine::Node* mascot = nullptr;     // Pip in his shine, beside the rate button
    engine::Node* rateButton = nullptr; // the last group of the rows

    // The phrases and the language's font on the row texts (done once the rows exist).
    void SetTexts();
    // The bar's heading in the language of the texts.
    void SetHeading();

protected:
    void Start() override;

private:
    void PlaceRows();
    // The height of the shown rows, stacked at scale 1, from the first row's top to the
    // last one's bottom.
    float StackHeight() const;
    bool syncShown_ = false;
};

// Builds the screen under the scene's view layer, hidden; the view manager shows it.
SettingsMenuView& BuildSettingsMenuView(engine::Scene& scene);

// `--view settings`: the screen, built and shown first.
void ShowSettingsMenuView(engine::Scene& scene);
