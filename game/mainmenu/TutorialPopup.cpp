// TutorialPopup: picks the lesson of a teaching level and keeps the banner away while it is read.
#include "game/mainmenu/TutorialPopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsController.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/services/AnalyticsController.h"
#include "game/views/UiSound.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;

namespace {
constexpr engine::Vec2 kPanel{940, 1300};
} // namespace

void TutorialPopup::Initialize() {
    ApplicationController* app = ApplicationController::inst();
    for (engine::Text* text : {headerText, messageText, okText}) {
        if (text && app) text->font = app->ActualFont();
    }
    if (okText) okText->text = Localization::GetText("util_ok");
}

void TutorialPopup::CheckAndShow(const std::string& levelTitle) {
    const auto it = educationLevels.find(levelTitle);
    if (it == educationLevels.end()) return;
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (progress && progress->HasUncompletedGameForTitle(levelTitle)) return;
    const EducationLevelInfo& info = it->second;
    const std::string image = info.imageIndex >= 0 && info.imageIndex < static_cast<int>(tutorialImages.size())
                                  ? tutorialImages[static_cast<size_t>(info.imageIndex)]
                                  : std::string();
    ShowPopup(Localization::GetText(info.titleId), image, Localization::GetText(info.messageId));
    if (AnalyticsController* analytics = AnalyticsController::inst()) {
        analytics->RegisterPopupView("TutorialPopup." + levelTitle);
        analytics->RegisterTutorialCompleted(levelTitle);
    }
}

void TutorialPopup::ShowPopup(const std::string& title, const std::string& image, const std::string& message) {
    AdsController::inst()->HideBannerAd();
    if (headerText) headerText->text = title;
    if (messageText) messageText->text = message;
    if (tutorImage) tutorImage->sprite = image;
    ViewManager::inst()->ShowPopup(this);
}

void TutorialPopup::Close() {
    PlayUiSound(SoundType::ButtonClick);
    Back();
}

void TutorialPopup::Back() {
    ClosePopup([] { AdsController::inst()->ShowBannerAd(); });
}

TutorialPopup& BuildTutorialPopup(Node& parent) {
    const uikit::PopupFrame frame = uikit::BuildPopupFrame(parent, "TutorialPopup", kPanel);
    Node& body = *frame.body;
    auto& popup = frame.root->AddComponent<TutorialPopup>();
    popup.Attach(frame);

    Node& header = body.CreateChild("headerText");
    Layout::Anchor(header, AnchorPoint::Top, {800, 120}, {0, -80});
    popup.headerText = &uikit::AddPopupTitle(header, "");

    Node& image = body.CreateChild("tutorImage");
    Layout::Anchor(image, AnchorPoint::Top, {760, 500}, {0, -220});
    popup.tutorImage = &uikit::AddImage(image, "tutorial_1");
    popup.tutorImage->preserveAspect = true;

    Node& message = body.CreateChild("messageText");
    Layout::Anchor(message, AnchorPoint::Top, {800, 260}, {0, -740});
    popup.messageText = &uikit::AddText(message, "", 50, palette::kTextDark);

    engine::Button& ok = uikit::AddLabelButton(body, "okButton", "", uikit::ButtonStyle::Primary, {440, 160}, {0, 90},
                                               {}, &popup.okText);
    ok.onClick.Subscribe(popup.Lifetime(), [&popup] { popup.Close(); });
    engine::Button& close = uikit::AddIconButton(body, "backButton", "icon_close", [&popup] { popup.Back(); });
    Layout::Anchor(close.GetNode(), AnchorPoint::TopRight, {124, 124}, {-26, -26});

    popup.Initialize();
    frame.root->SetActive(false);
    return popup;
}

void OpenTutorialPopupForDeveloper(engine::Scene&) { TutorialPopup::inst()->CheckAndShow("1-1"); }
