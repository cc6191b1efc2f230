// GameView: building the level screen, the adapters the board and the progress store reach it through, and --play.
#include "game/play/GameView.h"

#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Services.h"
#include "engine/ui/Blocker.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/board/GameBoard.h"
#include "game/config/ServerConfig.h"
#include "game/play/PlayLinks.h"
#include "game/progress/LevelSerialization.h"
#include "game/topbar/TopPanelFacade.h"
#include "game/views/UiKit.h"
#include "game/views/ViewLayer.h"

namespace {

constexpr engine::Vec2 kDefaultCanvas{1080, 1920};
// The top bar is 200 units high; the board sits a little below the middle under it.
constexpr float kBoardDrop = 0.045f;
// The pack's name in the bar: the gold of the bar's numbers, a little paler.
constexpr engine::Color kPackInk = engine::Color::Rgb(0xF3DFA2);
// How far the pond darkens while a hint is armed.
constexpr float kHintDim = 0.6f;
// The hint prompt: the gold of the hint's price.
constexpr engine::Color kPromptInk = engine::Color::Rgb(0xFFD65A);

// The board, the hint bookkeeping and the progress store reach the view through these;
// they outlive the view in the scene's registry, and say "no play" once it is gone.
class GameViewLinks : public IGameViewLink, public IHintLink, public ILevelInPlay {
public:
    explicit GameViewLinks(GameView& view) : view_(&view), life_(view.Lifetime()) {}

    bool hintMode() const override { return View() && View()->hintMode; }
    void SetUserMadeFirstTurn() override {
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
        if (ServerConfig* config = subscription_ ? ServerConfig::inst() : nullptr)
            config->UnsubscribeForLoadData(subscription_);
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

// A tab of the bar's counter pill hanging under the bar, its outlined one-line text
// `textName` inside; the text is returned, its parent is the tab.
engine::Text& BuildBarTab(engine::Node& screen, const std::string& name, const std::string& textName,
                          const std::string& text, engine::Color ink) {
    engine::Node& tab = screen.CreateChild(name);
    tab.Rect().anchorMin = tab.Rect().anchorMax = {0.5f, 1};
    tab.Rect().pivot = {0.5f, 1};
    uikit::AddImage(tab, "counter_pill");
    engine::Node& label = tab.CreateChild(textName);
    engine::Layout::Stretch(label, 30, 6, 30, 8);
    engine::Text& out = uikit::AddText(label, text, 40, ink);
    out.wrap = false;
    uikit::Outlined(out, palette::kBarOutline);
    return out;
}

} // namespace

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

    // Behind the board: while a hint is armed, the pond dims and a tap anywhere off the
    // tiles disarms it.
    engine::Blocker& catcher = engine::Blocker::Create(screen, "hintCatcher");
    uikit::AddImage(catcher.GetNode(), "popup_tint", false, {1, 1, 1, kHintDim});
    catcher.onClick.Subscribe(view.Lifetime(), [&view] { view.DisableHint(); });
    view.hintCatcher = &catcher.GetNode();
    view.hintCatcher->SetActive(false);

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
    options.coins = true; // a hint costs coins: the balance stands beside its price
    options.onBack = [&view] { view.GamePause(false); };
    view.topPanel = &BuildTopPanel(screen, options);
    if (engine::Button* hint = view.topPanel->HintBtn())
        hint->onClick.Subscribe(view.Lifetime(), [&view] { view.OnHintPress(); });
    if (engine::Button* video = view.topPanel->VideoHintBtn()) {
        video->onClick.Subscribe(view.Lifetime(), [&view] { view.OnVideoHintClick(); });
    }
    view.ResetHighlight();
    if (engine::Text* heading = view.topPanel->HeaderText()) {
        view.headingCentre_ = heading->GetNode().Rect().anchoredPosition.x;
        view.headingWidth_ = heading->GetNode().Rect().sizeDelta.x;
    }

    // The pack's name on a tab that hangs under the bar, below the level's.
    view.packText = &BuildBarTab(screen, "packBanner", "packText", "", kPackInk);
    view.packBanner = view.packText->GetNode().Parent();
    view.packBanner->SetActive(false);

    // In the tab's place while a hint is armed: what to do with it.
    view.hintPromptText =
        &BuildBarTab(screen, "hintPrompt", "hintPromptText", Localization::GetText("game_hintPrompt"), kPromptInk);
    view.hintPrompt = view.hintPromptText->GetNode().Parent();
    view.hintPrompt->SetActive(false);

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

void ShowGameViewFirst(engine::Scene& scene, bool levelChosen) {
    // --play starts its own level; the view alone plays the catalogue's first one.
    if (!levelChosen) PlayLevelWhenStarted(scene, "");
}
