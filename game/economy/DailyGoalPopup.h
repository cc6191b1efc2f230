// DailyGoalPopup: the popup that presents a new crown: the crown flies into its place, flashes, and the third shows its prize.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "game/base/Singleton.h"
#include "game/views/IPopup.h"

namespace engine {
class CanvasGroup;
class Scene;
class Image;
class Node;
class Text;
} // namespace engine
class PackInfo;

// The crown was recorded (and a third crown's coins paid) by DailyGoal before the
// popup opens; the popup only shows it, so leaving the game half-way loses nothing.
class DailyGoalPopup : public Singleton<DailyGoalPopup>, public IPopup {
public:
    static constexpr float animTime = 0.7f;
    static constexpr float shakeTime = 0.3f;
    // The flying crown at rest, before it flies and after it has landed.
    static constexpr float AnimCrownRestScale = 8.0f;

    engine::Node* background = nullptr;
    engine::Image* tint = nullptr;
    engine::Node* body = nullptr;
    engine::CanvasGroup* packCanvas = nullptr;
    engine::CanvasGroup* prizeCanvas = nullptr;
    engine::Text* okText = nullptr;
    engine::Text* headerText = nullptr;
    engine::Text* messageText = nullptr;
    engine::Text* coinsText = nullptr;
    engine::Image* animCrown = nullptr;
    std::array<engine::Image*, 3> crowns{};
    std::array<engine::Image*, 3> flashes{};
    // Where the pack's picture is drawn (IPackPicture dresses it).
    engine::Node* styler = nullptr;

    // Set by the finish panel before ShowPopup: the level that earned the crown.
    std::string LevelTitle;

    // Keeps `callback` to run once after the popup has closed, and shows it.
    void ShowPopup(std::function<void()> callback);

    void Show() override;
    void Hide() override {}
    bool isActive() const override;
    void Back() override;
    // The OK button: the click sound, then Back.
    void Close();

    // True from the crown's flight to the end of the prize: input is blocked then.
    bool IsAnimating() const { return animating_; }

protected:
    // A popup torn down half-way through its animation lets go of the screen lock.
    void OnDestroy() override;

private:
    void SetUp();
    void CrownArrival();
    void CrownLanded(int k);
    void Prize();
    void ResetAnimCrown();
    void Unblock();
    // The pack of LevelTitle, or none.
    const PackInfo* Pack() const;
    int CrownIndex() const;

    friend DailyGoalPopup& BuildDailyGoalPopup(engine::Node& parent);

    std::function<void()> onClose;
    bool open_ = false;
    bool animating_ = false;
};

// The popup's nodes under `parent` (the scene root), hidden below the screen and
// inactive until shown. Names are the fields' ("okButton", "animCrown", …).
DailyGoalPopup& BuildDailyGoalPopup(engine::Node& parent);

// `--popup crown`: records one more crown for the first pack (at most three; the third
// pays its prize like any other) and opens the popup for it over the first view.
void OpenDailyGoalPopupForDeveloper(engine::Scene& scene);
