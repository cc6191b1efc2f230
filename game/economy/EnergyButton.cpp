// EnergyButton: the indicator's display and tap, and the function that builds its nodes.
#include "game/economy/EnergyButton.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/Palette.h"
#include "game/base/TimeFormatter.h"
#include "game/economy/EnergyController.h"
#include "game/economy/EnergyStorePopup.h"
#include "game/views/TouchArea.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;

namespace {
constexpr float kTimerStep = 0.2f;
constexpr const char* kInfinity = "\xE2\x88\x9E"; // ∞
} // namespace

// With 2 units of 5 the result is 1 - 0.4 = 0.6. The casts matter, since whole-number division
// would give 0 for 2 / 5. The clamp covers counts outside the ceiling: 7 of 5 gives -0.4 and
// becomes 0, -1 of 5 gives 1.2 and becomes 1.
float EnergyButton::SpentFraction(int count, int nominal) {
    if (nominal <= 0) return 0.f;
    return std::clamp(1.f - static_cast<float>(count) / static_cast<float>(nominal), 0.f, 1.f);
}

void EnergyButton::OnEnable() {
    if (EnergyController* energy = EnergyController::inst()) {
        listener_ = energy->EnergyCountUpdated.Subscribe(Lifetime(),
                                                         [this](EnergyController::EnergyCountUpdateType) { Redraw(); });
        account_ = energy;
        // Kept beside the raw pointer so that OnDisable can tell whether the account still exists
        // before touching it.
        accountLife_ = energy->Lifetime();
    }
    // Changes made while the indicator was disabled were not heard, so the display is brought up
    // to date here.
    Redraw();
}

void EnergyButton::OnDisable() {
    // The account may be gone already when the scene is torn down.
    if (listener_ && !accountLife_.expired()) account_->EnergyCountUpdated.Unsubscribe(listener_);
    listener_ = 0;
    // Disabling stops the routine before it can lower its own flag; left up, the flag would keep
    // Redraw from starting the timer again after the next enable.
    timerRunning_ = false;
}

void EnergyButton::Redraw() {
    EnergyController* energy = EnergyController::inst();
    // Without an account the nodes keep what they last showed.
    if (!energy) return;
    if (energy->IsEnergyUnlimited()) {
        if (energyAmount) energyAmount->text = kInfinity;
        if (energyFillImage) energyFillImage->SetFillAmount(0);
        if (energyTimer) {
            energyTimer->text = TimeFormatter::GetFormattedTime(std::max(0, energy->UnlimitedEnergyTimer()));
            energyTimer->GetNode().SetActive(true);
        }
        // Each account event leads here, so the flag keeps a second loop from starting beside the
        // first. A hidden indicator starts none; OnEnable redraws and starts it later.
        if (!timerRunning_ && GetNode().ActiveInHierarchy()) {
            timerRunning_ = true;
            StartRoutine(RefreshUnlimitedTimer());
        }
        return;
    }
    if (energyAmount) energyAmount->text = std::to_string(energy->EnergyCount());
    if (energyFillImage) energyFillImage->SetFillAmount(SpentFraction(energy->EnergyCount(), energy->NominalEnergy()));
    if (energyTimer) energyTimer->GetNode().SetActive(false);
}

engine::Routine EnergyButton::RefreshUnlimitedTimer() {
    while (true) {
        co_await engine::Wait(kTimerStep);
        // Looked up afresh after each wait, as the account may have gone meanwhile. Lengthening a
        // running unlimited period raises no event, so this loop is also what brings the added
        // time to the screen.
        EnergyController* energy = EnergyController::inst();
        if (!energy || !energy->IsEnergyUnlimited()) break;
        if (energyTimer)
            energyTimer->text = TimeFormatter::GetFormattedTime(std::max(0, energy->UnlimitedEnergyTimer()));
    }
    // Lowered before the routine ends, so that a later unlimited period can start a new one; the
    // redraw then swaps the infinity sign for the count and hides the timer.
    timerRunning_ = false;
    Redraw();
}

void EnergyButton::OnClick() {
    PlayUiSound(SoundType::ButtonClick);
    EnergyController* energy = EnergyController::inst();
    // During unlimited energy a tap still clicks but the shop stays closed.
    if (energy && energy->IsEnergyUnlimited()) return;
    EnergyStorePopup::inst()->ShowPopup();
}

EnergyButton& BuildEnergyButton(Node& parent) {
    Node& root = parent.CreateChild("EnergyButton");
    root.Rect().StretchToParent();
    auto& indicator = root.AddComponent<EnergyButton>();

    // The pill takes the taps; the bolt overlaps its left end.
    Node& pill = root.CreateChild("energyPill");
    Layout::Stretch(pill, 40, 0, 0, 0);
    uikit::AddImage(pill, "counter_pill", true);
    auto& button = pill.AddComponent<engine::Button>();
    button.onClick.Subscribe([&indicator] { indicator.OnClick(); });

    Node& amount = pill.CreateChild("energyAmount");
    Layout::Stretch(amount, 70, 6, 20, 6);
    indicator.energyAmount = &uikit::AddText(amount, "", 52, palette::kTextLight);
    indicator.energyAmount->wrap = false;
    uikit::Outlined(*indicator.energyAmount, palette::kBarOutline);
    // The pill is lower than a fingertip: a clear area round it takes the touch too.
    TouchArea::Add(pill, "energyPillTouchArea");

    Node& bolt = root.CreateChild("energyIcon");
    Layout::Anchor(bolt, AnchorPoint::Left, {110, 110}, {-6, 0});
    uikit::AddImage(bolt, "icon_energy").preserveAspect = true;
    Node& spent = bolt.CreateChild("energyFillImage");
    // The drained picture fills the bolt's own rectangle and keeps its aspect in the same way, so
    // the two stay aligned as the spent part grows.
    spent.Rect().StretchToParent();
    engine::Image& fill = uikit::AddImage(spent, "energy_drained");
    fill.preserveAspect = true;
    fill.fillMethod = engine::FillMethod::Radial360;
    indicator.energyFillImage = &fill;

    Node& timer = root.CreateChild("energyTimer");
    Layout::Anchor(timer, AnchorPoint::Bottom, {220, 44}, {20, -40});
    indicator.energyTimer = &uikit::AddText(timer, "", 34, palette::kTextLight);
    indicator.energyTimer->wrap = false;
    uikit::Shadowed(*indicator.energyTimer);
    timer.SetActive(false);
    // A redraw before this point would have skipped the fields still null, so the first complete
    // display is drawn here, once all three are set.
    indicator.Redraw();
    return indicator;
}
