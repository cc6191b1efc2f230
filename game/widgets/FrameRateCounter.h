// FrameRateCounter: the developer overlay that shows frames per second in the top-right corner.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Node;
class Scene;
class Text;
} // namespace engine

// Shown only while the developer switch TestButtonEnabled is on. The rate is measured
// over half a second at a time, so one slow frame does not make the number jump.
class FrameRateCounter;
FrameRateCounter& BuildFrameRateCounter(engine::Scene& scene);

class FrameRateCounter : public engine::Component {
public:
    // The counter of the current scene, once it has started (null before and after).
    static FrameRateCounter* inst();

    static constexpr float updateInterval = 0.5f;

    // Shows or hides the overlay (and starts counting afresh); the component itself stays on.
    void SetEnabled(bool enabled);
    bool IsShown() const { return enabled_; }
    float Fps() const { return _fps; }
    engine::Text* Label() const { return label_; }

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    friend FrameRateCounter& BuildFrameRateCounter(engine::Scene& scene);

    float timeLeft_ = updateInterval;
    int frames_ = 0;
    float _fps = 0;
    int shownFps_ = -1;
    bool enabled_ = false;
    engine::Text* label_ = nullptr;
};

// The counter on a node of its own over everything else of the scene (build it last).
FrameRateCounter& BuildFrameRateCounter(engine::Scene& scene);
