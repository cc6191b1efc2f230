// ScreenLock: the full-screen touch blocker and the full-screen fade of view switches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Math.h"
#include "engine/core/Component.h"

namespace engine {
class Image;
class Node;
} // namespace engine

// One per scene, reached through Instance(), which it sets when it is created.
// Screens also Activate() / Deactivate() it around their own animations so that
// no touch arrives half-way.
class ScreenLock : public engine::Component {
public:
    // The lock of the current scene, or none when the scene has none.
    static ScreenLock* Instance();

    // Swallows every touch while active.
    engine::Node* blockerImage = nullptr;
    // Its opacity makes the fade; its colour is set where it is built.
    engine::Image* fadeImage = nullptr;
    float defaultFadeTime = 0.4f;

    void Activate();
    void Deactivate();

    // Blocker and fade image on, the fade image's opacity to `a` over `time`; then
    // the blocker off, the fade image off when `a` is 0, and `onEnd`.
    void FadeInOutScreen(std::function<void()> onEnd, float a, float time);
    // To covered (opacity 1).
    void FadeScreen(std::function<void()> onEnd, float time);
    void FadeScreen(std::function<void()> onEnd = {}) { FadeScreen(std::move(onEnd), defaultFadeTime); }
    // To clear (opacity 0).
    void BrightenScreen(std::function<void()> onEnd, float time);
    void BrightenScreen(std::function<void()> onEnd = {}) { BrightenScreen(std::move(onEnd), defaultFadeTime); }

protected:
    void Awake() override;

private:
    // Drawn and hit after everything that was built after it, too.
    void BringToFront();
};

// The lock's nodes under `parent` (the scene root): "ScreenLock" stretched over
// it, with "Blocker" and "FadeImage" (in `fadeColor`), both off until used.
ScreenLock& BuildScreenLock(engine::Node& parent, engine::Color fadeColor = {0.02f, 0.03f, 0.09f, 1});
