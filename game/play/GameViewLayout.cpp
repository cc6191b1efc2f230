// GameView: the header of a play: the heading, the hint group, the price and the timer, laid out in the bar.
#include "game/play/GameView.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/config/ServerConfig.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/puzzle/LevelTitle.h"
#include "game/topbar/TopPanelFacade.h"

namespace {

// Between the heading and the buttons beside it, in canvas units of the bar.
constexpr float kHeadingGap = 16;

} // namespace

void GameView::SetupHeader() {
    if (!topPanel || !currentLevel) return;
    const std::string font = ApplicationController::inst()->ActualFont();
    engine::Text* plain = topPanel->HeaderText();
    engine::Text* timed = topPanel->HeaderTimedText();
    engine::Text* timer = topPanel->TimerText();
    if (plain) plain->font = font;
    if (timed) timed->font = font;
    if (plain) plain->GetNode().SetActive(!IsTimed());
    if (timed) timed->GetNode().SetActive(IsTimed());
    if (timer) timer->GetNode().SetActive(IsTimed());

    const std::string& title = currentLevel->title;
    const std::string number = LevelTitle::ShownNumber(title);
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
