// The language row of the settings: a pick re-reads the texts at once and is stored for the next
// start; --lang wins for its run only; a stored code the game does not ship falls back safely.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/base/ApplicationController.h"
#include "game/base/Localization.h"
#include "game/mainmenu/MainMenu.h"
#include "game/progress/LevelSerialization.h"
#include "game/root/GameOptions.h"
#include "game/settings/LanguagePopup.h"
#include "game/settings/SettingsMenuView.h"
#include "game/topbar/TopPanelFacade.h"
#include "game/views/ViewManager.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using engine::LogLevel;

// Runs the whole game on a phone-sized canvas and follows the chosen language from the settings
// row to the texts on screen and the stored preference. OpenSettings builds the scene and brings
// up the settings view; the tests then pick a language through the popup or through Localization
// and compare labels, fonts and the "language" key. Preferences and options have to be set before
// OpenSettings, since the language is settled while the scene is built. After a restart
// OpenSettings is called again and the views are fetched anew through inst().
struct LanguageChoiceTest : gametest::GameSceneTest {
    LanguageChoiceTest() { PhoneCanvas(); }

    // The whole game, a returning player, on the settings screen.
    void OpenSettings(const GameOptions& options = {}) {
        ConsentGiven();
        BuildScene(options);
        PhoneCanvas();
        // Time runs before the view is asked for and again after it, so the checks and taps that
        // follow meet a settled screen and not a transition.
        app.Advance(1);
        ViewManager::inst()->ShowView(SettingsMenuView::inst(), true);
        app.Advance(1);
    }
    // A missing node gives "(none)", so a comparison fails with a readable text instead of
    // following a null pointer.
    std::string PlayLabel() {
        const engine::Node* label = Find(app.GetScene().Root(), "playButtonText");
        return label ? label->GetComponent<engine::Text>()->text : std::string("(none)");
    }
    // The fallback "(absent)" tells a key that was never written from one that holds a value.
    std::string Stored() { return app.Prefs().GetString("language", "(absent)"); }
};

// Starts in English, picks German and then Japanese through the popup, and checks after each pick
// that texts built earlier have changed in place.
TEST_F(LanguageChoiceTest, TheRowOffersSixLanguagesEachNamedInItselfAndAPickShowsAtOnce) {
    OpenSettings();
    SettingsMenuView& view = *SettingsMenuView::inst();
    ASSERT_NE(view.languageName, nullptr);
    EXPECT_EQ(view.languageName->text, "English");
    EXPECT_EQ(PlayLabel(), "Play");

    Tap(app.GetScene().Root(), "languageButton");
    app.Advance(1);
    LanguagePopup& popup = *LanguagePopup::inst();
    ASSERT_TRUE(popup.IsOpen());
    const std::pair<const char*, const char*> names[] = {{"en", "English"},  {"de", "Deutsch"}, {"es", "Español"},
                                                         {"fr", "Français"}, {"ja", "日本語"},  {"ru", "Русский"}};
    for (const auto& [code, name] : names) {
        SCOPED_TRACE(code);
        // Nodes are named after the code: "language_de" is the button and "language_deText" its
        // label.
        const engine::Node* button = Find(popup.GetNode(), std::string("language_") + code);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(Active(button));
        // The label is compared with a fixed name and not with a phrase, because each language is
        // written in itself whatever language is loaded.
        EXPECT_EQ(Find(*button, std::string("language_") + code + "Text")->GetComponent<engine::Text>()->text, name);
    }

    Tap(popup.GetNode(), "language_de");
    app.Advance(1);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(Stored(), "de");
    EXPECT_EQ(Localization::inst()->LoadedLanguage(), "de");
    // The screens were built in English: their texts are German now, without a restart.
    EXPECT_EQ(view.musicText->text, "Musik");
    EXPECT_EQ(view.languageText->text, "Sprache");
    EXPECT_EQ(view.languageName->text, "Deutsch");
    EXPECT_EQ(view.topPanel->HeaderText()->text, "Einstellungen");
    EXPECT_EQ(PlayLabel(), Localization::GetText("game_start"));
    // The line above would also hold if both sides had stayed English; this one rules that out.
    EXPECT_NE(PlayLabel(), "Play");
    // Pack titles are kept as data by LevelSerialization, not by a text on screen, so they need
    // their own refresh when the language changes.
    EXPECT_EQ(LevelSerialization::inst()->Packs().front().title,
              Localization::GetText("packs_title_" + LevelSerialization::inst()->Packs().front().packId));

    // Japanese brings its font to the texts in the game's font.
    Tap(app.GetScene().Root(), "languageButton");
    app.Advance(1);
    // The popup found earlier is used again: closing it hides it but does not destroy it.
    Tap(popup.GetNode(), "language_ja");
    app.Advance(1);
    EXPECT_EQ(view.soundText->font, "Fonts/jaFont");
    EXPECT_EQ(view.soundText->text, Localization::GetText("settings_sound"));
    EXPECT_EQ(Stored(), "ja");
}

TEST_F(LanguageChoiceTest, TheChoiceSurvivesARestart) {
    OpenSettings();
    // Chooses without the popup, so what is tested is the storing and reading back, not the taps.
    Localization::inst()->ChooseLanguage("fr");
    app.Advance(0.5);
    app.Restart();
    OpenSettings();
    EXPECT_EQ(Localization::inst()->LoadedLanguage(), "fr");
    EXPECT_EQ(SettingsMenuView::inst()->languageName->text, "Français");
    EXPECT_EQ(SettingsMenuView::inst()->soundText->text, Localization::GetText("settings_sound"));
    EXPECT_EQ(SettingsMenuView::inst()->languageText->text, "Langue");
}

// The store says German and the option says Russian. The option has to win without touching the
// store, so the restart without it comes back in German.
TEST_F(LanguageChoiceTest, LangWinsForItsRunAndIsNotStored) {
    app.Prefs().SetString("language", "de");
    GameOptions options;
    options.lang = "ru";
    OpenSettings(options);
    EXPECT_EQ(Localization::inst()->LoadedLanguage(), "ru");
    EXPECT_EQ(SettingsMenuView::inst()->languageText->text, "Язык");
    EXPECT_EQ(SettingsMenuView::inst()->soundText->font, "Fonts/ChalkboardSE-Bold");
    EXPECT_EQ(Stored(), "de");
    app.Restart();
    OpenSettings();
    EXPECT_EQ(Localization::inst()->LoadedLanguage(), "de") << "the next start without --lang";
}

// Two ways in for an unknown code, a stored "xx" and an option "klingon". Both have to end in
// English, the device's language in this setup, with a warning that names the code.
TEST_F(LanguageChoiceTest, UnknownCodesFallBackToTheDevicesLanguageWithALogLine) {
    {
        SCOPED_TRACE("stored");
        app.Prefs().SetString("language", "xx");
        OpenSettings();
        EXPECT_EQ(Localization::inst()->LoadedLanguage(), "en");
        EXPECT_TRUE(app.Logs().Contains(LogLevel::Warning, "the stored language \"xx\" is not one the game ships"));
        EXPECT_EQ(Stored(), "xx") << "nothing stored is lost";
        EXPECT_EQ(SettingsMenuView::inst()->languageName->text, "English");
    }
    app.Restart();
    {
        SCOPED_TRACE("--lang");
        GameOptions options;
        options.lang = "klingon";
        OpenSettings(options);
        EXPECT_EQ(Localization::inst()->LoadedLanguage(), "en");
        EXPECT_TRUE(app.Logs().Contains(LogLevel::Warning, "--lang klingon is not a language the game ships"));
        // An unknown code passed straight to ChooseLanguage changes neither the loaded language
        // nor the store, which still holds the "xx" written before the restart.
        Localization::inst()->ChooseLanguage("zz");
        EXPECT_EQ(Localization::inst()->LoadedLanguage(), "en");
        EXPECT_EQ(Stored(), "xx");
    }
}

} // namespace
