// ScrollRect: the content's span measured in the viewport, moved by drags, the wheel, inertia and the spring.
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Handlers and LateUpdate alike measure the content in the viewport's space, work out a vertical
// move there and hand it to MoveContentBy, which writes it to the content's anchored position.
// While a drag lasts, OnDrag places the content and LateUpdate only samples its speed into
// velocity_; after the release LateUpdate spends that speed as inertia or feeds it to the spring.
// Listeners hear of a change from LateUpdate, not from the call that moved the content.
constexpr float kEdgeTolerance = 0.001f;
constexpr float kSnapDistance = 0.5f; // canvas units

// How far content pulled `overStretch` past an edge actually goes: less and less the
// further it is pulled, never more than the viewport's size.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    const float pulled = 1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1);
    return pulled * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped spring toward `target` (the usual game-programming form);
// it never overshoots.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x), so a long frame still gives a factor between 0 and 1.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step reached or passed the target from either side; it then lands there with
    // no speed left.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

} // namespace

Node* ScrollRect::Viewport() const {
    if (Node* v = viewport_.Get()) return v;
    return &GetNode();
}

// Returns false, with the spans unusable, when there is no content or it is the viewport itself.
// contentY is the height of the content's pivot, which the padding below leaves alone.
bool ScrollRect::Measure(Span& view, Span& content, float& contentY) const {
    Node* c = Content();
    Node* v = Viewport();
    if (!c || !v || c == v) return false;
    view = {v->LocalMin().y, v->LocalMax().y};
    const Affine2 toView = v->WorldToLocal() * c->LocalToWorld();
    const Vec2 lo = c->LocalMin(), hi = c->LocalMax();
    // All four corners count, since a rotated or flipped content may have any of them lowest.
    const float ys[] = {toView.Apply({lo.x, lo.y}).y, toView.Apply({hi.x, lo.y}).y, toView.Apply({lo.x, hi.y}).y,
                        toView.Apply({hi.x, hi.y}).y};
    content = {*std::min_element(std::begin(ys), std::end(ys)), *std::max_element(std::begin(ys), std::end(ys))};
    contentY = toView.Apply({0, 0}).y;
    const float excess = view.Size() - content.Size();
    // Pads short content to the viewport's height: 100 in a view of 400 with pivot y 1 gains all
    // 300 at the bottom, so its top edge still counts as the top.
    if (excess > 0) {
        const float pivot = c->Rect().pivot.y;
        content.min -= excess * pivot;
        content.max += excess * (1 - pivot);
    }
    return true;
}

// What must be added to a move of `delta` so the content stays within the edges.
float ScrollRect::Offset(const Span& view, const Span& content, float delta) const {
    if (movementType == MovementType::Unrestricted) return 0;
    const float belowTop = view.max - (content.max + delta);    // a gap above the content
    const float aboveBottom = view.min - (content.min + delta); // a gap below it
    if (belowTop > kEdgeTolerance) return belowTop;
    if (aboveBottom < -kEdgeTolerance) return aboveBottom;
    return 0;
}

float ScrollRect::ViewY(Vec2 world) const { return Viewport()->WorldToLocal().Apply(world).y; }

void ScrollRect::MoveContentBy(float viewDelta) {
    Node* c = Content();
    if (!c || viewDelta == 0) return;
    // A move in the viewport's space is turned into the parent's, where anchoredPosition lives;
    // under a parent scaled by 2 relative to the viewport, 10 becomes 5.
    const Vec2 world = Viewport()->LocalToWorld().ApplyVector({0, viewDelta});
    const Vec2 inParent = c->Parent() ? c->Parent()->WorldToLocal().ApplyVector(world) : world;
    c->Rect().anchoredPosition += inParent;
}

float ScrollRect::HiddenLength() const {
    Span view, content;
    float y = 0;
    if (!Measure(view, content, y)) return 0;
    return std::max(0.0f, content.Size() - view.Size());
}

float ScrollRect::VerticalNormalizedPosition() const {
    Span view, content;
    float y = 0;
    if (!Measure(view, content, y)) return 0;
    const float hidden = content.Size() - view.Size();
    // Nothing is hidden, so dividing would blow up; the answer is 1 when the content sits below
    // its resting place, else 0.
    if (hidden <= kEdgeTolerance) return view.min > content.min + kEdgeTolerance ? 1.0f : 0.0f;
    return (view.min - content.min) / hidden;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    Span view, content;
    float y = 0;
    if (!Measure(view, content, y)) return;
    const float hidden = std::max(0.0f, content.Size() - view.Size());
    MoveContentBy(view.min - value * hidden - content.min);
    velocity_ = 0;
}

float ScrollRect::ContentPosition() const {
    const Node* c = Content();
    return c ? c->Rect().anchoredPosition.y : 0;
}

void ScrollRect::SetContentPosition(float y) {
    if (Node* c = Content()) c->Rect().anchoredPosition.y = y;
    velocity_ = 0;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*data*/) { velocity_ = 0; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    Span view, content;
    float y = 0;
    if (!Measure(view, content, y)) return;
    // From where the finger went down, not where the drag was recognised, so the
    // item under the finger stays under it.
    dragStartPointer_ = ViewY(data.pressPosition);
    dragStartContent_ = y;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    Span view, content;
    float y = 0;
    if (!dragging_ || !Measure(view, content, y)) return;
    // Worked out from the start of the drag each time, not added up, so the resistance below never
    // compounds and pulling back retraces the same path.
    float target = dragStartContent_ + (ViewY(data.position) - dragStartPointer_);
    const float offset = Offset(view, content, target - y);
    target += offset;
    if (movementType == MovementType::Elastic && offset != 0) target -= RubberDelta(offset, view.Size());
    MoveContentBy(target - y);
}

// velocity_ is kept, as LateUpdate carries the flick on from it.
void ScrollRect::OnEndDrag(PointerEventData& /*data*/) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& data) {
    Span view, content;
    float y = 0;
    if (!Measure(view, content, y)) return;
    // Scrolling toward the top moves the content down, hence the minus. Only Clamped trims the
    // step here; in Elastic the spring brings back what goes past an edge.
    float delta = -data.scrollDelta * scrollSensitivity;
    if (movementType == MovementType::Clamped) delta += Offset(view, content, delta);
    MoveContentBy(delta);
}

void ScrollRect::LateUpdate() {
    Span view, content;
    float y = 0;
    if (!Measure(view, content, y)) return;
    const float dt = GetScene().Time().deltaTime;
    if (dt > 0) {
        const float offset = Offset(view, content, 0);
        if (!dragging_ && (offset != 0 || velocity_ != 0)) {
            float target = y;
            if (movementType == MovementType::Elastic && offset != 0) {
                target = SmoothDamp(y, y + offset, velocity_, elasticity, dt);
                if (std::fabs(velocity_) < 1) velocity_ = 0;
                // The spring's tail crawls; the last fraction of a pixel is not worth the frames.
                if (velocity_ == 0 && std::fabs(y + offset - target) < kSnapDistance) target = y + offset;
            } else if (inertia) {
                // The power of dt makes the slowdown independent of the frame rate: at 0.135, a
                // speed of 1000 is 135 after one second, however many frames that took.
                velocity_ *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_) < 1) velocity_ = 0;
                target += velocity_ * dt;
            } else {
                velocity_ = 0;
            }
            if (movementType == MovementType::Clamped) {
                const float clamp = Offset(view, content, target - y);
                if (clamp != 0) velocity_ = 0; // ran into the edge: it stops there
                target += clamp;
            }
            MoveContentBy(target - y);
            // Keeps prevContentY_ in step with this move, so a drag's first speed sample doesn't
            // count it.
            y = target;
        }
        if (dragging_ && inertia) {
            const float measured = (y - prevContentY_) / dt;
            // Blends out jitter: a frame of 0.02 s takes a fifth of the new speed, one of 0.1 s or
            // longer takes it whole.
            velocity_ = Lerp(velocity_, measured, std::min(dt * 10, 1.0f));
        }
    }
    prevContentY_ = y;
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    const float value = VerticalNormalizedPosition();
    // The first call only records the value. Comparing the normalised value means a resized
    // content is reported too, not just a moved one.
    if (hasNotified_ && value == lastNotified_) return;
    const bool first = !hasNotified_;
    hasNotified_ = true;
    lastNotified_ = value;
    if (!first) onValueChanged.Invoke(value);
}

void ScrollRect::OnDisable() {
    // A drag flag left set would keep the spring and inertia off once the component is enabled
    // again.
    dragging_ = false;
    velocity_ = 0;
}

} // namespace engine
