// GameView: the header of a play: the heading, the hint group, the price and the timer, laid out in the bar.
#include "game/play/GameView.h"

#include <algorithm>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/config/ServerConfig.h"
#include "game/play/GameViewParts.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/PackInfo.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/puzzle/LevelTitle.h"
#include "game/topbar/TopPanelFacade.h"

namespace {

// Between the heading and the buttons beside it, in canvas units of the bar.
constexpr float kHeadingGap = 16;
// The counter's coin stands out of its pill's left end.
constexpr float kCoinOverhang = 35;
// The timer's width.
constexpr float kTimerWidth = 220;
// The bar's body (its hem below it); the pack's tab hangs from it.
constexpr float kBarBody = 166;
constexpr float kPackBannerHeight = 78;
constexpr float kPackBannerMin = 240;
constexpr float kPackBannerWidth = 480; // without a measurer (tests)

} // namespace

void GameView::SetupHeader() {
    if (!topPanel || !currentLevel) return;
    const std::string font = ApplicationController::inst()->ActualFont();
    engine::Text* plain = topPanel->HeaderText();
    engine::Text* timed = topPanel->HeaderTimedText();
    engine::Text* timer = topPanel->TimerText();
    for (engine::Text* text : {plain, timed, packText}) {
        if (text) text->font = font;
    }
    if (plain) plain->GetNode().SetActive(!IsTimed());
    if (timed) timed->GetNode().SetActive(IsTimed());
    if (timer) timer->GetNode().SetActive(IsTimed());

    const std::string& title = currentLevel->title;
    const std::string number = LevelTitle::ShownNumber(title);
    if (engine::Text* shown = IsTimed() ? timed : plain) shown->text = Localization::GetText("game_level") + number;
    // "Level 7" of which pack: 2-1 and 11-20 would read alike.
    const PackInfo* pack = currentLevel->pack;
    if (packText) packText->text = pack ? Localization::GetText("packs_title_" + pack->packId) : "";

    const int index = LevelIndexInPack();
    const bool firstLessons = pack && pack->packId == "pack1" && index >= 0 && index <= 5;
    if (engine::Node* hints = topPanel->HintBtnsContainer()) hints->SetActive(!firstLessons);
    // The coins are spent on hints only: where there are none, neither is their balance.
    engine::Node* coins = topPanel->CoinsText() ? topPanel->CoinsText()->GetNode().Parent() : nullptr;
    if (coins) coins->SetActive(!firstLessons);
    LayOutHeading(!firstLessons);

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

void GameView::LayOutHeading(bool besideHints) {
    engine::Text* plain = topPanel->HeaderText();
    engine::Button* back = topPanel->BackButton();
    const engine::Node* bar = plain ? plain->GetNode().Parent() : nullptr;
    if (!plain || !back || !bar) return;
    // The room between the back button (placed from the bar's left end) and, beside the
    // hint group, the coin counter and its coin (placed from the right end); without
    // hints, the middle of the bar, as wide on both sides.
    const engine::RectTransform& b = back->GetNode().Rect();
    const float backRight = b.anchoredPosition.x + b.sizeDelta.x / 2 + kHeadingGap;
    const float width = bar->Size().x;
    float left = backRight;
    float right = width - backRight;
    engine::Node* coins = topPanel->CoinsText() ? topPanel->CoinsText()->GetNode().Parent() : nullptr;
    engine::Node* hints = topPanel->HintBtnsContainer();
    if (besideHints && coins && hints) {
        const engine::RectTransform& c = coins->Rect();
        right = width + c.anchoredPosition.x - c.sizeDelta.x / 2 - kCoinOverhang - kHeadingGap;
    }
    const float middle = (left + right) / 2;
    const float room = std::max(0.f, std::min(headingWidth_, right - left));

    // The level's name alone, or a timed level's over its clock.
    engine::Node* timedNode = topPanel->HeaderTimedText() ? &topPanel->HeaderTimedText()->GetNode() : nullptr;
    engine::Node* timerNode = topPanel->TimerText() ? &topPanel->TimerText()->GetNode() : nullptr;
    const std::pair<engine::Node*, float> rows[] = {
        {&plain->GetNode(), room}, {timedNode, room}, {timerNode, std::min(room, kTimerWidth)}};
    for (const auto& [node, rowWidth] : rows) {
        if (!node) continue;
        node->Rect().anchoredPosition.x = middle;
        node->Rect().sizeDelta.x = rowWidth;
    }
    const float scale = bar->Rect().scale.x;
    LayOutPackBanner((middle - width / 2) * scale, scale);
}

void GameView::LayOutPackBanner(float centreX, float barScale) {
    if (!packBanner || !packText) return;
    packBanner->SetActive(!packText->text.empty() && !hintMode);
    gameview::LayOutTab(*packBanner, *packText, centreX, barScale);
}

float GameView::BarScale() const {
    const engine::Text* heading = topPanel ? topPanel->HeaderText() : nullptr;
    const engine::Node* bar = heading ? heading->GetNode().Parent() : nullptr;
    return bar ? bar->Rect().scale.x : 1.0f;
}

void gameview::LayOutTab(engine::Node& tab, const engine::Text& text, float centreX, float barScale) {
    // As wide as its text at its full size, within the canvas's margins; a longer text shrinks.
    constexpr float kPadding = 30;
    constexpr float kMargin = 30;
    constexpr float kCanvasHalf = 540;
    float textWidth = kPackBannerWidth;
    if (engine::TextMeasurer* measurer = engine::TextMeasurer::Current())
        textWidth = measurer->Measure(text.font, text.fontSize, text.text, 0, 1).x;
    const float limit = (2 * kCanvasHalf - 2 * kMargin) / barScale;
    const float width = std::clamp(textWidth + 2 * kPadding + 8, kPackBannerMin, limit);
    const float half = width * barScale / 2;
    engine::RectTransform& rect = tab.Rect();
    rect.sizeDelta = {width, kPackBannerHeight};
    rect.scale = {barScale, barScale};
    rect.anchoredPosition = {std::clamp(centreX, -kCanvasHalf + kMargin + half, kCanvasHalf - kMargin - half),
                             -kBarBody * barScale};
}
