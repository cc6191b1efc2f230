// EventSystem: pointer state between events, dispatch to handler components, screen mapping.
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Raycaster.h"

namespace engine {
namespace {

template <typename H>
bool HasHandler(const Node& node) {
    for (const auto& owned : node.Components()) {
        if (owned->IsActiveAndEnabled() && dynamic_cast<H*>(owned.get())) return true;
    }
    return false;
}

// The first node from `start` upward with an enabled handler of type H.
template <typename H>
Node* FindHandler(Node* start) {
    for (Node* n = start; n; n = n->Parent()) {
        if (n->ActiveInHierarchy() && HasHandler<H>(*n)) return n;
    }
    return nullptr;
}

// Calls every enabled H of the node. The handlers are listed first and each is
// checked again just before its call, since an earlier one may have disabled or
// destroyed it; every call gets fresh data for the same reason.
template <typename H, typename MakeData, typename Call>
void Execute(Node* node, const MakeData& makeData, const Call& call) {
    if (!node || !node->ActiveInHierarchy()) return;
    struct Entry {
        Component* component;
        H* handler;
        std::weak_ptr<void> life;
    };
    std::vector<Entry> found;
    for (const auto& owned : node->Components()) {
        Component* c = owned.get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) found.push_back({c, h, c->Lifetime()});
    }
    for (const Entry& e : found) {
        if (e.life.expired() || !e.component->IsActiveAndEnabled()) continue;
        PointerEventData data = makeData();
        call(*e.handler, data);
    }
}

} // namespace

EventSystem& EventSystem::Get(Scene& scene) {
    if (auto* own = scene.Root().GetComponent<EventSystem>()) return *own;
    if (auto* any = scene.FindFirst<EventSystem>(true)) return *any;
    return scene.Root().AddComponent<EventSystem>();
}

EventSystem* EventSystem::Current() {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    if (auto* own = scene->Root().GetComponent<EventSystem>()) return own;
    return scene->FindFirst<EventSystem>(true);
}

// --- input entry points

void EventSystem::PointerDown(Vec2 screenPx) { PointerDownWorld(ScreenToWorld(screenPx)); }
void EventSystem::PointerMove(Vec2 screenPx) { PointerMoveWorld(ScreenToWorld(screenPx)); }
void EventSystem::PointerUp(Vec2 screenPx) { PointerUpWorld(ScreenToWorld(screenPx)); }
void EventSystem::Scroll(Vec2 screenPx, float amount) { ScrollWorld(ScreenToWorld(screenPx), amount); }

void EventSystem::PointerDownWorld(Vec2 world) {
    Run([this, world] { DoPress(world); });
}
void EventSystem::PointerMoveWorld(Vec2 world) {
    Run([this, world] { DoMove(world); });
}
void EventSystem::PointerUpWorld(Vec2 world) {
    Run([this, world] { DoRelease(world); });
}
void EventSystem::ScrollWorld(Vec2 world, float amount) {
    Run([this, world, amount] { DoScroll(world, amount); });
}
void EventSystem::PointerLeave() {
    Run([this] { ExitAll(); });
}
void EventSystem::CancelPointer() {
    Run([this] { DoCancel(true); });
}
void EventSystem::BackPressed() {
    Run([this] {
        backDown_ = true;
        onBack_.Invoke();
    });
}

void EventSystem::Run(std::function<void()> step) {
    if (busy_) {
        // Input fed back from inside a handler waits for the event in progress.
        queue_.push_back(std::move(step));
        return;
    }
    if (!IsActiveAndEnabled()) return;
    // Handlers may destroy their own screen (or this event system) at once; the
    // memory stays until the events of this step are delivered.
    Scene::CallbackScope dispatch(GetScene());
    busy_ = true;
    const std::weak_ptr<void> self = Lifetime();
    try {
        step();
        while (!queue_.empty()) {
            if (self.expired()) return; // destroyed by a handler: touch nothing of ours
            auto next = std::move(queue_.front());
            queue_.erase(queue_.begin());
            next();
        }
    } catch (...) {
        // A handler that throws ends this step and what it queued, but the next
        // input is taken again.
        if (!self.expired()) {
            queue_.clear();
            busy_ = false;
        }
        throw;
    }
    if (self.expired()) return;
    busy_ = false;
}

// --- the steps

PointerEventData EventSystem::Data() const {
    PointerEventData d;
    d.position = position_;
    d.delta = delta_;
    d.pressPosition = pressPosition_;
    d.screenPosition = WorldToScreen(position_);
    d.scrollDelta = scrollDelta_;
    d.pointerCurrentRaycast = current_.Get();
    d.pointerEnter = enter_.Get();
    d.pointerPress = press_.Get();
    d.rawPointerPress = rawPress_.Get();
    d.pointerDrag = drag_.Get();
    d.pressed = pressed_;
    d.dragging = dragging_;
    d.eligibleForClick = eligibleForClick_;
    d.clickCount = clickCount_;
    d.clickTime = clickTime_;
    return d;
}

void EventSystem::DoMove(Vec2 world) {
    auto data = [this] { return Data(); };
    delta_ = world - position_;
    position_ = world;
    Node* hit = Raycast(world);
    current_ = hit;
    UpdateHover(hit);

    if (!pressed_) return;
    Node* drag = drag_.Get();
    if (!drag) return;
    if (!dragging_) {
        const Vec2 moved = position_ - pressPosition_;
        if (moved.Length() < dragThreshold_) return;
        Execute<IBeginDragHandler>(drag, data, [](IBeginDragHandler& h, PointerEventData& d) { h.OnBeginDrag(d); });
        dragging_ = true;
        eligibleForClick_ = false;
    }
    // Another node took the press (a button inside a scroll view): the drag wins,
    // the button is released without a click.
    Node* press = press_.Get();
    if (press && !drag_.Is(press)) {
        Execute<IPointerUpHandler>(press, data, [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
        press_.Reset();
    }
    Execute<IDragHandler>(drag_.Get(), data, [](IDragHandler& h, PointerEventData& d) { h.OnDrag(d); });
}

void EventSystem::DoPress(Vec2 world) {
    auto data = [this] { return Data(); };
    if (pressed_) DoCancel(false); // a press whose release we never heard of
    DoMove(world);

    pressed_ = true;
    pressPosition_ = world;
    delta_ = {0, 0};
    dragging_ = false;
    eligibleForClick_ = true;

    Node* hit = current_.Get();
    Node* target = FindHandler<IPointerDownHandler>(hit);
    if (!target) target = FindHandler<IPointerClickHandler>(hit);
    const double now = GetScene().Time().time;
    if (target && lastPress_.Is(target) && now - clickTime_ < kDoubleClickSeconds) {
        ++clickCount_;
    } else {
        clickCount_ = 1;
    }
    clickTime_ = now;
    lastPress_ = target;
    press_ = target;
    rawPress_ = hit;
    drag_.Reset();
    Execute<IPointerDownHandler>(target, data, [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); });

    // The down handler may have changed the tree; look for the drag from what is left.
    drag_ = FindHandler<IDragHandler>(rawPress_.Get());
    Execute<IInitializePotentialDragHandler>(
        drag_.Get(), data,
        [](IInitializePotentialDragHandler& h, PointerEventData& d) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::DoRelease(Vec2 world) {
    auto data = [this] { return Data(); };
    if (!pressed_) {
        DoMove(world);
        return;
    }
    if (!(world == position_)) DoMove(world); // the last stretch counts as a move first
    if (!pressed_) return;                    // a handler cancelled the press meanwhile

    pressed_ = false;
    Execute<IPointerUpHandler>(press_.Get(), data, [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });

    // Looked up after the up, which may have changed what lies under the pointer.
    Node* over = Raycast(position_);
    current_ = over;
    Node* press = press_.Get();
    if (press && eligibleForClick_ && FindHandler<IPointerClickHandler>(over) == press) {
        Execute<IPointerClickHandler>(press, data,
                                      [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
    } else if (dragging_) {
        Execute<IDropHandler>(FindHandler<IDropHandler>(over), data,
                              [](IDropHandler& h, PointerEventData& d) { h.OnDrop(d); });
    }
    EndPress();

    // What the drag left behind (a piece catching the pointer again) may be under the mouse now.
    Node* now = Raycast(position_);
    current_ = now;
    UpdateHover(now);
}

void EventSystem::DoScroll(Vec2 world, float amount) {
    if (!(world == position_)) DoMove(world);
    current_ = Raycast(world); // the tree may have changed since the pointer last moved
    scrollDelta_ = amount;
    auto data = [this] { return Data(); };
    Execute<IScrollHandler>(FindHandler<IScrollHandler>(current_.Get()), data,
                            [](IScrollHandler& h, PointerEventData& d) { h.OnScroll(d); });
    scrollDelta_ = 0;
}

void EventSystem::DoCancel(bool sendExit) {
    auto data = [this] { return Data(); };
    if (pressed_) {
        pressed_ = false;
        eligibleForClick_ = false;
        Execute<IPointerUpHandler>(press_.Get(), data,
                                   [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
        EndPress();
    }
    if (sendExit) ExitAll();
}

void EventSystem::EndPress() {
    auto data = [this] { return Data(); };
    eligibleForClick_ = false;
    press_.Reset();
    rawPress_.Reset();
    if (dragging_) {
        Execute<IEndDragHandler>(drag_.Get(), data, [](IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); });
    }
    dragging_ = false;
    drag_.Reset();
}

void EventSystem::ExitAll() { UpdateHover(nullptr); }

void EventSystem::UpdateHover(Node* target) {
    if (target && enter_.Is(target)) return;
    if (!target && hovered_.empty()) {
        enter_.Reset();
        return;
    }
    auto data = [this] { return Data(); };
    std::vector<WeakRef<Node>> chain;
    for (Node* n = target; n; n = n->Parent()) chain.emplace_back(n);
    auto contains = [](const std::vector<WeakRef<Node>>& list, const Node* n) {
        return std::any_of(list.begin(), list.end(), [n](const WeakRef<Node>& r) { return r.Is(n); });
    };

    // Innermost first both ways, leaving before entering, as a finger slides across.
    const std::vector<WeakRef<Node>> old = std::move(hovered_);
    hovered_.clear();
    for (const auto& ref : old) {
        Node* n = ref.Get();
        if (n && !contains(chain, n)) {
            Execute<IPointerExitHandler>(n, data,
                                         [](IPointerExitHandler& h, PointerEventData& d) { h.OnPointerExit(d); });
        }
    }
    enter_ = target;
    for (const auto& ref : chain) {
        Node* n = ref.Get();
        if (n && !contains(old, n)) {
            Execute<IPointerEnterHandler>(n, data,
                                          [](IPointerEnterHandler& h, PointerEventData& d) { h.OnPointerEnter(d); });
        }
    }
    hovered_ = chain;
}

// --- frame, mapping, queries

void EventSystem::LateUpdate() { backDown_ = false; }

void EventSystem::OnDisable() {
    // No events from here: this runs while a scene is torn down too. Whatever was
    // pressed simply stops hearing from the pointer.
    pressed_ = dragging_ = eligibleForClick_ = false;
    press_.Reset();
    rawPress_.Reset();
    drag_.Reset();
    enter_.Reset();
    current_.Reset();
    hovered_.clear();
    queue_.clear();
    backDown_ = false;
}

Node* EventSystem::Raycast(Vec2 world) const { return Raycaster::TopMost(GetScene().Root(), world); }

void EventSystem::SetScreenMapping(Vec2 pixelSize, Vec2 canvasSize) {
    pixelSize_ = pixelSize;
    canvasSize_ = canvasSize;
    mapped_ = true;
}

void EventSystem::MappingSizes(Vec2& pixels, Vec2& canvas) const {
    if (mapped_) {
        pixels = pixelSize_;
        canvas = canvasSize_;
        return;
    }
    const Application* app = Application::Current();
    pixels = app ? Vec2(static_cast<float>(app->ScreenWidth()), static_cast<float>(app->ScreenHeight())) : Vec2{};
    canvas = GetScene().Root().Size();
}

Vec2 EventSystem::ScreenToWorld(Vec2 screenPx) const {
    Vec2 pixels, canvas;
    MappingSizes(pixels, canvas);
    if (pixels.x <= 0 || pixels.y <= 0 || canvas.x <= 0 || canvas.y <= 0) return screenPx;
    const Node& root = GetScene().Root();
    const Vec2 pivot = root.Rect().pivot;
    const Vec2 local{screenPx.x * canvas.x / pixels.x - pivot.x * canvas.x,
                     (1 - pivot.y) * canvas.y - screenPx.y * canvas.y / pixels.y};
    return root.LocalToWorld().Apply(local);
}

Vec2 EventSystem::WorldToScreen(Vec2 world) const {
    Vec2 pixels, canvas;
    MappingSizes(pixels, canvas);
    if (pixels.x <= 0 || pixels.y <= 0 || canvas.x <= 0 || canvas.y <= 0) return world;
    const Node& root = GetScene().Root();
    const Vec2 pivot = root.Rect().pivot;
    const Vec2 local = root.WorldToLocal().Apply(world);
    return {(local.x + pivot.x * canvas.x) * pixels.x / canvas.x,
            ((1 - pivot.y) * canvas.y - local.y) * pixels.y / canvas.y};
}

} // namespace engine
