// SettingsMenuView: the rows of the settings screen, their scale on wide screens, and the way back.
#include "game/settings/SettingsMenuView.h"

#include <algorithm>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/base/ShellLinks.h"
#include "game/base/TextEqualer.h"
#include "game/services/AnalyticsController.h"
#include "game/services/AnalyticsVocabulary.h"
#include "game/settings/LanguagePopup.h"
#include "game/settings/MusicButton.h"
#include "game/settings/NotificationsButton.h"
#include "game/settings/PlaySettingToggle.h"
#include "game/settings/SoundButton.h"
#include "game/settings/StatisticsButton.h"
#include "game/settings/SyncButton.h"
#include "game/settings/ToggleButton.h"
#include "game/topbar/TopPanelFacade.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewLayer.h"
#include "game/views/ViewManager.h"
#include "game/widgets/AnimatedCircleShine.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;
using engine::Vec2;

namespace {

constexpr Vec2 kRowSize{960, 156};
constexpr int kRowTextSize = 56;
// The phrase's box: after the icon, up to the switch (or the language button) with a gap.
constexpr float kRowTextLeft = 160;
constexpr float kRowTextRight = 36 + kToggleWidth + 20;
constexpr float kRowGap = 16;
constexpr float kGroupGap = 72;
// The last group: Pip on the left, beside the rate button, both inside the rows' width.
constexpr Vec2 kRateSize{680, 150};
constexpr float kRateShift = (kRowSize.x - kRateSize.x) / 2; // its right edge on the rows'
constexpr float kMascotScale = 0.56f;                        // of the 520-unit mascot: a 224-unit frog
constexpr float kMascotShift = -kRowSize.x / 2 + 135;
constexpr Vec2 kLanguageButton{280, 136};
constexpr float kRowsTop = 56; // inside the holder, under the bar's hem
// Where the holder's top edge sits below the screen's top.
constexpr float kHolderTopPhone = -220;
constexpr float kHolderTopPad = -150;
// What the rows leave free at the bottom of the screen, at least (Pip reaches below the
// rate button).
constexpr float kBottomMargin = 60;

// The screen's height in canvas units: the canvas is 1080 wide in the screen's shape (the
// root takes that size once a canvas draws it; a scene without one knows the shape only).
float ScreenHeight(engine::Scene& scene, const Node& view, float ratio) {
    if (ratio > 0) return 1080 / ratio;
    return view.Rect().Size(scene.Root().Rect().sizeDelta).y;
}

// One parchment row: a round icon, the phrase, and a slot on the right for the switch.
Node& BuildRow(Node& holder, const std::string& name, const std::string& icon, engine::Text*& text, Node*& slot) {
    Node& row = holder.CreateChild(name);
    Layout::Anchor(row, AnchorPoint::Top, kRowSize);
    uikit::AddImage(row, "panel_list_item");

    // The row's lip takes the bottom 12: everything sits a little high.
    Node& iconNode = row.CreateChild("icon");
    Layout::Anchor(iconNode, AnchorPoint::Left, {112, 112}, {30, 6});
    uikit::AddImage(iconNode, icon).preserveAspect = true;

    Node& label = row.CreateChild("text");
    Layout::Stretch(label, kRowTextLeft, 24, kRowTextRight, 18);
    text = &uikit::AddText(label, "", kRowTextSize, palette::kTextDark);
    text->alignment = engine::TextAlign::Left;
    // One line: a long word ("Benachrichtigungen") shrinks rather than breaks, and the
    // rows shrink together (SettingsMenuView::rowTexts), never below 75 % of the style.
    text->wrap = false;
    text->minSize = kRowTextSize * 3 / 4;

    slot = &row.CreateChild("switch");
    Layout::Anchor(*slot, AnchorPoint::Right, {kToggleWidth, kToggleHeight}, {-36, 6});
    return row;
}

} // namespace

void SettingsMenuView::Start() {
    SetScale();
    Layout::FollowScreenShape(*this, [this] { SetScale(); });
    SetHeading();
}

void SettingsMenuView::SetHeading() {
    if (topPanel && topPanel->HeaderText()) {
        engine::Text& heading = *topPanel->HeaderText();
        if (ApplicationController* app = ApplicationController::inst()) heading.font = app->ActualFont();
        heading.text = Localization::GetText("settings_settings");
    }
}

void SettingsMenuView::SetTexts() {
    const std::string font = ApplicationController::inst()->ActualFont();
    const std::pair<engine::Text*, const char*> texts[] = {
        {soundText, "settings_sound"},
        {musicText, "settings_music"},
        {notificationsText, "settings_notifications"},
        {syncText, "settings_sync"},
        {tapToSwapText, "settings_tap_to_swap"},
        {undoButtonText, "settings_undo_button"},
        {reducedMotionText, "settings_reduced_motion"},
        {statisticsText, "settings_statistics"},
        {languageText, "settings_language"},
        {rateText, "settings_rateApp"},
    };
    for (const auto& [text, key] : texts) {
        if (!text) continue;
        if (!font.empty()) text->font = font;
        text->text = Localization::GetText(key);
    }
    if (languageName) {
        const std::string& code = Localization::inst()->LoadedLanguage();
        const Localization::Language* language = Localization::FindLanguage(code);
        languageName->text = language ? std::string(language->name) : code;
        languageName->font = ApplicationController::FontFor(code);
    }
    if (rowTexts) rowTexts->EqualTexts();
}

void SettingsMenuView::SetScale() {
    ApplicationController* app = ApplicationController::inst();
    const float ratio = app ? app->ContentRatio() : 0;
    const bool pad = app && app->IsPad();
    float factor = ratio >= 0.7f ? 0.8f : ratio >= 0.65f ? 0.9f : 1.0f;
    if (pad) factor = 0.9f;
    if (!holder) return;
    const float top = pad ? kHolderTopPad : kHolderTopPhone;
    Layout::SetOffsets(*holder, Layout::OffsetMin(*holder), {0, top});
    // Seven rows (eight with the cloud save) and the rate button are more than a tablet's
    // 3:4 (or any short screen) holds at that factor: then they all shrink alike, rather
    // than the last ones leaving the screen.
    const float room = ScreenHeight(GetScene(), GetNode(), ratio) + top - kRowsTop - kBottomMargin;
    if (const float stack = StackHeight(); stack > 0 && room > 0) factor = std::min(factor, room / stack);
    for (int i = 0; i < holder->ChildCount(); ++i) holder->Child(i)->Rect().scale = {factor, factor};
    PlaceRows();
}

float SettingsMenuView::StackHeight() const {
    if (!holder) return 0;
    float height = 0;
    bool first = true;
    for (int i = 0; i < holder->ChildCount(); ++i) {
        const Node& row = *holder->Child(i);
        if (!row.ActiveSelf()) continue;
        if (!first) height += row.GetComponent<engine::Button>() ? kGroupGap : kRowGap;
        height += row.Rect().sizeDelta.y;
        first = false;
    }
    return height;
}

// The rows stack from the holder's top, each hung by its top edge (the point it is
// scaled about) a scaled step below the last, so a hidden row leaves no gap.
void SettingsMenuView::PlaceRows() {
    if (!holder) return;
    float y = -kRowsTop;
    float bottom = y;
    for (int i = 0; i < holder->ChildCount(); ++i) {
        Node& row = *holder->Child(i);
        if (!row.ActiveSelf()) continue;
        const float scale = row.Rect().scale.y;
        // The rate button is a group of its own, a little further down, beside Pip.
        const bool rate = row.GetComponent<engine::Button>() != nullptr;
        if (rate) y -= (kGroupGap - kRowGap) * scale;
        row.Rect().anchoredPosition = {rate ? kRateShift * scale : 0, y};
        bottom = y - row.Rect().sizeDelta.y * scale;
        y = bottom - kRowGap * scale;
    }
    if (!mascot) return;
    // Pip sits beside the rate button, level with it, at the rows' scale: the same
    // arrangement on every shape, and nothing of his under a text.
    mascot->SetActive(rateButton != nullptr);
    if (!rateButton) return;
    const float scale = rateButton->Rect().scale.y;
    const float middle = Layout::OffsetMax(*holder).y + rateButton->Rect().anchoredPosition.y -
                         rateButton->Rect().sizeDelta.y * scale / 2;
    const float mascotScale = kMascotScale * scale;
    mascot->Rect().scale = {mascotScale, mascotScale};
    mascot->Rect().anchoredPosition = {kMascotShift * scale, middle + mascot->Rect().sizeDelta.y * mascotScale / 2};
}

void SettingsMenuView::RateGame() {
    PlayUiSound(SoundType::ButtonClick);
    ApplicationController* app = ApplicationController::inst();
    if (!app) return;
    app->RateGameLogic(nullptr);
    app->SetGameRated();
}

void SettingsMenuView::ToMainMenu() { Back(); }

void SettingsMenuView::Back() {
    if (auto* first = GetScene().Services().Find<IFirstView>()) first->ShowMainMenu(false);
}

void SettingsMenuView::ShowSyncRow(const std::function<ToggleButton&(Node& slot)>& makeSwitch) {
    if (syncShown_ || !syncBlock || !syncSwitchSlot || !makeSwitch) return;
    syncShown_ = true;
    makeSwitch(*syncSwitchSlot);
    syncBlock->SetActive(true);
    SetScale();
}

void SettingsMenuView::Show() {
    GetNode().SetActive(true);
    // The cloud-save row shows once a login provider is there (only the first call builds it).
    ShowSyncRowIfProvided();
    if (AnalyticsController* analytics = AnalyticsController::inst()) {
        analytics->RegisterScreenView(AnalyticsVocabulary::ScreenSettings);
    }
}

void SettingsMenuView::Hide() { GetNode().SetActive(false); }

bool SettingsMenuView::isActive() const { return GetNode().ActiveSelf(); }

SettingsMenuView& BuildSettingsMenuView(engine::Scene& scene) {
    Node& root = ViewLayer(scene).CreateChild("SettingsMenuView");
    root.Rect().StretchToParent();
    auto& view = root.AddComponent<SettingsMenuView>();
    // Found now, while its node is active; it is hidden until the view manager shows it.
    SettingsMenuView::inst();

    Node& backdrop = root.CreateChild("background");
    backdrop.Rect().StretchToParent();
    uikit::AddImage(backdrop, "bg_pond", true);

    // Pip keeps the player company beside the rate button, in a slow turning shine.
    Node& mascot = root.CreateChild("mascot");
    Layout::Anchor(mascot, AnchorPoint::Top, {520, 520});
    view.mascot = &mascot;
    auto& shine = mascot.AddComponent<AnimatedCircleShine>();
    for (const char* name : {"shine", "shineInner"}) {
        Node& ray = mascot.CreateChild(name);
        const float size = std::string(name) == "shine" ? 620.0f : 470.0f;
        Layout::Center(ray, {size, size}, {0, 30});
        engine::Image& image = uikit::AddImage(ray, "shine_rays", false, {1, 1, 1, 0});
        if (std::string(name) == "shineInner") ray.Rect().angle = 22.5f;
        shine.shineImgs.push_back(&image);
    }
    Node& frog = mascot.CreateChild("frog");
    Layout::Center(frog, {400, 400}, {0, -10});
    uikit::AddImage(frog, "frog").preserveAspect = true;

    Node& holder = root.CreateChild("holder");
    holder.Rect().StretchToParent();
    view.holder = &holder;

    Node* slot = nullptr;
    BuildRow(holder, "soundRow", "icon_sound", view.soundText, slot);
    BuildToggle<SoundButton>(*slot, "soundButton");
    BuildRow(holder, "musicRow", "icon_music", view.musicText, slot);
    BuildToggle<MusicButton>(*slot, "musicButton");
    view.notificationBlock = &BuildRow(holder, "notificationBlock", "icon_bell", view.notificationsText, slot);
    BuildToggle<NotificationsButton>(*slot, "notificationsButton");
    BuildRow(holder, "tapToSwapRow", "icon_swap", view.tapToSwapText, slot);
    BuildToggle<PlaySettingToggle>(*slot, "tapToSwapButton").key = PlayerPrefsUtils::TapToSwapKey.key;
    BuildRow(holder, "undoRow", "icon_undo", view.undoButtonText, slot);
    BuildToggle<PlaySettingToggle>(*slot, "undoButtonSwitch").key = PlayerPrefsUtils::UndoButtonKey.key;
    BuildRow(holder, "reducedMotionRow", "icon_motion", view.reducedMotionText, slot);
    BuildToggle<PlaySettingToggle>(*slot, "reducedMotionSwitch").key = PlayerPrefsUtils::ReducedMotionKey.key;
    view.statisticsBlock = &BuildRow(holder, "statisticsRow", "icon_statistics", view.statisticsText, slot);
    BuildToggle<StatisticsButton>(*slot, "statisticsButton");
    // The longest phrase of the screen in most languages: two lines rather than tiny letters.
    view.statisticsText->wrap = true;
    // The language row: the language the texts are in, named in itself; a tap offers all six.
    BuildRow(holder, "languageRow", "icon_language", view.languageText, slot);
    slot->Rect().sizeDelta = kLanguageButton;
    Layout::Stretch(view.languageText->GetNode(), kRowTextLeft, 24, 36 + kLanguageButton.x + 20, 18);
    engine::Button& language = uikit::AddLabelButton(
        *slot, "languageButton", "", uikit::ButtonStyle::Secondary, kLanguageButton, {0, 0},
        [] { LanguagePopup::inst()->ShowPopup(); }, &view.languageName);
    Layout::Stretch(language.GetNode(), 0, 0, 0, 0);
    view.syncBlock = &BuildRow(holder, "syncBlock", "icon_cloud", view.syncText, view.syncSwitchSlot);
    view.syncBlock->SetActive(false);

    engine::Button& rate = uikit::AddLabelButton(
        holder, "rateButton", "", uikit::ButtonStyle::Primary, kRateSize, {0, 0}, [&view] { view.RateGame(); },
        &view.rateText);
    Layout::Anchor(rate.GetNode(), AnchorPoint::Top, kRateSize);
    // RateGame plays the click itself.
    rate.onClick.Clear();
    rate.onClick.Subscribe([&view] { view.RateGame(); });
    view.rateButton = &rate.GetNode();
    Node& star = rate.GetNode().CreateChild("rateIcon");
    Layout::Anchor(star, AnchorPoint::Left, {104, 104}, {22, 8});
    uikit::AddImage(star, "icon_star").preserveAspect = true;
    if (Node* label = rate.GetNode().FindChild("rateButtonText")) Layout::Stretch(*label, 130, 24, 40, 12);

    TopPanelOptions bar;
    bar.backButton = true;
    bar.onBack = [&view] { view.ToMainMenu(); };
    view.topPanel = &BuildTopPanel(root, bar);

    BuildLanguagePopup(scene.Root());
    auto& rowTexts = root.AddComponent<TextEqualer>();
    rowTexts.Texts = {view.soundText,      view.musicText,      view.notificationsText,
                      view.tapToSwapText,  view.undoButtonText, view.reducedMotionText,
                      view.statisticsText, view.languageText,   view.syncText};
    view.rowTexts = &rowTexts;
    // A language picked here re-reads the phrases; the heading and the language's own name follow.
    Localization::inst()->LanguageChanged.Subscribe(view.Lifetime(), [&view] {
        view.SetTexts();
        view.SetHeading();
    });
    view.SetTexts();
    view.SetScale();
    root.SetActive(false);
    return view;
}

void ShowSettingsMenuView(engine::Scene&) {
    // Built with the game's scene, like every view.
    ViewManager::inst()->ShowView(SettingsMenuView::inst(), true);
}
