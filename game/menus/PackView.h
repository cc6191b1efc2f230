// PackView: one pack item of the pack menu: its look, its crowns, its glitter and its opening.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Component.h"

namespace engine {
class Image;
class Node;
class ParticleEmitter;
class Text;
} // namespace engine
class PackInfo;
class PackStyler;

class PackView : public engine::Component {
public:
    PackInfo* packInfo = nullptr;
    engine::Node* flashGO = nullptr;
    engine::Node* rayGO = nullptr;
    engine::Node* spikesGO = nullptr;
    engine::ParticleEmitter* goldDust = nullptr;
    // Glitter colour by crystal index.
    std::vector<engine::Color> goldDustColors;
    std::array<engine::Node*, 3> crowns{};
    // "7 / 20": the pack's completed levels, shown while it is open.
    engine::Text* progressText = nullptr;
    PackStyler* styler = nullptr;

    static constexpr float UnlockAnimationTime = 3.0f;

    void FillPack(PackInfo& pi, bool forceLocked);
    void AnimateActivePack();
    // A tap: the level menu of an open pack, the buy popup of a locked coin-priced one,
    // the locked notice otherwise.
    void ShowPack();
    void BuyPackClicked() { ShowPack(); }
    void AnimateUnlock(std::function<void()> callback);

private:
    void ShowProgress();
};

// The pack item template: a node named `name` under `parent` with its PackView and
// PackStyler, the effects hidden.
PackView& BuildPackItem(engine::Node& parent, const std::string& name, engine::Vec2 size);
