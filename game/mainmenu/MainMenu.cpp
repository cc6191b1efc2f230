// MainMenu: the first view and the start-up chain of consent, hint exchange, reward calendar and ads.
#include "game/mainmenu/MainMenu.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Random.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsController.h"
#include "game/base/ApplicationController.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/BuildTypeSettings.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/mainmenu/MainMenuLinks.h"
#include "game/mainmenu/PolicyPopup.h"
#include "game/mainmenu/TestWindowView.h"
#include "game/mainmenu/TransferHintsPopup.h"
#include "game/mainmenu/TutorialPopup.h"
#include "game/menus/LevelsMenuView.h"
#include "game/menus/MenuLinks.h"
#include "game/menus/PacksMenuView.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/services/AnalyticsController.h"
#include "game/settings/SettingsMenuView.h"
#include "game/views/PopUp.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewLayer.h"
#include "game/views/ViewManager.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;

namespace {

// Builds the first view and runs it. BuildMainMenu creates the nodes, wires the buttons and leaves
// the view inactive; Show and Hide then switch it together with its idle animations, which share
// one id so they can be stopped as a group. Start sizes the column and enters the start-up chain:
// consent, hint exchange, rewards, then ads. Each step either shows a popup or goes straight on to
// the next. The link classes at the end let other code open the menu or resume a level without
// holding the menu itself.
constexpr float kTitleSweepDelay = 2.0f;
constexpr float kTitleSweepTime = 0.7f;
constexpr float kShineEvery = 3.0f;
constexpr engine::Vec2 kTitleSize{940, 400};
constexpr engine::Vec2 kPlaySize{640, 200};
constexpr engine::Vec2 kTestButton{240, 130};
// The column of the menu, as shares of the screen's height (SetScale).
constexpr float kTitleTopShare = 0.07f;
constexpr float kRoundBottomShare = 0.05f;
constexpr float kPlayGapShare = 0.06f;
constexpr float kFrogShare = 0.25f;
constexpr float kFrogMargin = 40;
constexpr float kRoundButton = 180; // settings and the heart: one size, one row
// The id of every idle animation of the menu, so that hiding it stops them all.
constexpr std::string_view kIdleAnimations = "MainMenu.idle";

// Null when no store has been set up; ShowPolicyPopup then behaves as if nothing had been
// remembered.
engine::PreferenceStore* Store() {
    return engine::PreferenceStore::HasInstance() ? &engine::PreferenceStore::Instance() : nullptr;
}

} // namespace

// ---- the view

void MainMenu::Start() {
    ApplicationController* app = ApplicationController::inst();
    if (titleLightMask && app && app->ContentRatio() > 0) {
        // Multiplies the size in place, so it belongs in Start, which runs once; in SetScale each
        // change of shape would compound it.
        titleLightMask->Rect().sizeDelta = titleLightMask->Rect().sizeDelta * (0.5625f / app->ContentRatio());
    }
    SetScale();
    // Only SetScale is repeated when the screen changes shape; the chain below is not.
    Layout::FollowScreenShape(*this, [this] { SetScale(); });
    ShowPolicyPopup();
}

void MainMenu::SetScale() {
    ApplicationController* app = ApplicationController::inst();
    const float ratio = app ? app->ContentRatio() : 0;
    // The width is taken as 1080 units, so a ratio of 0.5625 gives 1920 and 0.75 gives 1440.
    // Without a usable ratio the root's own height serves.
    const float height = ratio > 0 ? 1080 / ratio : GetScene().Root().Rect().sizeDelta.y;
    if (height <= 0) return;
    // The phone's 1920 is the design height; a shorter screen shrinks the title and Play.
    const float k = std::clamp(height / 1920, 0.75f, 1.0f);
    // The column is worked out from both ends. At 1920 high the title's lower edge is 1920 - 134.4
    // - 400 = 1385.6 from the bottom, the round buttons start at 136, and Play spans 431.2 to
    // 631.2.
    const float titleTop = kTitleTopShare * height;
    const float titleBottom = height - titleTop - kTitleSize.y * k; // from the bottom edge
    const float roundBottom = kRoundBottomShare * height + 40;
    const float playBottom = roundBottom + kRoundButton + kPlayGapShare * height;
    const float playTop = playBottom + kPlaySize.y * k;
    if (title) {
        title->Rect().scale = {k, k};
        title->Rect().anchoredPosition = {0, -titleTop};
    }
    for (Node* round : {settingsButton, socialButton}) {
        if (!round) continue;
        round->Rect().sizeDelta = {kRoundButton, kRoundButton};
        // Only y changes, so each button keeps the side distance given when it was built.
        round->Rect().anchoredPosition.y = roundBottom;
    }
    if (playButton) {
        playButton->Rect().scale = {k, k};
        playButton->Rect().anchoredPosition = {0, playBottom};
    }
    // Centres the lower test button on the row of round ones: (180 - 130) / 2 = 25 above their
    // bottom.
    if (testButton) testButton->Rect().anchoredPosition.y = roundBottom + (kRoundButton - kTestButton.y) / 2;
    if (frog) {
        // Pip takes the middle of the room between the title and Play, with a margin.
        const float room = titleBottom - playTop;
        // At 1920 high the room is 754.4, which less the margins leaves 674.4, so the height share
        // of 480 wins. If there is no room at all, the outer max gives zero instead of a negative
        // size.
        const float size = std::max(0.0f, std::min(room - 2 * kFrogMargin, kFrogShare * height));
        frog->Rect().sizeDelta = {size, size};
        // Both edges are measured from the bottom but the frog is anchored at the centre, so half
        // the height is taken off: 1008.4 - 960 = 48.4.
        frog->Rect().anchoredPosition = {0, (titleBottom + playTop) / 2 - height / 2};
    }
}

void MainMenu::ShowPolicyPopup() {
    // Once per start of the application, from the menu's first frame.
    if (chainStarted_) return;
    // Set before any step runs, so a repeated call cannot start a second chain whichever way this
    // one goes.
    chainStarted_ = true;
    engine::PreferenceStore* store = Store();
    // A missing key reads as 0, so a first start takes the longer way below.
    if (store && store->GetInt(PlayerPrefsUtils::PolicyPopupShown.key, 0) == 1) {
        AfterPolicy();
        return;
    }
    if (BuildConfigurator::Instance().Common.PrivacyPolicyEnabled && policyPopup) {
        // The chain stops here; it goes on only when AfterPolicy is called.
        ViewManager::inst()->ShowPopup(policyPopup);
        return;
    }
    // With the policy switched off, or no popup built, this step counts as done. The saved flag
    // sends later starts through the short way above, so they do not report consent again.
    if (store) store->SetInt(PlayerPrefsUtils::PolicyPopupShown.key, 1);
    AnalyticsController::inst()->OnConsentGiven();
    AfterPolicy();
}

void MainMenu::AfterPolicy() {
    ApplicationController* app = ApplicationController::inst();
    if (app && app->CheckFromHintsToCoins()) {
        // Without a popup instance the exchange is skipped and the chain continues, so a missing
        // popup cannot hold up the start.
        if (TransferHintsPopup* popup = TransferHintsPopup::inst()) {
            popup->ShowPopup();
            return;
        }
    }
    AfterExchange();
}

void MainMenu::AfterExchange() {
    IStartupRewards* rewards = GetScene().Services().Find<IStartupRewards>();
    if (rewards && rewards->ShowRewardsPanel()) {
        // The rewards popup may close after the menu is gone. The lifetime token is tested before
        // the menu is touched, so the callback then does nothing.
        rewards->ShowPopup([life = Lifetime(), this] {
            if (!life.expired()) AfterRewards();
        });
        return;
    }
    AfterRewards();
}

void MainMenu::AfterRewards() {
    // All ways through the chain that reach their end meet here, which keeps the ads behind the
    // consent step.
    chainEnded_ = true;
    AdsController::inst()->Init();
}

void MainMenu::ShowPacks() {
    PlayUiSound(SoundType::ButtonClick);
    auto toPacks = [] { ViewManager::inst()->ShowView(PacksMenuView::inst(), false); };
    if (PlayerProgressManager* progress = PlayerProgressManager::inst()) {
        // The progress manager receives the way to the packs as a callback and decides when to
        // call it; without a manager the packs open at once.
        progress->ShowContinuePopup(toPacks);
    } else {
        toPacks();
    }
}

void MainMenu::ShowSettings() {
    PlayUiSound(SoundType::ButtonClick);
    ViewManager::inst()->ShowView(SettingsMenuView::inst(), false);
}

void MainMenu::OpenFB() {
    PlayUiSound(SoundType::ButtonClick);
    engine::Tween::DelayedCall(Lifetime(), 0.1f, [] {
        const std::string& url = BuildConfigurator::Instance().Common.SocialPageUrl;
        if (url.rfind("https://", 0) != 0) {
            engine::Log::Warning(url.empty() ? "No social page address in the build settings"
                                             : "Social page address is not https; not opened");
            return;
        }
        engine::OpenUrl(url);
    });
}

void MainMenu::ShowTestWindow() {
    PlayUiSound(SoundType::ButtonClick);
    ViewManager::inst()->ShowView(TestWindowView::inst(), false);
}

void MainMenu::Show() {
    // Activated before the animations start; Hide goes the other way round, stopping them before
    // the node is switched off.
    GetNode().SetActive(true);
    StartIdleAnimations();
    AnalyticsController::inst()->RegisterScreenView("Main");
}

void MainMenu::Hide() {
    StopIdleAnimations();
    GetNode().SetActive(false);
}

// A hidden menu ignores focus changes, since Show will start the animations itself.
void MainMenu::OnApplicationFocus(bool focused) {
    // Ambient motion costs frames: none while the window is in the background.
    if (!isActive()) return;
    if (focused) {
        StartIdleAnimations();
    } else {
        StopIdleAnimations();
    }
}

// Pause and focus loss may both arrive; repeating either is harmless because starting stops first
// and stopping only restores the rest state.
void MainMenu::OnApplicationPause(bool paused) { OnApplicationFocus(!paused); }

void MainMenu::StartIdleAnimations() {
    // Clears earlier runs first, otherwise a second start would stack another set of endless
    // tweens on the same nodes.
    StopIdleAnimations();
    const engine::Application* app = engine::Application::Current();
    // Tested after the stop, so with ambient motion off the menu is left still and in its rest
    // state.
    if (app && !app->AmbientMotion()) return;
    if (frog) {
        // A breath: 4 % wider and 3 % flatter in 1.2 s, then back, without end. The 2.4 s cycle
        // starts from the scale of 1 that the stop has just restored.
        engine::ui::ScaleTo(*frog, engine::Vec2{1.04f, 0.97f}, 1.2f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetId(kIdleAnimations)
            .SetAmbient();
    }
    AnimShine();
    engine::Tween::DelayedCall(Lifetime(), kTitleSweepDelay, [this] {
        TitleHighlightAnimation();
    }).SetId(kIdleAnimations);
}

void MainMenu::StopIdleAnimations() {
    // Only the menu's own: the screen lock's fade, the next view's and the popups'
    // animations run on.
    if (engine::TweenManager* tweens = engine::TweenManager::Current()) tweens->KillById(kIdleAnimations);
    // A tween may be cut off halfway, so the rest state is put back by hand: frog unscaled, light
    // band off, sparkles transparent.
    if (frog) frog->Rect().scale = {1, 1};
    if (titleLight) titleLight->SetEnabled(false);
    for (engine::Image* shine : shineImgs) shine->color.a = 0;
}

bool MainMenu::isActive() const { return GetNode().ActiveSelf(); }

void MainMenu::Back() {
    // The menu is the first view, so there is nothing to go back to and the back key leaves the
    // application.
    if (engine::Application* app = engine::Application::Current()) app->Quit();
}

void MainMenu::AnimShine() {
    // Besides having nothing to show, an empty list would make size() - 1 below wrap round to a
    // huge index.
    if (shineImgs.empty()) return;
    const auto pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(shineImgs.size())));
    // Keeps the index valid even if the upper bound itself is drawn: with five sparkles a 5
    // becomes 4.
    engine::Image* shine = shineImgs[std::min(pick, shineImgs.size() - 1)];
    engine::ui::Fade(*shine, 1, SHINE_TIME).SetEase(engine::Ease::InCubic).SetId(kIdleAnimations).SetAmbient();
    // The fade out waits for the fade in to finish. The delay carries the idle id too, so stopping
    // also cancels a fade that has not begun.
    engine::Tween::DelayedCall(Lifetime(), SHINE_TIME, [shine] {
        engine::ui::Fade(*shine, 0, SHINE_TIME).SetEase(engine::Ease::InCubic).SetId(kIdleAnimations).SetAmbient();
    }).SetId(kIdleAnimations);
    // Books the next sparkle itself, so one begins every 3 s until the id is killed.
    engine::Tween::DelayedCall(Lifetime(), kShineEvery, [this] { AnimShine(); }).SetId(kIdleAnimations);
}

void MainMenu::TitleHighlightAnimation() {
    if (!titleLight) return;
    Node& light = titleLight->GetNode();
    const Node* parent = light.Parent();
    const float width = parent ? parent->Size().x : kTitleSize.x;
    // A move of one millisecond parks the band a full width to the left. It is enabled only when
    // that is done, so the jump back from the right is not seen.
    engine::ui::MoveX(light, -width, 0.001f).SetId(kIdleAnimations).OnComplete([this, &light, width] {
        titleLight->SetEnabled(true);
        engine::ui::MoveX(light, width, kTitleSweepTime).SetId(kIdleAnimations).OnComplete([this] {
            titleLight->SetEnabled(false);
            // A pause of 4 to 10 s, so the sweeps do not fall into a steady beat.
            const float wait = 4.0f + 6.0f * engine::Random::Value();
            engine::Tween::DelayedCall(Lifetime(), wait, [this] { TitleHighlightAnimation(); }).SetId(kIdleAnimations);
        });
    });
}

// ---- hand-overs

void MainMenuFirstView::ShowMainMenu(bool noFade) {
    ViewManager* views = ViewManager::inst();
    if (!views) return;
    // A developer who asked for another view first (--view) keeps it at the start; with
    // no start-up chain, the ad network starts with it.
    if (noFade && views->CurrentView && views->CurrentView != MainMenu::inst()) {
        AdsController::inst()->Init();
        return;
    }
    views->ShowView(MainMenu::inst(), noFade);
}

void ResumeLevelPopup::Ask(const LevelListItemInfo& level, std::function<void()> yes, std::function<void()> no) {
    PopUp* popup = PopUp::inst();
    if (!popup) {
        // With no popup to ask through, the answer counts as no, so the caller is not left
        // waiting. An empty callback is allowed.
        if (no) no();
        return;
    }
    (void)level;
    popup->Popup(Localization::GetText("common_savedGame"), std::move(yes), std::move(no));
}

void ResumeLevelPopup::StartLevel(LevelListItemInfo& level) {
    engine::Scene* scene = engine::Scene::Current();
    // Looked up at the time of the call. Without a level starter no level begins, but the pack
    // below is still prepared.
    if (ILevelStart* start = scene ? scene->Services().Find<ILevelStart>() : nullptr) start->StartGame(level);
    // Leaving the level returns to its pack.
    if (level.pack) {
        LevelsMenuView::inst()->InitByPack(*level.pack);
    }
}

void RegisterMainMenuLinks(engine::Services& services) {
    services.SetIfAbsent<IFirstView>([] { return std::make_shared<MainMenuFirstView>(); });
    services.SetIfAbsent<IResumeLevel>([] { return std::make_shared<ResumeLevelPopup>(); });
    // The player's own answer: nothing leaves before it (the stand-in is for test scenes).
    services.SetIfAbsent<IPrivacyConsent>([] { return std::make_shared<PolicyConsent>(); });
    RegisterMainMenuStandIns(services);
}

// ---- the nodes

namespace {

// The game's name on a leafy plate, with its sweep of light and its sparkles.
void BuildTitle(MainMenu& menu, Node& root) {
    Node& title = root.CreateChild("title");
    Layout::Anchor(title, AnchorPoint::Top, kTitleSize, {0, -150});
    menu.title = &title;
    uikit::AddImage(title, "title_plate");

    Node& name = title.CreateChild("titleText");
    Layout::Stretch(name, 90, 110, 90, 70);
    engine::Text& text = uikit::AddText(name, "Tiliora", 170, palette::Color::Rgb(0xFFE88A));
    text.font = "Fonts/Skranji"; // the game's name keeps its own letters in every language
    text.wrap = false;
    uikit::Outlined(text, palette::kGoldOutline);
    uikit::Shadowed(text);

    Node& mask = title.CreateChild("titleLightMask");
    // The same insets as the title's text, so the band shows only across the area of the letters.
    Layout::Stretch(mask, 90, 110, 90, 70);
    mask.AddComponent<engine::Mask>();
    // An alpha of 0.001 keeps the mask's own image practically invisible on the plate.
    uikit::AddImage(mask, "", false, {1, 1, 1, 0.001f});
    menu.titleLightMask = &mask;
    Node& light = mask.CreateChild("titleLight");
    // At 420 the band is taller than the 400 of the plate, so even tilted its ends stay outside
    // the mask.
    Layout::Center(light, {120, 420});
    light.Rect().angle = -18;
    menu.titleLight = &uikit::AddImage(light, "sweep_band", false, {1, 1, 1, 0.75f});
    // Off until TitleHighlightAnimation has parked it at the left; otherwise it would stand in the
    // middle of the name.
    menu.titleLight->SetEnabled(false);

    const engine::Vec2 sparkles[] = {{-380, 110}, {330, 130}, {-250, -120}, {400, -90}, {40, 150}};
    int i = 0;
    for (const engine::Vec2& at : sparkles) {
        Node& shine = title.CreateChild("shine" + std::to_string(i++));
        Layout::Center(shine, {90, 90}, at);
        // Starts at alpha 0, the same rest state StopIdleAnimations restores; AnimShine fades one
        // sparkle at a time.
        engine::Image& image = uikit::AddImage(shine, "sparkle", false, {1, 1, 1, 0});
        menu.shineImgs.push_back(&image);
    }
}

} // namespace

MainMenu& BuildMainMenu(engine::Scene& scene) {
    Node& root = ViewLayer(scene).CreateChild("MainMenu");
    root.Rect().StretchToParent();
    auto& menu = root.AddComponent<MainMenu>();

    // Created before the other children, so it lies behind them.
    Node& backdrop = root.CreateChild("background");
    backdrop.Rect().StretchToParent();
    uikit::AddImage(backdrop, "bg_pond");
    menu.background = &backdrop;

    BuildTitle(menu, root);

    // Pip sits between the title and the play button and breathes.
    Node& frog = root.CreateChild("frog");
    // A first size and place only: SetScale replaces both once Start runs, as it does for the
    // title and the buttons' heights.
    Layout::Center(frog, {460, 460}, {0, 60});
    uikit::AddImage(frog, "frog").preserveAspect = true;
    menu.frog = &frog;

    engine::Button& play = uikit::AddLabelButton(root, "playButton", Localization::GetText("game_start"),
                                                 uikit::ButtonStyle::Primary, kPlaySize, {0, 470},
                                                 [&menu] { menu.ShowPacks(); });
    menu.playButton = &play.GetNode();
    // The label is found by the button's name with "Text" added, so renaming the button means
    // changing this too; if it is not found, the kit's font size stays.
    if (auto* label = play.GetNode().FindChild("playButtonText")) {
        if (auto* text = label->GetComponent<engine::Text>()) text->fontSize = text->maxSize = 96;
    }

    engine::Button& settings =
        uikit::AddIconButton(root, "settingsButton", "icon_settings", [&menu] { menu.ShowSettings(); });
    Layout::Anchor(settings.GetNode(), AnchorPoint::BottomLeft, {kRoundButton, kRoundButton}, {90, 150});
    menu.settingsButton = &settings.GetNode();
    // The icon buttons' own click would double the view's: the view plays it.
    settings.onClick.Clear();
    // Clear has also removed the handler passed to AddIconButton, so it is subscribed again here;
    // without this line the button would do nothing.
    settings.onClick.Subscribe(menu.Lifetime(), [&menu] { menu.ShowSettings(); });

    engine::Button& social = uikit::AddIconButton(root, "socialButton", "icon_social", {});
    Layout::Anchor(social.GetNode(), AnchorPoint::BottomRight, {kRoundButton, kRoundButton}, {-90, 150});
    menu.socialButton = &social.GetNode();
    social.onClick.Subscribe(menu.Lifetime(), [&menu] { menu.OpenFB(); });

    engine::Button& test =
        uikit::AddLabelButton(root, "testButton", "Test", uikit::ButtonStyle::Secondary, kTestButton, {0, 150}, {});
    test.onClick.Subscribe(menu.Lifetime(), [&menu] { menu.ShowTestWindow(); });
    BuildTypeSettings* developer = BuildTypeSettings::inst();
    // The button is always built, so SetScale can place it, but it is active only when developer
    // settings exist and ask for it.
    test.GetNode().SetActive(developer && developer->TestButtonEnabled);
    menu.testButton = &test.GetNode();

    // Must be set before Start runs: ShowPolicyPopup takes a null popup to mean that there is
    // nothing to ask.
    menu.policyPopup = &BuildPolicyPopup(scene.Root());
    BuildTransferHintsPopup(scene.Root());
    BuildTutorialPopup(scene.Root());
    BuildTestWindowView(scene);
    // Left inactive for Show, which switches it on and starts the idle animations together.
    root.SetActive(false);
    return menu;
}
