// HouseAdsView: the house ads' nodes in the game's own style, their appearance and the reward countdown.
#include "game/ads/HouseAdsView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/Text.h"
#include "game/ads/HouseAdNetwork.h"
#include "game/ads/IAdNetworkSdk.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/views/PopupBaseUtils.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;
using engine::Vec2;

namespace {

// Builds the banner strip and two cards once, hidden, then switches them on and off.
// BuildHouseAdsView fills the view's node pointers before the other methods need them. `open_` is
// the state they share: OpenCard sets it, CloseCard clears it, and Update, TakeBack and ClickCard
// act on a card only while it is set. Each frame Update hands the time to the network, then runs
// down the reward. Presses on the cards and the earned reward go to `network`, which may be null
// and is tested before each use.
constexpr Vec2 kCard{940, 1380};
// The alpha OpenCard fades the tint to; BuildCard creates it at 0.
constexpr float kTintAlpha = 0.88f;
// Shared by the card's scaling and the tint's fade, so both end together.
constexpr float kAppear = 0.3f;
// A phone banner spans the width; a tablet one is the shorter leaderboard strip.
constexpr float kPhoneBannerHeight = 170;
constexpr float kTabletBannerHeight = 130;
constexpr float kTabletBannerWidth = 980;

// Anything but Rewarded, None included, maps to Interstitial, so callers first make sure that a
// card is open.
int TypeOf(HouseAdsView::Card card) {
    return card == HouseAdsView::Card::Rewarded ? AdTypes::RewardedVideo : AdTypes::Interstitial;
}

// The gold "Advertisement" tag every ad carries, so it is never taken for the game.
Node& AddAdLabel(Node& parent, Vec2 size, Vec2 offset, int fontSize) {
    Node& chip = parent.CreateChild("adLabel");
    Layout::Anchor(chip, AnchorPoint::TopLeft, size, offset);
    uikit::AddImage(chip, "ad_chip");
    Node& textNode = chip.CreateChild("adLabelText");
    Layout::Stretch(textNode, 16, 3, 16, 5);
    engine::Text& text = uikit::AddText(textNode, Localization::GetText("ads_label"), fontSize, palette::kTextDark);
    text.wrap = false;
    return chip;
}

// The panel, the tag, the close button, the art and the pitch; both cards share it.
Node& BuildCard(HouseAdsView& view, Node& parent, const std::string& name, bool rewarded, engine::Image*& tintOut) {
    Node& root = parent.CreateChild(name);
    root.Rect().StretchToParent();

    Node& tintNode = root.CreateChild("tint");
    tintNode.Rect().StretchToParent();
    // The pointer goes out through `tintOut` because OpenCard fades this image apart from the
    // card.
    tintOut = &uikit::AddImage(tintNode, "popup_tint", true, {1, 1, 1, 0});

    Node& card = root.CreateChild("card");
    Layout::Center(card, kCard);
    Node& panel = card.CreateChild("panel");
    panel.Rect().StretchToParent();
    uikit::AddImage(panel, "popup_panel", true);

    Node& art = card.CreateChild("promoArt");
    // Negative y goes down from the card's top: the art spans 146 to 146 + 585 = 731.
    Layout::Anchor(art, AnchorPoint::Top, {780, 585}, {0, -146});
    uikit::AddImage(art, "ad_promo_art").preserveAspect = true;

    AddAdLabel(card, {300, 64}, {66, -62}, 34);

    engine::Button& close = uikit::AddIconButton(card, "closeButton", "icon_close", [&view] { view.CloseCard(); });
    Layout::Anchor(close.GetNode(), AnchorPoint::TopRight, {124, 124}, {-26, -26});
    if (rewarded) view.rewardedCloseButton = &close.GetNode();

    // The rewarded card's text starts lower to clear the countdown pill, which ends at 684 + 92 =
    // 776. Its message then runs from 812 + 120 = 932 to 1122, just above the play button, whose
    // top is at 1380 - 96 - 150 = 1134. Moving one of these means checking the others.
    const float textTop = rewarded ? 812 : 778;
    Node& title = card.CreateChild("title");
    Layout::Anchor(title, AnchorPoint::Top, {780, 110}, {0, -textTop});
    engine::Text& titleText = uikit::AddText(title, Localization::GetText("ads_houseTitle"), 70, palette::kTextDark);
    titleText.wrap = false;

    Node& message = card.CreateChild("message");
    Layout::Anchor(message, AnchorPoint::Top, {760, 190}, {0, -(textTop + 120)});
    engine::Text& messageText =
        uikit::AddText(message, Localization::GetText("ads_houseMessage"), 48, palette::kTextMuted);
    messageText.lineSpacing = 1.05f;

    // ClickCard only reports the press and leaves `open_` as it is.
    uikit::AddLabelButton(card, "playButton", Localization::GetText("game_start"), uikit::ButtonStyle::Primary,
                          {620, 150}, {0, 96}, [&view] { view.ClickCard(); });

    if (rewarded) {
        // Over the lower edge of the art, where the eye already is.
        Node& pill = card.CreateChild("countdown");
        Layout::Anchor(pill, AnchorPoint::Top, {460, 92}, {0, -684});
        uikit::AddImage(pill, "counter_pill");
        Node& icon = pill.CreateChild("videoIcon");
        Layout::Anchor(icon, AnchorPoint::Left, {104, 104}, {-28, 4});
        uikit::AddImage(icon, "icon_video").preserveAspect = true;
        Node& textNode = pill.CreateChild("countdownText");
        Layout::Stretch(textNode, 84, 8, 28, 8);
        engine::Text& text = uikit::AddText(textNode, "", 44, palette::kTextLight);
        text.wrap = false;
        view.countdownText = &text;
        // The card is kept rather than the root, so that the opening scale leaves the full-screen
        // tint alone.
        view.rewardedCard = &card;
    } else {
        view.interstitialCard = &card;
    }
    root.SetActive(false);
    return root;
}

} // namespace

void HouseAdsView::Start() {
    // An earlier back taker keeps its place. The view is registered as borrowed, so OnDestroy has
    // to take it out again.
    if (!GetScene().Services().Has<IBackTaker>()) GetScene().Services().SetBorrowed<IBackTaker>(*this);
    // A window turned from a phone's shape to a tablet's takes the other banner.
    Layout::FollowScreenShape(*this, [this] {
        // A hidden banner can wait: ShowBanner lays it out before showing it.
        if (banner && banner->ActiveSelf()) LayOutBanner();
    });
}

void HouseAdsView::Update() {
    // Comes before the card check, so the network's own timing goes on when no card is open.
    if (network) network->Tick(GetScene().Time().deltaTime);
    // Once paid, the countdown stops, so one opening cannot earn the reward twice.
    if (open_ != Card::Rewarded || rewardPaid_) return;
    rewardLeft_ = std::max(0.0f, rewardLeft_ - GetScene().Time().deltaTime);
    if (rewardLeft_ <= 0) {
        // Set before ShowCountdown below, which then puts up the ready text instead of a number.
        rewardPaid_ = true;
        if (network) network->RewardEarned();
    }
    ShowCountdown();
}

void HouseAdsView::ShowCountdown() {
    if (!countdownText) return;
    if (rewardPaid_) {
        countdownText->text = Localization::GetText("ads_rewardReady");
        return;
    }
    // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1; a running countdown never shows 0.
    const int seconds = static_cast<int>(std::ceil(rewardLeft_));
    std::string phrase = Localization::GetText("ads_rewardIn");
    const size_t at = phrase.find("{0}");
    // A translation without the placeholder is shown as it is, with no number.
    if (at != std::string::npos) phrase.replace(at, 3, std::to_string(seconds));
    countdownText->text = phrase;
}

void HouseAdsView::LayOutBanner() {
    if (!banner) return;
    ApplicationController* app = ApplicationController::inst();
    // The strip needs both the network's flag and a tablet screen; without an application
    // controller the phone band is used.
    const bool pad = tabletBanners && app && app->IsPad();
    if (pad) {
        Layout::Anchor(*banner, AnchorPoint::Bottom, {kTabletBannerWidth, kTabletBannerHeight}, {0, 16});
    } else {
        Layout::BandBottom(*banner, kPhoneBannerHeight);
    }
}

void HouseAdsView::ShowBanner(bool show) {
    // Asking for the state it already has changes nothing, not even the order of the siblings.
    if (!banner || banner->ActiveSelf() == show) return;
    if (show) {
        LayOutBanner();
        GetNode().SetAsLastSibling();
    }
    banner->SetActive(show);
}

void HouseAdsView::OpenCard(Card card, float rewardSeconds) {
    // One card at a time: a request made while another is open is dropped.
    if (card == Card::None || CardOpen()) return;
    open_ = card;
    Node* root = card == Card::Rewarded ? rewarded : interstitial;
    Node* body = card == Card::Rewarded ? rewardedCard : interstitialCard;
    engine::Image* tint = card == Card::Rewarded ? rewardedTint : interstitialTint;
    if (!root || !body || !tint) return;
    GetNode().SetAsLastSibling();
    root->SetActive(true);
    if (card == Card::Rewarded) {
        rewardLeft_ = rewardSeconds;
        rewardPaid_ = rewardSeconds <= 0;
        // Fills in the text at once, so the card does not open with the last countdown's words.
        ShowCountdown();
    }
    // Scale is set afresh before it is read as the tween's target; otherwise a card closed halfway
    // through its opening would take the leftover scale as its full size.
    PopupBaseUtils::SetScale(*body);
    const Vec2 scale = {body->Rect().scale.x, body->Rect().scale.y};
    body->Rect().scale = {scale.x * 0.85f, scale.y * 0.85f};
    // From 85% of full size; OutBack runs a little past the target and settles back.
    engine::ui::ScaleTo(*body, scale, kAppear).SetEase(engine::Ease::OutBack);
    // The previous opening left the tint visible, so the fade has to start from 0 again.
    tint->color.a = 0;
    engine::ui::Fade(*tint, kTintAlpha, kAppear);
}

void HouseAdsView::CloseCard() {
    if (!CardOpen()) return;
    const Card closing = open_;
    // Cleared before the network hears of it, so a call back into the view finds no card open. It
    // also stops Update's countdown: a rewarded card closed early earns nothing.
    open_ = Card::None;
    if (Node* root = closing == Card::Rewarded ? rewarded : interstitial) root->SetActive(false);
    if (network) network->CardClosed(TypeOf(closing));
}

// The result tells the caller whether the press was used up here.
bool HouseAdsView::TakeBack() {
    if (!CardOpen()) return false;
    CloseCard();
    return true;
}

void HouseAdsView::OnDestroy() {
    // Removes only its own registration; another back taker stays.
    if (GetScene().Services().Find<IBackTaker>() == this) GetScene().Services().Remove<IBackTaker>();
}

void HouseAdsView::ClickCard() {
    if (CardOpen() && network) network->CardClicked(TypeOf(open_));
}

HouseAdsView& BuildHouseAdsView(Node& root) {
    Node& node = root.CreateChild("HouseAds");
    node.Rect().StretchToParent();
    // Added before the cards are built, since their buttons capture the view. `network` is left
    // for the caller to set.
    auto& view = node.AddComponent<HouseAdsView>();

    Node& banner = node.CreateChild("HouseBanner");
    // Only a starting layout; LayOutBanner chooses the real one at each showing.
    Layout::BandBottom(banner, kPhoneBannerHeight);
    uikit::AddImage(banner, "ad_banner", true);
    banner.AddComponent<engine::Button>().onClick.Subscribe([] {
        PlayUiSound(SoundType::ButtonClick);
        engine::Log::Info("Ads: house banner clicked");
    });
    // Astride the strip's top edge, clear of the icon and the pitch.
    AddAdLabel(banner, {236, 46}, {26, 24}, 26);
    Node& icon = banner.CreateChild("promoIcon");
    Layout::Anchor(icon, AnchorPoint::Left, {116, 116}, {34, -8});
    uikit::AddImage(icon, "ad_promo_icon").preserveAspect = true;
    Node& title = banner.CreateChild("bannerTitle");
    Layout::Stretch(title, 172, 18, 300, 56);
    engine::Text& titleText = uikit::AddText(title, Localization::GetText("ads_houseTitle"), 46, palette::kTextLight);
    titleText.wrap = false;
    titleText.alignment = engine::TextAlign::Left;
    uikit::Shadowed(titleText);
    engine::Button& play = uikit::AddLabelButton(banner, "bannerPlay", Localization::GetText("game_start"),
                                                 uikit::ButtonStyle::Primary, {250, 104}, {0, 0},
                                                 [] { engine::Log::Info("Ads: house banner clicked"); });
    // Replaces the placement AddLabelButton gave it, moving the button to the strip's right edge.
    Layout::Anchor(play.GetNode(), AnchorPoint::Right, {250, 104}, {-30, -4});
    banner.SetActive(false);
    view.banner = &banner;

    // Built after the banner, so as later siblings the cards are drawn over it.
    view.interstitial = &BuildCard(view, node, "HouseInterstitial", false, view.interstitialTint);
    view.rewarded = &BuildCard(view, node, "HouseRewarded", true, view.rewardedTint);
    return view;
}
