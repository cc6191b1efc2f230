// BoardFrame: the board's nodes on a screen (backdrop, panel, sockets' container, glow) and their fit to a level.
#pragma once

#include "engine/base/Math.h"
#include "game/puzzle/LevelInfo.h"

namespace engine {
class Node;
}
class GameBoard;

// The level screens (the developer one and level play) lay the board out the same way:
// the backdrop's width sets the socket size, the whole width for most boards and less
// for the smallest, and a panel drawn on it hugs the sockets, turned or not.
struct BoardFrame {
    GameBoard* board = nullptr;
    engine::Node* panel = nullptr;
    float canvasWidth = 1080;

    // Before InitBoard: the backdrop for this level's side.
    void SizeBackdrop(const LevelInfo& level) const;
    // After InitBoard: the panel around the outermost sockets.
    void FitPanel() const;
};

// A node "GameBoard" under `parent`, centred `offsetY` below the middle, with its
// backdrop, panel, sockets' container and glow.
BoardFrame BuildBoardFrame(engine::Node& parent, engine::Vec2 canvas, float offsetY);
