// PointerHandlers: the interfaces a component implements to receive pointer, drag and drop events.
#pragma once

#include "engine/base/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// A component gets an event when it implements the interface and is enabled on an
// active node. Events go to every such component of the node they are sent to.
// Up, click, drag and end-drag go to the node chosen at the press; down, drop and
// scroll go to the first node from the target upward that has a handler; enter and
// exit go to each node of the hovered chain.

class IPointerDownHandler {
public:
    virtual void OnPointerDown(PointerEventData& data) = 0;
protected:
    ~IPointerDownHandler() = default;
};

class IPointerUpHandler {
public:
    virtual void OnPointerUp(PointerEventData& data) = 0;
protected:
    ~IPointerUpHandler() = default;
};

class IPointerClickHandler {
public:
    virtual void OnPointerClick(PointerEventData& data) = 0;
protected:
    ~IPointerClickHandler() = default;
};

class IPointerEnterHandler {
public:
    virtual void OnPointerEnter(PointerEventData& data) = 0;
protected:
    ~IPointerEnterHandler() = default;
};

class IPointerExitHandler {
public:
    virtual void OnPointerExit(PointerEventData& data) = 0;
protected:
    ~IPointerExitHandler() = default;
};

// Sent to the drag handler at the press, before any drag begins (a scroll view
// stops its inertia here, so a touch catches a moving list).
class IInitializePotentialDragHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
protected:
    ~IInitializePotentialDragHandler() = default;
};

class IBeginDragHandler {
public:
    virtual void OnBeginDrag(PointerEventData& data) = 0;
protected:
    ~IBeginDragHandler() = default;
};

// A node is draggable when it (or a parent) implements this one.
class IDragHandler {
public:
    virtual void OnDrag(PointerEventData& data) = 0;
protected:
    ~IDragHandler() = default;
};

class IEndDragHandler {
public:
    virtual void OnEndDrag(PointerEventData& data) = 0;
protected:
    ~IEndDragHandler() = default;
};

class IDropHandler {
public:
    virtual void OnDrop(PointerEventData& data) = 0;
protected:
    ~IDropHandler() = default;
};

class IScrollHandler {
public:
    virtual void OnScroll(PointerEventData& data) = 0;
protected:
    ~IScrollHandler() = default;
};

// A component on a raycast target that narrows its hit area (a hex inside its
// square rectangle): the point is in the node's local space, pivot at the origin.
class IRaycastFilter {
public:
    virtual bool IsRaycastLocationValid(Vec2 localPoint) const = 0;
protected:
    ~IRaycastFilter() = default;
};

} // namespace engine
