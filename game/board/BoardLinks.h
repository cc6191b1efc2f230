// BoardLinks: what the board, its sockets and pieces ask of level play, sound and hints, with stand-ins.
#pragma once

#include <functional>

#include "game/shell/SoundLink.h"

class BoardHex;

// The level play controller (GameView) as the board sees it.
class IGameViewLink {
public:
    virtual ~IGameViewLink() = default;
    // The paid hint is armed: the next tap on a piece uses it, and no drop is taken.
    virtual bool hintMode() const = 0;
    // userMakedFirstTurn = true; every tap and every drag's end sets it.
    virtual void SetUserMakedFirstTurn() = 0;
    // Restarts the idle countdown of the hint button's highlight.
    virtual void ResetHighlightTimer() = 0;
    // The board is solved. May come more than once for one play (a drop and a turn
    // that ends after it); the controller acts on the first.
    virtual void FinishGame() = 0;
};

// The hint on a piece: a tap on a piece while hint mode is armed.
class IHintLink {
public:
    virtual ~IHintLink() = default;
    virtual void UseHint(BoardHex& hex) = 0;
};

struct BoardLinks {
    IGameViewLink* gameView = nullptr;
    ISoundLink* audio = nullptr;
    IHintLink* hint = nullptr;
};

// Any link left empty is filled with its stand-in (shared, process-wide ones).
BoardLinks WithBoardStandIns(BoardLinks links);

// --- stand-ins until level play, the audio controller and hints exist

// Plain flags, and FinishGame logs "Level solved" once and runs onFinish each time.
class GameViewStandIn : public IGameViewLink {
public:
    bool hintModeValue = false;
    bool userMakedFirstTurn = false;
    int finishCalls = 0;
    std::function<void()> onFinish;

    bool hintMode() const override { return hintModeValue; }
    void SetUserMakedFirstTurn() override { userMakedFirstTurn = true; }
    void ResetHighlightTimer() override {}
    void FinishGame() override;
};

// Logs that hints are not in this build.
class HintStandIn : public IHintLink {
public:
    void UseHint(BoardHex& hex) override;
};
