// CellSocketTemplate: builds one socket of the board with its piece, the template GameBoard copies.
#pragma once

#include <memory>

#include "game/board/HexSprites.h"

namespace engine {
class Node;
}

class BoardCell;

// Under `parent`:
//   "CellSocket"   Image "socket", HexRaycastFilter, BoardCell
//     "BoardHex"   Image (the piece's backdrop), HexRaycastFilter, BoardHex
//       "shadow"                   inactive, for the finish panel
//       "Top" … "TopLeft"          the six line images, clockwise, each turned to its
//                                  edge, inactive until the tile has an end there
//         "FakeTop" …              the cross-fade overlay over each, inactive
//       "highlight"                the drop-target frame, inactive
// Sizes are left to GameBoard::CreateCellSocket and BoardHex::initHex.
BoardCell& BuildCellSocket(engine::Node& parent, std::shared_ptr<const HexSprites> sprites);
