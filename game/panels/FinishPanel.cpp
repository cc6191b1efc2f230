// FinishPanel: the finish sequence, the daily goal's progress, the chain of reward popups, and the panel's nodes.
#include "game/panels/FinishPanel.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsController.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/Motion.h"
#include "game/base/Palette.h"
#include "game/base/TimeFormatter.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/GameBoard.h"
#include "game/config/ServerConfig.h"
#include "game/economy/DailyGoal.h"
#include "game/economy/DailyGoalPopup.h"
#include "game/economy/RewardsController.h"
#include "game/economy/RewardsPopup.h"
#include "game/menus/LevelsMenuView.h"
#include "game/panels/LevelRewardPopup.h"
#include "game/play/GameView.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PackInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/views/ScreenLock.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewManager.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;
using engine::Vec2;

namespace {

constexpr engine::Color kGoldText = engine::Color::Rgb(0xFFD65A);
constexpr engine::Color kGoldOutline = engine::Color::Rgb(0x6E3F0A);
// Where the leaves hang: over the top bar's lower edge, and along the screen's foot.
constexpr float kTopLeavesY = -120;
constexpr float kBottomLeavesY = 0;
// A wide screen (a tablet) has less room above and below the board: the leaves move out
// toward the edges, and the heading, the goal's card and the buttons close up around it.
constexpr float kWideScreen = 0.65f;
constexpr Vec2 kWideTopLeaves{0, kTopLeavesY + 30};
constexpr Vec2 kWideBottomLeaves{0, kBottomLeavesY - 60};
constexpr float kWideHeadingTop = -140;
constexpr float kWideGoalTop = -296;
constexpr float kWideButtonsBottom = 50;
constexpr float kWideScale = 0.82f;
// The board that makes room for the goal's card: the gap it keeps to the card and the
// buttons, how far it may shrink, and how long it takes.
constexpr float kBoardClearance = 16;
constexpr float kBoardMinScale = 0.7f;
constexpr float kBoardStepSeconds = 0.35f;

// Without a ServerConfig the default of a newly built settings object is used, so the progress
// card still has a target to count against.
int LevelsToPass() {
    const ServerConfig* config = ServerConfig::inst();
    return config ? config->Config().DailyGoal.LevelsToPass : ServerConfig::DailyGoalDo{}.LevelsToPass;
}

bool IsTablet() {
    ApplicationController* app = ApplicationController::inst();
    return app && app->IsPad();
}

// The lead byte of a character of the Japanese (and Chinese) blocks, written in UTF-8:
// U+3000 to U+9FFF and the full-width forms U+FF00 to U+FFEF. Their lines join with no space.
bool IsWideLead(unsigned char lead) { return (lead >= 0xE3 && lead <= 0xE9) || lead == 0xEF; }

// The lead byte of the character that ends `text`.
unsigned char LastLead(const std::string& text) {
    size_t i = text.size();
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) --i;
    return i > 0 ? static_cast<unsigned char>(text[i - 1]) : 0;
}

// The table's "\n" may come through as the two characters or as a line break. A break
// between two Japanese characters goes without a space, as Japanese is written.
std::string OnOneLine(const std::string& text) {
    // Rebuilt by appending: g++ 12 misreads an in-place replace as an overlapping copy.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        size_t skip = 0;
        if (text[i] == '\n') skip = 1;
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') skip = 2;
        if (skip == 0) {
            out += text[i];
            continue;
        }
        const size_t next = i + skip;
        const bool wide = IsWideLead(LastLead(out)) && next < text.size() &&
                          IsWideLead(static_cast<unsigned char>(text[next]));
        if (!wide) out += ' ';
        i = next - 1;
    }
    return out;
}

} // namespace

// Decides on the calendar, the crown, the goal card and the level list's animation. Without a
// GameView the finish counts as a replay and none of them appear.
bool FinishPanel::FirstTimePassed() const {
    const GameView* view = GameView::inst();
    return view && view->FirstTimePassed;
}

// Needs the text fields to be set, so the builder calls it after the nodes exist. Without an
// ApplicationController the texts keep the font they were made with.
void FinishPanel::Initialize() {
    if (ApplicationController* app = ApplicationController::inst()) {
        const std::string& font = app->ActualFont();
        for (engine::Text* text : {headerText, goalProgressText, goalTimerText}) {
            if (text) text->font = font;
        }
    }
    if (headerText) headerText->text = Localization::GetText("game_congratulations");
}

void FinishPanel::Start() {
    const engine::Application* app = engine::Application::Current();
    // A height of zero would make the ratio below a division by zero.
    if (!app || app->ScreenHeight() <= 0) return;
    const float ratio = static_cast<float>(app->ScreenWidth()) / static_cast<float>(app->ScreenHeight());
    // A 1080 by 1920 screen gives 0.56 and keeps the builder's layout; 1536 by 2048 gives 0.75 and
    // takes the wide one.
    if (ratio < kWideScreen) return;
    if (topLeafsContainer) topLeafsContainer->Rect().anchoredPosition = kWideTopLeaves;
    if (bottomLeafsContainer) bottomLeafsContainer->Rect().anchoredPosition = kWideBottomLeaves;
    const std::pair<Node*, float> closer[] = {
        {textContainer, kWideHeadingTop}, {goalContainer, kWideGoalTop}, {buttonsContainer, kWideButtonsBottom}};
    for (const auto& [part, y] : closer) {
        if (!part) continue;
        // Only y is replaced, so the horizontal place given by the builder stays.
        part->Rect().anchoredPosition.y = y;
        part->Rect().scale = {kWideScale, kWideScale};
    }
}

void FinishPanel::OnDestroy() {
    // The screen lock is shared, and locked_ records that this panel holds it. A panel destroyed
    // during the first moments must give it back here, because its delayed release is tied to its
    // lifetime and will not run.
    if (locked_) {
        locked_ = false;
        if (ScreenLock* lock = ScreenLock::Instance()) lock->Deactivate();
    }
    Singleton<FinishPanel>::OnDestroy();
}

void FinishPanel::ShowFinish(LevelListItemInfo& currentLevel) {
    // Level play's own record of the end, which scripts and logs look for.
    engine::Log::Info("Level " + currentLevel.title + " finished");
    level_ = &currentLevel;
    const int serial = ++serial_;
    leaving_ = false;
    sequenceDone_ = false;
    // The reward is the player's now, with the completion, and so reaches storage in
    // this frame too; the chain shows it once the screen unlocks. (The calendar
    // level's first completion starts the calendar in its place.)
    const PlayerProgressManager* progress = PlayerProgressManager::inst();
    const bool calendar = FirstTimePassed() && currentLevel.title == CalendarLevel;
    const bool hasReward = currentLevel.ActualCoinsReward() > 0 || currentLevel.ActualEnergyReward() > 0;
    rewardGiven_ = !calendar && hasReward && progress && !progress->IsLevelRewardGot(currentLevel.title);
    if (rewardGiven_) LevelRewardPopup::Give(currentLevel);
    ViewManager::inst()->ShowPopup(this);

    GameView* view = GameView::inst();
    if (NextGameBtn) NextGameBtn->GetNode().SetActive(view && view->CanStartNextGame());
    if (MenuBtn)
        MenuBtn->GetNode().Rect().anchoredPosition.x = NextGameBtn && NextGameBtn->GetNode().ActiveSelf() ? -230.0f
                                                                                                          : 0.0f;
    for (Node* part : {blocker, topLeafsContainer, bottomLeafsContainer}) {
        if (part) part->SetActive(true);
    }

    // The solved picture lifts off the pond: every tile on the board casts its shadow.
    if (view && view->board) {
        for (BoardCell* cell : view->board->cellsList) {
            BoardHex* piece = cell ? cell->boardHex : nullptr;
            if (!piece || !piece->GetNode().ActiveSelf() || !piece->background || !piece->background->Enabled() ||
                !piece->shadow) {
                continue;
            }
            piece->shadow->GetNode().SetActive(true);
            engine::ui::Fade(*piece->shadow, 1.0f, ShadowTime);
        }
    }

    engine::Tween::DelayedCall(Lifetime(), TextsDelay, [this, serial] {
        if (serial != serial_) return;
        if (buttonsContainer) buttonsContainer->SetActive(true);
        if (textContainer) textContainer->SetActive(true);
        ShowDailyGoalProgress();
    });

    locked_ = true;
    if (ScreenLock* lock = ScreenLock::Instance()) lock->Activate();
    engine::Tween::DelayedCall(Lifetime(), RewardsDelay, [this, serial] { RunRewardChain(serial); });
}

void FinishPanel::RunRewardChain(int serial) {
    if (serial != serial_) return;
    locked_ = false;
    if (ScreenLock* lock = ScreenLock::Instance()) lock->Deactivate();
    if (!level_) return;
    LevelListItemInfo& level = *level_;
    auto crownCheck = [this, life = Lifetime(), serial] {
        if (!life.expired() && serial == serial_) CheckAndShowCrownGet();
    };

    if (FirstTimePassed() && level.title == CalendarLevel) {
        RewardsController::inst()->SetStart();
        if (RewardsPopup* calendar = RewardsPopup::inst()) {
            calendar->ShowPopup(crownCheck);
            return;
        }
        crownCheck();
        return;
    }
    if (rewardGiven_) {
        if (LevelRewardPopup* popup = LevelRewardPopup::inst()) {
            popup->ShowPopup(level, crownCheck);
            return;
        }
    }
    crownCheck();
}

void FinishPanel::CheckAndShowCrownGet() {
    const DailyGoal* goal = DailyGoal::inst();
    // The goal says itself whether this finish earned the crown: with no gap configured
    // it has already started over, and its count no longer shows the crown level.
    if (FirstTimePassed() && goal && goal->LastLevelEarnedCrown() && level_) {
        if (DailyGoalPopup* popup = DailyGoalPopup::inst()) {
            // The title is set before the popup opens, so it is in place when the popup is shown.
            popup->LevelTitle = level_->title;
            popup->ShowPopup([this, life = Lifetime(), serial = serial_] {
                if (!life.expired() && serial == serial_) AfterCrown();
            });
            return;
        }
    }
    // Reached directly when there is no crown to show or no popup to show it; otherwise the
    // popup's callback makes this step.
    AfterCrown();
}

// The one place that marks the sequence as done, after the last popup has called back or been
// skipped. ShowFinish clears the mark for the next level.
void FinishPanel::AfterCrown() { sequenceDone_ = true; }

void FinishPanel::ShowDailyGoalProgress() {
    const DailyGoal* goal = DailyGoal::inst();
    const int toPass = LevelsToPass();
    if (!FirstTimePassed() || !goal || goal->PassedLevels <= 0 || goal->PassedLevels >= toPass) return;
    const int remaining = toPass - goal->PassedLevels;
    std::string text = Localization::GetText("game_dailyGoalProgress_" + std::to_string(remaining));
    if (IsTablet()) text = OnOneLine(std::move(text));
    if (goalProgressText) goalProgressText->text = text;
    if (dailyGoalTimer) StopRoutine(dailyGoalTimer);
    dailyGoalTimer = StartRoutine(DailyGoalTimer());
    engine::Tween::DelayedCall(Lifetime(), GoalDelay, [this, serial = serial_] {
        if (serial != serial_ || !goalContainer) return;
        goalContainer->SetActive(true);
        MakeRoomForGoal();
    });
}

namespace {

// The lowest and highest world y of a node's rectangle, turned or not.
std::pair<float, float> WorldSpanY(const Node& node) {
    const engine::Affine2 toWorld = node.LocalToWorld();
    const Vec2 a = node.LocalMin(), b = node.LocalMax();
    float low = toWorld.Apply(a).y, high = low;
    for (const Vec2 corner : {Vec2{b.x, a.y}, Vec2{a.x, b.y}, Vec2{b.x, b.y}}) {
        low = std::min(low, toWorld.Apply(corner).y);
        high = std::max(high, toWorld.Apply(corner).y);
    }
    return {low, high};
}

} // namespace

void FinishPanel::MakeRoomForGoal() {
    GameView* view = GameView::inst();
    if (!view || !view->board || !view->frame.panel || !goalContainer || !buttonsContainer || boardMoved_) return;
    Node& board = view->board->GetNode();
    const Node* parent = board.Parent();
    if (!parent) return;
    const auto [panelLow, panelHigh] = WorldSpanY(*view->frame.panel);
    const float roomHigh = WorldSpanY(*goalContainer).first - kBoardClearance;
    const float roomLow = WorldSpanY(*buttonsContainer).second + kBoardClearance;
    if ((panelHigh <= roomHigh && panelLow >= roomLow) || roomHigh <= roomLow || panelHigh <= panelLow) return;
    // Small enough for the room (within reason), its middle in the room's middle.
    const float scale = std::clamp((roomHigh - roomLow) / (panelHigh - panelLow), kBoardMinScale, 1.0f);
    const float pivot = board.WorldPosition().y;
    const float middle = pivot + ((panelHigh + panelLow) / 2 - pivot) * scale;
    const float unit = parent->LocalToWorld().ApplyVector({0, 1}).y;
    const float drop = ((roomHigh + roomLow) / 2 - middle) / (unit != 0 ? unit : 1);
    boardMoved_ = true;
    boardPosition_ = board.Rect().anchoredPosition;
    boardScale_ = board.Rect().scale;
    const float seconds = motion::Seconds(kBoardStepSeconds);
    boardShrink_ = engine::ui::ScaleTo(board, boardScale_ * scale, seconds).SetEase(engine::Ease::OutQuad);
    boardMove_ = engine::ui::MoveY(board, boardPosition_.y + drop, seconds).SetEase(engine::Ease::OutQuad);
}

void FinishPanel::PutBoardBack() {
    if (!boardMoved_) return;
    boardMoved_ = false;
    boardShrink_.Kill();
    boardMove_.Kill();
    GameView* view = GameView::inst();
    if (!view || !view->board) return;
    Node& board = view->board->GetNode();
    board.Rect().anchoredPosition = boardPosition_;
    board.Rect().scale = boardScale_;
}

// Runs until StopRoutine ends it, from Close or from a new start. The goal is looked up on every
// step, so a changed window shows at the next one, and a time already past reads as zero.
engine::Routine FinishPanel::DailyGoalTimer() {
    while (true) {
        const DailyGoal* goal = DailyGoal::inst();
        const std::int64_t left = goal ? std::max<std::int64_t>(0, goal->GetDailyGoalTime()) : 0;
        if (goalTimerText) goalTimerText->text = TimeFormatter::GetLongFormatedTime(left);
        co_await engine::WaitSeconds(GoalTimerStep);
    }
}

void FinishPanel::OnNextClick() {
    if (leaving_ || !level_) return;
    // Set before the ad is asked for, so a second tap while it runs starts neither another ad nor
    // another level.
    leaving_ = true;
    PlayUiSound(SoundType::ButtonClick);
    AdsController* ads = AdsController::inst();
    if (ads && ads->AdsEnabled()) {
        // The next level starts from the ad's callback. If the panel has been closed or destroyed
        // by then, the callback does nothing.
        ads->ShowFSAd(level_->title, [this, life = Lifetime(), serial = serial_] {
            if (!life.expired() && serial == serial_) StartNextLevel();
        });
        return;
    }
    StartNextLevel();
}

void FinishPanel::StartNextLevel() { GameView::inst()->StartNextGame(); }

void FinishPanel::OnMenuClick() {
    if (leaving_) return;
    // The leaving flag is not set here but in ToPack, which the back key uses too.
    PlayUiSound(SoundType::ButtonClick);
    ToPack();
}

void FinishPanel::ToPack() {
    // Leaves before the flag is set, so the buttons keep working when the level has no pack to go
    // to.
    if (!level_ || !level_->pack) return;
    leaving_ = true;
    LevelsMenuView* levels = LevelsMenuView::inst();
    if (!levels) return;
    LevelSerialization* catalogue = LevelSerialization::inst();
    LevelListItemInfo* next = catalogue ? catalogue->FindNextLevelTo(*level_, false) : nullptr;
    // The next level counts only inside the same pack. After a pack's last level, or without a
    // catalogue, the finished level's own pack opens with no animation.
    if (next && next->pack == level_->pack) {
        // Set before OpenPack, so the level to animate is already known when the list opens.
        if (FirstTimePassed()) levels->LevelInfoAnimation = next;
        levels->OpenPack(*next->pack);
        return;
    }
    levels->OpenPack(*level_->pack);
}

void FinishPanel::Back() {
    // The back key waits out the sequence's first second, as a touch does.
    if (locked_ || leaving_) return;
    ToPack();
}

void FinishPanel::Close() {
    ++serial_;
    if (locked_) {
        locked_ = false;
        if (ScreenLock* lock = ScreenLock::Instance()) lock->Deactivate();
    }
    leaving_ = false;
    if (blocker) blocker->SetActive(false);
    ViewManager::inst()->HidePopup(this);
    for (Node* part : {topLeafsContainer, bottomLeafsContainer, buttonsContainer, textContainer, goalContainer}) {
        if (part) part->SetActive(false);
    }
    if (dailyGoalTimer) StopRoutine(dailyGoalTimer);
    dailyGoalTimer = {};
    PutBoardBack();
}

// Show and Hide switch only the root node. The lock, the serial and the parts belong to ShowFinish
// and Close.
void FinishPanel::Show() { GetNode().SetActive(true); }

void FinishPanel::Hide() { GetNode().SetActive(false); }

bool FinishPanel::isActive() const { return GetNode().ActiveSelf(); }

// ---- the nodes

namespace {

// The parts start inactive, so activating the root alone shows nothing until ShowFinish turns them
// on.
Node& Hidden(Node& parent, const std::string& name) {
    Node& node = parent.CreateChild(name);
    node.SetActive(false);
    return node;
}

} // namespace

FinishPanel& BuildFinishPanel(Node& screen) {
    Node& root = screen.CreateChild("FinishPanel");
    root.Rect().StretchToParent();
    auto& panel = root.AddComponent<FinishPanel>();

    Node& blocker = Hidden(root, "blocker");
    blocker.Rect().StretchToParent();
    // Unseen: the solved board is the picture the player earned.
    uikit::AddImage(blocker, "popup_tint", true, {0, 0, 0, 0});
    panel.blocker = &blocker;

    Node& top = Hidden(root, "topLeafsContainer");
    Layout::Anchor(top, AnchorPoint::Top, {1180, 262}, {0, kTopLeavesY});
    Node& topLeaves = top.CreateChild("leaves");
    topLeaves.Rect().StretchToParent();
    uikit::AddImage(topLeaves, "leaf_garland");
    panel.topLeafsContainer = &top;

    Node& bottom = Hidden(root, "bottomLeafsContainer");
    Layout::Anchor(bottom, AnchorPoint::Bottom, {1180, 262}, {0, kBottomLeavesY});
    Node& bottomLeaves = bottom.CreateChild("leaves");
    bottomLeaves.Rect().StretchToParent();
    bottomLeaves.Rect().scale = {-1, -1};
    uikit::AddImage(bottomLeaves, "leaf_garland");
    panel.bottomLeafsContainer = &bottom;

    // The heading in the room between the top bar and the board, on a warm glow.
    Node& texts = Hidden(root, "textContainer");
    Layout::Anchor(texts, AnchorPoint::Top, {1000, 170}, {0, -196});
    Node& glow = texts.CreateChild("glow");
    Layout::Center(glow, {900, 330});
    uikit::AddImage(glow, "glow_gold", false, {1, 1, 1, 0.55f});
    Node& heading = texts.CreateChild("headerText");
    heading.Rect().StretchToParent();
    panel.headerText = &uikit::AddText(heading, Localization::GetText("game_congratulations"), 120, kGoldText);
    panel.headerText->wrap = false;
    uikit::Outlined(*panel.headerText, kGoldOutline);
    panel.textContainer = &texts;

    // The goal's card under the heading: the crown, what remains and the time left.
    Node& goal = Hidden(root, "goalContainer");
    Layout::Anchor(goal, AnchorPoint::Top, {880, 180}, {0, -366});
    Node& card = goal.CreateChild("card");
    card.Rect().StretchToParent();
    uikit::AddImage(card, "panel_list_item");
    Node& crown = goal.CreateChild("crown");
    Layout::Anchor(crown, AnchorPoint::Left, {130, 130}, {36, 6});
    uikit::AddImage(crown, "crown").preserveAspect = true;
    // Two lines of what remains over the timer's row, the rows apart: a Japanese line
    // stands half as tall again as its letters, and the pair must not reach the clock.
    Node& progress = goal.CreateChild("goalProgressText");
    Layout::Stretch(progress, 190, 64, 36, 10);
    panel.goalProgressText = &uikit::AddText(progress, "", 42, palette::kTextDark);
    panel.goalProgressText->lineSpacing = 1.0f;
    Node& clock = goal.CreateChild("clock");
    Layout::Anchor(clock, AnchorPoint::Bottom, {50, 50}, {-60, 12});
    uikit::AddImage(clock, "icon_clock").preserveAspect = true;
    Node& timer = goal.CreateChild("goalTimerText");
    Layout::Anchor(timer, AnchorPoint::Bottom, {300, 50}, {130, 12});
    panel.goalTimerText = &uikit::AddText(timer, "", 38, palette::kTextMuted);
    panel.goalTimerText->wrap = false;
    panel.goalTimerText->alignment = engine::TextAlign::Left;
    panel.goalContainer = &goal;

    Node& buttons = Hidden(root, "buttonsContainer");
    Layout::Anchor(buttons, AnchorPoint::Bottom, {1080, 230}, {0, 150});
    panel.MenuBtn = &uikit::GlyphButton(buttons, "MenuBtn", uikit::ButtonStyle::Secondary, "glyph_levels", {260, 210},
                                        {-230, 0}, [&panel] { panel.OnMenuClick(); });
    panel.NextGameBtn = &uikit::GlyphButton(buttons, "NextGameBtn", uikit::ButtonStyle::Primary, "glyph_next",
                                            {420, 210}, {130, 0}, [&panel] { panel.OnNextClick(); });
    panel.buttonsContainer = &buttons;

    panel.Initialize();
    // Known while still active: the single-instance lookup searches active nodes first.
    FinishPanel::inst();
    root.SetActive(false);
    return panel;
}
