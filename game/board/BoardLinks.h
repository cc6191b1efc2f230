// BoardLinks: what the board, its sockets and pieces ask of level play and hints, with stand-ins.
#pragma once

#include <functional>

namespace engine {
class Node;
class Services;
} // namespace engine

// Hand-overs of the scene, like those of game/shell/ShellLinks.h: the board looks them
// up as `scene.Services().Find<IGameViewLink>()`; sounds go through ISoundLink
// (game/shell/SoundLink.h).

// The level play controller (GameView) as the board sees it.
class IGameViewLink {
public:
    virtual ~IGameViewLink() = default;
    // The paid hint is armed: the next tap on a piece uses it, and no drop is taken.
    virtual bool hintMode() const = 0;
    // Sets GameView::userMakedFirstTurn; called at every tap and at every drag's end.
    virtual void SetUserMadeFirstTurn() = 0;
    // Restarts the idle countdown of the hint button's highlight.
    virtual void ResetHighlightTimer() = 0;
    // The board is solved; the board calls it once per play (per InitBoard).
    virtual void FinishGame() = 0;
};

// What a piece that takes a hint asks of level play (the hints of GameView).
class IHintLink {
public:
    virtual ~IHintLink() = default;
    // Asked again at the tap that uses the paid hint: the balance may have dropped
    // since the hint was armed (a time-out bought with the same coins).
    virtual bool CanPayHint() = 0;
    // A piece took a hint: pay for it unless it came with a video, count it, report a
    // video one, and save the game (whose state already holds the hinted tile settled).
    virtual void HintTaken(bool video) = 0;
    // Ends hint mode; every tap in hint mode ends in it, paid or not.
    virtual void DisableHint() = 0;
    // The layer above the board under which the two pieces of a hint swap fly; null
    // lets them fly under the board's own node.
    virtual engine::Node* HintCanvas() = 0;
};

// Gives the scene today's stand-in for each of the board's hand-overs (these two and
// ISoundLink) it has none for yet; what a test or a real implementation set stays.
void RegisterBoardStandIns(engine::Services& services);

// --- stand-ins until level play, the audio controller and hints exist

// Plain flags; FinishGame logs "Level solved", counts and runs onFinish.
class GameViewStandIn : public IGameViewLink {
public:
    bool hintModeValue = false;
    bool userMadeFirstTurn = false;
    int finishCalls = 0;
    std::function<void()> onFinish;

    bool hintMode() const override { return hintModeValue; }
    void SetUserMadeFirstTurn() override { userMadeFirstTurn = true; }
    void ResetHighlightTimer() override {}
    void FinishGame() override;
};

// Hints are free and nothing is stored: the bare level screen has no coins to take.
class HintStandIn : public IHintLink {
public:
    int taken = 0;
    bool CanPayHint() override { return true; }
    void HintTaken(bool video) override;
    void DisableHint() override {}
    engine::Node* HintCanvas() override { return nullptr; }
};
