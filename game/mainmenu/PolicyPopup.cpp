// PolicyPopup: counts down before the player may continue, stores the consent and hands on to the chain.
#include "game/mainmenu/PolicyPopup.h"

#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/base/TextEqualer.h"
#include "game/mainmenu/MainMenu.h"
#include "game/services/AnalyticsController.h"
#include "game/views/TouchArea.h"
#include "game/views/UiSound.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;

namespace {

// Builds and runs the consent popup. BuildPolicyPopup makes the nodes with empty texts, Initialize
// fills in phrases and fonts, and the root stays inactive until Show. Show puts a dead button
// where Continue belongs and starts Countdown, which swaps the two when the wait is over. Close
// then stores the answer, tells the analytics and, through the closing callback, hands over to
// MainMenu::AfterPolicy. PolicyConsent reads back the same stored key, so the key and the value 1
// must stay the same on both sides.
constexpr engine::Vec2 kPanel{940, 1240};

// Rounds up, so 4.8 seconds left reads as 5 and the number does not reach 0 while time remains.
// Only the first {0} is replaced; a phrase without the mark is returned unchanged.
std::string WaitText(float secondsLeft) {
    std::string text = Localization::GetText("info_privacyWait");
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(static_cast<int>(std::ceil(secondsLeft))));
    return text;
}

} // namespace

void PolicyPopup::Initialize() {
    ApplicationController* app = ApplicationController::inst();
    for (engine::Text* text : {headerText, messageTextUp, messageTextDown, readText, fakeText, okText}) {
        if (text && app) text->font = app->ActualFont();
    }
    if (headerText) headerText->text = Localization::GetText("info_welcome");
    if (messageTextUp) messageTextUp->text = Localization::GetText("info_privacyInfo");
    if (messageTextDown) messageTextDown->text = Localization::GetText("info_privacyAgree");
    if (readText) readText->text = Localization::GetText("info_privacyRead");
    if (okText) okText->text = Localization::GetText("info_privacyContinue");
    if (fakeText) fakeText->text = WaitText(delay);
    // Comes last, when both button labels have their font and phrase. The builder must have added
    // the equaler before calling Initialize, or this step is skipped.
    if (auto* equaler = GetNode().GetComponent<TextEqualer>()) equaler->EqualTexts();
}

// Resets both buttons on each opening, so a popup shown again starts with the dead button and a
// full wait.
void PolicyPopup::Show() {
    StandardPopup::Show();
    if (fakeButton) fakeButton->SetActive(true);
    if (okButton) okButton->SetActive(false);
    StartRoutine(Countdown());
    AnalyticsController::inst()->RegisterPopupView("PolicyPopup");
}

// Adds up the nominal intervals instead of measuring time: with a delay of 5 and steps of 0.2 the
// text is refreshed about 25 times. A delay of zero or less skips the loop and offers Continue at
// once. updateInterval must be above zero, because nothing else moves the loop towards its end.
engine::Routine PolicyPopup::Countdown() {
    float passed = 0;
    while (passed < delay) {
        if (fakeText) fakeText->text = WaitText(delay - passed);
        passed += updateInterval;
        co_await engine::Wait(updateInterval);
    }
    if (fakeButton) fakeButton->SetActive(false);
    if (okButton) okButton->SetActive(true);
}

void PolicyPopup::OpenLink() {
    const std::string& url = BuildConfigurator::Instance().Common.PrivacyPolicyUrl;
    // Only over https: the player reads the policy the game agreed to, not a copy on the way.
    if (url.rfind("https://", 0) != 0) {
        engine::Log::Warning("Privacy policy address is not https; not opened");
        return;
    }
    engine::OpenUrl(url);
}

void PolicyPopup::Close() {
    // A call while the popup is not open must neither store consent nor push the chain forward.
    if (!IsOpen()) return;
    if (engine::PreferenceStore::HasInstance()) {
        // Stored before the analytics are told, so ConsentGiven already answers true if it is
        // asked from there on. Without a preference store nothing is kept, yet the chain still
        // goes on.
        engine::PreferenceStore::Instance().SetInt(PlayerPrefsUtils::PolicyPopupShown.key, 1);
    }
    // What waited for the answer goes now, in this run.
    AnalyticsController::inst()->OnConsentGiven();
    PlayUiSound(SoundType::ButtonClick);
    // The next step is handed to ClosePopup as a callback, so the chain's following popup is left
    // to the closing code and not opened from here.
    ClosePopup([] { MainMenu::inst()->AfterPolicy(); });
}

bool PolicyConsent::ConsentGiven() {
    // Checked first, so a build that asks for no consent needs no preference store.
    if (!BuildConfigurator::Instance().Common.PrivacyPolicyEnabled) return true;
    // A key never written reads as 0, which counts as no consent; so does a missing store.
    return engine::PreferenceStore::HasInstance() &&
           engine::PreferenceStore::Instance().GetInt(PlayerPrefsUtils::PolicyPopupShown.key, 0) == 1;
}

PolicyPopup& BuildPolicyPopup(Node& parent) {
    const uikit::PopupFrame frame = uikit::BuildPopupFrame(parent, "PolicyPopup", kPanel);
    Node& body = *frame.body;
    auto& popup = frame.root->AddComponent<PolicyPopup>();
    popup.Attach(frame);

    Node& frog = body.CreateChild("frog");
    Layout::Anchor(frog, AnchorPoint::Top, {260, 260}, {0, 170});
    uikit::AddImage(frog, "frog").preserveAspect = true;

    Node& header = body.CreateChild("headerText");
    // The rows are stacked downwards by offset and height: the header ends at 110 + 120 = 230 and
    // the next text starts at 250, ends at 530, and the link follows at 560. Changing one height
    // means moving the rows below it.
    Layout::Anchor(header, AnchorPoint::Top, {780, 120}, {0, -110});
    popup.headerText = &uikit::AddPopupTitle(header, "");

    Node& up = body.CreateChild("messageTextUp");
    Layout::Anchor(up, AnchorPoint::Top, {800, 280}, {0, -250});
    popup.messageTextUp = &uikit::AddText(up, "", 50, palette::kTextDark);

    Node& read = body.CreateChild("readText");
    Layout::Anchor(read, AnchorPoint::Top, {760, 90}, {0, -560});
    popup.readText = &uikit::AddText(read, "", 48, palette::Color::Rgb(0x1F8A72));
    // The text itself has to catch the touch for the Button added to the same node.
    popup.readText->raycastTarget = true;
    // A link's underline, drawn under each line as wide as its letters.
    popup.readText->underline = true;
    read.AddComponent<engine::Button>().onClick.Subscribe(popup.Lifetime(), [&popup] {
        PlayUiSound(SoundType::ButtonClick);
        popup.OpenLink();
    });
    // One line of link is lower than a fingertip: a clear area round it takes the touch too.
    TouchArea::Add(read, "readTextTouchArea");

    Node& down = body.CreateChild("messageTextDown");
    Layout::Anchor(down, AnchorPoint::Top, {800, 200}, {0, -670});
    popup.messageTextDown = &uikit::AddText(down, "", 44, palette::kTextMuted);

    const engine::Vec2 buttonSize{560, 160};
    // Shares size and offset with okButton, so the swap at the end of the countdown looks like one
    // button coming alive.
    engine::Button& fake = uikit::AddLabelButton(body, "fakeButton", "", uikit::ButtonStyle::Secondary, buttonSize,
                                                 {0, 96}, {}, &popup.fakeText);
    fake.interactable = false;
    popup.fakeButton = &fake.GetNode();
    engine::Button& ok = uikit::AddLabelButton(body, "okButton", "", uikit::ButtonStyle::Primary, buttonSize, {0, 96},
                                               {}, &popup.okText);
    ok.onClick.Subscribe(popup.Lifetime(), [&popup] { popup.Close(); });
    popup.okButton = &ok.GetNode();
    popup.okButton->SetActive(false);

    auto& equaler = frame.root->AddComponent<TextEqualer>();
    // Both labels must exist and be listed here before Initialize runs the equaler.
    equaler.Texts = {popup.fakeText, popup.okText};
    popup.Initialize();
    frame.root->SetActive(false);
    return popup;
}
