// StartLevelPopup: charges a level's energy before it starts, or sends the player to the energy shop.
#include "game/menus/StartLevelPopup.h"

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
#include "game/config/ServerConfig.h"
#include "game/menus/MenuLinks.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/puzzle/LevelTitle.h"
#include "game/services/AnalyticsController.h"
#include "game/views/PopupBaseUtils.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewManager.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;

namespace {

// Asks the player to confirm a level and settles its energy cost on the way. BuildStartLevelPopup
// makes every part once and leaves the popup hidden; ShowPopup then stores the level and picks one
// of three looks: plain, timed or short of energy. StartLevel reads that stored level and mode,
// checks the account again, charges it, and closes the panel. The level or the shop opens only
// from the closing callback, so the two steps after the press share nothing but the stored level
// and the captured choice.
constexpr engine::Vec2 kPanel{900, 900};

// A level counts as timed when the server configuration holds a time for its title. Without a
// configuration no level is timed, and the popup falls back to the plain look.
bool IsTimedLevel(const std::string& title) {
    ServerConfig* config = ServerConfig::inst();
    return config && config->LevelTimeOf(title).has_value();
}

// Looked up afresh on each call and may be null, so callers test it. Without an account ShowPopup
// never enters the shop mode and StartLevel charges nothing.
IMenuEnergy* Energy() {
    auto energy = engine::Scene::Current()->Services().Find<IMenuEnergy>();
    return energy;
}

} // namespace

void StartLevelPopup::InitTexts() {
    // Without the controller the texts keep the font they were built with.
    if (ApplicationController* app = ApplicationController::inst()) {
        for (engine::Text* text : {levelText, limitedTimeText, okText}) {
            if (text) text->font = app->ActualFont();
        }
    }
    if (limitedTimeText) limitedTimeText->text = Localization::GetText("game_limitedTime");
}

void StartLevelPopup::ShowPopup(LevelListItemInfo& level) {
    // Only the address is kept, and StartLevel and the closing callback read through it later, so
    // the level object must outlive the popup's use of it.
    llii = &level;
    const int cost = level.ActualEnergy();
    IMenuEnergy* energy = Energy();
    // The comparison is strict: with a cost of 5, an account of 4 leads to the shop, while exactly
    // 5 can start.
    noEnergyMode = energy && energy->EnergyCount() < cost;
    // Shortage wins over the time limit, so a timed level the player cannot pay for shows the shop
    // look and not the clock.
    const bool timed = !noEnergyMode && IsTimedLevel(level.title);
    if (noEnergyMode) {
        if (levelText) levelText->text = Localization::GetText("game_noEnergy");
        if (okText) okText->text = Localization::GetText("util_buy");
    } else {
        if (levelText) levelText->text = Localization::GetText("game_level") + LevelTitle::ShownNumber(level.title);
        if (okText) okText->text = Localization::GetText("game_start");
        // Built by appending: g++ 12 misreads "-" + string as an overlapping copy.
        std::string costText = "-";
        costText += std::to_string(cost);
        // Both rows get the cost, though at most one of them is switched on below.
        if (energyTimeText) energyTimeText->text = costText;
        if (energyNoTimeText) energyNoTimeText->text = costText;
    }
    // The popup is reused, so every part is switched on or off at each opening and nothing stays
    // from the level before. Exactly one frog is active: frogEnergy when energy is short, frogTime
    // for a timed level, frogNoTime otherwise. In the shop mode neither cost row shows.
    if (limitedTimeText) limitedTimeText->GetNode().SetActive(timed);
    if (frogEnergy) frogEnergy->SetActive(noEnergyMode);
    if (frogTime) frogTime->SetActive(timed);
    if (frogNoTime) frogNoTime->SetActive(!noEnergyMode && !timed);
    if (energyTimeRow) energyTimeRow->SetActive(timed);
    if (energyNoTimeRow) energyNoTimeRow->SetActive(!noEnergyMode && !timed);

    ViewManager::inst()->ShowPopup(this);
    AnalyticsController* analytics = AnalyticsController::inst();
    if (analytics && noEnergyMode) analytics->RegisterNoEnergy(level.title);
    if (analytics) analytics->RegisterPopupView("StartLevelPopup." + level.title);
}

void StartLevelPopup::StartLevel() {
    if (!IsOpen()) return; // a second press while the panel slides away
    PlayUiSound(SoundType::ButtonClick);
    IMenuEnergy* energy = Energy();
    // Starts from the mode the popup was opened in; the check below can still turn a start into a
    // visit to the shop, but never the reverse.
    bool toShop = noEnergyMode;
    // A level that cannot start costs nothing: its start only tells the player so.
    ILevelStart* start = GetScene().Services().Find<ILevelStart>();
    // CanStartGame is asked only when both a level and the start service are there.
    const bool playable = !llii || !start || start->CanStartGame(*llii);
    if (!toShop && playable && llii && energy && !energy->IsEnergyUnlimited()) {
        const int cost = llii->ActualEnergy();
        // The account is read again because it may have changed since the popup opened. If a cost
        // of 5 was covered then but only 4 is left now, the press leads to the shop and nothing is
        // taken. Unlimited energy skips both this check and the charge.
        if (energy->EnergyCount() < cost) {
            toShop = true;
        } else {
            // Charged now, before the panel has left: quitting during the slide costs the same.
            energy->DecreaseEnergy(cost);
        }
    }
    // The choice is captured by value because the callback can run after this method has returned.
    ClosePopup([this, toShop] {
        if (toShop) {
            OpenEnergyStore();
        } else {
            StartLevelInternal();
        }
    });
}

void StartLevelPopup::StartLevelInternal() {
    // The level is null until ShowPopup has run once, and then there is nothing to start.
    if (!llii) return;
    if (auto start = GetScene().Services().Find<ILevelStart>()) start->StartGame(*llii);
}

void StartLevelPopup::OpenEnergyStore() {
    // The level goes along with the request, so the store is told which one the player was trying
    // to start.
    if (IMenuEnergy* energy = Energy()) energy->OpenEnergyStore(llii);
}

void StartLevelPopup::Close() {
    PlayUiSound(SoundType::ButtonClick);
    Back();
}

namespace {

// Pip on the panel's top edge; a timed level gives him a clock, no energy a faded bolt.
Node& Frog(Node& body, const std::string& name, const std::string& accent, float accentAlpha = 1) {
    Node& frog = body.CreateChild(name);
    Layout::Anchor(frog, AnchorPoint::Top, {300, 300}, {0, 190});
    uikit::AddImage(frog, "frog").preserveAspect = true;
    // An empty accent name leaves the frog without a mark, as the plain look wants.
    if (!accent.empty()) {
        Node& mark = frog.CreateChild("accent");
        Layout::Anchor(mark, AnchorPoint::BottomRight, {130, 130}, {40, 10});
        // White keeps the picture's own colours, and only the alpha fades it.
        uikit::AddImage(mark, accent, false, {1, 1, 1, accentAlpha}).preserveAspect = true;
    }
    return frog;
}

// The energy icon and the cost beside it.
Node& CostRow(Node& body, const std::string& name, const std::string& textName, engine::Text*& text) {
    Node& row = body.CreateChild(name);
    // Both rows sit at this same spot, so they would overlap if ShowPopup ever left the two active
    // together.
    Layout::Anchor(row, AnchorPoint::Center, {300, 120}, {0, -40});
    uikit::AddImage(row, "counter_pill");
    Node& icon = row.CreateChild("energyIcon");
    Layout::Anchor(icon, AnchorPoint::Left, {110, 110}, {-10, 0});
    uikit::AddImage(icon, "icon_energy").preserveAspect = true;
    Node& label = row.CreateChild(textName);
    Layout::Stretch(label, 100, 6, 24, 6);
    // Hands the new label back through the caller's pointer; it stays empty until ShowPopup writes
    // the cost.
    text = &uikit::AddText(label, "", 64, palette::kTextLight);
    uikit::Outlined(*text, palette::kBarOutline);
    return row;
}

} // namespace

// Fills the popup's pointers while creating its nodes under the frame's body. The order matters at
// the end: the texts are set up only after their pointers exist, and the root is hidden last.
StartLevelPopup& BuildStartLevelPopup(Node& parent) {
    const uikit::PopupFrame frame = uikit::BuildPopupFrame(parent, "StartLevelPopup", kPanel);
    Node& root = *frame.root;
    Node& body = *frame.body;
    auto& popup = root.AddComponent<StartLevelPopup>();
    popup.Attach(frame);

    // The three frogs share one position and are told apart only by their accent, so ShowPopup
    // must keep just one active.
    popup.frogNoTime = &Frog(body, "frogNoTime", "");
    popup.frogTime = &Frog(body, "frogTime", "icon_clock");
    popup.frogEnergy = &Frog(body, "frogEnergy", "icon_energy", 0.45f);

    Node& level = body.CreateChild("levelText");
    Layout::Anchor(level, AnchorPoint::Top, {760, 150}, {0, -120});
    popup.levelText = &uikit::AddText(level, "", 84, palette::kTextDark);

    Node& limited = body.CreateChild("limitedTimeText");
    Layout::Anchor(limited, AnchorPoint::Center, {760, 80}, {0, 90});
    popup.limitedTimeText = &uikit::AddText(limited, "", 48, palette::kTextMuted);

    popup.energyNoTimeRow = &CostRow(body, "energyNoTime", "energyNoTimeText", popup.energyNoTimeText);
    popup.energyTimeRow = &CostRow(body, "energyTime", "energyTimeText", popup.energyTimeText);

    // The label starts empty and its address goes into okText, which lets ShowPopup switch the
    // same button between starting and buying.
    engine::Button& start = uikit::AddLabelButton(body, "startButton", "", uikit::ButtonStyle::Primary, {520, 160},
                                                  {0, 90}, {}, &popup.okText);
    // The handler holds a bare reference to the popup, so the subscription is bound to the popup's
    // lifetime.
    start.onClick.Subscribe(popup.Lifetime(), [&popup] { popup.StartLevel(); });
    engine::Button& close = uikit::AddIconButton(body, "backButton", "icon_close", [&popup] { popup.Back(); });
    Layout::Anchor(close.GetNode(), AnchorPoint::TopRight, {124, 124}, {-26, -26});

    // InitTexts skips null pointers, so calling it any earlier would silently leave texts without
    // their font.
    popup.InitTexts();
    root.SetActive(false);
    return popup;
}
