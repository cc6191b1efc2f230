// BoardKeyboard: play on the board by keys: a focus ring moved along the hex grid, turns, carries and drops.
#pragma once

#include <optional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/ui/WeakRef.h"

namespace engine {
class Image;
struct KeyPress;
} // namespace engine

class BoardCell;
class BoardHex;
class GameBoard;

// A direction pressed on the keyboard, on the screen.
enum class KeyDirection { Up, Down, Left, Right };

// Sits on the board's node. Arrows or WASD move the ring from socket to socket, to the
// neighbour that lies most nearly in the pressed direction on screen (so a turned board
// moves the way it looks). Left and right on a board whose columns are offset go
// up and down by turns, keeping to the row they started on. Space taps the focused tile
// (a turn, or the hint when it is armed); Enter picks a movable tile up, the arrows carry
// it and Enter drops it through the socket's own drop, so every rule, sound and check
// of a drag applies; Escape, a pointer move or a popup puts it back.
//
// The ring shows from the first key press, which only shows it, and hides at the next
// pointer move. Keys reach it only while nothing covers the focused socket (a popup, the
// screen lock of a view change, a tutorial's hand).
class BoardKeyboard : public engine::Component {
public:
    static constexpr int Priority = 10;
    static constexpr float RingScale = 1.14f;
    static constexpr float LiftShare = 0.16f; // of a socket's height, how far a carried tile floats up

    GameBoard* board = nullptr;

    int FocusedPlace() const { return focus_; }
    // Puts the ring on a place and shows it, as if the keys had brought it there.
    void FocusOn(int place);
    bool RingShown() const;
    // The tile being carried, or null.
    BoardHex* Carried() const { return carried_.Get(); }

    // Where a step from `from` in `direction` lands: the index in `centres` (screen
    // positions, y up) of the chosen neighbour among `neighbours` (indices, -1 for none),
    // or `from` when no neighbour lies that way. `lane` is the coordinate across the
    // direction the steps try to keep to.
    static int Step(const std::vector<engine::Vec2>& centres, int from, const std::vector<int>& neighbours,
                    KeyDirection direction, float lane);

    // What a key does here; true when the board took it.
    bool OnKey(const engine::KeyPress& key);

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    BoardCell* FocusedCell() const;
    bool Reachable(const BoardCell& cell) const;
    void EnsureFocus();
    void Move(KeyDirection direction);
    void Tap();
    void PickUpOrDrop();
    void PutBack();
    void ShowRing();
    void HideRing();
    void FollowFocus();
    void SetDropMark(BoardCell* cell);

    engine::Image* ring_ = nullptr;
    engine::WeakRef<BoardHex> carried_;
    engine::WeakRef<BoardCell> marked_;
    int focus_ = -1;
    std::optional<float> lane_;
    bool laneAcross_ = false; // the lane holds y (left and right) rather than x
    bool shown_ = false;
};
