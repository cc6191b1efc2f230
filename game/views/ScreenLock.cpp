// ScreenLock: the blocker, the fade tweens and the nodes they work on.
#include "game/views/ScreenLock.h"
#include "game/base/Motion.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Blocker.h"
#include "engine/ui/Image.h"
#include "engine/ui/NodeTweens.h"

namespace {

// Per scene, like the single instances: a lock of a scene that is gone is never handed out.
struct Known {
    ScreenLock* lock = nullptr;
    // Tells whether the lock still exists, so the raw pointer is not handed out after its end.
    std::weak_ptr<void> life;
    uint64_t sceneSerial = 0;
};

Known& TheKnown() {
    static Known known;
    return known;
}

} // namespace

// Before the first Awake the weak pointer is empty, which counts as expired, so the result is null
// even if the serials happen to match.
ScreenLock* ScreenLock::Instance() {
    const engine::Scene* scene = engine::Scene::Current();
    const Known& known = TheKnown();
    if (!scene || known.sceneSerial != scene->Serial() || known.life.expired()) return nullptr;
    return known.lock;
}

// The lock created last takes the place of an earlier one.
void ScreenLock::Awake() {
    Known& known = TheKnown();
    known.lock = this;
    known.life = Lifetime();
    known.sceneSerial = GetScene().Serial();
}

void ScreenLock::BringToFront() { GetNode().SetAsLastSibling(); }

void ScreenLock::Activate() {
    if (!blockerImage) return;
    // Siblings may have been added since the last use, so the order is renewed at each activation.
    BringToFront();
    blockerImage->SetActive(true);
}

void ScreenLock::Deactivate() {
    if (blockerImage) blockerImage->SetActive(false);
}

void ScreenLock::FadeInOutScreen(std::function<void()> onEnd, float a, float time) {
    if (!fadeImage) {
        // Without an image there is nothing to fade, but callers waiting on onEnd must still go
        // on.
        if (onEnd) onEnd();
        return;
    }
    BringToFront();
    fadeImage->GetNode().SetActive(true);
    Activate();
    engine::ui::Fade(*fadeImage, a, motion::Seconds(time)).OnComplete([this, a, onEnd = std::move(onEnd)] {
        // The blocker goes off before onEnd runs, so an onEnd that calls Activate() keeps its
        // block.
        Deactivate();
        // The exact comparison works because BrightenScreen passes a literal 0. After a fade to 1
        // the image stays on and keeps the screen covered.
        if (a == 0) fadeImage->GetNode().SetActive(false);
        if (onEnd) onEnd();
    });
}

void ScreenLock::FadeScreen(std::function<void()> onEnd, float time) { FadeInOutScreen(std::move(onEnd), 1, time); }

void ScreenLock::BrightenScreen(std::function<void()> onEnd, float time) { FadeInOutScreen(std::move(onEnd), 0, time); }

ScreenLock& BuildScreenLock(engine::Node& parent, engine::Color fadeColor) {
    engine::Node& root = parent.CreateChild("ScreenLock");
    root.Rect().StretchToParent();
    auto& lock = root.AddComponent<ScreenLock>();

    engine::Node& fade = root.CreateChild("FadeImage");
    fade.Rect().StretchToParent();
    auto& image = fade.AddComponent<engine::Image>();
    image.color = fadeColor;
    // Only the colour's red, green and blue are used; the fade starts from clear.
    image.color.a = 0;
    // Touches are the blocker's task alone, so a covering image left on does not swallow them.
    image.raycastTarget = false;
    fade.SetActive(false);

    engine::Blocker& blocker = engine::Blocker::Create(root, "Blocker");
    blocker.GetNode().SetActive(false);

    lock.fadeImage = &image;
    lock.blockerImage = &blocker.GetNode();
    return lock;
}
