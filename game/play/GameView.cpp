// GameView: starting a level, its timed scramble and clocks, and the view's showing and hiding.
#include "game/play/GameView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyboardInput.h"
#include "engine/ui/Text.h"
#include "game/base/BuildTypeSettings.h"
#include "game/base/Localization.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/board/BoardKeyboard.h"
#include "game/board/GameBoard.h"
#include "game/config/ServerConfig.h"
#include "game/play/GameViewParts.h"
#include "game/play/PlayLinks.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/puzzle/BoardState.h"
#include "game/services/AnalyticsController.h"
#include "game/services/AnalyticsVocabulary.h"
#include "game/topbar/TopPanelFacade.h"
#include "game/views/ButtonFocus.h"
#include "game/views/PopUp.h"
#include "game/views/ViewManager.h"

using gameview::Link;

// --- set-up

void GameView::Start() {
    // H arms the hint as the button would: by a tap on it, when a tap could reach it.
    engine::KeyboardInput::Get(GetScene())
        .Listen(Lifetime(), BoardKeyboard::Priority, [this](const engine::KeyPress& key) {
            if (key.name == "Z" && key.ctrl && !key.alt) {
                // Ctrl+Z takes the last move of this play back, while nothing covers the board.
                const ViewManager* views = ViewManager::inst();
                if (!board || !GetNode().ActiveInHierarchy() || (views && views->CurrentPopup)) return false;
                board->UndoLastMove();
                return true;
            }
            engine::Button* hint = topPanel ? topPanel->HintBtn() : nullptr;
            if (!key.Is("H") || !hint || !ButtonFocus::IsReachable(*hint)) return false;
            ButtonFocus::Tap(*hint);
            return true;
        });
    if (finishBtnCont) {
        const BuildTypeSettings* settings = BuildTypeSettings::inst();
        finishBtnCont->SetActive(settings && settings->TestButtonEnabled);
    }
}

void GameView::StartHighlightTimer() {
    // A routine still running from an earlier Show is stopped first. Two at once would both
    // subtract from timeLeft, and the sweep would come twice as often.
    if (highlightRoutine_) StopRoutine(highlightRoutine_);
    highlightRoutine_ = StartRoutine(HighlightRoutine());
}

// --- starting a level

GameView::LevelToPlay GameView::LoadLevelToPlay(const LevelListItemInfo& level) {
    LevelToPlay play;
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (std::optional<LevelInfo> saved = progress ? progress->LoadUncompletedGame(level.fileName) : std::nullopt) {
        play.info = std::move(saved);
        play.resumed = true;
    } else {
        try {
            play.info = LevelSerialization::LoadFromFile(level.fileName);
        } catch (const std::exception& e) {
            play.problem = e.what();
            return play;
        }
    }
    if (std::optional<std::string> why = GameBoard::WhyNotLaidOut(*play.info)) {
        play.problem = std::move(*why);
        play.info.reset();
    }
    return play;
}

bool GameView::CanStartGame(const LevelListItemInfo& level) const { return LoadLevelToPlay(level).info.has_value(); }

void GameView::RefuseStart(const LevelListItemInfo& level, const std::string& problem) {
    engine::Log::Error("Level " + level.title + " cannot be started: " + problem);
    // A play still on screen (a restart) ends, and the player goes back to its pack.
    if (isActive()) {
        GameInProgress = false;
        DropToLevels();
    }
    // Told on the next pass of the tweens, so the message never opens inside the closing
    // of the popup that asked for the level (the resume offer is the same popup).
    engine::Tween::DelayedCall(Lifetime(), 0,
                               [] { PopUp::inst()->PopupInfo(Localization::GetText("util_levelUnreadable"), {}); });
}

void GameView::StartGame(LevelListItemInfo& level) {
    LevelToPlay toPlay = LoadLevelToPlay(level);
    if (!toPlay.info) {
        RefuseStart(level, toPlay.problem);
        return;
    }
    ++playSerial_;
    playEnded_ = false;
    clocksRan_ = false; // the time before this start belongs to no clock of its play
    FirstTimePassed = false;
    currentLevel = &level;

    levelTime = -1;
    if (const ServerConfig* config = ServerConfig::inst()) {
        if (const std::optional<int> seconds = config->LevelTimeOf(level.title)) {
            levelTime = static_cast<float>(*seconds);
        }
    }

    PlayerProgressManager* progress = PlayerProgressManager::inst();
    const bool resumed = toPlay.resumed;
    currentLevelInfo = std::move(*toPlay.info);
    if (!resumed && progress && !progress->IsLevelCompleted(level.title)) {
        AnalyticsController::inst()->RegisterLevelStarted(level.title);
    }
    if (resumed && progress) {
        realGameTimer = progress->LoadUncompletedGameRealTime(level.fileName);
        gameCountdown = progress->LoadUncompletedGameCountdown(level.fileName);
    } else {
        realGameTimer = 0;
        gameCountdown = levelTime;
    }

    ILevelEndPanels& panels = Link<ILevelEndPanels>();
    panels.HidePause();
    ViewManager::inst()->ShowView(this);
    panels.CloseFinish();
    GameInProgress = true;
    userMakedFirstTurn = false;
    DisableHint();

    if (!resumed && IsTimed()) ShuffleBoard();
    if (board) {
        frame.SizeBackdrop(currentLevelInfo);
        try {
            board->InitBoard(currentLevelInfo);
            frame.FitPanel();
        } catch (const std::exception& e) {
            // Checked before anything was shown, so only a fault of the screen itself gets
            // here: no clock runs over an empty board.
            board->ClearBoard();
            playEnded_ = true;
            RefuseStart(level, std::string("its board cannot be laid out: ") + e.what());
            return;
        }
    }
    ResetHighlightTimer();
    ResetHighlight();
    SetupHeader();

    IPlayAds& ads = Link<IPlayAds>();
    ads.CacheFSAd(level.title);
    // A player who has left this play by then (restart, another level, the menu) gets no tutorial.
    engine::Tween::DelayedCall(Lifetime(), TutorialDelay, [this, serial = playSerial_, title = level.title] {
        if (serial != playSerial_ || playEnded_ || !isActive()) return;
        Link<IPlayTutorials>().CheckAndShow(title);
    });
    ads.ShowBannerAd();
    if (AnalyticsController* analytics = AnalyticsController::inst()) {
        analytics->RegisterScreenView(AnalyticsVocabulary::ScreenGame, level.title);
    }
}

void GameView::ShuffleBoard() {
    if (!BoardState::Scramble(currentLevelInfo.startCellsInfo,
                              [](int min, int max) { return engine::Random::Range(min, max); })) {
        engine::Log::Warning("Level " + (currentLevel ? currentLevel->title : currentLevelInfo.fileName) +
                             " has no tile that may move; its start is left as it is");
    }
}

// --- clocks

bool GameView::ClocksRun() const {
    if (!GameInProgress || appPaused_) return false;
    const ILevelEndPanels& panels = Link<ILevelEndPanels>();
    return !panels.IsPauseOpen() && !panels.IsTimeOutOpen() && !Link<IPlayTutorials>().IsActive();
}

void GameView::Update() {
    // Every move and every undo comes with a frame, so the button follows them.
    if (undoButton) undoButton->interactable = board && board->CanUndo();
    // A frame's time is playing time only when the clocks ran at the frame before it too:
    // the first frame after a stop (the pause panel, the time-out, a lesson, the game put
    // aside) covers the stop, and after the desktop loop slept or a phone came back from
    // the background that is the whole time away.
    const std::int64_t frameCount = GetScene().Time().frameCount;
    const bool ranBefore = clocksRan_ && clocksFrame_ == frameCount - 1;
    clocksRan_ = ClocksRun();
    clocksFrame_ = frameCount;
    if (!clocksRan_) return;
    if (!ranBefore) {
        GetScene().RequestFrame(); // the clocks go on from the next one
        return;
    }
    const float dt = GetScene().Time().deltaTime;
    realGameTimer += dt;
    gameCountdown -= dt;
    if (IsTimed()) {
        UpdateGameTimer();
        // The loop sleeps while nothing moves: wake it when the shown second changes
        // (and so at the time-out).
        if (gameCountdown > 0) {
            const double toNextSecond = gameCountdown - std::floor(gameCountdown);
            GetScene().RequestFrameAt(GetScene().Time().time + toNextSecond + 0.001);
        }
    }
}

void GameView::OnApplicationPause(bool paused) {
    // The level's clocks stand while the game is put aside, as a phone runs no frames then;
    // put aside and back within one frame, that frame's time was not played either.
    appPaused_ = paused;
    clocksRan_ = false;
}

void GameView::UpdateGameTimer() {
    if (!IsTimed()) return;
    // Not a number counts as run out; the reads and the extra time bound it from above,
    // and so does this, so the cast below always holds.
    if (!(gameCountdown > 0)) gameCountdown = 0;
    gameCountdown = std::min(gameCountdown, static_cast<float>(ServerConfig::MaxLevelSeconds));
    const int s = static_cast<int>(gameCountdown);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    if (topPanel && topPanel->TimerText()) topPanel->TimerText()->text = text;
    ILevelEndPanels& panels = Link<ILevelEndPanels>();
    if (gameCountdown == 0 && GameInProgress && !panels.IsTimeOutOpen()) {
        // Extra time is bought with coins: an armed hint must not spend them a second time.
        DisableHint();
        panels.ShowTimeOut();
    }
}

// The snapshot that the progress store gets through ILevelInPlay. It is empty once a play has
// ended, so a finished or lost level cannot be written back as an unfinished one.
std::optional<GameInPlay> GameView::CurrentGame() const {
    if (!GameInProgress || playEnded_ || !currentLevel || !board) return std::nullopt;
    GameInPlay game;
    game.fileName = currentLevel->fileName;
    game.serializedState = board->GetSerializedGameState();
    game.userMadeFirstTurn = userMakedFirstTurn;
    game.timed = IsTimed();
    game.realGameTime = realGameTimer;
    game.countdown = gameCountdown;
    return game;
}

// --- the view

void GameView::Show() {
    if (engine::Node* screen = GetNode().FindChild("Screen")) screen->SetActive(true);
    if (undoButtonCont) {
        undoButtonCont->SetActive(engine::PreferenceStore::HasInstance() &&
                                  engine::PreferenceStore::Instance().GetInt(PlayerPrefsUtils::UndoButtonKey.key, 0) >
                                      0);
    }
    GameInProgress = true;
    UpdateGameTimer();
    StartHighlightTimer();
}

void GameView::Hide() {
    if (engine::Node* screen = GetNode().FindChild("Screen")) screen->SetActive(false);
    // Fully, glow included: the next start finds nothing armed to take down.
    DisableHint();
    GameInProgress = false;
    playEnded_ = true;
    Link<IPlayAds>().StopBannerAd();
    if (highlightRoutine_) StopRoutine(highlightRoutine_);
    highlightRoutine_ = {};
}

bool GameView::isActive() const {
    const engine::Node* screen = GetNode().FindChild("Screen");
    return screen && screen->ActiveInHierarchy();
}

int GameView::LevelIndexInPack() const {
    if (!currentLevel || !currentLevel->pack) return -1;
    const auto& levels = currentLevel->pack->levels;
    for (size_t i = 0; i < levels.size(); ++i) {
        // Compares addresses, not titles, so currentLevel must point into the pack's own list. A
        // copy of the same level would give -1.
        if (&levels[i] == currentLevel) return static_cast<int>(i);
    }
    return -1;
}

bool GameView::IsLastOfPack() const {
    const int index = LevelIndexInPack();
    return index >= 0 && static_cast<size_t>(index) + 1 == currentLevel->pack->levels.size();
}
