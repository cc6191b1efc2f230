// SpriteAspect: the socket's proportions come from its SVG; an unknown sprite has none, with a warning.
#include <gtest/gtest.h>

#include "engine/testing/LogCapture.h"
#include "game/board/SpriteAspect.h"

TEST(SpriteAspect, ReadsTheViewBoxOfTheSpritesFile) {
    engine::testing::LogCapture logs;
    const auto socket = SpriteHeightToWidth("socket");
    ASSERT_TRUE(socket.has_value());
    EXPECT_NEAR(*socket, 173.2f / 200, 1e-4);
    EXPECT_FALSE(SpriteHeightToWidth("noSuchSprite").has_value());
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "Sprite noSuchSprite is not in the sprite manifest"));
}
