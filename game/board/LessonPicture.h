// LessonPicture: the picture of a lesson: a few of the board's own sockets and pieces, centred, playing the move it teaches.
#pragma once

#include <deque>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/puzzle/CellInfo.h"

namespace engine {
class Image;
class Node;
} // namespace engine

class BoardCell;
class BoardHex;

// What a lesson shows: a tap that turns a tile, a drag that swaps two, the hint that
// sends a tile home, a tile that does both, a clear line end, a frozen tile beside an
// empty place.
enum class LessonScene { Turn, Swap, Hint, MoveAndTurn, ClearEnds, Frozen };

// The sockets and pieces come from the board's own template (BuildCellSocket) and show
// their tiles through BoardHex, so the picture has the board's backdrops and line ends,
// lit and unlit. The pieces belong to no board: they take no touch, and the picture
// plays the lesson's move on them, again and again while it is shown (with reduced
// motion it goes once, at once, to the lesson's end and stays there).
//
// Under the picture's node:
//   "lessonStage"            the scene, moved so that all it covers is centred
//     "CellSocket" …         named "Cell 0", "Cell 1", … (their pieces "Hex 0", …)
//     "hintButton"           the hint lesson's bulb
//     "finger"               the ring of a tap, and of the start of a drag
class LessonPicture : public engine::Component {
public:
    // Of one socket, before the scene is scaled to fit the picture's node (to at most 1.2).
    static constexpr float SocketWidth = 250;

    engine::Node* stage = nullptr;
    std::vector<BoardCell*> sockets;
    engine::Image* finger = nullptr;
    engine::Image* hintButton = nullptr; // only in the hint lesson

    // Builds the scene anew and, when shown, plays it from its start.
    void Show(LessonScene scene);
    LessonScene Shown() const { return scene_; }
    // The part of the stage the scene covers, in the picture node's own space.
    engine::Vec2 BoundsMin() const;
    engine::Vec2 BoundsMax() const;

protected:
    void OnEnable() override;

private:
    void Build();
    BoardHex& Piece(int socket) const; // the piece that stood in that socket at the start
    engine::Vec2 SocketPosition(int socket) const;
    engine::Routine Play();
    engine::Routine Lesson();
    // The moves, played on the pieces as a player's touch would show them.
    engine::Routine Tap(engine::Vec2 at);
    engine::Routine Drag(int from, int to, bool swap);
    void Turn(int socket, int steps);
    void Light(int socket, LineDirectionType edge, bool lit, LineColorType by = LineColorType::NoColor);
    void LightBend();
    engine::Routine HintFlight(int home, int away);
    void Carry(int from, int to, float seconds, bool lifted, bool arc = false);
    void Land(int socket);

    LessonScene scene_ = LessonScene::Turn;
    // The records the pieces show; a deque, so the pieces' pointers stay good.
    std::deque<CellInfo> records_;
    std::vector<BoardHex*> pieces_;           // by the socket each stood in at the start
    engine::Vec2 boundsLow_{}, boundsHigh_{}; // in the stage's own space
};

// A "lessonPicture" node stretched over `parent`, showing the first lesson.
LessonPicture& BuildLessonPicture(engine::Node& parent);
