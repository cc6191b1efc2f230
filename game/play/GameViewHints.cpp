// GameView: the hint flow (arming, paying, the video hint) and the idle sweep of the hint button.
#include "game/play/GameView.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Random.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/base/Motion.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/GameBoard.h"
#include "game/play/GameViewParts.h"
#include "game/play/PlayLinks.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/puzzle/BoardState.h"
#include "game/services/AnalyticsController.h"
#include "game/topbar/TopPanelFacade.h"
#include "game/views/PopUp.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"

namespace {

using gameview::Link;

constexpr int kVideoHintTries = 10;
// With the Yoyo loop the alpha goes from 1 to 0.3 in 0.7 seconds and back in as many, a full pulse
// of 1.4 seconds.
constexpr float kPulseAlpha = 0.3f;
constexpr float kPulseSeconds = 0.7f;
constexpr float kSweepStagger = 0.02f;
// Hint mode: the pieces no hint can take, and the rim over those it can.
constexpr float kDimmedAlpha = 0.35f;
constexpr engine::Color kChoiceRim = engine::Color::Rgb(0xFFD65A);

} // namespace

// --- hints

bool GameView::CanPayHint() const {
    const PlayerProgressManager* progress = PlayerProgressManager::inst();
    // Having exactly the price is enough. Without a progress store no hint can be paid.
    return progress && progress->Coins() >= progress->ActualHintPrice();
}

// A toggle: the first press arms the hint, the second puts it away. Arming costs nothing; the
// coins go in HintTaken.
void GameView::OnHintPress() {
    PlayUiSound(SoundType::ButtonClick);
    if (hintMode) {
        DisableHint();
        return;
    }
    if (!CanPayHint()) return;
    hintMode = true;
    PauseHighlightTimer(true);
    ShowHintChoice(true);
    engine::Image* anim = topPanel ? topPanel->HintBtnAnim() : nullptr;
    if (!anim) return;
    anim->GetNode().SetActive(true);
    // Any pulse still running is kept instead of stacking a second on the same image. A killed one
    // may have stopped half faded, so the alpha starts again from 1.
    if (!hintPulse_.IsActive()) {
        anim->color.a = 1;
        hintPulse_ = engine::ui::Fade(*anim, kPulseAlpha, kPulseSeconds).SetLoops(-1, engine::LoopType::Yoyo);
    }
}

// FinishGame, GamePause, DropToLevels and the video button call this whether or not a hint is
// armed. The early return keeps such a call from resuming a highlight timer that was paused for
// another reason.
void GameView::DisableHint() {
    if (!hintMode) return;
    PauseHighlightTimer(false);
    hintMode = false;
    ShowHintChoice(false);
    hintPulse_.Kill();
    if (engine::Image* anim = topPanel ? topPanel->HintBtnAnim() : nullptr) anim->GetNode().SetActive(false);
}

// Serves both arming and disarming. The old pulses are killed first, or they would go on fading
// rims that are now hidden or about to get a new pulse.
void GameView::ShowHintChoice(bool armed) {
    for (engine::Tween& pulse : choicePulses_) pulse.Kill();
    choicePulses_.clear();
    if (hintCatcher) hintCatcher->SetActive(armed);
    // Banner and prompt share one place under the bar, so they swap. The banner returns only if it
    // has a pack name and the play is still on.
    if (packBanner) packBanner->SetActive(!armed && packText && !packText->text.empty() && GameInProgress);
    if (hintPrompt && hintPromptText) {
        hintPrompt->SetActive(armed);
        if (armed) {
            // Read again at each arming, so the prompt follows the current language and not the
            // one in use when the view was built.
            hintPromptText->text = Localization::GetText("game_hintPrompt");
            gameview::LayOutTab(*hintPrompt, *hintPromptText, 0, BarScale());
        }
    }
    if (!board) return;
    for (BoardCell* cell : board->cellsList) {
        BoardHex* hex = cell ? cell->boardHex : nullptr;
        if (!hex) continue;
        // When disarming, no piece is a choice, so the same loop restores full alpha and hides
        // each rim.
        const bool choice = armed && hex->CanTakeHint();
        // The rest steps back; what a hint can take keeps its light under a pulsing gold rim.
        engine::CanvasGroup* group = hex->GetNode().GetComponent<engine::CanvasGroup>();
        // Added at the first arming and reused afterwards; disarming never adds one.
        if (!group && armed) group = &hex->GetNode().AddComponent<engine::CanvasGroup>();
        if (group) group->alpha = armed && !choice ? kDimmedAlpha : 1.0f;
        engine::Node* glow = hex->GetNode().FindChild("hintChoice");
        // The rim is made once per piece and found again by its name at later armings.
        if (!glow && choice) {
            glow = &hex->GetNode().CreateChild("hintChoice");
            const engine::Vec2 size = hex->highlight ? hex->highlight->GetNode().Rect().sizeDelta
                                                     : hex->GetNode().Size();
            engine::Layout::Center(*glow, size);
            uikit::AddImage(*glow, "highlight", false, kChoiceRim);
        }
        // Moved to the end so that it draws over the piece's other children, including those added
        // since the rim was made.
        if (glow && choice) glow->SetAsLastSibling();
        if (!glow) continue;
        glow->SetActive(choice);
        if (!choice) continue;
        engine::Image* image = glow->GetComponent<engine::Image>();
        if (!image) continue;
        // A pulse killed earlier may have left the rim half faded. With reduced motion no new
        // pulse follows, so it stays steadily lit.
        image->color.a = 1;
        if (!motion::Reduced())
            choicePulses_.push_back(
                engine::ui::Fade(*image, kPulseAlpha, kPulseSeconds).SetLoops(-1, engine::LoopType::Yoyo));
    }
}

// The board reports each hint here through the view's link. A video hint takes no coins but is
// counted as a use like a paid one, and is reported to analytics.
void GameView::HintTaken(bool video) {
    if (!currentLevel) return;
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (!progress) return;
    if (!video) progress->UseOneHintAvailible();
    progress->RegisterHintUse(currentLevel->title);
    if (video) {
        if (AnalyticsController* analytics = AnalyticsController::inst())
            analytics->RegisterVideoHintUse(currentLevel->title);
    }
    progress->SaveCurrentUncompletedGame();
}

void GameView::OnVideoHintClick() {
    PlayUiSound(SoundType::ButtonClick);
    DisableHint(); // the video's hint is another; the armed one is put away
    // The answer may arrive much later, so the callback carries the view's lifetime and the number
    // of the play it was asked in.
    Link<IPlayAds>().ShowVideoAd([this, life = Lifetime(), serial = playSerial_](bool loaded, bool success) {
        if (life.expired()) return;
        // A changed number means another play has begun; playEnded_ covers the same play already
        // finished, lost or left. Either way the hint must not land on the board.
        if (serial != playSerial_ || playEnded_) {
            engine::Log::Info("A video answer came after its play had ended; dropped");
            return;
        }
        // Only a video that loaded and was watched to the end earns the hint. One that did not
        // load leads to a message when offline, and to a hint when online.
        if (loaded && success) {
            UseRandomHint(true);
        } else if (loaded) {
            // Not watched to the end: nothing, and the video hint stays on offer.
        } else if (engine::Reachability::Current() == engine::NetworkReachability::NotReachable) {
            PopUp::inst()->PopupInfo(Localization::GetText("util_noInternet"), {});
        } else {
            // No video to be had while online (no provider at all): the hint is free.
            UseRandomHint(false);
        }
    });
}

void GameView::UseRandomHint(bool) {
    if (!board || !currentLevel) return;
    // The rules say which tiles may take it; the draw picks among their pieces.
    std::vector<BoardHex*> candidates;
    for (int place : board->State().HintCandidates()) {
        // A place from the rules is an index into cellsList. One beyond the list, or a cell
        // without a piece, is passed over.
        const size_t at = static_cast<size_t>(place);
        BoardCell* cell = at < board->cellsList.size() ? board->cellsList[at] : nullptr;
        if (BoardHex* hex = cell ? cell->boardHex : nullptr) candidates.push_back(hex);
    }
    // Returning here leaves the video hint unmarked, so it can still be asked for.
    if (candidates.empty()) {
        engine::Log::Warning("No tile of level " + currentLevel->title + " can take the video hint");
        return;
    }
    // Each try draws from the whole list again, so a piece that refused may come up twice. The
    // first to accept ends the loop, and the fixed number of tries keeps it from running on when
    // all refuse.
    for (int attempt = 0; attempt < kVideoHintTries; ++attempt) {
        const int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
        if (candidates[static_cast<size_t>(pick)]->UseVideoHint()) break;
    }
    if (PlayerProgressManager* progress = PlayerProgressManager::inst())
        progress->SetVideoHintTaked(currentLevel->title);
    // Must follow SetVideoHintTaked: SetupHeader asks the store for that mark and hides the video
    // button.
    SetupHeader();
}

// Also lifts a pause, so the next sweep is a full delay away and counting.
void GameView::ResetHighlightTimer() {
    highlightPaused = false;
    timeLeft = delay;
}

// Counts timeLeft down once a frame and sweeps the button when it runs out. The first pass
// subtracts nothing, as that frame's time passed before the routine began.
engine::Routine GameView::HighlightRoutine() {
    bool first = true;
    while (true) {
        if (!first && !highlightPaused) timeLeft -= GetScene().Time().deltaTime;
        first = false;
        // The refill is what ends this loop, so delay has to be above zero.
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
        // Both bars start at startPos and cross to its mirror image on the other side of the
        // button.
        engine::ui::MoveX(border->GetNode(), -startPos, animTime);
    }
    if (center) {
        center->color.a = 1;
        // The center bar sets off 0.02 seconds after the border and so arrives last; its
        // completion can put both back at rest without cutting the other short.
        engine::ui::MoveX(center->GetNode(), -startPos, animTime).SetDelay(kSweepStagger).OnComplete([this] {
            ResetHighlight();
        });
    }
}

void GameView::ResetHighlight() {
    // At rest the two bars wait outside the button, unseen.
    for (engine::Image* image :
         {topPanel ? topPanel->BorderHighlight() : nullptr, topPanel ? topPanel->CenterHighlight() : nullptr}) {
        if (!image) continue;
        engine::Vec2& at = image->GetNode().Rect().anchoredPosition;
        // Only x is reset; the height stays as the panel laid it out.
        at = {startPos, at.y};
        image->color.a = 0;
    }
}
