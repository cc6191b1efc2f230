// Localization: choosing the table by the device's language, the English fallback, and lookups.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "../device/DeviceTestModules.h"
#include "engine/platform/Resources.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/TempDir.h"
#include "game/base/Localization.h"

using engine::LogLevel;
using engine::testing::HeadlessApp;

namespace {

// A resource folder of our own with the given tables ("en" → file text), used for the
// test's lifetime instead of the game's.
class ScopedResources {
public:
    // Writes each table to Languages/<code>/strings.xml in the temporary folder and then makes
    // that folder the resource root. Construct it before the scene, because the language is loaded
    // from whatever root is set at that time. An empty map writes no files, which is how a test
    // gets a game without any table.
    explicit ScopedResources(const std::map<std::string, std::string>& tables) {
        for (const auto& [code, text] : tables) {
            const auto file = dir_ / "Languages" / code / "strings.xml";
            std::filesystem::create_directories(file.parent_path());
            // Binary mode keeps the bytes as given, without line-end translation on Windows.
            std::ofstream(file, std::ios::binary) << text;
        }
        engine::Resources::SetRoot(dir_.Path());
    }
    // The destructor body runs before dir_ is destroyed, so the root no longer points at the
    // folder when that goes.
    ~ScopedResources() { engine::Resources::SetRoot({}); }
    // A copy would reset the shared root at its own end, while the original was still in use.
    ScopedResources(const ScopedResources&) = delete;
    ScopedResources& operator=(const ScopedResources&) = delete;

private:
    engine::testing::TempDir dir_{"tiliora-languages"};
};

// The English table has a phrase and a list that the Russian one lacks. The tests for missing keys
// and for reloading depend on this difference.
const char* const kEnglish =
    R"(<resources><string name="hello">Hello</string><string name="only_en">English only</string>
<string-array name="days"><item>Mon</item><item>Tue</item></string-array></resources>)";
const char* const kRussian = R"(<resources><string name="hello">Привет</string></resources>)";

} // namespace

TEST(Localization, LoadsTheTableOfTheDevicesLanguage) {
    // The device comes before the app, because the language is picked from its locale when
    // Localization loads. Only the part before the underscore names the table, so "ru_RU" leads to
    // Languages/ru.
    ScopedCommonImpl device(DeviceWithLocale("ru_RU"));
    HeadlessApp app;
    EXPECT_EQ(Localization::inst()->LoadedLanguage(), "ru");
    EXPECT_EQ(Localization::GetText("util_ok"), "ОК");
    EXPECT_EQ((*Localization::inst())["util_cancel"], "Отмена");
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Info, "Localization: Languages/ru/strings loaded"));
}

TEST(Localization, DevelopmentEnvironmentGetsEnglish) {
    HeadlessApp app;
    EXPECT_EQ(Localization::inst()->LoadedLanguage(), "en");
    EXPECT_EQ(Localization::GetText("util_ok"), "OK");
}

TEST(Localization, LanguageWithoutATableGetsEnglishQuietly) {
    // Besides an unknown language, these are locales that yield no usable code: empty, a single
    // letter, the "C" locale, and "..", which would lead out of the language folder if it were
    // used as a name.
    for (const char* locale : {"xx_YY", "", "e", "..", "C"}) {
        SCOPED_TRACE(locale);
        ScopedCommonImpl device(DeviceWithLocale(locale));
        HeadlessApp app;
        EXPECT_EQ(Localization::inst()->LoadedLanguage(), "en");
        EXPECT_EQ(Localization::GetText("util_cancel"), "Cancel");
        // An unsupported language is an ordinary case, so falling back must leave neither errors
        // nor warnings in the log.
        EXPECT_EQ(app.Logs().Count(LogLevel::Error), 0);
        EXPECT_EQ(app.Logs().Count(LogLevel::Warning), 0);
    }
}

TEST(Localization, MissingPhraseOrListGivesTheKeyAndAnErrorLine) {
    ScopedResources resources({{"en", kEnglish}, {"ru", kRussian}});
    ScopedCommonImpl device(DeviceWithLocale("ru_RU"));
    HeadlessApp app;
    EXPECT_EQ(Localization::GetText("hello"), "Привет");
    EXPECT_EQ(Localization::GetText("only_en"), "only_en") << "no mixing in English for single phrases";
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Error, "phrase not found in translation list: only_en"));
    // A missing list gives a null pointer, unlike a missing phrase, which gives its key, so
    // callers have to check before using the result.
    EXPECT_EQ(Localization::GetStringsList("days"), nullptr);
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Error, "phrase array not found in translation list: days"));

    // Switching by hand replaces the Russian table, after which the same two keys that failed
    // above are found.
    Localization::inst()->LoadLanguage("en");
    const auto* days = Localization::GetStringsList("days");
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(*days, (std::vector<std::string>{"Mon", "Tue"}));
    EXPECT_EQ(Localization::GetText("only_en"), "English only");
}

TEST(Localization, BrokenTableIsLoggedAndEnglishIsUsed) {
    // The <string> is never closed, so the error comes only after the phrase's text has been read.
    // That text must not reach the table.
    ScopedResources resources({{"en", kEnglish}, {"ru", "<resources><string name=\"hello\">Привет</resources>"}});
    ScopedCommonImpl device(DeviceWithLocale("ru_RU"));
    HeadlessApp app;
    EXPECT_EQ(Localization::inst()->LoadedLanguage(), "en");
    EXPECT_EQ(Localization::GetText("hello"), "Hello") << "nothing of the broken table is kept";
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Error, "Localization: Languages/ru/strings is not well-formed XML ("));
    // The error line also names the table used instead, so the log alone tells which language the
    // player sees.
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Error, "; using Languages/en/strings"));
}

TEST(Localization, ATableTooLargeToReadIsLoggedAndEnglishIsUsed) {
    std::string nested = "<resources>";
    // The nesting is well formed, so the table is refused for its size and not for its syntax. The
    // next check expects a different message from the one for broken XML.
    for (int i = 0; i < 20000; ++i) nested += "<string name=\"hello\">";
    for (int i = 0; i < 20000; ++i) nested += "</string>";
    nested += "</resources>";
    ScopedResources resources({{"en", kEnglish}, {"ru", nested}});
    ScopedCommonImpl device(DeviceWithLocale("ru_RU"));
    HeadlessApp app;
    EXPECT_EQ(Localization::inst()->LoadedLanguage(), "en");
    EXPECT_EQ(Localization::GetText("hello"), "Hello");
    EXPECT_TRUE(app.Logs().Contains(LogLevel::Error, "Localization: Languages/ru/strings is too large to read ("));
}

TEST(Localization, WithoutAnyReadableTableEveryLookupGivesItsKey) {
    // Both cases end without a fallback: in one the English table itself is broken, in the other
    // there is no file at all.
    const std::pair<const char*, std::map<std::string, std::string>> cases[] = {
        {"broken English", {{"en", "<resources><string name=\"hello\">Hello"}}},
        {"no English", {}},
    };
    for (const auto& [name, tables] : cases) {
        SCOPED_TRACE(name);
        ScopedResources resources(tables);
        HeadlessApp app;
        // An empty language name marks that nothing was loaded, and lookups still answer with
        // their keys.
        EXPECT_EQ(Localization::inst()->LoadedLanguage(), "");
        EXPECT_TRUE(Localization::inst()->Table().phrases.empty());
        EXPECT_EQ(Localization::GetText("hello"), "hello");
        EXPECT_TRUE(app.Logs().Contains(LogLevel::Error, "Localization: no string table could be loaded"));
    }
}

TEST(Localization, ReloadingStartsFromAnEmptyTable) {
    ScopedResources resources({{"en", kEnglish}, {"ru", kRussian}});
    HeadlessApp app;
    Localization& localization = *Localization::inst();
    EXPECT_EQ(localization.Table().phrases.size(), 2u);
    localization.LoadLanguage("ru");
    // The key "hello" is in both tables, so merging would have left two phrases. A count of one
    // shows that "only_en" went away with the English table.
    EXPECT_EQ(localization.Table().phrases.size(), 1u);
    EXPECT_TRUE(localization.Table().phrasesArraysDict.empty()) << "English lists are not carried over";
}

TEST(Localization, NoSceneMeansEveryLookupGivesItsKey) {
    // Without an app there is no scene and no log of its own, so the test captures the log
    // directly. The static lookup has to cope without an instance.
    engine::testing::LogCapture logs;
    EXPECT_EQ(Localization::GetText("util_ok"), "util_ok");
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "phrase not found in translation list: util_ok"));
}
