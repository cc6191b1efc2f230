// PopupBaseUtils: the popup tweens, the hidden position and the content scale.
#include "game/views/PopupBaseUtils.h"

#include <cstdint>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/NodeTweens.h"
#include "game/base/ApplicationController.h"
#include "game/base/Motion.h"
#include "game/views/UiSound.h"

namespace {

// A slide still under way is stopped before a new one starts, so a closing
// popup that is opened again is not switched off by the end of its old slide.
void StopSlides(engine::Node& background, engine::Image& tint) {
    engine::Tween::KillTarget(&background);
    engine::Tween::KillTarget(&tint.GetNode());
}

} // namespace

float PopupBaseUtils::INIT_Y() {
    // Once per scene: each run (and each test) has its own screen.
    static uint64_t serial = 0;
    static float value = 0;
    const engine::Scene* scene = engine::Scene::Current();
    const uint64_t now = scene ? scene->Serial() : 0;
    if (value == 0 || serial != now) {
        const engine::Application* app = engine::Application::Current();
        float ratio = 0;
        if (app && app->ScreenHeight() > 0) {
            ratio = static_cast<float>(app->ScreenWidth()) / static_cast<float>(app->ScreenHeight());
        }
        if (ratio <= 0) return -1420.0f / (1080.0f / 1920.0f); // no screen yet: a phone's, not kept
        value = -1420.0f / ratio;
        serial = now;
    }
    return value;
}

void PopupBaseUtils::Appear(engine::Node& popup, engine::Node& background, engine::Image& tint, engine::Node& body,
                            std::function<void()> onActivateIn, std::function<void()> afterAppearIn) {
    SetScale(body);
    StopSlides(background, tint);
    const float hidden = INIT_Y();
    if (background.Rect().anchoredPosition.y > hidden) {
        background.Rect().anchoredPosition.y = hidden;
        tint.color = {0, 0, 0, 0};
    }
    popup.SetActive(true);
    if (onActivateIn) onActivateIn();
    PlayUiSound(SoundType::Popup);
    engine::ui::MoveY(background, 0, motion::Seconds(ANM_TM_S)).SetEase(engine::Ease::OutCirc);
    auto fade = engine::ui::Fade(tint, TINT_ALPHA, motion::Seconds(ANM_TM_S));
    if (afterAppearIn) fade.OnComplete(std::move(afterAppearIn));
}

void PopupBaseUtils::Disappear(engine::Node& popup, engine::Node& background, engine::Image& tint,
                               std::function<void()> onDeactivateIn) {
    PlayUiSound(SoundType::Popup);
    StopSlides(background, tint);
    engine::ui::MoveY(background, INIT_Y(), motion::Seconds(ANM_TM_E)).SetEase(engine::Ease::InCirc);
    engine::ui::Fade(tint, 0, motion::Seconds(ANM_TM_E))
        .OnComplete([&popup, onDeactivateIn = std::move(onDeactivateIn)] {
            if (onDeactivateIn) onDeactivateIn();
            popup.SetActive(false);
        });
}

void PopupBaseUtils::DisappearImmediate(engine::Node& popup, engine::Node& background, engine::Image& tint) {
    StopSlides(background, tint);
    engine::ui::MoveY(background, INIT_Y(), 0);
    engine::ui::Fade(tint, 0, 0).OnComplete([&popup] { popup.SetActive(false); });
}

void PopupBaseUtils::SetScale(engine::Node& body) {
    ApplicationController* app = ApplicationController::inst();
    float k = 1;
    if (app && app->IsPad()) {
        k = 0.8f;
    } else if (app && app->ContentRatio() >= 0.7f) {
        k = 0.9f;
    }
    body.Rect().scale = {k, k};
}
