// TopPanelFacade: a view's top bar, in its phone and its tablet variant, and the parts it hands out.
#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
} // namespace engine

// Every view carries one top bar with both variants built; Initialize() keeps the one
// that suits the device (ApplicationController::IsPad) and hands out its parts. Views
// set the heading; level play uses the timer, the hint group and the highlights.
class TopPanelFacade : public engine::Component {
public:
    // One part of the bar in each variant.
    template <class T>
    struct Pair {
        T* normal = nullptr;
        T* pad = nullptr;
    };

    Pair<engine::Node> topPanel;
    Pair<engine::Text> headerText;
    Pair<engine::Text> headerTimedText; // the heading of a timed level, beside the timer
    Pair<engine::Text> timerText;
    Pair<engine::Text> hintPriceText;
    Pair<engine::Text> coinsText; // the coin counter
    Pair<engine::Button> videoHintBtn;
    Pair<engine::Node> hintBtnsContainer; // the paid hint button, its price and the video button
    Pair<engine::Button> hintBtn;         // the paid hint button
    Pair<engine::Image> hintBtnAnim;      // the pulsing overlay of the armed hint button
    Pair<engine::Image> borderHighlight;  // the two images of the idle sweep
    Pair<engine::Image> centerHighlight;
    Pair<engine::Button> backButton;
    Pair<engine::Node> energySlot; // where a screen that shows energy puts its indicator
    bool initialized = false;

    // Once: shows the variant of the device, hides the other, chooses its parts.
    void Initialize();

    engine::Text* HeaderText();
    engine::Text* HeaderTimedText();
    engine::Text* TimerText();
    engine::Text* HintPriceText();
    engine::Text* CoinsText();
    engine::Button* VideoHintBtn();
    engine::Node* HintBtnsContainer();
    engine::Button* HintBtn();
    engine::Image* HintBtnAnim();
    engine::Image* BorderHighlight();
    engine::Image* CenterHighlight();
    engine::Button* BackButton();
    engine::Node* EnergySlot();

private:
    bool pad_ = false;
    template <class T>
    T* Chosen(const Pair<T>& pair);
};

// What a view's bar shows besides its heading. Parts that are off are built but hidden,
// so the parts a view does not use never take a tap.
struct TopPanelOptions {
    bool backButton = true;
    bool coins = false;
    bool energy = false;
    bool hints = false; // the hint group, the timer and the timed heading (level play)
    // The back button's action; the click sound plays first.
    std::function<void()> onBack;
};

// A node "topPanel" banded to the top of `view` with both variants under it, named
// "topPanelNormal" and "topPanelPad"; the parts keep the field names ("headerText",
// "timerText", "hintBtn", "videoHintBtn", "backButton", …).
TopPanelFacade& BuildTopPanel(engine::Node& view, const TopPanelOptions& options);
