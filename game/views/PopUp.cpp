// PopUp: the generic popup's modes, its close path and the function that builds its nodes.
#include "game/views/PopUp.h"

#include <algorithm>
#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/base/TextEqualer.h"
#include "game/views/PopupBaseUtils.h"
#include "game/views/TouchArea.h"
#include "game/views/UiKit.h"
#include "game/views/UiSound.h"
#include "game/views/ViewManager.h"

using engine::AnchorPoint;
using engine::Color;
using engine::Layout;
using engine::Node;
using engine::Vec2;

namespace {
constexpr engine::Vec2 kPanel{940, 820};
constexpr float kWaitPanelHeight = 560; // no buttons: a smaller card
constexpr float kButtonHeight = 150;
// The message area is computed from this and the button height, so raising the buttons also raises
// the text's lower edge.
constexpr float kButtonBottom = 96;
} // namespace

// The part shared by the three kinds of opening. The same nodes serve every mode, so card height,
// text area, message and back action are set afresh each time; the caller then sets the buttons
// and the two actions.
void PopUp::Open(const std::string& message, PopUpMode newMode, void (PopUp::*backAction)()) {
    ViewManager::inst()->ShowPopup(this);
    SetFonts();
    const bool wait = newMode == PopUpMode::Wait;
    if (background) background->Rect().sizeDelta = {kPanel.x, wait ? kWaitPanelHeight : kPanel.y};
    if (messageText) {
        // With buttons the text starts 96 + 150 + 40 = 286 above the card's bottom, leaving 820 -
        // 286 - 130 = 404 of height. The wait card has no buttons to clear: 560 - 110 - 130 = 320.
        engine::Layout::Stretch(messageText->GetNode(), 90, wait ? 110 : kButtonBottom + kButtonHeight + 40, 90, 130);
    }
    if (messageText) messageText->text = message;
    mode = newMode;
    if (backButton) {
        // Handlers would otherwise pile up over openings, and one left by a single-button popup
        // could confirm a two-button one.
        backButton->onClick.Clear();
        backButton->onClick.Subscribe([this, backAction] { (this->*backAction)(); });
    }
}

void PopUp::Popup(const std::string& message, Action okAction, Action cancelAction, const std::string& ok_text,
                  const std::string& cancel_text) {
    // Here the back button declines, so it has the same outcome as CancelButton without the click
    // sound.
    Open(message, PopUpMode::TwoButtons, &PopUp::Close);
    if (OkText) OkText->text = ok_text.empty() ? Localization::GetText("util_ok") : ok_text;
    if (CancelText) CancelText->text = cancel_text.empty() ? Localization::GetText("util_cancel") : cancel_text;
    // All three buttons are switched in every mode, because the centred one overlaps the place of
    // the pair.
    if (OkButton) OkButton->GetNode().SetActive(true);
    if (CancelButton) CancelButton->GetNode().SetActive(true);
    if (CenterOkBtn) CenterOkBtn->GetNode().SetActive(false);
    OnOK = std::move(okAction);
    OnCancel = std::move(cancelAction);
    // Comes after the labels have their new texts, since those are what it works on.
    if (textEqualer) textEqualer->EqualTexts();
}

void PopUp::PopupInfo(const std::string& message, Action okAction, const std::string& ok_text) {
    // With a single choice the back button confirms too: dismissing a notice still runs its OK
    // action.
    Open(message, PopUpMode::SingleButton, &PopUp::CloseOK);
    if (CenterOkText) CenterOkText->text = ok_text.empty() ? Localization::GetText("util_ok") : ok_text;
    if (OkButton) OkButton->GetNode().SetActive(false);
    if (CancelButton) CancelButton->GetNode().SetActive(false);
    if (CenterOkBtn) CenterOkBtn->GetNode().SetActive(true);
    OnOK = std::move(okAction);
    // Set afresh: a cancel action left by an earlier two-button opening must not
    // run when this one is confirmed.
    OnCancel = nullptr;
    if (textEqualer) textEqualer->EqualTexts();
}

void PopUp::PopupWait() {
    Open(Localization::GetText("util_pleaseWait"), PopUpMode::Wait, &PopUp::Close);
    if (OkButton) OkButton->GetNode().SetActive(false);
    if (CancelButton) CancelButton->GetNode().SetActive(false);
    if (CenterOkBtn) CenterOkBtn->GetNode().SetActive(false);
    // Actions of an earlier opening must not run when the notice is closed, so both are emptied.
    OnOK = nullptr;
    OnCancel = nullptr;
}

void PopUp::OkPress() {
    // ClosePopup has the same guard; this one also keeps the click sound from playing again while
    // the panel slides out.
    if (!open_) return;
    PlayUiSound(SoundType::ButtonClick);
    ClosePopup(true);
}

void PopUp::CancelPress() {
    if (!open_) return;
    PlayUiSound(SoundType::ButtonClick);
    ClosePopup(false);
}

// The single way out for buttons, back button and Back(). It marks the popup closed, takes it off
// the view manager, and hands the chosen action to the slide-out, which runs it at its end.
void PopUp::ClosePopup(bool isOk) {
    if (!open_) return;
    // Cleared before anything else is called, so a repeated close from there on returns at the
    // guard.
    open_ = false;
    ViewManager::inst()->HidePopup(this);
    // The actions travel with the tween's callback from here on. A moved-from std::function has no
    // specified content, hence the explicit nullptr for both members.
    Action ok = std::move(OnOK);
    Action cancel = std::move(OnCancel);
    OnOK = nullptr;
    OnCancel = nullptr;
    if (!background || !tint) return;
    PopupBaseUtils::Disappear(GetNode(), *background, *tint, [isOk, ok = std::move(ok), cancel = std::move(cancel)] {
        if (isOk && ok) {
            // With isOk true and no OK action, control falls to the cancel branch. After PopupInfo
            // or PopupWait the cancel action is empty, so nothing runs in that case.
            ok();
        } else if (cancel) {
            cancel();
        }
    });
}

// Reached through ViewManager::ShowPopup in Open. Setting open_ here re-arms the one close that
// each opening allows.
void PopUp::Show() {
    open_ = true;
    if (background && tint && body) PopupBaseUtils::Appear(GetNode(), *background, *tint, *body);
}

// Stays true during the slide-out, because Disappear switches the node off only at its end;
// IsOpen() turns false as soon as the close begins.
bool PopUp::isActive() const { return GetNode().ActiveSelf(); }

void PopUp::Back() {
    switch (mode) {
    case PopUpMode::SingleButton: CloseOK(); break;
    case PopUpMode::TwoButtons: Close(); break;
    // A wait notice ignores this call, although its own backButton does close it.
    case PopUpMode::Wait: break;
    }
}

// Runs at each opening, since BuildPopUp gives the texts no font and the application's font may
// differ from the one used last time.
void PopUp::SetFonts() {
    ApplicationController* app = ApplicationController::inst();
    if (!app) return;
    const std::string& font = app->ActualFont();
    for (engine::Text* text : {messageText, OkText, CancelText, CenterOkText}) {
        if (text) text->font = font;
    }
}

// ---- the nodes

namespace {

using palette::kGoldOutline;
using palette::kLilyOutline;
using palette::kTextDark;
using palette::kTextLight;

// Art that must catch presses passes true for raycast; decoration such as the frog passes false,
// so touches go through it.
engine::Image& AddImage(Node& node, const std::string& sprite, bool raycast) {
    auto& image = node.AddComponent<engine::Image>();
    image.sprite = sprite;
    image.raycastTarget = raycast;
    return image;
}

// A button with its label: "OkButton" with "OkText", and so on.
engine::Button& AddButton(Node& parent, const std::string& name, const std::string& labelName,
                          const std::string& sprite, Color outline, Vec2 size, Vec2 offset, engine::Text*& label) {
    Node& node = parent.CreateChild(name);
    Layout::Anchor(node, AnchorPoint::Bottom, size, offset);
    AddImage(node, sprite, true);
    auto& button = node.AddComponent<engine::Button>();
    // Drawn smaller in a tablet's popup, the button keeps a fingertip's height to touch.
    TouchArea::Add(node, name + "TouchArea");
    Node& textNode = node.CreateChild(labelName);
    // The button art has its lip at the bottom: the label sits a little high.
    Layout::Stretch(textNode, 36, 24, 36, 12);
    auto& text = textNode.AddComponent<engine::Text>();
    text.fontSize = 64;
    text.maxSize = 64;
    // Best fit may shrink a long label down to 48, three quarters of the full 64; with wrapping
    // off it stays on one line.
    text.minSize = 48;
    text.bestFit = true;
    text.wrap = false;
    text.color = kTextLight;
    text.outlineColor = outline;
    text.outlineWidth = 64.0f / 14.0f;
    label = &text;
    return button;
}

} // namespace

// Builds on the shared frame without giving it a close handler, because here the back action
// changes with each opening. The component sits on the root, so the node that Appear and Disappear
// switch is the whole popup, tint included.
PopUp& BuildPopUp(Node& parent) {
    const uikit::PopupFrame frame = uikit::BuildPopupFrame(parent, "PopUp", kPanel);
    Node& root = *frame.root;
    auto& popup = root.AddComponent<PopUp>();
    Node& background = *frame.background;
    Node& body = *frame.body;
    engine::Image& tint = *frame.tint;

    // The frog sits on the panel's top edge and watches the message.
    Node& frog = body.CreateChild("frog");
    Layout::Anchor(frog, AnchorPoint::Top, {220, 220}, {0, 150});
    AddImage(frog, "frog", false).preserveAspect = true;

    Node& message = body.CreateChild("messageText");
    Layout::Stretch(message, 90, kButtonBottom + kButtonHeight + 40, 90, 130);
    auto& text = message.AddComponent<engine::Text>();
    text.fontSize = 58;
    text.maxSize = 58;
    text.minSize = 44;
    text.bestFit = true;
    text.color = kTextDark;
    text.lineSpacing = 1.05f;

    const float pairWidth = 360, gap = 40;
    // The centres lie (360 + 40) / 2 = 200 to either side of the middle, OK on the right. The pair
    // with its gap is 760 wide, the same as the message area: 940 - 2 * 90.
    popup.OkButton = &AddButton(body, "OkButton", "OkText", "button_primary", kGoldOutline, {pairWidth, kButtonHeight},
                                {(pairWidth + gap) / 2, kButtonBottom}, popup.OkText);
    popup.CancelButton = &AddButton(body, "CancelButton", "CancelText", "button_secondary", kLilyOutline,
                                    {pairWidth, kButtonHeight}, {-(pairWidth + gap) / 2, kButtonBottom},
                                    popup.CancelText);
    // At 460 wide in the middle it covers part of both paired buttons, so it must not be active
    // together with them.
    popup.CenterOkBtn = &AddButton(body, "CenterOkBtn", "CenterOkText", "button_primary", kGoldOutline,
                                   {460, kButtonHeight}, {0, kButtonBottom}, popup.CenterOkText);

    Node& back = body.CreateChild("backButton");
    Layout::Anchor(back, AnchorPoint::TopRight, {124, 124}, {-26, -26});
    AddImage(back, "icon_close", true);
    popup.backButton = &back.AddComponent<engine::Button>();
    // On a tablet the popup is drawn smaller: a clear area keeps the close icon a fingertip's size.
    TouchArea::Add(back, "backButtonTouchArea");

    // These three handlers stay for the popup's whole life, since OkPress and CancelPress look up
    // the current actions when pressed.
    popup.OkButton->onClick.Subscribe([&popup] { popup.OkPress(); });
    popup.CenterOkBtn->onClick.Subscribe([&popup] { popup.OkPress(); });
    popup.CancelButton->onClick.Subscribe([&popup] { popup.CancelPress(); });
    // Holds only until the first opening, which replaces it with the action for its mode.
    popup.backButton->onClick.Subscribe([&popup] { popup.Close(); });

    auto& equaler = root.AddComponent<TextEqualer>();
    // Needs the three labels, so it comes after the AddButton calls that fill those pointers.
    equaler.Texts = {popup.OkText, popup.CancelText, popup.CenterOkText};
    popup.textEqualer = &equaler;

    popup.background = &background;
    popup.tint = &tint;
    popup.body = &body;
    popup.messageText = &text;
    // Known at once, before the first opener asks.
    PopUp::inst();
    root.SetActive(false);
    return popup;
}
