// UiTestScene: a headless app with a 1080 x 1920 canvas, boxes to hit, and a probe that journals pointer events.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PointerDriver.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"

namespace uitest {

using Journal = std::vector<std::string>;

// Writes "<node>.<event>" for every pointer event it receives; hooks let a test
// act from inside a handler (destroy, reparent, deactivate).
class Probe : public engine::Component,
              public engine::IPointerDownHandler,
              public engine::IPointerUpHandler,
              public engine::IPointerClickHandler,
              public engine::IPointerEnterHandler,
              public engine::IPointerExitHandler {
public:
    explicit Probe(Journal& journal) : journal_(journal) {}
    std::function<void(engine::PointerEventData&)> onDown, onUp, onClick, onEnter, onExit;

    void OnPointerDown(engine::PointerEventData& d) override { Note("Down", onDown, d); }
    void OnPointerUp(engine::PointerEventData& d) override { Note("Up", onUp, d); }
    void OnPointerClick(engine::PointerEventData& d) override { Note("Click", onClick, d); }
    void OnPointerEnter(engine::PointerEventData& d) override { Note("Enter", onEnter, d); }
    void OnPointerExit(engine::PointerEventData& d) override { Note("Exit", onExit, d); }

protected:
    void Note(const char* what, const std::function<void(engine::PointerEventData&)>& hook,
              engine::PointerEventData& d) {
        journal_.push_back(GetNode().Name() + "." + what);
        // A copy: the hook may destroy this very component.
        if (auto call = hook) call(d);
    }
    Journal& journal_;
};

// Drag and drop on top of the pointer events.
class DragProbe : public Probe,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
public:
    using Probe::Probe;
    std::function<void(engine::PointerEventData&)> onBeginDrag, onDrag, onEndDrag;
    void OnBeginDrag(engine::PointerEventData& d) override { Note("BeginDrag", onBeginDrag, d); }
    void OnDrag(engine::PointerEventData& d) override { Note("Drag", onDrag, d); }
    void OnEndDrag(engine::PointerEventData& d) override { Note("EndDrag", onEndDrag, d); }
};

class DropProbe : public engine::Component, public engine::IDropHandler {
public:
    explicit DropProbe(Journal& journal) : journal_(journal) {}
    std::function<void(engine::PointerEventData&)> onDrop;
    void OnDrop(engine::PointerEventData& d) override {
        journal_.push_back(GetNode().Name() + ".Drop");
        if (auto call = onDrop) call(d);
    }

private:
    Journal& journal_;
};

class UiTest : public ::testing::Test {
protected:
    UiTest() : pointer(app) {
        app.GetScene().Root().Rect().sizeDelta = {1080, 1920};
        app.Frame();
    }

    engine::Node& Root() { return app.GetScene().Root(); }
    engine::EventSystem& Events() { return engine::EventSystem::Get(app.GetScene()); }

    // A centred box at `pos` (its pivot, relative to the parent's pivot) with an Image
    // that catches the pointer unless `target` is false.
    engine::Node& Box(engine::Node& parent, std::string name, engine::Vec2 pos, engine::Vec2 size, bool target = true) {
        engine::Node& n = parent.CreateChild(std::move(name));
        n.Rect().anchoredPosition = pos;
        n.Rect().sizeDelta = size;
        n.AddComponent<engine::Image>().raycastTarget = target;
        return n;
    }

    std::string HitName(engine::Vec2 world) {
        engine::Node* hit = Events().Raycast(world);
        return hit ? hit->Name() : "";
    }

    Journal journal; // first, so components that journal their OnDestroy outlive it in the app's teardown
    engine::testing::HeadlessApp app;
    engine::testing::PointerDriver pointer;
};

} // namespace uitest
