// Tearing down the screen a callback runs on: from a click, a tween, a routine and an Update, queued or at once.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/NodeTweens.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;

namespace {

enum class How { Queued, AtOnce };

// Lives on the screen; journals its end and lets a test act from its Update or a routine.
class ScreenPart : public Component {
public:
    explicit ScreenPart(uitest::Journal& journal) : journal_(journal) {}
    std::function<void()> onUpdate;
    int updates = 0;
    std::string label = "part";

    void Note(const std::string& what) { journal_.push_back(label + "." + what); }

protected:
    void Update() override {
        ++updates;
        if (auto call = onUpdate) call();
    }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    uitest::Journal& journal_;
};

class TearDown : public uitest::UiTest, public ::testing::WithParamInterface<How> {
public:
    TearDown()
        : screen(Root().CreateChild("screen")),
          closeNode(Box(screen, "close", {0, 0}, {300, 120})),
          close(closeNode.AddComponent<Button>()),
          part(screen.AddComponent<ScreenPart>(journal)) {
        screen.Rect().StretchToParent();
        app.Frame();
    }

    void Kill(Node& node) {
        if (GetParam() == How::Queued) node.Destroy();
        else app.GetScene().DestroyImmediate(node);
    }
    bool ScreenInTree() { return Root().FindChild("screen") != nullptr; }
    int Count(const std::string& line) { return static_cast<int>(std::count(journal.begin(), journal.end(), line)); }

    Node& screen;
    Node& closeNode;
    Button& close;
    ScreenPart& part;
};

TEST_P(TearDown, AClickMayCloseTheScreenItsButtonSitsOn) {
    int later = 0;
    close.onClick.Subscribe([&] { Kill(screen); });
    // A listener after the one that closed: it still runs this click and may
    // still read the button (the memory stays until the click is over).
    close.onClick.Subscribe([&] {
        ++later;
        journal.push_back(close.GetNode().Name() + (close.IsDestroyed() ? " gone" : " here"));
    });
    pointer.Tap({0, 0});
    EXPECT_EQ(later, 1);
    EXPECT_EQ(Count(GetParam() == How::AtOnce ? "close gone" : "close here"), 1);
    app.Frame();
    EXPECT_FALSE(ScreenInTree());
    EXPECT_EQ(Count("part.OnDestroy"), 1);
    pointer.Tap({0, 0}); // nothing is there any more
    app.Frame();
    EXPECT_EQ(later, 1);
}

TEST_P(TearDown, AClickMayRemoveItsOwnButtonAndAddToTheScreenItClosed) {
    int after = 0;
    close.onClick.Subscribe([&] {
        if (GetParam() == How::AtOnce) app.GetScene().DestroyImmediate(close);
        else close.Destroy();
        Kill(screen);
        // Late additions to what is going: queued, they go with the screen; at
        // once, they never run. Either way nothing is left behind.
        screen.CreateChild("late").AddComponent<ScreenPart>(journal).label = "late";
        screen.AddComponent<ScreenPart>(journal).label = "late2";
        ++after;
    });
    pointer.Tap({0, 0});
    app.Frame(2);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(ScreenInTree());
    EXPECT_EQ(Count("late.OnDestroy") + Count("late2.OnDestroy"), GetParam() == How::Queued ? 2 : 0);
    EXPECT_EQ(app.GetScene().FindAll<ScreenPart>(true).size(), 0u);
    if (GetParam() == How::AtOnce) {
        EXPECT_TRUE(app.Logs().Contains("Node: component added to 'screen', which is destroyed; it never runs"));
    }
}

TEST_P(TearDown, AThrowingClickHandlerLeavesThePointerWorking) {
    int clicks = 0;
    close.onClick.Subscribe([&] {
        if (++clicks == 1) throw std::runtime_error("handler failed");
    });
    EXPECT_THROW(pointer.Tap({0, 0}), std::runtime_error);
    app.Frame();
    pointer.Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_P(TearDown, AClickMayMoveItsOwnButtonAndTheRestOfTheClickStillRuns) {
    Node& other = Root().CreateChild("other");
    other.Rect().StretchToParent();
    other.Rect().anchoredPosition = {0, 600};
    int clicks = 0;
    close.onClick.Subscribe([&] {
        ++clicks;
        closeNode.SetParent(other);
    });
    close.onClick.Subscribe(screen.Lifetime(), [&] { Kill(screen); }); // the screen goes, the moved button stays
    pointer.Tap({0, 0});
    app.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ScreenInTree());
    ASSERT_EQ(other.FindChild("close"), &closeNode);
    pointer.Tap({0, 600});
    EXPECT_EQ(clicks, 2);
}

TEST_P(TearDown, ATweenCallbackMayDestroyItsOwnTarget) {
    // One tween tears down in its setter and then still writes; one in OnComplete.
    Node& badge = screen.CreateChild("badge");
    Node* b = &badge;
    int writesAfter = 0, updatesAfter = 0;
    Tween::Value(badge.Lifetime(), 0.0f, 1.0f, 0.5f, [&, b](float v) {
        if (v < 0.5f) return;
        Kill(*b);
        b->Rect().scale = {v, v};
        ++writesAfter;
    }).OnUpdate([&] {
        if (b->IsDestroyed()) ++updatesAfter;
    });
    ui::ScaleTo(screen, 2.0f, 1.0f).OnComplete([&] { Kill(screen); });
    app.Advance(0.6);
    // The write right after the teardown is the last thing that tween does.
    EXPECT_EQ(writesAfter, 1);
    EXPECT_EQ(updatesAfter, 0);
    EXPECT_EQ(screen.FindChild("badge"), nullptr);
    app.Advance(0.6);
    EXPECT_FALSE(ScreenInTree());
    EXPECT_EQ(Count("part.OnDestroy"), 1);
    EXPECT_EQ(app.Tweens().ActiveCount(), 0);
}

TEST_P(TearDown, ARoutineMayDestroyTheScreenItRunsOn) {
    ScreenPart* p = &part;
    part.StartRoutine([](ScreenPart* self, TearDown* test) -> Routine {
        co_await Wait(0.1f);
        test->Kill(self->GetNode());
        self->Note("after"); // the component is still there to read until the frame ends
        co_await NextFrame();
        self->Note("never");
    }(p, this));
    app.Advance(0.5);
    EXPECT_EQ(Count("part.after"), 1);
    EXPECT_EQ(Count("part.never"), 0);
    EXPECT_EQ(Count("part.OnDestroy"), 1);
    EXPECT_FALSE(ScreenInTree());
    EXPECT_EQ(app.GetScene().Routines().Count(), 0);
}

TEST_P(TearDown, AnUpdateMayDestroyItsOwnNodeAndTheScreenNextToIt) {
    ScreenPart& neighbour = Root().CreateChild("neighbour").AddComponent<ScreenPart>(journal);
    neighbour.label = "neighbour";
    part.onUpdate = [&] {
        Kill(screen);
        Kill(neighbour.GetNode());
        part.Note("still here");
    };
    app.Frame();
    app.Frame();
    EXPECT_EQ(Count("part.still here"), 1);
    EXPECT_EQ(Count("neighbour.OnDestroy"), 1);
    EXPECT_FALSE(ScreenInTree());
    EXPECT_EQ(Root().FindChild("neighbour"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Deferred, TearDown, ::testing::Values(How::Queued, How::AtOnce),
                         [](const auto& info) { return info.param == How::Queued ? "Queued" : "AtOnce"; });

using TearDownEdges = uitest::UiTest;

TEST_F(TearDownEdges, AnOnDestroyMayDestroyASiblingOfTheSubtreeBeingTornDown) {
    Node& screen = Root().CreateChild("screen");
    Node& a = screen.CreateChild("a");
    Node& b = screen.CreateChild("b");
    Node& c = screen.CreateChild("c");
    auto& pa = a.AddComponent<ScreenPart>(journal);
    pa.label = "a";
    c.AddComponent<ScreenPart>(journal).label = "c";
    // a's OnDestroy takes b and c with it, and moves nothing anywhere else.
    struct Destroyer : Component {
        Node* other[2];
        void OnDestroy() override {
            for (Node* n : other) GetScene().DestroyImmediate(*n);
        }
    };
    a.AddComponent<Destroyer>().other[0] = &b;
    a.GetComponent<Destroyer>()->other[1] = &c;
    app.GetScene().DestroyImmediate(screen);
    EXPECT_EQ(Root().FindChild("screen"), nullptr);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.OnDestroy"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.OnDestroy"), 1);
}

TEST_F(TearDownEdges, ADestroyedNodeIsNotMovedBackIntoTheTree) {
    Node& shelf = Root().CreateChild("shelf");
    Node& item = Root().CreateChild("item");
    {
        // As from a handler that still holds both after closing the shelf.
        Scene::CallbackScope dispatch(app.GetScene());
        app.GetScene().DestroyImmediate(shelf);
        item.SetParent(shelf);
        EXPECT_EQ(item.Parent(), &Root());
        EXPECT_TRUE(app.Logs().Contains("Node: 'item' not moved under 'shelf': destroyed"));
        shelf.SetParent(item);
        EXPECT_EQ(shelf.Parent(), nullptr);
        EXPECT_EQ(Root().FindChild("shelf"), nullptr);
    }
    app.Frame();
    EXPECT_EQ(Root().ChildCount(), 1);
}

} // namespace
