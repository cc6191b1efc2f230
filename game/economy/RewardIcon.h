// RewardIcon: one day of the reward calendar: its number badge, and the taken or missed stamp pressed onto it.
#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Node;
class Text;
} // namespace engine

// A day looks one of three ways: plain (the number badge), received (the taken stamp on
// its glow) or missed (the missed stamp on its glow).
class RewardIcon : public engine::Component {
public:
    engine::Node* numberSign = nullptr;
    engine::Image* receivedSign = nullptr;
    engine::Image* missedSign = nullptr;
    engine::Node* signBack = nullptr;
    engine::Text* numberText = nullptr;

    enum class Look { Plain, Received, Missed };
    Look CurrentLook() const { return look_; }

    void SetOriginal();
    void SetReceived();
    // The stamp drops from large onto the day; then the sound and `onLanded` (the popup's shake).
    void AnimateReceived(std::function<void()> onLanded = {});
    void AnimateMissed(std::function<void()> onLanded = {});

private:
    void Stamp(engine::Image& stamp, engine::Image* other, float startScale, float startAlpha, bool received,
               std::function<void()> onLanded);

    Look look_ = Look::Plain;
};

// Day `day` (1 to 5) as a parchment card named "Day <day>" under `parent`, showing `gift` (a sprite).
RewardIcon& BuildRewardIcon(engine::Node& parent, int day, const char* gift);
