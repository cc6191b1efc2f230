// BoardLinks: what the board, its sockets and pieces ask of level play and hints, with stand-ins.
#pragma once

#include <functional>

namespace engine {
class Services;
}

class BoardHex;

// Hand-overs of the scene, like those of game/shell/ShellLinks.h: the board looks them
// up as `scene.Services().Find<IGameViewLink>()`; sounds go through ISoundLink
// (game/shell/SoundLink.h).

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
    // The board is solved; the board calls it once per play (per InitBoard).
    virtual void FinishGame() = 0;
};

// The hint on a piece: a tap on a piece while hint mode is armed.
class IHintLink {
public:
    virtual ~IHintLink() = default;
    virtual void UseHint(BoardHex& hex) = 0;
};

// Gives the scene today's stand-in for each of the board's hand-overs (these two and
// ISoundLink) it has none for yet; what a test or a real implementation set stays.
void RegisterBoardStandIns(engine::Services& services);

// --- stand-ins until level play, the audio controller and hints exist

// Plain flags; FinishGame logs "Level solved", counts and runs onFinish.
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
