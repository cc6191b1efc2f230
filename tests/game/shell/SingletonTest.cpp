// Singleton: found, created, duplicated, and refused after an instance was destroyed.
#include <gtest/gtest.h>

#include "engine/testing/HeadlessApp.h"
#include "game/shell/Singleton.h"

using engine::LogLevel;
using engine::testing::HeadlessApp;

namespace {
// Checks what Singleton<T>::inst() returns and logs, with Radio as an empty component type to look
// up. A test sets up its own HeadlessApp, places up to two Radios, then compares the pointer and
// reads the log. What inst() remembers is shared by the whole type, so the tests rely on a new
// HeadlessApp giving it a fresh start.
class Radio : public Singleton<Radio> {};
} // namespace

TEST(Singleton, CreatesOneOnDemandAndNamesItsNode) {
    HeadlessApp app;
    Radio* first = Radio::inst();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetNode().Name(), "(singleton) (anonymous namespace)::Radio");
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Info, "(singleton) (anonymous namespace)::Radio"));
    EXPECT_EQ(Radio::inst(), first);
    EXPECT_EQ(app.GetScene().FindAll<Radio>().size(), 1u);
}

TEST(Singleton, UsesThePlacedInstanceAndComplainsAboutASecond) {
    HeadlessApp app;
    Radio& placed = app.Add<Radio>("placed");
    app.Add<Radio>("second");
    // With two placed instances the first one added wins; the second costs an error in the log but
    // not the lookup.
    EXPECT_EQ(Radio::inst(), &placed);
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Error,
                                    "[Singleton] Something went really wrong  - there should never be more than 1 "
                                    "singleton! Reopening the scene might fix it."));
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Info, "[Singleton] Using instance already created: placed"));
}

TEST(Singleton, AfterDestructionReturnsNoneWithAWarningUntilTheNextScene) {
    {
        HeadlessApp app;
        Radio& placed = app.Add<Radio>("placed");
        EXPECT_EQ(Radio::inst(), &placed);
        placed.GetNode().Destroy();
        app.Frame();
        EXPECT_EQ(Radio::inst(), nullptr);
        EXPECT_TRUE(app.Logs().Contains(LogLevel::Warning,
                                        "[Singleton] Instance '(anonymous namespace)::Radio' already destroyed on "
                                        "application quit. Won't create again - returning null."));
    }
    HeadlessApp next;
    EXPECT_NE(Radio::inst(), nullptr) << "a new scene starts afresh";
}

TEST(Singleton, ClearInstanceLooksAgain) {
    HeadlessApp app;
    Radio& a = app.Add<Radio>("a");
    EXPECT_EQ(Radio::inst(), &a);
    a.SetEnabled(false);  // still found: disabled components count
    // Without this call the remembered pointer could answer, and the search that has to find a
    // disabled component would not be put to the test.
    Radio::ClearInstance();
    EXPECT_EQ(Radio::inst(), &a);
}
