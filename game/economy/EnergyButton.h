// EnergyButton: the energy indicator screens carry: the bolt with its spent part, the count or "∞", the time left; a tap opens the energy shop.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
} // namespace engine

class EnergyController;

class EnergyButton : public engine::Component {
public:
    engine::Image* energyFillImage = nullptr; // the spent part, filled round from the top
    engine::Text* energyAmount = nullptr;
    engine::Text* energyTimer = nullptr;

    void OnClick();
    // Redraws from the account as it is now.
    void Redraw();

    // The spent share of the ceiling: 1 − count / ceiling within 0..1, so a full account
    // shows no spent part (and a ceiling of 0 shows none either).
    static float SpentFraction(int count, int nominal);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine RefreshUnlimitedTimer();

    int listener_ = 0;
    EnergyController* account_ = nullptr;
    std::weak_ptr<void> accountLife_;
    bool timerRunning_ = false;
};

// The indicator stretched over `parent` (a top bar's energy slot): a counter pill with
// the bolt over its left end and the time left beneath, named "EnergyButton".
EnergyButton& BuildEnergyButton(engine::Node& parent);
