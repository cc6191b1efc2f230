// GameView: the level screen and the controller of one play of a level: start, clocks, hints, pause, loss, finish.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/base/Singleton.h"
#include "game/board/BoardFrame.h"
#include "game/board/HintEffects.h"
#include "game/progress/ProgressLinks.h"
#include "game/puzzle/LevelInfo.h"
#include "game/views/IView.h"

namespace engine {
class Button;
class Node;
class Text;
} // namespace engine

class GameBoard;
class LevelListItemInfo;
class TopPanelFacade;

// One play runs from StartGame to FinishGame, LoseLevel, a restart or leaving the
// screen. Answers that come back later (the rewarded video, the tutorial's delayed
// call) carry the serial of the play that asked and are dropped when it has ended.
//
// The board sees this view through its hand-overs (IGameViewLink, IHintLink), the
// progress store through ILevelInPlay; the scene builder registers them.
class GameView : public Singleton<GameView>, public IView {
public:
    // --- the idle sweep of the hint button
    static constexpr float delay = 10;      // idle seconds between sweeps
    static constexpr float startPos = -116; // where the two sweep images rest
    static constexpr float animTime = 0.7f; // seconds of one sweep
    // The tutorial of a level is offered this long after its start.
    static constexpr float TutorialDelay = 1;

    // --- set up with the screen
    GameBoard* board = nullptr;
    BoardFrame frame;
    TopPanelFacade* topPanel = nullptr;
    engine::Node* background = nullptr;
    engine::Node* hintCanvas = nullptr;
    engine::Node* packBanner = nullptr; // the tab under the bar with the pack's name
    engine::Text* packText = nullptr;
    // Hint mode on screen: the one-line prompt in the tab's place, and the catcher behind
    // the board whose tap (off every tile) disarms.
    engine::Node* hintPrompt = nullptr;
    engine::Text* hintPromptText = nullptr;
    engine::Node* hintCatcher = nullptr;
    engine::Node* undoButtonCont = nullptr; // shown when the undo button setting is on
    engine::Button* undoButton = nullptr;   // pressable only while there is a move to take back
    HintEffectTemplate trailPrefab;
    HintEffectTemplate explosionPrefab;
    engine::Node* finishBtnCont = nullptr;

    // --- the play
    LevelListItemInfo* currentLevel = nullptr;
    LevelInfo currentLevelInfo;
    bool GameInProgress = false;
    bool userMakedFirstTurn = false;
    float realGameTimer = 0;
    float gameCountdown = 0;
    float levelTime = -1; // -1: no time limit
    bool hintMode = false;
    bool FirstTimePassed = false;
    bool highlightPaused = false;
    float timeLeft = 0;

    // --- level play
    // A level that can be neither resumed nor read, or whose board cannot be laid out, is
    // logged and not started: nothing on screen changes but a message to the player.
    void StartGame(LevelListItemInfo& level);
    // Whether StartGame would play the level (asked before its energy is charged).
    bool CanStartGame(const LevelListItemInfo& level) const;
    void ResetLevel();
    void FinishGame();
    bool CanStartNextGame();
    void StartNextGame();
    void GamePause(bool sound);
    void LoseLevel();
    void AddLevelTime();
    void DropToLevels();
    void SetupHeader();
    void ShuffleBoard();
    void UpdateGameTimer();
    bool IsTimed() const { return levelTime >= 0; }
    // The play in progress as the pause and quit save needs it; none without one.
    std::optional<GameInPlay> CurrentGame() const;
    // Counts up at each start; what a later answer is checked against.
    int PlaySerial() const { return playSerial_; }
    bool PlayEnded() const { return playEnded_; }

    // --- IView
    void Show() override;
    void Hide() override;
    bool isActive() const override;
    void Back() override;
    void RefreshContent() override {}

    // --- hints
    void OnHintPress();
    void DisableHint();
    void OnVideoHintClick();
    void UseRandomHint(bool showed);
    void ResetHighlightTimer();
    void PauseHighlightTimer(bool state) { highlightPaused = state; }
    void StartHighlightTimer();
    void AnimHintHighligth();
    void ResetHighlight();
    // The coins still cover the hint (asked again at the tap that uses it).
    bool CanPayHint() const;
    // Bookkeeping of a hint a piece took.
    void HintTaken(bool video);

protected:
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    // What a start plays: the unfinished game or the level file, checked to make a board.
    struct LevelToPlay {
        std::optional<LevelInfo> info; // none: the level cannot be played
        bool resumed = false;
        std::string problem; // why not
    };
    static LevelToPlay LoadLevelToPlay(const LevelListItemInfo& level);
    void RefuseStart(const LevelListItemInfo& level, const std::string& problem);
    // The clocks run now: a play is on, nothing stands over it and the game is not put aside.
    bool ClocksRun() const;
    engine::Routine HighlightRoutine();
    void CheckNextPackToAnimate();
    void OpenPackOf(LevelListItemInfo* level);
    int LevelIndexInPack() const;
    // The heading's lines in the bar's free middle, beside the hint group or not.
    void LayOutHeading(bool besideHints);
    // The pack's tab under the heading, `centreX` from the canvas's middle.
    void LayOutPackBanner(float centreX, float barScale);
    // Armed: the pieces a hint can take glow, the rest dims, the prompt shows; or all back.
    void ShowHintChoice(bool armed);
    float BarScale() const;
    bool IsLastOfPack() const;

    friend GameView& BuildGameView(engine::Scene& scene);
    float headingCentre_ = 0;
    float headingWidth_ = 0;
    int playSerial_ = 0;
    bool playEnded_ = true;
    bool appPaused_ = false;
    // The clocks ran at this frame's update: the next frame's time is playing time only then.
    bool clocksRan_ = false;
    std::int64_t clocksFrame_ = -1;
    engine::RoutineHandle highlightRoutine_;
    engine::Tween hintPulse_;
    std::vector<engine::Tween> choicePulses_;
};

// The view under the scene's view layer, hidden, with the hand-overs the board and the
// progress store reach it through; stand-ins where the scene has none set.
GameView& BuildGameView(engine::Scene& scene);
// --play TITLE, or the `game` row of --view: once the scene has started, the level with
// that title (the catalogue's first level for an empty title) starts as the start popup
// would start it, without charging energy.
void PlayLevelWhenStarted(engine::Scene& scene, const std::string& title);
// The `game` row of the --view table; `levelChosen`: --play named the level to start.
void ShowGameViewFirst(engine::Scene& scene, bool levelChosen);
