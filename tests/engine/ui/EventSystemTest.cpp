// EventSystem: hit tests, the press/click/drag/drop sequences, hover, the back key and the screen mapping.
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "engine/ui/Blocker.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;
using uitest::DragProbe;
using uitest::DropProbe;
using uitest::Journal;
using uitest::Probe;

namespace {

// Accepts only the circle inscribed in the rectangle (a round button in a square box).
class CircleFilter : public Component, public IRaycastFilter {
public:
    bool IsRaycastLocationValid(Vec2 p) const override { return p.Length() <= radius; }
    float radius = 50;
};

class HitTest : public uitest::UiTest {};

TEST_F(HitTest, TopMostTargetThroughTransformsGroupsAndMasks) {
    Node& root = Root();
    // Overlapping siblings: the later one is drawn on top and hit first.
    Box(root, "under", {-300, 600}, {200, 200});
    Box(root, "over", {-250, 600}, {200, 200});
    // Turned 45 degrees: a 200 x 20 bar lying along the diagonal.
    Box(root, "turned", {300, 600}, {200, 20}).Rect().angle = 45;
    // Scaled twice: its 100 x 100 rectangle covers 200 x 200.
    Box(root, "scaled", {-300, 200}, {100, 100}).Rect().scale = {2, 2};
    // Scaled to nothing: must not catch everything around its pivot.
    Box(root, "flat", {300, 200}, {100, 100}).Rect().scale = {0, 0};
    // A child catches the pointer before its parent.
    Node& parent = Box(root, "parent", {-300, -200}, {200, 200});
    Box(parent, "child", {0, 0}, {50, 50});
    // Not a target: what lies beneath gets the pointer.
    Box(root, "floor", {300, -200}, {200, 200});
    Box(root, "glass", {300, -200}, {200, 200}, false);
    // A group that lets pointer events through hides its whole subtree, children included.
    Box(root, "belowGroup", {-300, -600}, {200, 200});
    Node& group = Box(root, "group", {-300, -600}, {200, 200});
    group.AddComponent<CanvasGroup>().blocksRaycasts = false;
    Box(group, "inGroup", {0, 0}, {100, 100});
    // A mask clips its children: the child sticks out to the right but only its inner part hits.
    Node& mask = Box(root, "mask", {300, -600}, {100, 100}, false);
    mask.AddComponent<Mask>();
    Box(mask, "masked", {100, 0}, {300, 50});
    // Inactive nodes and disabled images are not there for the pointer.
    Box(root, "lowest", {0, -850}, {300, 100});
    Box(root, "inactive", {-50, -850}, {100, 100}).SetActive(false);
    Box(root, "disabled", {50, -850}, {100, 100}).GetComponent<Image>()->SetEnabled(false);
    // A round filter on a square box.
    Box(root, "round", {0, 0}, {100, 100}).AddComponent<CircleFilter>();

    struct Case {
        Vec2 point;
        const char* expected;
    };
    const Case cases[] = {
        {{-380, 600}, "under"},  {{-300, 600}, "over"},
        {{-160, 600}, "over"},   {{300, 600}, "turned"},
        {{360, 660}, "turned"},  {{380, 600}, ""},
        {{300, 680}, ""},        {{-390, 290}, "scaled"},
        {{-180, 200}, ""},       {{300, 200}, ""},
        {{-300, -200}, "child"}, {{-380, -200}, "parent"},
        {{300, -200}, "floor"},  {{-300, -600}, "belowGroup"},
        {{320, -600}, "masked"}, {{380, -600}, ""},
        {{-50, -850}, "lowest"}, {{50, -850}, "lowest"},
        {{0, 0}, "round"},       {{45, 45}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitName(c.point), c.expected) << "at (" << c.point.x << ", " << c.point.y << ")";
    }

    // Bringing a node to front makes it the first one hit.
    root.FindChild("under")->SetAsLastSibling();
    EXPECT_EQ(HitName({-250, 600}), "under");
}

TEST_F(HitTest, RotatedAndScaledParentsCarryDown) {
    // A child placed off the pivot of a turned, scaled parent lands where the chain puts it.
    Node& holder = Root().CreateChild("holder");
    holder.Rect().sizeDelta = {400, 400};
    holder.Rect().angle = 90;
    holder.Rect().scale = {0.5f, 0.5f};
    Box(holder, "leaf", {200, 0}, {40, 40});
    // Local (200, 0) scaled by 0.5 is 100, turned 90 degrees is straight up.
    EXPECT_EQ(HitName({0, 100}), "leaf");
    EXPECT_EQ(HitName({100, 0}), "");
}

TEST_F(HitTest, FullScreenBlockerSwallowsEverythingBelowIt) {
    Node& target = Box(Root(), "button", {0, 0}, {200, 200});
    target.AddComponent<Probe>(journal);
    Blocker& blocker = Blocker::Create(Root());
    blocker.GetNode().Rect().sizeDelta = {-1000, -1800}; // small rectangle, still full screen
    int taps = 0;
    blocker.onClick.Subscribe([&] { ++taps; });
    pointer.Tap({0, 0});
    pointer.Tap({500, 900});
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(taps, 2);

    blocker.GetNode().SetActive(false);
    pointer.Tap({0, 0});
    EXPECT_EQ(journal, (Journal{"button.Enter", "button.Down", "button.Up", "button.Click"}));
}

class PointerEvents : public uitest::UiTest {};

TEST_F(PointerEvents, TapIsDownUpClickAndGoesUpToTheHandler) {
    // The handler sits on a parent without an image; the press lands on its image child.
    Node& button = Root().CreateChild("button");
    button.Rect().sizeDelta = {200, 100};
    button.AddComponent<Probe>(journal);
    Box(button, "face", {0, 0}, {200, 100});

    pointer.Tap({10, 10});
    EXPECT_EQ(journal, (Journal{"button.Enter", "button.Down", "button.Up", "button.Click"}));
    EXPECT_EQ(Events().HoveredNode()->Name(), "face"); // a mouse still hovers after the release

    journal.clear();
    Events().PointerLeave();
    EXPECT_EQ(journal, (Journal{"button.Exit"}));
}

TEST_F(PointerEvents, ReleaseElsewhereIsNoClick) {
    Box(Root(), "a", {-200, 0}, {100, 100}).AddComponent<Probe>(journal);
    Box(Root(), "b", {200, 0}, {100, 100}).AddComponent<Probe>(journal);
    pointer.Press({-200, 0});
    pointer.Release({200, 0}); // no drag handler, so moving does not start a drag
    EXPECT_EQ(journal, (Journal{"a.Enter", "a.Down", "a.Exit", "b.Enter", "a.Up"}));
}

TEST_F(PointerEvents, PressAndHoldIsClickUnlessADragBegan) {
    Node& piece = Box(Root(), "piece", {0, 0}, {200, 200});
    piece.AddComponent<DragProbe>(journal);

    // Held still for a second: a touch on the screen all along, then a click.
    pointer.Press({0, 0});
    app.Advance(1.0);
    EXPECT_EQ(Events().TouchCount(), 1);
    pointer.Release();
    EXPECT_EQ(Events().TouchCount(), 0);
    EXPECT_EQ(journal, (Journal{"piece.Enter", "piece.Down", "piece.Up", "piece.Click"}));

    // Wandering less than the threshold is still a tap.
    journal.clear();
    pointer.Press({0, 0});
    pointer.MoveTo({Events().DragThreshold() * 0.5f, 0});
    app.Advance(1.0);
    pointer.Release();
    EXPECT_EQ(journal, (Journal{"piece.Down", "piece.Up", "piece.Click"}));

    // Past the threshold the drag begins and the click is gone, however long it is held.
    journal.clear();
    pointer.Press({0, 0});
    pointer.MoveTo({30, 0});
    app.Advance(1.0);
    pointer.Release();
    EXPECT_EQ(journal, (Journal{"piece.Down", "piece.BeginDrag", "piece.Drag", "piece.Up", "piece.EndDrag"}));
}

TEST_F(PointerEvents, DragEntersAndExitsOnTheWayAndDropsOnTheParentHandler) {
    // Three 200-wide sockets 300 apart; each socket handles drops, its 180-wide piece does not.
    Node* pieces[3] = {};
    const char* names[] = {"left", "middle", "right"};
    for (int i = 0; i < 3; ++i) {
        Node& socket = Box(Root(), std::string(names[i]) + "Socket", {-300.0f + 300 * i, 0}, {200, 200});
        socket.AddComponent<Probe>(journal);
        socket.AddComponent<DropProbe>(journal);
        pieces[i] = &Box(socket, names[i], {0, 0}, {180, 180});
        if (i > 0) pieces[i]->AddComponent<Probe>(journal);
    }
    // The dragged piece stops catching the pointer once its drag begins, as the board's
    // pieces do, so what lies beneath it gets the hover and the drop.
    auto& dragged = pieces[0]->AddComponent<DragProbe>(journal);
    dragged.onBeginDrag = [&](PointerEventData& d) {
        EXPECT_EQ(d.pointerDrag, pieces[0]);
        pieces[0]->GetComponent<Image>()->raycastTarget = false;
    };
    Node* droppedWith = nullptr;
    Root().FindChild("rightSocket")->GetComponent<DropProbe>()->onDrop = [&](PointerEventData& d) {
        droppedWith = d.pointerDrag;
    };

    pointer.DragFromTo({-300, 0}, {300, 0}, 12); // steps of 50

    Journal withoutDrags;
    int drags = 0;
    for (const auto& line : journal) {
        if (line == "left.Drag") {
            ++drags;
        } else {
            withoutDrags.push_back(line);
        }
    }
    EXPECT_EQ(withoutDrags, (Journal{
                                "left.Enter", "leftSocket.Enter", "left.Down", // innermost first
                                "left.BeginDrag",                              // at -250, still over itself
                                "left.Exit",                                   // -200: only its socket now
                                "leftSocket.Exit",                             // -150: the gap
                                "middleSocket.Enter", "middle.Enter",          // -100, -50
                                "middle.Exit", "middleSocket.Exit",            // 100, 150
                                "rightSocket.Enter", "right.Enter",            // 200, 250
                                "left.Up", "rightSocket.Drop", "left.EndDrag", // drop reaches the socket
                            }));
    EXPECT_EQ(drags, 12);
    EXPECT_EQ(droppedWith, pieces[0]);
}

TEST_F(PointerEvents, ADragAroundAButtonTakesThePressAwayFromIt) {
    // A list that drags, holding a button: dragging the list must not click the button.
    Node& list = Box(Root(), "list", {0, 0}, {600, 600});
    list.AddComponent<DragProbe>(journal);
    Box(list, "item", {0, 0}, {200, 100}).AddComponent<Probe>(journal);

    pointer.DragFromTo({0, 0}, {0, 100}, 2);
    EXPECT_EQ(journal, (Journal{"item.Enter", "list.Enter", "item.Down", "list.BeginDrag", "item.Up", "list.Drag",
                                "item.Exit", "list.Drag", "list.EndDrag"}));
}

TEST_F(PointerEvents, HandlersMayDestroyDeactivateAndReparentWhatTheyAreTold) {
    Node& a = Box(Root(), "a", {-200, 0}, {100, 100});
    Node& b = Box(Root(), "b", {200, 0}, {100, 100});
    auto& pa = a.AddComponent<DragProbe>(journal);
    b.AddComponent<Probe>(journal);

    // Destroyed at once from its own down: no up, no click, no crash.
    pa.onDown = [&](PointerEventData&) { app.GetScene().DestroyImmediate(a); };
    pointer.Tap({-200, 0});
    EXPECT_EQ(journal, (Journal{"a.Enter", "a.Down"}));
    EXPECT_EQ(Events().PressedNode(), nullptr);

    // Deactivated by its enter: it hears nothing more; the pointer moves on to b.
    journal.clear();
    auto& pb = *b.GetComponent<Probe>();
    pb.onEnter = [&](PointerEventData&) { b.SetActive(false); };
    pointer.Tap({200, 0});
    EXPECT_EQ(journal, (Journal{"b.Enter"}));

    // Reparented mid-drag, its new parent destroyed by the drop: the drag still ends on it,
    // and once the frame has freed them both the pointer moves on over nothing.
    journal.clear();
    Node& c = Box(Root(), "c", {0, -400}, {100, 100});
    Node& shelf = Box(Root(), "shelf", {0, 400}, {300, 300});
    auto& dropHere = shelf.AddComponent<DropProbe>(journal);
    auto& pc = c.AddComponent<DragProbe>(journal);
    pc.onDrag = [&](PointerEventData&) { c.SetParent(shelf); };
    dropHere.onDrop = [&](PointerEventData&) { shelf.Destroy(); };
    pointer.DragFromTo({0, -400}, {0, 400}, 1);
    EXPECT_EQ(journal,
              (Journal{"c.Enter", "c.Down", "c.Exit", "c.BeginDrag", "c.Drag", "c.Up", "shelf.Drop", "c.EndDrag"}));
    app.Frame();
    EXPECT_EQ(Root().FindChild("shelf"), nullptr);
    pointer.MoveTo({0, 0});
    EXPECT_EQ(Events().HoveredNode(), nullptr);
}

TEST_F(PointerEvents, InputFromInsideAHandlerWaitsForTheEventInProgress) {
    Node& a = Box(Root(), "a", {0, 0}, {100, 100});
    auto& probe = a.AddComponent<Probe>(journal);
    probe.onClick = [&](PointerEventData&) {
        Events().PointerDownWorld({0, 0}); // queued: runs after the click is done
        journal.push_back("after");
    };
    pointer.Tap({0, 0});
    EXPECT_EQ(journal, (Journal{"a.Enter", "a.Down", "a.Up", "a.Click", "after", "a.Down"}));
    EXPECT_TRUE(Events().IsPressed());
}

TEST_F(PointerEvents, DoubleTapCountsClicks) {
    Node& a = Box(Root(), "a", {0, 0}, {100, 100});
    std::vector<int> counts;
    a.AddComponent<Probe>(journal).onClick = [&](PointerEventData& d) { counts.push_back(d.clickCount); };
    pointer.Tap({0, 0});
    pointer.Tap({0, 0});
    app.Advance(0.5);
    pointer.Tap({0, 0});
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1}));
}

TEST_F(PointerEvents, CancelEndsThePressWithoutClickOrDrop) {
    Node& socket = Box(Root(), "socket", {0, 300}, {200, 200});
    socket.AddComponent<Probe>(journal);
    socket.AddComponent<DropProbe>(journal);
    Node& piece = Box(Root(), "piece", {0, 0}, {100, 100});
    piece.AddComponent<DragProbe>(journal);
    pointer.Press({0, 0});
    pointer.MoveTo({0, 300});
    journal.clear();
    Events().CancelPointer();
    EXPECT_EQ(journal, (Journal{"piece.Up", "piece.EndDrag", "socket.Exit"}));
    EXPECT_FALSE(Events().IsDragging());
}

TEST_F(PointerEvents, BackKeyIsAnEventAndAFlagForOneFrame) {
    int backs = 0;
    Events().OnBack().Subscribe([&] { ++backs; });
    Events().BackPressed();
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(Events().BackKeyDown());
    app.Frame(); // the frame's Updates see it; its end clears it
    EXPECT_FALSE(Events().BackKeyDown());
}

TEST_F(PointerEvents, ScreenPixelsMapToTheCanvas) {
    // 1080 x 1920 canvas on the harness's 1080 x 1920 screen, then on a 2160 x 3840 one.
    EXPECT_EQ(Events().ScreenToWorld({0, 0}), Vec2(-540, 960));
    EXPECT_EQ(Events().ScreenToWorld({540, 960}), Vec2(0, 0));
    EXPECT_EQ(Events().ScreenToWorld({1080, 1920}), Vec2(540, -960));
    Events().SetScreenMapping({2160, 3840}, {1080, 1920});
    EXPECT_EQ(Events().ScreenToWorld({2160, 0}), Vec2(540, 960));
    EXPECT_EQ(Events().WorldToScreen({-270, -480}), Vec2(540, 2880));

    // The screen API reaches the same targets as the world one.
    Box(Root(), "corner", {-490, 910}, {100, 100}).AddComponent<Probe>(journal);
    Events().PointerDown({100, 100});
    Events().PointerUp({100, 100});
    EXPECT_EQ(journal, (Journal{"corner.Enter", "corner.Down", "corner.Up", "corner.Click"}));
}

TEST_F(PointerEvents, NewSceneNewPointerState) {
    Box(Root(), "a", {0, 0}, {100, 100}).AddComponent<Probe>(journal);
    pointer.Press({0, 0});
    app.Restart();
    EXPECT_FALSE(Events().IsPressed());
    EXPECT_EQ(Events().HoveredNode(), nullptr);
    EXPECT_EQ(EventSystem::Current(), &Events());
}

} // namespace
