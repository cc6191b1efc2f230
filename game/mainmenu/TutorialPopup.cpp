// TutorialPopup: picks the lesson of a teaching level and keeps the banner away while it is read.
#include "game/mainmenu/TutorialPopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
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

// A title keeps to one line when it fits there at three quarters of its size or more;
// only a longer one takes the second line its box has room for.
void FitTitle(engine::Text& title) {
    engine::TextMeasurer* measurer = engine::TextMeasurer::Current();
    const int smallest = title.maxSize * 3 / 4;
    title.wrap = !measurer ||
                 measurer->Measure(title.font, smallest, title.text, 0, title.lineSpacing).x > title.GetNode().Size().x;
}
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
    ShowPopup(Localization::GetText(info.titleId), info.scene, Localization::GetText(info.messageId));
    if (AnalyticsController* analytics = AnalyticsController::inst()) {
        analytics->RegisterPopupView("TutorialPopup." + levelTitle);
        analytics->RegisterTutorialCompleted(levelTitle);
    }
}

void TutorialPopup::ShowPopup(const std::string& title, LessonScene scene, const std::string& message) {
    AdsController::inst()->HideBannerAd();
    if (headerText) {
        headerText->text = title;
        FitTitle(*headerText);
    }
    if (messageText) messageText->text = message;
    if (picture) picture->Show(scene);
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
    // Clear of the close button in the corner: a long title takes a second line.
    Layout::Anchor(header, AnchorPoint::Top, {640, 150}, {0, -64});
    popup.headerText = &uikit::AddPopupTitle(header, "");

    Node& image = body.CreateChild("tutorImage");
    Layout::Anchor(image, AnchorPoint::Top, {760, 480}, {0, -228});
    // The lesson plays on the board's own pieces, in the board's own dark well.
    popup.tutorImage = &uikit::AddImage(image, "boardBackdrop");
    popup.tutorImage->raycastTarget = false;
    popup.picture = &BuildLessonPicture(image);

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
