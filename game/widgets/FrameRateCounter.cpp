// FrameRateCounter: counts frames against the frame time and writes the rate into its label when it changes.
#include "game/widgets/FrameRateCounter.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/base/BuildTypeSettings.h"

namespace {

constexpr engine::Color kCyan{0, 1, 1, 1};
constexpr float kCanvasWidth = 1080;
constexpr const char* kBoldFont = "Fonts/Skranji"; // the bold face of the font manifest

// One counter per scene, remembered by the scene's serial like every single instance.
struct Current {
    FrameRateCounter* counter = nullptr;
    std::uint64_t serial = 0;
};
Current& TheCurrent() {
    static Current current;
    return current;
}

} // namespace

FrameRateCounter* FrameRateCounter::inst() {
    const engine::Scene* scene = engine::Scene::Current();
    const Current& current = TheCurrent();
    return scene && scene->Serial() == current.serial ? current.counter : nullptr;
}

void FrameRateCounter::Start() {
    TheCurrent() = {this, GetScene().Serial()};
    const BuildTypeSettings* settings = BuildTypeSettings::inst();
    SetEnabled(settings && settings->TestButtonEnabled);
}

void FrameRateCounter::OnDestroy() {
    if (TheCurrent().counter == this) TheCurrent() = {};
}

void FrameRateCounter::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (label_) label_->GetNode().SetActive(enabled);
    if (!enabled || !label_) return;
    frames_ = 0;
    timeLeft_ = updateInterval;
    shownFps_ = -1;
    // The whole width and the top 10 % of the screen, by anchors, so it follows a window
    // that changes shape; the font is 8 % of its height, in whole units of the 1080-wide
    // canvas, so the line (the bold face's ascent and descent reach 1.17 of its size)
    // stays inside the box.
    engine::Node& node = label_->GetNode();
    node.Rect().anchorMin = {0, 0.9f};
    node.Rect().anchorMax = {1, 1};
    node.Rect().pivot = {1, 1};
    node.Rect().sizeDelta = {0, 0};
    node.Rect().anchoredPosition = {0, 0};
    const engine::Application* app = engine::Application::Current();
    const float canvasHeight = app && app->ScreenWidth() > 0 ? kCanvasWidth * static_cast<float>(app->ScreenHeight()) /
                                                                   static_cast<float>(app->ScreenWidth())
                                                             : 1920.0f;
    const int height = static_cast<int>(std::floor(canvasHeight * 0.08f));
    label_->font = kBoldFont;
    label_->fontSize = label_->maxSize = label_->minSize = height;
    label_->bestFit = false;
    label_->wrap = false;
    label_->color = kCyan;
    label_->alignment = engine::TextAlign::TopRight;
}

void FrameRateCounter::Update() {
    if (!enabled_) return;
    ++frames_;
    timeLeft_ -= GetScene().Time().deltaTime;
    if (timeLeft_ <= 0) {
        const float span = updateInterval - timeLeft_;
        _fps = span > 0 ? static_cast<float>(frames_) / span : 0;
        frames_ = 0;
        timeLeft_ = updateInterval;
    }
}

void FrameRateCounter::LateUpdate() {
    if (!enabled_ || !label_) return;
    const int whole = static_cast<int>(std::lround(_fps));
    // Only a new number is written, so an idle screen still skips its redraw most frames.
    if (whole == shownFps_) return;
    shownFps_ = whole;
    label_->text = std::to_string(whole);
}

FrameRateCounter& BuildFrameRateCounter(engine::Scene& scene) {
    engine::Node& node = scene.Root().CreateChild("FrameRateCounter");
    node.Rect().StretchToParent();
    auto& counter = node.AddComponent<FrameRateCounter>();
    engine::Node& labelNode = node.CreateChild("fpsLabel");
    counter.label_ = &labelNode.AddComponent<engine::Text>();
    counter.label_->raycastTarget = false;
    labelNode.SetActive(false);
    return counter;
}
