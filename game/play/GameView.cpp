// GameView: starting, scrambling, clocking, pausing, losing and finishing a level, and its hints and idle sweep.
#include "game/play/GameView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Random.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyboardInput.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/Text.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/BoardKeyboard.h"
#include "game/board/GameBoard.h"
#include "game/play/PlayLinks.h"
#include "game/progress/PlayerPrefsUtils.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/puzzle/BoardState.h"
#include "game/puzzle/LevelSerialization.h"
#include "game/services/AnalyticsController.h"
#include "game/services/AnalyticsVocabulary.h"
#include "game/services/ServerConfig.h"
#include "game/shell/ApplicationController.h"
#include "game/shell/BuildTypeSettings.h"
#include "game/shell/GameOptions.h"
#include "game/shell/Localization.h"
#include "game/shell/SoundLink.h"
#include "game/topbar/TopPanelFacade.h"
#include "game/views/ButtonFocus.h"
#include "game/views/Motion.h"
#include "game/views/PopUp.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewLayer.h"
#include "game/views/ViewManager.h"

namespace {

constexpr engine::Vec2 kDefaultCanvas{1080, 1920};
constexpr int kVideoHintTries = 10;
constexpr float kPulseAlpha = 0.3f;
constexpr float kPulseSeconds = 0.7f;
constexpr float kSweepStagger = 0.02f;
// The top bar is 200 units high; the board sits a little below the middle under it.
constexpr float kBoardDrop = 0.045f;
// Between the heading and the buttons beside it, in canvas units of the bar.
constexpr float kHeadingGap = 16;

template <class I>
I& Link() {
    engine::Services& services = engine::Scene::Current()->Services();
    if (I* found = services.Find<I>()) return *found;
    RegisterPlayStandIns(services);
    return *services.Find<I>();
}

// Whole seconds toward zero, for a time that may have been read from anywhere.
int WholeSeconds(float seconds) {
    if (!(seconds > 0)) return 0;
    if (seconds >= 2147483520.f) return 2147483520;  // the largest float below 2^31
    return static_cast<int>(seconds);
}

void PlaySound(SoundType sound) {
    engine::Scene* scene = engine::Scene::Current();
    if (ISoundLink* link = scene ? scene->Services().Find<ISoundLink>() : nullptr) link->PlaySound(sound, false);
}

engine::PreferenceStore& Store() { return engine::PreferenceStore::Instance(); }

// The board, the hint bookkeeping and the progress store reach the view through these;
// they outlive the view in the scene's registry, and say "no play" once it is gone.
class GameViewLinks : public IGameViewLink, public IHintLink, public ILevelInPlay {
public:
    explicit GameViewLinks(GameView& view) : view_(&view), life_(view.Lifetime()) {}

    bool hintMode() const override { return View() && View()->hintMode; }
    void SetUserMakedFirstTurn() override {
        if (GameView* v = View()) v->userMakedFirstTurn = true;
    }
    void ResetHighlightTimer() override {
        if (GameView* v = View()) v->ResetHighlightTimer();
    }
    void FinishGame() override {
        if (GameView* v = View()) v->FinishGame();
    }
    bool CanPayHint() override { return View() && View()->CanPayHint(); }
    void HintTaken(bool video) override {
        if (GameView* v = View()) v->HintTaken(video);
    }
    void DisableHint() override {
        if (GameView* v = View()) v->DisableHint();
    }
    engine::Node* HintCanvas() override { return View() ? View()->hintCanvas : nullptr; }
    std::optional<GameInPlay> CurrentGame() override { return View() ? View()->CurrentGame() : std::nullopt; }

private:
    GameView* View() const { return life_.expired() ? nullptr : view_; }
    GameView* view_;
    std::weak_ptr<void> life_;
};

// Nothing is set for the hand-over, or only today's stand-in.
template <class StandIn, class I>
bool ReplaceableBy(const engine::Services& services) {
    I* found = services.Find<I>();
    return !found || dynamic_cast<StandIn*>(found) != nullptr;
}

// Starts a level once every component of the scene has started and the configuration
// (which says whether the level is timed) has been handled, as for a player who picks it.
class PlayOnStart : public engine::Component {
public:
    std::string title;

protected:
    void Start() override {
        ServerConfig* config = ServerConfig::inst();
        if (!config) {
            Play();
            return;
        }
        subscription_ = config->SubscribeForLoadData([this, life = Lifetime()] {
            if (!life.expired()) Play();
        });
    }
    void OnDestroy() override {
        if (ServerConfig* config = subscription_ ? ServerConfig::inst() : nullptr) config->UnsubscribeForLoadData(subscription_);
    }

private:
    void Play() {
        if (played_) return;
        played_ = true;
        LevelSerialization* catalogue = LevelSerialization::inst();
        LevelListItemInfo* level = nullptr;
        if (catalogue) {
            if (!title.empty()) {
                level = catalogue->FindLevelListItemInfoByTitle(title);
            } else if (!catalogue->AllLevelsList().empty()) {
                level = catalogue->AllLevelsList().front();
            }
        }
        if (!level) {
            engine::Log::Error("No level titled \"" + title + "\" in the catalogue");
        } else if (GameView* view = GameView::inst()) {
            view->StartGame(*level);
        }
        GetNode().Destroy();
    }

    bool played_ = false;
    int subscription_ = 0;
};

} // namespace

// --- set-up

void GameView::Start() {
    // H arms the hint as the button would: by a tap on it, when a tap could reach it.
    engine::KeyboardInput::Get(GetScene()).Listen(Lifetime(), BoardKeyboard::kPriority, [this](const engine::KeyPress& key) {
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
    engine::Tween::DelayedCall(Lifetime(), 0, [] {
        if (PopUp* popup = PopUp::inst()) popup->PopupInfo(Localization::GetText("util_levelUnreadable"), {});
    });
}

void GameView::StartGame(LevelListItemInfo& level) {
    LevelToPlay toPlay = LoadLevelToPlay(level);
    if (!toPlay.info) {
        RefuseStart(level, toPlay.problem);
        return;
    }
    ++playSerial_;
    playEnded_ = false;
    clocksRan_ = false;  // the time before this start belongs to no clock of its play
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
        if (AnalyticsController* analytics = AnalyticsController::inst()) analytics->RegisterLevelStarted(level.title);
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
    if (ViewManager* views = ViewManager::inst()) views->ShowView(this);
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

void GameView::SetupHeader() {
    if (!topPanel || !currentLevel) return;
    const std::string font = ApplicationController::inst() ? ApplicationController::inst()->ActualFont() : std::string();
    engine::Text* plain = topPanel->HeaderText();
    engine::Text* timed = topPanel->HeaderTimedText();
    engine::Text* timer = topPanel->TimerText();
    if (plain) plain->font = font;
    if (timed) timed->font = font;
    if (plain) plain->GetNode().SetActive(!IsTimed());
    if (timed) timed->GetNode().SetActive(IsTimed());
    if (timer) timer->GetNode().SetActive(IsTimed());

    const std::string& title = currentLevel->title;
    const size_t hyphen = title.find('-');
    const std::string number = hyphen == std::string::npos ? title : title.substr(hyphen + 1);
    if (engine::Text* shown = IsTimed() ? timed : plain) shown->text = Localization::GetText("game_level") + number;

    const int index = LevelIndexInPack();
    const bool firstLessons = currentLevel->pack && currentLevel->pack->packId == "pack1" && index >= 0 && index <= 5;
    if (engine::Node* hints = topPanel->HintBtnsContainer()) hints->SetActive(!firstLessons);
    // Beside the hint group the heading keeps to the room between the back button and
    // the video button; without it, it stands in the middle of the bar.
    if (plain) {
        engine::RectTransform& rect = plain->GetNode().Rect();
        rect.anchoredPosition.x = headingCentre_;
        rect.sizeDelta.x = headingWidth_;
        engine::Node* hintsNode = topPanel->HintBtnsContainer();
        engine::Button* back = topPanel->BackButton();
        const engine::Node* bar = plain->GetNode().Parent();
        if (!firstLessons && hintsNode && back && bar) {
            // The room between the back button (placed from the bar's left end) and the
            // hint group (placed from its right end).
            const engine::RectTransform& b = back->GetNode().Rect();
            const engine::RectTransform& h = hintsNode->Rect();
            const float backRight = b.anchoredPosition.x + b.sizeDelta.x / 2;
            const float hintsLeft = bar->Size().x + h.anchoredPosition.x - h.sizeDelta.x / 2;
            const float room = hintsLeft - backRight - 2 * kHeadingGap;
            if (room > 0) {
                rect.anchoredPosition.x = (backRight + hintsLeft) / 2;
                rect.sizeDelta.x = std::min(headingWidth_, room);
            }
        } else if (back && bar) {
            // No hint group: the heading stands in the middle of the bar.
            const engine::RectTransform& b = back->GetNode().Rect();
            const float backRight = b.anchoredPosition.x + b.sizeDelta.x / 2;
            const float width = bar->Size().x;
            rect.anchoredPosition.x = width / 2;
            rect.sizeDelta.x = std::max(0.f, std::min(headingWidth_, width - 2 * (backRight + kHeadingGap)));
        }
    }
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (engine::Text* price = topPanel->HintPriceText()) {
        price->text = std::to_string(progress ? progress->ActualHintPrice() : 0);
    }
    if (engine::Button* video = topPanel->VideoHintBtn()) {
        const ServerConfig* config = ServerConfig::inst();
        const bool enabled = config && config->Config().Common.HintForVideoEnabled;
        video->GetNode().SetActive(enabled && progress && !progress->IsVideoHintTaked(title));
    }
    UpdateGameTimer();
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
        GetScene().RequestFrame();  // the clocks go on from the next one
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

// --- the end of a play

void GameView::FinishGame() {
    if (!GameInProgress || !currentLevel) return;
    // A hint armed in the moment between the solving move and this has nothing left to
    // put right: it ends with the play, glow and all.
    DisableHint();
    const std::string title = currentLevel->title;
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    const int hintsUsed = Store().GetInt(PlayerPrefsUtils::HintsUseKey.For(title));
    const int continuesUsed = Store().GetInt(PlayerPrefsUtils::ContinueUseKey.For(title));
    const int fails = progress ? progress->GetLevelFails(title) : 0;
    if (progress && progress->SaveLevelCompleted(title)) {
        FirstTimePassed = true;
        Link<IPlaySync>().SendLevelCompleted(title);
        if (AnalyticsController* analytics = AnalyticsController::inst()) {
            analytics->RegisterLevelCompleted(title, fails, hintsUsed, continuesUsed, WholeSeconds(realGameTimer));
        }
        progress->RefreshAvailableLevels(currentLevel->pack);
        Link<IPlayDailyGoal>().PassLevel(*currentLevel);
        CheckNextPackToAnimate();
    }
    GameInProgress = false;
    playEnded_ = true;
    if (progress) progress->ResetLevelFails(title);
    LevelSerialization* catalogue = LevelSerialization::inst();
    const bool firstPack = catalogue && currentLevel->pack && currentLevel->pack == catalogue->FirstPack();
    PlaySound(firstPack ? SoundType::LevelCompleted1 : SoundType::LevelCompleted2);
    Link<IPlayAds>().StopBannerAd();
    Link<ILevelEndPanels>().ShowFinish(*currentLevel);
}

void GameView::CheckNextPackToAnimate() {
    if (!IsLastOfPack()) return;
    PackInfo* next = currentLevel->pack->nextPackInfo;
    LevelSerialization* catalogue = LevelSerialization::inst();
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (!next || !catalogue || !progress) return;
    if (!catalogue->IsPackLocked(next->packId) && !progress->IsPackUnlockAnimated(next->packId)) {
        Link<IPlayMenus>().SetPackIdToOpenAnimate(next->packId);
    }
}

bool GameView::CanStartNextGame() {
    if (!currentLevel || !IsLastOfPack()) return currentLevel != nullptr;
    LevelSerialization* catalogue = LevelSerialization::inst();
    if (!catalogue || catalogue->Packs().empty()) return false;
    return currentLevel->pack != &catalogue->Packs().back();
}

void GameView::StartNextGame() {
    if (!currentLevel || !currentLevel->pack) return;
    IPlayMenus& menus = Link<IPlayMenus>();
    PackInfo* next = currentLevel->pack->nextPackInfo;
    LevelSerialization* catalogue = LevelSerialization::inst();
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (IsLastOfPack()) {
        if (!next) {
            menus.ShowPacksMenu();
            return;
        }
        if (catalogue && catalogue->IsPackLocked(next->packId)) {
            menus.ShowPacksMenu();
            if (next->IsPaidPack()) menus.ShowPaidPackPopup(*next);
            return;
        }
        if (progress && !progress->IsPackUnlockAnimated(next->packId)) {
            menus.ShowPacksMenu();
            return;
        }
    }
    LevelListItemInfo* following = catalogue ? catalogue->FindNextLevelTo(*currentLevel, false) : nullptr;
    if (!following) {
        OpenPackOf(currentLevel);
        return;
    }
    if (FirstTimePassed) menus.SetLevelInfoAnimation(following);
    menus.SetLevelInfoStartPopup(following);
    OpenPackOf(following);
}

void GameView::OpenPackOf(LevelListItemInfo* level) {
    if (level && level->pack) Link<IPlayMenus>().OpenPack(*level->pack);
}

void GameView::GamePause(bool sound) {
    if (sound) PlayUiSound(SoundType::ButtonClick);
    Link<IPlayAds>().HideBannerAd();
    Link<ILevelEndPanels>().ShowPause();
    DisableHint();
    if (userMakedFirstTurn || IsTimed()) {
        if (PlayerProgressManager* progress = PlayerProgressManager::inst()) progress->SaveCurrentUncompletedGame();
    }
    Link<IPlaySync>().SendHints();
    PauseHighlightTimer(true);
}

void GameView::Back() {
    ILevelEndPanels& panels = Link<ILevelEndPanels>();
    if (panels.IsPauseOpen()) {
        panels.HidePause();
        PauseHighlightTimer(false);
    } else if (panels.IsFinishOpen()) {
        panels.FinishToPack();
    } else {
        GamePause(false);
    }
}

void GameView::LoseLevel() {
    if (!currentLevel) return;
    GameInProgress = false;
    playEnded_ = true;
    if (PlayerProgressManager* progress = PlayerProgressManager::inst()) {
        progress->RemoveUncompletedGame(currentLevel->fileName, currentLevel->title);
        progress->RegisterLevelFail(currentLevel->title);
    }
    Link<IPlayMenus>().SetLevelInfoStartPopup(currentLevel);
    DropToLevels();
}

void GameView::DropToLevels() {
    Link<IPlayAds>().HideBannerAd();
    DisableHint();
    playEnded_ = true;
    OpenPackOf(currentLevel);
}

void GameView::AddLevelTime() {
    const ServerConfig* config = ServerConfig::inst();
    const float extra = static_cast<float>(config ? config->Config().Common.ContinueTime
                                                  : server_config::CommonSettingsDO{}.ContinueTime);
    gameCountdown = std::min(std::max(gameCountdown, 0.f) + extra, static_cast<float>(ServerConfig::MaxLevelSeconds));
}

void GameView::ResetLevel() {
    if (!currentLevel) return;
    if (PlayerProgressManager* progress = PlayerProgressManager::inst()) {
        progress->RemoveUncompletedGame(currentLevel->fileName, currentLevel->title);
    }
    userMakedFirstTurn = false;
    StartGame(*currentLevel);
}

// --- the view

void GameView::Show() {
    if (engine::Node* screen = GetNode().FindChild("Screen")) screen->SetActive(true);
    if (undoButtonCont) {
        undoButtonCont->SetActive(engine::PreferenceStore::HasInstance() &&
                                  engine::PreferenceStore::Instance().GetInt(PlayerPrefsUtils::UndoButtonKey.key, 0) > 0);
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
        if (&levels[i] == currentLevel) return static_cast<int>(i);
    }
    return -1;
}

bool GameView::IsLastOfPack() const {
    const int index = LevelIndexInPack();
    return index >= 0 && static_cast<size_t>(index) + 1 == currentLevel->pack->levels.size();
}

// --- hints

bool GameView::CanPayHint() const {
    const PlayerProgressManager* progress = PlayerProgressManager::inst();
    return progress && progress->Coins() >= progress->ActualHintPrice();
}

void GameView::OnHintPress() {
    PlayUiSound(SoundType::ButtonClick);
    if (hintMode) {
        DisableHint();
        return;
    }
    if (!CanPayHint()) return;
    hintMode = true;
    PauseHighlightTimer(true);
    engine::Image* anim = topPanel ? topPanel->HintBtnAnim() : nullptr;
    if (!anim) return;
    anim->GetNode().SetActive(true);
    if (!hintPulse_.IsActive()) {
        anim->color.a = 1;
        hintPulse_ = engine::ui::Fade(*anim, kPulseAlpha, kPulseSeconds).SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void GameView::DisableHint() {
    if (!hintMode) return;
    PauseHighlightTimer(false);
    hintMode = false;
    hintPulse_.Kill();
    if (engine::Image* anim = topPanel ? topPanel->HintBtnAnim() : nullptr) anim->GetNode().SetActive(false);
}

void GameView::HintTaken(bool video) {
    if (!currentLevel) return;
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (!progress) return;
    if (!video) progress->UseOneHintAvailible();
    progress->RegisterHintUse(currentLevel->title);
    if (video) {
        if (AnalyticsController* analytics = AnalyticsController::inst()) analytics->RegisterVideoHintUse(currentLevel->title);
    }
    progress->SaveCurrentUncompletedGame();
}

void GameView::OnVideoHintClick() {
    PlayUiSound(SoundType::ButtonClick);
    Link<IPlayAds>().ShowVideoAd([this, life = Lifetime(), serial = playSerial_](bool loaded, bool success) {
        if (life.expired()) return;
        if (serial != playSerial_ || playEnded_) {
            engine::Log::Info("A video answer came after its play had ended; dropped");
            return;
        }
        if (loaded && success) {
            UseRandomHint(true);
        } else if (loaded) {
            // Not watched to the end: nothing, and the video hint stays on offer.
        } else if (engine::Reachability::Current() == engine::NetworkReachability::NotReachable) {
            if (PopUp* popup = PopUp::inst()) popup->PopupInfo(Localization::GetText("util_noInternet"), {});
        } else {
            // No video to be had while online (no provider at all): the hint is free.
            UseRandomHint(false);
        }
    });
}

void GameView::UseRandomHint(bool) {
    if (!board || !currentLevel) return;
    std::vector<BoardHex*> candidates;
    for (BoardCell* cell : board->cellsList) {
        BoardHex* hex = cell ? cell->boardHex : nullptr;
        if (hex && hex->cellInfo && hex->cellInfo->hexInfo && !hex->cellInfo->hexInfo->fixed) candidates.push_back(hex);
    }
    if (candidates.empty()) {
        engine::Log::Warning("No tile of level " + currentLevel->title + " can take the video hint");
        return;
    }
    for (int attempt = 0; attempt < kVideoHintTries; ++attempt) {
        const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
        if (candidates[static_cast<size_t>(pick)]->UseVideoHint()) break;
    }
    if (PlayerProgressManager* progress = PlayerProgressManager::inst()) progress->SetVideoHintTaked(currentLevel->title);
    SetupHeader();
}

void GameView::ResetHighlightTimer() {
    highlightPaused = false;
    timeLeft = delay;
}

engine::Routine GameView::HighlightRoutine() {
    bool first = true;
    while (true) {
        if (!first && !highlightPaused) timeLeft -= GetScene().Time().deltaTime;
        first = false;
        while (timeLeft <= 0) {
            AnimHintHighligth();
            highlightPaused = false;
            timeLeft = delay;
        }
        co_await engine::EndOfFrame();
    }
}

void GameView::AnimHintHighligth() {
    // No sweep with reduced motion; the idle rhythm itself is unchanged.
    if (motion::Reduced()) return;
    engine::Image* border = topPanel ? topPanel->BorderHighlight() : nullptr;
    engine::Image* center = topPanel ? topPanel->CenterHighlight() : nullptr;
    if (border) {
        border->color.a = 1;
        engine::ui::MoveX(border->GetNode(), -startPos, animTime);
    }
    if (center) {
        center->color.a = 1;
        engine::ui::MoveX(center->GetNode(), -startPos, animTime).SetDelay(kSweepStagger).OnComplete([this] {
            ResetHighlight();
        });
    }
}

void GameView::ResetHighlight() {
    // At rest the two bars wait outside the button, unseen.
    for (engine::Image* image : {topPanel ? topPanel->BorderHighlight() : nullptr,
                                 topPanel ? topPanel->CenterHighlight() : nullptr}) {
        if (!image) continue;
        engine::Vec2& at = image->GetNode().Rect().anchoredPosition;
        at = {startPos, at.y};
        image->color.a = 0;
    }
}

// --- building

GameView& BuildGameView(engine::Scene& scene) {
    engine::Node& layer = ViewLayer(scene);
    engine::Vec2 canvas = scene.Root().Size();
    if (canvas.x <= 0 || canvas.y <= 0) canvas = kDefaultCanvas;

    engine::Node& root = layer.CreateChild("GameView");
    root.Rect().StretchToParent();
    auto& view = root.AddComponent<GameView>();
    engine::Node& screen = root.CreateChild("Screen");
    screen.Rect().StretchToParent();

    engine::Node& background = screen.CreateChild("background");
    background.Rect().StretchToParent();
    uikit::AddImage(background, "bg_pond");
    view.background = &background;

    view.frame = BuildBoardFrame(screen, canvas, canvas.y * kBoardDrop);
    view.board = view.frame.board;

    engine::Node& hintCanvas = screen.CreateChild("hintCanvas");
    hintCanvas.Rect().StretchToParent();
    view.hintCanvas = &hintCanvas;

    engine::Node& developer = screen.CreateChild("finishBtnCont");
    engine::Layout::Anchor(developer, engine::AnchorPoint::BottomRight, {140, 140}, {-90, 90});
    uikit::AddIconButton(developer, "finishBtn", "icon_hint", [&view] { view.FinishGame(); });
    view.finishBtnCont = &developer;

    // A small undo button at the bottom left, for those who set it on.
    engine::Node& undo = screen.CreateChild("undoButtonCont");
    engine::Layout::Anchor(undo, engine::AnchorPoint::BottomLeft, {132, 132}, {90, 90});
    view.undoButton = &uikit::AddIconButton(undo, "undoButton", "icon_undo", [&view] {
        if (view.board) view.board->UndoLastMove();
    });
    view.undoButtonCont = &undo;

    TopPanelOptions options;
    options.hints = true;
    options.onBack = [&view] { view.GamePause(false); };
    view.topPanel = &BuildTopPanel(screen, options);
    if (engine::Button* hint = view.topPanel->HintBtn()) hint->onClick.Subscribe(view.Lifetime(), [&view] { view.OnHintPress(); });
    if (engine::Button* video = view.topPanel->VideoHintBtn()) {
        video->onClick.Subscribe(view.Lifetime(), [&view] { view.OnVideoHintClick(); });
    }
    view.ResetHighlight();
    if (engine::Text* heading = view.topPanel->HeaderText()) {
        view.headingCentre_ = heading->GetNode().Rect().anchoredPosition.x;
        view.headingWidth_ = heading->GetNode().Rect().sizeDelta.x;
    }

    // Hand the board the view's effects; empty ones keep the board's own.
    view.board->trailPrefab = view.trailPrefab;
    view.board->explosionPrefab = view.explosionPrefab;

    // In place of the stand-ins, but not of what a test set first.
    auto links = std::make_shared<GameViewLinks>(view);
    engine::Services& services = scene.Services();
    if (ReplaceableBy<GameViewStandIn, IGameViewLink>(services)) services.Set<IGameViewLink>(links);
    if (ReplaceableBy<HintStandIn, IHintLink>(services)) services.Set<IHintLink>(links);
    if (ReplaceableBy<NoLevelInPlay, ILevelInPlay>(services)) services.Set<ILevelInPlay>(links);
    RegisterPlayStandIns(services);
    RegisterBoardStandIns(services);

    // Known before the screen hides: the single-instance lookup sees active nodes only.
    GameView::inst();
    screen.SetActive(false);
    return view;
}

void PlayLevelWhenStarted(engine::Scene& scene, const std::string& title) {
    scene.CreateNode("PlayOption").AddComponent<PlayOnStart>().title = title;
}

void ShowGameViewFirst(engine::Scene& scene, const GameOptions& options) {
    // --play starts its own level; the view alone plays the catalogue's first one.
    if (options.play.empty()) PlayLevelWhenStarted(scene, "");
}
