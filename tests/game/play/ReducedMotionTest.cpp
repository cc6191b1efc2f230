// Reduced motion: the game's animations shrink to a blink and effects stop, while timers, turns and counts stay as they are.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/Text.h"
#include "game/base/Motion.h"
#include "game/board/BoardHex.h"
#include "game/topbar/TopPanelFacade.h"
#include "game/views/PopUp.h"
#include "tests/game/play/PlayTestScene.h"

namespace {

// Turns reduced motion on and separates what may shrink from what must keep its length: a popup
// and a particle burst are over within a few frames, while the level clock and the lock of a
// turning tile run their normal time. Tests on the fixture switch it on after the scene is built,
// and the destructor switches it off again however the test ended. The last test needs no scene
// and goes through the stored preference instead.
class ReducedMotion : public playtest::PlayTest {
protected:
    ~ReducedMotion() override { motion::Apply(false); }
};

TEST_F(ReducedMotion, PopupsArriveInABlinkAndEffectsDoNotShow) {
    motion::Apply(true);
    PopUp& popup = *PopUp::inst();
    popup.PopupInfo("hello", nullptr);
    app.Frame(3);
    EXPECT_FLOAT_EQ(popup.background->Rect().anchoredPosition.y, 0) << "in place after three frames";

    engine::Node& node = app.GetScene().CreateNode("burst");
    auto& emitter = node.AddComponent<engine::ParticleEmitter>();
    emitter.burst = 20;
    emitter.Play();
    app.Frame(2);
    EXPECT_EQ(emitter.ParticleCount(), 0u);
}

TEST_F(ReducedMotion, TheLevelClockAndATurnKeepTheirRules) {
    Timed("1-7", 61);
    motion::Apply(true);
    Start("1-7");
    // With FadeSeconds counted in, 1.9 s are gone from the 61: 59.1 s are left, shown as 00:59.
    app.Advance(1.9 - FadeSeconds);
    EXPECT_EQ(view->topPanel->TimerText()->text, "00:59") << "the clock runs as without reduced motion";

    // A turn lands at once, and the tile counts as turned exactly once.
    int place = -1;
    // Stops at the first tile that is neither fixed nor NoRotate, since the test needs one that a
    // tap can turn.
    for (size_t i = 0; i < Board().cellsList.size() && place < 0; ++i) {
        const BoardHex* hex = Board().cellsList[i]->boardHex;
        const CellInfo* cell = hex ? hex->cellInfo : nullptr;
        if (cell && cell->hexInfo && !cell->hexInfo->fixed && cell->hexInfo->rotationType != RotationType::NoRotate) {
            place = static_cast<int>(i);
        }
    }
    ASSERT_GE(place, 0);
    BoardHex& piece = Piece(place);
    const HexInfo& tile = *piece.cellInfo->hexInfo;
    const int before = tile.CurrentRotationNum();
    pointer.Tap(At(place));
    app.Frame(4);
    // Six positions, numbered 0 to 5: a tile at 5 goes to (5 + 1) % 6 = 0.
    EXPECT_EQ(tile.CurrentRotationNum(), (before + 1) % 6);
    EXPECT_TRUE(piece.IsRotating()) << "shown in a blink, but the turn's lock keeps its 0.375 s";
    // Two quick taps turn the tile once, as without reduced motion.
    app.Advance(0.1 - 4 * app.FrameStep());
    // This tap comes 0.1 s after the first, as the four frames already run were taken off the
    // wait. It falls inside the lock of 0.375 s and is ignored; the next 0.3 s bring the total to
    // 0.4 s, just past it.
    pointer.Tap(At(place));
    EXPECT_EQ(tile.CurrentRotationNum(), (before + 1) % 6);
    app.Advance(0.3);
    EXPECT_FALSE(piece.IsRotating());
    pointer.Tap(At(place));
    EXPECT_EQ(tile.CurrentRotationNum(), (before + 2) % 6) << "a tap after the lock turns again";
}

TEST(ReducedMotionSetting, TheStoredSettingHoldsFromTheStart) {
    engine::testing::HeadlessApp app;
    engine::PreferenceStore::Instance().SetInt("reduced_motion", 1);
    motion::ApplyStored();
    EXPECT_TRUE(engine::Application::Current()->ReducedMotion());
    // A length of 0.4 s becomes two frames at 60 a second, about 0.033 s. With 0 stored, the same
    // call gives 0.4 back unchanged.
    EXPECT_FLOAT_EQ(motion::Seconds(0.4f), 2.0f / 60.0f);
    engine::PreferenceStore::Instance().SetInt("reduced_motion", 0);
    motion::ApplyStored();
    EXPECT_FALSE(engine::Application::Current()->ReducedMotion());
    EXPECT_FLOAT_EQ(motion::Seconds(0.4f), 0.4f);
}

} // namespace
