// Singleton: found, created, duplicated, and refused after an instance was destroyed.
#include <gtest/gtest.h>

#include <memory>

#include "engine/testing/HeadlessApp.h"
#include "game/base/Singleton.h"

using engine::LogLevel;
using engine::testing::HeadlessApp;

namespace {
// An empty component is enough to exercise the base class. Its namespace shows up in the node name
// and log texts expected below, so moving or renaming it changes those strings.
class Radio : public Singleton<Radio> {};
} // namespace

TEST(Singleton, CreatesOneOnDemandAndNamesItsNode) {
    HeadlessApp app;
    Radio* first = Radio::inst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetNode().Name(), "(singleton) (anonymous namespace)::Radio");
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Info, "(singleton) (anonymous namespace)::Radio"));
    EXPECT_EQ(Radio::inst(), first);
    // The second lookup returned the known instance, so the scene holds one Radio and not one for
    // each call.
    EXPECT_EQ(app.GetScene().FindAll<Radio>().size(), 1u);
}

TEST(Singleton, UsesThePlacedInstanceAndComplainsAboutASecond) {
    HeadlessApp app;
    Radio& placed = app.Add<Radio>("placed");
    app.Add<Radio>("second");
    // The first lookup is what searches the scene. It settles on the instance placed first and
    // reports the duplicate as an error, but still returns something usable.
    EXPECT_EQ(Radio::inst(), &placed);
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Error,
                                    "[Singleton] Something went really wrong  - there should never be more than 1 "
                                    "singleton! Reopening the scene might fix it."));
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Info, "[Singleton] Using instance already created: placed"));
}

// A popup waits on an inactive node until its first opening; the opener must get it,
// not a new empty one.
TEST(Singleton, FindsAnInstanceThatWaitsHiddenAndPrefersAnActiveOne) {
    {
        HeadlessApp app;
        Radio& hidden = app.Add<Radio>("hidden");
        hidden.GetNode().SetActive(false);
        EXPECT_EQ(Radio::inst(), &hidden);
        // The argument true counts components on inactive nodes too. One in total means that the
        // lookup did not create another beside the hidden one.
        EXPECT_EQ(app.GetScene().FindAll<Radio>(true).size(), 1u);
    }
    HeadlessApp app;
    Radio& waiting = app.Add<Radio>("waiting");
    // The hidden one is added first, so a search that went by order alone would return it instead
    // of the active one.
    waiting.GetNode().SetActive(false);
    Radio& shown = app.Add<Radio>("shown");
    EXPECT_EQ(Radio::inst(), &shown);
}

TEST(Singleton, AfterDestructionReturnsNoneWithAWarningUntilTheNextScene) {
    {
        HeadlessApp app;
        Radio& placed = app.Add<Radio>("placed");
        EXPECT_EQ(Radio::inst(), &placed);
        placed.GetNode().Destroy();
        // The frame lets the destruction go through before the next lookup.
        app.Frame();
        // Null is a real result here, so code that runs while things are being torn down has to
        // check for it.
        EXPECT_EQ(Radio::inst(), nullptr);
        EXPECT_TRUE(app.Logs().Contains(LogLevel::Warning,
                                        "[Singleton] Instance '(anonymous namespace)::Radio' already destroyed on "
                                        "application quit. Won't create again - returning null."));
    }
    HeadlessApp next;
    EXPECT_NE(Radio::inst(), nullptr) << "a new scene starts afresh";
}

TEST(Singleton, OneDestroyedWithItsSceneIsMadeAgainInTheNext) {
    struct Case {
        const char* name;
        bool placed; // by the scene builder, or made on demand
    };
    for (const Case& c : {Case{"placed", true}, Case{"made on demand", false}}) {
        SCOPED_TRACE(c.name);
        // The first round ends with the instance destroyed along with its scene. The second shows
        // whether that left a mark: inst() would then return null with the "already destroyed"
        // warning.
        for (int run = 0; run < 2; ++run) {
            HeadlessApp app;
            Radio* placed = c.placed ? &app.Add<Radio>("placed") : nullptr;
            Radio* found = Radio::inst();
            ASSERT_NE(found, nullptr) << "run " << run;
            if (placed) {
                EXPECT_EQ(found, placed);
            }
            app.Frame();
            EXPECT_FALSE(app.Logs().Contains(LogLevel::Warning, "already destroyed")) << "run " << run;
            // The scene goes, and the instance with it, at the end of this block.
        }
    }
    HeadlessApp outer;
    Radio* first = Radio::inst();
    {
        // A scene built while another lives is the current one; its instance is its own.
        HeadlessApp inner;
        // The outer scene's instance is alive and known at this point, yet the lookup must not
        // hand it to the inner scene.
        Radio* second = Radio::inst();
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(&second->GetScene(), &inner.GetScene());
    }
}

TEST(SceneServices, WhatOneSceneRegistersIsGoneInTheNext) {
    struct Beacon {
        virtual ~Beacon() = default;
    };
    struct Lamp : Beacon {};
    // A weak pointer watches the service without keeping it alive. It is declared outside the
    // block so that it can be asked after the scene has gone.
    std::weak_ptr<Beacon> registered;
    {
        HeadlessApp app;
        auto lamp = std::make_shared<Lamp>();
        registered = lamp;
        // Moving the pointer in leaves the registry as the only owner, so the service lives
        // exactly as long as the registry holds it.
        app.GetScene().Services().Set<Beacon>(std::move(lamp));
        EXPECT_NE(app.GetScene().Services().Find<Beacon>(), nullptr);
    }
    EXPECT_TRUE(registered.expired()) << "the registry is freed with its scene";
    HeadlessApp next;
    EXPECT_EQ(next.GetScene().Services().Find<Beacon>(), nullptr);
}

// The known instance is kept until it is forgotten; then the next lookup searches the scene.
TEST(Singleton, ClearInstanceForgetsTheKnownOneAndTheNextLookupSearchesAgain) {
    HeadlessApp app;
    Radio& first = app.Add<Radio>("first");
    EXPECT_EQ(Radio::inst(), &first);
    // Hiding the known instance does not make the lookup search again, even though an active one
    // is added next.
    first.GetNode().SetActive(false);
    Radio& second = app.Add<Radio>("second");
    EXPECT_EQ(Radio::inst(), &first) << "the known instance stays known";
    Radio::ClearInstance();
    EXPECT_EQ(Radio::inst(), &second) << "an active one is found first";
    EXPECT_EQ(app.GetScene().FindAll<Radio>(true).size(), 2u) << "nothing destroyed";
    Radio::ClearInstance();
    Radio::ClearInstance(); // twice: nothing known to forget
    EXPECT_EQ(Radio::inst(), &second);
    // Forgetting an instance is not the same as its destruction. The quitting flag stays off, so
    // later lookups still find or create one.
    EXPECT_FALSE(Radio::ApplicationIsQuitting());
}
