// LanguagePopup: a grid of six language buttons under the heading "Language".
#include "game/settings/LanguagePopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/services/AnalyticsController.h"
#include "game/views/UiSound.h"

using engine::AnchorPoint;
using engine::Layout;
using engine::Node;
using engine::Vec2;

namespace {

constexpr Vec2 kPanel{880, 860};
constexpr Vec2 kChoice{360, 160};  // 128 units on a tablet, where popups show at 0.8
// Centres at -190 and 190 with buttons 360 wide leave 20 units between the columns.
constexpr float kColumnStep = 190; // the middle of a column from the panel's middle
// Leaves 16 units between buttons 160 high.
constexpr float kRowStep = 176;
// The top row then starts at 100 + 2 * 176 = 452 and ends at 612, below the heading.
constexpr float kFirstRow = 100; // the bottom row's lower edge above the panel's

} // namespace

void LanguagePopup::ShowPopup() { ViewManager::inst()->ShowPopup(this); }

void LanguagePopup::Show() {
    // Comes before the base class opens the popup, so it appears with the current language already
    // marked.
    Refresh();
    StandardPopup<LanguagePopup>::Show();
    if (AnalyticsController* analytics = AnalyticsController::inst()) analytics->RegisterPopupView("Language");
}

void LanguagePopup::Refresh() {
    // Localization and ApplicationController must both exist by now; neither pointer is checked
    // here.
    const std::string& current = Localization::inst()->LoadedLanguage();
    if (headerText) {
        headerText->font = ApplicationController::inst()->ActualFont();
        headerText->text = Localization::GetText("settings_language");
    }
    for (Choice& choice : choices) {
        // If the loaded code matches no choice, all the buttons simply get the secondary look.
        const bool chosen = choice.code == current;
        if (choice.image) choice.image->sprite = chosen ? "button_primary" : "button_secondary";
        if (choice.text) {
            choice.text->font = ApplicationController::FontFor(choice.code);
            choice.text->outlineColor = chosen ? palette::kGoldOutline : palette::kLilyOutline;
        }
    }
}

void LanguagePopup::Choose(const std::string& code) {
    // Ignores a tap that arrives while the popup is not open, so a closed popup can't change the
    // language.
    if (!IsOpen()) return;
    PlayUiSound(SoundType::ButtonClick);
    Localization::inst()->ChooseLanguage(code);
    // Has to follow ChooseLanguage, since it reads the loaded language back to move the mark and
    // reword the heading.
    Refresh();
    ClosePopup({});
}

// Builds the popup hidden under `parent`. The returned component belongs to the frame's root node.
LanguagePopup& BuildLanguagePopup(Node& parent) {
    // The close button keeps the language the texts are in.
    const uikit::PopupFrame frame = uikit::BuildPopupFrame(parent, "LanguagePopup", kPanel, [] {
        if (LanguagePopup* popup = LanguagePopup::inst()) popup->Back();
    });
    Node& body = *frame.body;
    auto& popup = frame.root->AddComponent<LanguagePopup>();
    popup.Attach(frame);

    Node& header = body.CreateChild("headerText");
    Layout::Anchor(header, AnchorPoint::Top, {620, 120}, {0, -70});
    popup.headerText = &uikit::AddText(header, "", 80, palette::kTextDark);
    popup.headerText->wrap = false;

    // Two columns, three rows, in the order of the table (English first).
    int index = 0;
    for (const Localization::Language& language : Localization::Languages) {
        // Index 0 lands at (-190, 452), index 3 at (190, 276) and index 5 at (190, 100). Rows
        // count upwards from the bottom, hence the 2 minus. A seventh language would get row -1
        // and y = -76, so the grid's constants must grow with the table.
        const int column = index % 2;
        const int row = 2 - index / 2;
        ++index;
        LanguagePopup::Choice choice;
        choice.code = std::string(language.code);
        const Vec2 at{column == 0 ? -kColumnStep : kColumnStep, kFirstRow + row * kRowStep};
        // Fills choice.text through the last argument. The click handler stays empty here and is
        // subscribed below.
        engine::Button& button = uikit::AddLabelButton(body, "language_" + choice.code, std::string(language.name),
                                                       uikit::ButtonStyle::Secondary, kChoice, at, {}, &choice.text);
        // The handler captures its own copy of the code, because `choice` ends with this pass of
        // the loop.
        const std::string code = choice.code;
        button.onClick.Subscribe(popup.Lifetime(), [&popup, code] { popup.Choose(code); });
        choice.button = &button;
        choice.image = button.GetNode().GetComponent<engine::Image>();
        // Stores a copy, so it must come after the button, image and text pointers are set.
        popup.choices.push_back(choice);
    }

    // Refresh has not run yet: the heading stays empty and no language is marked until the first
    // Show.
    frame.root->SetActive(false);
    return popup;
}
