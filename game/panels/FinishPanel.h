// FinishPanel: the overlay over a solved board: its finish sequence, the reward chain and the way on or back.
#pragma once

#include <string>

#include "engine/base/Math.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/base/Singleton.h"
#include "game/views/IOverlay.h"

namespace engine {
class Button;
class Node;
class Text;
} // namespace engine
class LevelListItemInfo;

// Level play holds the panel and hands it the back key (GameView::Back); it stays up
// from ShowFinish until the next level starts, when the view calls Close.
class FinishPanel : public Singleton<FinishPanel>, public IOverlay {
public:
    // The seconds of the sequence: shadows fade in, texts and buttons follow, the goal
    // after them, and the reward chain once the screen is unlocked.
    static constexpr float ShadowTime = 1.0f;
    static constexpr float TextsDelay = 0.2f;
    static constexpr float GoalDelay = 0.7f;
    static constexpr float RewardsDelay = 1.0f;
    static constexpr float GoalTimerStep = 0.2f;
    // The calendar starts with the first completion of this level, in place of its reward.
    static constexpr const char* CalendarLevel = "1-12";

    engine::Text* headerText = nullptr;
    engine::Button* NextGameBtn = nullptr;
    engine::Button* MenuBtn = nullptr;
    engine::Node* blocker = nullptr;
    engine::Node* topLeafsContainer = nullptr;
    engine::Node* bottomLeafsContainer = nullptr;
    engine::Node* buttonsContainer = nullptr;
    engine::Node* textContainer = nullptr;
    engine::Node* goalContainer = nullptr;
    engine::Text* goalProgressText = nullptr;
    engine::Text* goalTimerText = nullptr;
    engine::RoutineHandle dailyGoalTimer;

    // The level play view's flag: the level just finished was completed for the first time.
    bool FirstTimePassed() const;

    void Initialize();
    void ShowFinish(LevelListItemInfo& currentLevel);
    void OnNextClick();
    void StartNextLevel();
    void OnMenuClick();
    void ToPack();
    void Close();

    // --- IOverlay
    void Show() override;
    void Hide() override;
    bool isActive() const override;
    void Back() override;

    // The sequence has reached its end: every popup of the chain has closed.
    bool SequenceDone() const { return sequenceDone_; }
    const LevelListItemInfo* Level() const { return level_; }

protected:
    void Start() override;
    // A panel torn down within the sequence's first second lets go of the screen lock.
    void OnDestroy() override;

private:
    void ShowDailyGoalProgress();
    void RunRewardChain(int serial);
    void CheckAndShowCrownGet();
    void AfterCrown();
    engine::Routine DailyGoalTimer();
    // Where the goal's card would cover the board (a tablet's short canvas), the board
    // steps back: it shrinks and moves down into the room between the card and the buttons.
    void MakeRoomForGoal();
    void PutBoardBack();

    LevelListItemInfo* level_ = nullptr;
    int serial_ = 0;           // counts the finishes; a delayed step belongs to one
    bool locked_ = false;      // the screen lock of the sequence's first second is on
    bool leaving_ = false;     // a button has been chosen: a second press does nothing
    bool rewardGiven_ = false; // this finish gave the level's reward, which the chain then shows
    bool sequenceDone_ = false;
    // The board as level play left it, while the goal's card has moved it.
    bool boardMoved_ = false;
    engine::Vec2 boardPosition_;
    engine::Vec2 boardScale_;
    engine::Tween boardMove_;
    engine::Tween boardShrink_;
};

// The panel over everything else of the level screen `screen`, inactive until a finish.
FinishPanel& BuildFinishPanel(engine::Node& screen);
