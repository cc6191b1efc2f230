// Scene: lifecycle order, activity, hierarchy, lookups and the destroy queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Records every hook it receives as "<name>.<Hook>" in a shared journal.
class Probe : public Component {
public:
    Probe(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    // Optional actions for a test to plug in; an empty one is skipped. Each runs after its hook is
    // noted, so whatever it causes comes later in the journal.
    std::function<void()> onStart, onUpdate, onDestroy;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart();
    }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) onDestroy();
    }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const char* hook) { journal_.push_back(name_ + "." + hook); }
    std::vector<std::string>& journal_;
    std::string name_;
};

// Adds no behaviour, only a second type, so that lookups by base and by derived type can give
// different answers.
class OtherProbe : public Probe {
    using Probe::Probe;
};

struct SceneFixture : ::testing::Test {
    std::vector<std::string> journal; // first, so it outlives the scene's teardown
    Scene scene;
    FixedStepClock clock;
    // Declared after the scene and the clock it is given, so it is destroyed before them.
    Application app{scene, clock};

    void Frame() { app.RunFrame(1.0f / 60); }
    Probe& Add(Node& node, const std::string& name) { return node.AddComponent<Probe>(journal, name); }
    // Hands over the entries and leaves the journal empty, so each check sees only the hooks since
    // the last Take.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Journal = std::vector<std::string>;

} // namespace

TEST_F(SceneFixture, LifecycleRunsInOrderAndStartWaitsForTheFirstFrame) {
    Node& a = scene.CreateNode("a");
    Add(a, "a");
    Node& b = scene.CreateNode("b");
    Add(b, "b");
    EXPECT_EQ(Take(), (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));

    Frame();
    // Each phase goes through all the nodes before the next begins: both Starts come before either
    // Update.
    EXPECT_EQ(Take(), (Journal{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));

    app.Pause(true);
    app.Pause(false);
    app.Focus(false);
    EXPECT_EQ(Take(), (Journal{"a.Pause", "b.Pause", "a.Resume", "b.Resume", "a.Blur", "b.Blur"}));

    a.Destroy();
    EXPECT_TRUE(Take().empty()) << "destroy is queued to the end of the frame";
    Frame();
    // The queued node still gets a whole frame; its OnDisable and OnDestroy come after the last
    // LateUpdate.
    EXPECT_EQ(Take(), (Journal{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(scene.Root().ChildCount(), 1);

    app.Shutdown();
    // a is already gone, so only b hears the quit. Shutdown itself sends no OnDisable or
    // OnDestroy.
    EXPECT_EQ(Take(), (Journal{"b.Quit"}));
}

TEST_F(SceneFixture, ComponentMadeDuringAFrameStartsNextFrame) {
    Node& a = scene.CreateNode("a");
    Probe& pa = Add(a, "a");
    pa.onUpdate = [&] {
        // The count is already 1 inside the first frame's Update, so exactly one extra component
        // is added, while that phase is still running.
        if (scene.Time().frameCount == 1) Add(a, "late");
    };
    Take();
    Frame();
    // Awake and OnEnable run at once inside AddComponent, but the new component gets no Update or
    // LateUpdate in this frame, as its Start has not run yet.
    EXPECT_EQ(Take(), (Journal{"a.Start", "a.Update", "late.Awake", "late.OnEnable", "a.LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Journal{"late.Start", "a.Update", "late.Update", "a.LateUpdate", "late.LateUpdate"}));
}

TEST_F(SceneFixture, InactiveNodesDeferAwakeAndStopUpdating) {
    Node& parent = scene.CreateNode("parent");
    Node& child = parent.CreateChild("child");
    parent.SetActive(false);
    Add(child, "c");
    EXPECT_TRUE(Take().empty()) << "no Awake on an inactive node";
    // The child's own flag stays true; it is inactive only through its parent.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());

    parent.SetActive(true);
    // The Awake held back when the component was added runs now, just before its first OnEnable.
    EXPECT_EQ(Take(), (Journal{"c.Awake", "c.OnEnable"}));
    Frame();
    Take();
    parent.SetActive(false);
    EXPECT_EQ(Take(), (Journal{"c.OnDisable"}));
    Frame();
    EXPECT_TRUE(Take().empty());

    // Disabling the component itself works the same way.
    parent.SetActive(true);
    Probe* c = child.GetComponent<Probe>();
    c->SetEnabled(false);
    // The OnEnable comes from activating the parent again and the OnDisable from SetEnabled. There
    // is no second Awake, since that runs once per component.
    EXPECT_EQ(Take(), (Journal{"c.OnEnable", "c.OnDisable"}));
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(SceneFixture, DestroyWalksChildrenFirstAndLifetimeExpires) {
    Node& parent = scene.CreateNode("parent");
    Add(parent, "p");
    Node& child = parent.CreateChild("child");
    Probe& c = Add(child, "c");
    // Taken before the destroy, so the end of the component can be checked without touching c,
    // which dangles by then.
    auto life = c.Lifetime();
    Frame();
    Take();
    scene.DestroyImmediate(parent);
    // Two passes in opposite directions: OnDisable goes from parent to child, then OnDestroy from
    // child to parent, so a parent is still there when its child's OnDestroy runs.
    EXPECT_EQ(Take(), (Journal{"p.OnDisable", "c.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(scene.ComponentCount(), 0);
}

TEST_F(SceneFixture, DestroyFromInsideCallbacksIsSafe) {
    Node& a = scene.CreateNode("a");
    Node& b = scene.CreateNode("b");
    Probe& pa = Add(a, "a");
    Probe& pb = Add(b, "b");
    // a destroys b and itself during Update; b destroys a again from OnDestroy.
    pa.onUpdate = [&] {
        b.Destroy();
        a.Destroy();
        a.Destroy();
    };
    pb.onDestroy = [&] { a.Destroy(); };
    Frame();
    // Only the end state counts: however often a was queued, both nodes and their components are
    // gone after one frame.
    EXPECT_EQ(scene.Root().ChildCount(), 0);
    EXPECT_EQ(scene.ComponentCount(), 0);
}

TEST_F(SceneFixture, FindAllReturnsLiveComponentsInCreationOrder) {
    Node& a = scene.CreateNode("a");
    Node& b = scene.CreateNode("b");
    Node& c = scene.CreateNode("c");
    // The component on c is added first although node c was created last, so the expected {pc, pa}
    // shows that the order is that of the components, not of the nodes.
    Probe& pc = c.AddComponent<OtherProbe>(journal, "c");
    Probe& pa = Add(a, "a");
    Add(b, "b");
    b.SetActive(false);
    EXPECT_EQ(scene.FindAll<Probe>(), (std::vector<Probe*>{&pc, &pa}));
    // Passing true also counts the probe on the inactive b: three instead of two.
    EXPECT_EQ(scene.FindAll<Probe>(true).size(), 3u);
    EXPECT_EQ(scene.FindAll<OtherProbe>().size(), 1u);
    EXPECT_EQ(scene.FindFirst<OtherProbe>(), &pc);

    Node& inner = a.CreateChild("inner");
    // The search climbs from inner, which has no Probe, to a; plain GetComponent looks at the node
    // alone and finds none.
    EXPECT_EQ(inner.GetComponentInParent<Probe>(), &pa);
    EXPECT_EQ(inner.GetComponent<Probe>(), nullptr);
}

TEST_F(SceneFixture, SiblingOrderAndReparenting) {
    Node& p = scene.CreateNode("p");
    Node& x = p.CreateChild("x");
    Node& y = p.CreateChild("y");
    Node& z = p.CreateChild("z");
    // The children go from x, y, z to y, z, x; moving z to index 0 below then gives z, y, x.
    x.SetAsLastSibling();
    EXPECT_EQ(p.Child(0), &y);
    EXPECT_EQ(p.Child(2), &x);
    EXPECT_EQ(x.SiblingIndex(), 2);
    z.SetSiblingIndex(0);
    EXPECT_EQ(p.Child(0), &z);

    Node& q = scene.CreateNode("q");
    q.SetActive(false);
    Add(y, "y");
    Take();
    // y was active, so moving it under the inactive q disables its component during the call,
    // without waiting for a frame.
    y.SetParent(q);
    EXPECT_EQ(y.Parent(), &q);
    EXPECT_FALSE(y.ActiveInHierarchy());
    EXPECT_EQ(Take(), (Journal{"y.OnDisable"}));
    q.SetParent(y); // would make a cycle: refused
    EXPECT_EQ(q.Parent(), &scene.Root());
}

TEST(RectTransform, AnchorsPivotAngleAndScaleCompose) {
    Scene scene;
    Node& canvas = scene.Root();
    canvas.Rect().sizeDelta = {1080, 1920};

    Node& panel = scene.CreateNode("panel");
    panel.Rect().StretchToParent();
    // With stretched anchors sizeDelta is added to the parent's size: 1080 - 80 = 1000 and 1920 -
    // 80 = 1840.
    panel.Rect().sizeDelta = {-80, -80}; // 40 units of margin on each side
    EXPECT_EQ(panel.Size(), (Vec2{1000, 1840}));

    Node& corner = panel.CreateChild("corner");
    corner.Rect().anchorMin = corner.Rect().anchorMax = {1, 1};
    corner.Rect().pivot = {1, 1};
    corner.Rect().sizeDelta = {100, 50};
    // Anchor and pivot are both the top right corner, so this point falls on the panel's own
    // corner. The panel is centred on the origin, which puts it at half its size: 1000 / 2 = 500
    // and 1840 / 2 = 920.
    const Vec2 topRight = corner.LocalToWorld().Apply(corner.LocalMax());
    EXPECT_NEAR(topRight.x, 500, 1e-3);
    EXPECT_NEAR(topRight.y, 920, 1e-3);

    panel.Rect().angle = 90;
    panel.Rect().scale = {2, 2};
    // Scaling by 2 takes (500, 920) to (1000, 1840), and a quarter turn counter-clockwise maps (x,
    // y) to (-y, x), giving (-1840, 1000).
    const Vec2 rotated = corner.LocalToWorld().Apply(corner.LocalMax());
    EXPECT_NEAR(rotated.x, -1840, 1e-2);
    EXPECT_NEAR(rotated.y, 1000, 1e-2);
    // With its pivot at the top right, the corner spans -100 to 0 across and -50 to 0 up in local
    // units, so (-20, -10) lies inside and (20, 10) outside, also when turned and scaled.
    EXPECT_TRUE(corner.ContainsWorldPoint(corner.LocalToWorld().Apply({-20, -10})));
    EXPECT_FALSE(corner.ContainsWorldPoint(corner.LocalToWorld().Apply({20, 10})));

    // The parent is turned and scaled here, so the setter has to undo both for the world position
    // to read back as given.
    corner.SetWorldPosition({0, 0});
    EXPECT_NEAR(corner.WorldPosition().x, 0, 1e-3);
    EXPECT_NEAR(corner.WorldPosition().y, 0, 1e-3);
}
