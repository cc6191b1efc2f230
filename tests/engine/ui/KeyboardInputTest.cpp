// KeyboardInput: the order keys are offered in, who may take them, and what ends key play.
#include "engine/ui/KeyboardInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/ui/UiTestScene.h"

namespace {

// Presses keys on the scene's KeyboardInput and records who hears them. A listener is registered
// with a shared owner, a priority and a callback that returns true to take the key; Press offers
// the key down the priorities until one takes it, and returns whether any did. The last test
// follows the keys-in-use state and its serial.
class KeyboardInputTest : public uitest::UiTest {
protected:
    engine::KeyboardInput& Keys() { return engine::KeyboardInput::Get(app.GetScene()); }
};

TEST_F(KeyboardInputTest, TheHighestPriorityHearsFirstAndTheFirstToTakeAKeyEndsIt) {
    std::vector<std::string> order;
    // The numbers are never read; the owners matter only for how long they live.
    auto low = std::make_shared<int>(0), high = std::make_shared<int>(0), later = std::make_shared<int>(0);
    Keys().Listen(low, 0, [&](const engine::KeyPress&) {
        order.push_back("low");
        return false;
    });
    Keys().Listen(high, 20, [&](const engine::KeyPress& k) {
        order.push_back("high");
        return k.name == "Tab";
    });
    Keys().Listen(later, 0, [&](const engine::KeyPress&) {
        order.push_back("later");
        return true;
    });

    EXPECT_TRUE(Keys().Press({"Right"}));
    // Equal priorities are heard in the order they were registered, so low comes before later.
    EXPECT_EQ(order, (std::vector<std::string>{"high", "low", "later"}));
    order.clear();
    EXPECT_TRUE(Keys().Press({"Tab"}));
    EXPECT_EQ(order, (std::vector<std::string>{"high"}));

    // A listener whose owner is gone hears nothing; with nobody taking it a key is not taken.
    high.reset();
    later.reset();
    order.clear();
    EXPECT_FALSE(Keys().Press({"Right"}));
    EXPECT_EQ(order, (std::vector<std::string>{"low"}));
}

TEST_F(KeyboardInputTest, AListenerMayListenAndEndDuringAPress) {
    auto owner = std::make_shared<int>(0);
    std::shared_ptr<int> added;
    int heardByAdded = 0;
    Keys().Listen(owner, 0, [&](const engine::KeyPress&) {
        added = std::make_shared<int>(0);
        // Priority 5 beats the running listener's 0, yet the newcomer hears nothing until the next
        // press.
        Keys().Listen(added, 5, [&](const engine::KeyPress&) {
            ++heardByAdded;
            return false;
        });
        // Ends this listener from inside its own call, so the second press reaches only the added
        // one.
        owner.reset();
        return false;
    });
    EXPECT_FALSE(Keys().Press({"A"}));
    EXPECT_EQ(heardByAdded, 0);
    EXPECT_FALSE(Keys().Press({"A"}));
    EXPECT_EQ(heardByAdded, 1);
}

TEST_F(KeyboardInputTest, KeysAreInUseFromAPressToThePointerMovingAgain) {
    EXPECT_FALSE(Keys().KeysInUse());
    const int serial = Keys().Serial();
    Keys().Press({"Down"});
    EXPECT_TRUE(Keys().KeysInUse());
    Keys().PointerMoved();
    EXPECT_FALSE(Keys().KeysInUse());
    const int afterMove = Keys().Serial();
    // Compared across both the press and the move, so this alone does not tell which of them
    // raised it.
    EXPECT_GT(afterMove, serial);
    Keys().PointerMoved(); // a mouse moving on changes nothing more
    EXPECT_EQ(Keys().Serial(), afterMove);
}

} // namespace
