// The shipped string tables: every key the game uses, the same keys in every language, matching placeholders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "game/base/StringTable.h"

namespace fs = std::filesystem;

namespace {

// The path hangs on the source root compiled in as TILIORA_SOURCE_DIR, so the tests read the
// tables of the source tree whatever the working directory is.
const fs::path kLanguages = fs::path(TILIORA_SOURCE_DIR) / "resources" / "Languages";

// Binary mode hands over the bytes as they are, so line ends and multi-byte characters reach the
// parser untouched. A file that cannot be opened gives an empty string rather than an error here.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every shipped table, by language code; a table that does not parse fails here.
const std::map<std::string, StringTable>& ShippedTables() {
    // Filled on the first call and shared by the tests that follow. References and phrase pointers
    // taken from it therefore stay valid for the whole run, and nothing may change it.
    static const std::map<std::string, StringTable> tables = [] {
        std::map<std::string, StringTable> loaded;
        for (const auto& entry : fs::directory_iterator(kLanguages)) {
            const fs::path file = entry.path() / "strings.xml";
            // Loose files beside the language folders, and folders without a strings.xml, are
            // passed over, so neither counts as a language.
            if (!entry.is_directory() || !fs::exists(file)) continue;
            StringTable table;
            const auto error = table.Parse(ReadFile(file), file.string());
            // The streamed text is evaluated only when the expectation fails, which is exactly
            // when there is an error to dereference. The table is still stored after a failure, so
            // the later tests run on whatever was parsed.
            EXPECT_FALSE(error) << file << ": " << *error;
            loaded.emplace(entry.path().filename().string(), std::move(table));
        }
        return loaded;
    }();
    return tables;
}

// at() throws when there is no "en" folder, so a missing reference table ends the test that asked
// for it instead of comparing against an empty one.
const StringTable& English() { return ShippedTables().at("en"); }

// "{0}", "{1}"… in order of appearance, sorted, so each placeholder is counted.
std::multiset<std::string> Placeholders(const std::string& phrase) {
    // Only digits between braces count: "{0}" and "{12}" match, "{}" and "{name}" do not. The
    // iterator keeps a pointer to the regex, so it has to outlive the loop; being static, it is
    // also compiled just once.
    static const std::regex placeholder(R"(\{\d+\})");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(phrase.begin(), phrase.end(), placeholder); it != std::sregex_iterator();
         ++it) {
        // A multiset keeps repeats and ignores position: "{1} of {0}" equals "{0} of {1}", which
        // leaves translators free to reorder, while "{0} {0}" differs from "{0}".
        found.insert(it->str());
    }
    return found;
}

// The keys the screens name, including the families composed at run time.
std::vector<std::string> KeysTheScreensName() {
    std::vector<std::string> keys = {
        "util_ok",
        "util_cancel",
        "util_buy",
        "util_pleaseWait",
        "util_noInternet",
        "util_requestError",
        "util_TimeDays",
        "util_TimeHours",
        "util_TimeMinutes",
        "util_TimeSeconds",
        "game_level",
        "game_start",
        "game_limitedTime",
        "game_noEnergy",
        "game_pause",
        "game_congratulations",
        "game_timeIsOut",
        "game_addTime",
        "common_savedGame",
        "common_levelReward",
        "common_rate_msg",
        "common_rate_rate",
        "common_upgraded",
        "common_exchanged",
        "common_notification_title",
        "packs_packs",
        "packs_packLocked_message",
        "packs_paidPack",
        "rewards_header",
        "rewards_message",
        "rewards_days",
        "rewards_claim",
        "rewards_reset",
        "settings_settings",
        "settings_sound",
        "settings_music",
        "settings_notifications",
        "settings_sync",
        "settings_sync_login",
        "settings_rateApp",
        "energy_title",
        "energy_text",
        "energy_restore",
        "energy_unlimited",
        "info_welcome",
        "info_privacyInfo",
        "info_privacyAgree",
        "info_privacyRead",
        "info_privacyContinue",
        "info_privacyWait",
        "daily_header",
        "daily_message",
        "notification_FullLives",
        "notification_Crown",
    };
    // Gives packs_title_pack1 to packs_title_pack11. A pack added to the game needs this bound
    // raised, or its title goes unchecked.
    for (int pack = 1; pack <= 11; ++pack) keys.push_back("packs_title_pack" + std::to_string(pack));
    // The remaining count of the daily goal runs from 1 to one less than the levels to pass.
    for (int left = 1; left <= 9; ++left) keys.push_back("game_dailyGoalProgress_" + std::to_string(left));
    // Each tutorial has a pair of keys, so the six of them add twelve.
    for (int tutorial = 1; tutorial <= 6; ++tutorial) {
        keys.push_back("game_tutorial_" + std::to_string(tutorial) + "_title");
        keys.push_back("game_tutorial_" + std::to_string(tutorial) + "_message");
    }
    return keys;
}

// One lookup found by the source scan. It decides how the key is checked: a whole key must exist
// as it stands, a prefix needs at least one key that begins with it.
struct KeyUse {
    std::string key;
    bool prefix; // the literal is the start of a key composed at run time ("packs_title_" + id)
    // Path relative to the source root, shown in the trace of a failed check.
    std::string where;
};

// Every string literal handed straight to a lookup anywhere in the game's sources.
std::vector<KeyUse> KeysUsedInTheSources() {
    // Group 1 is the literal, group 2 a "+" right after it. GetText("util_ok") gives a whole key,
    // GetText("packs_title_" + id) gives a prefix. The \s* parts let a call run over several
    // lines. A key passed in a variable is not matched, which is why the list of keys above exists
    // as well.
    static const std::regex lookup(
        R"re((?:Localization::GetText|Localization::GetStringsList|Localization::inst\(\)\s*->\s*operator\[\])\s*\(\s*"([^"\\]*)"\s*(\+)?)re");
    std::vector<KeyUse> uses;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TILIORA_SOURCE_DIR) / "game")) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string source = ReadFile(entry.path());
        for (auto it = std::sregex_iterator(source.begin(), source.end(), lookup); it != std::sregex_iterator(); ++it) {
            // matched is false when the optional "+" took no part in the match, so it tells a
            // whole key from a prefix without comparing text.
            uses.push_back({(*it)[1].str(), (*it)[2].matched, fs::relative(entry.path(), TILIORA_SOURCE_DIR).string()});
        }
    }
    return uses;
}

} // namespace

TEST(StringTables, ShipTheLanguagesWeSupport) {
    std::set<std::string> codes;
    for (const auto& [code, table] : ShippedTables()) codes.insert(code);
    // Comparing whole sets catches both directions: a language that has gone missing and a new
    // folder that nobody added to this list.
    EXPECT_EQ(codes, (std::set<std::string>{"de", "en", "es", "fr", "ja", "ru"}));
}

TEST(StringTables, ParseWithoutWarnings) {
    for (const auto& entry : fs::directory_iterator(kLanguages)) {
        const fs::path file = entry.path() / "strings.xml";
        if (!fs::exists(file)) continue;
        // The capture has to stand before the parse to see its messages, and a fresh one for each
        // file ties a warning to the table that caused it. This is also why the files are parsed
        // again here instead of using the shared tables, which are parsed only once.
        engine::testing::LogCapture logs;
        StringTable table;
        EXPECT_FALSE(table.Parse(ReadFile(file), file.string()));
        // front() is reached only when the expectation fails, that is when there is at least one
        // line, so an empty log is never indexed.
        EXPECT_TRUE(logs.Lines().empty()) << file << ": " << logs.Lines().front().text;
    }
}

TEST(StringTables, EnglishHoldsEveryKeyTheScreensName) {
    for (const std::string& key : KeysTheScreensName()) {
        const std::string* phrase = English().FindPhrase(key);
        // ASSERT leaves the test at the first missing key because the next line dereferences the
        // phrase.
        ASSERT_NE(phrase, nullptr) << key;
        EXPECT_FALSE(phrase->empty()) << key;
    }
}

TEST(StringTables, EnglishHoldsEveryKeyLookedUpInTheCode) {
    const std::vector<KeyUse> uses = KeysUsedInTheSources();
    // The scan must see at least the time formatter's unit words, or it sees nothing.
    int unitWords = 0;
    for (const KeyUse& use : uses) {
        SCOPED_TRACE(use.where);
        // rfind with position 0 can match only at the start, so this is a "starts with" test that
        // does not search the rest of the key.
        if (use.key.rfind("util_Time", 0) == 0) ++unitWords;
        if (!use.prefix) {
            EXPECT_NE(English().FindPhrase(use.key), nullptr) << "\"" << use.key << "\" is used but not in the table";
            continue;
        }
        // Keys sharing a prefix stand together in sorted order, and lower_bound lands on the first
        // key not less than the prefix. For "packs_title_" that can be packs_title_pack1. If no
        // key has the prefix, it lands on an unrelated key or on end(), so both are ruled out
        // before the entry counts.
        const auto first = English().phrases.lower_bound(use.key);
        const bool anyWithPrefix = first != English().phrases.end() && first->first.rfind(use.key, 0) == 0;
        EXPECT_TRUE(anyWithPrefix) << "no key starts with \"" << use.key << "\"";
    }
    EXPECT_GE(unitWords, 4);
}

TEST(StringTables, EveryLanguageHasExactlyTheEnglishKeys) {
    std::set<std::string> englishKeys;
    for (const auto& [key, phrase] : English().phrases) englishKeys.insert(key);
    for (const auto& [code, table] : ShippedTables()) {
        SCOPED_TRACE(code);
        std::set<std::string> keys;
        for (const auto& [key, phrase] : table.phrases) {
            keys.insert(key);
            EXPECT_FALSE(phrase.empty()) << key;
        }
        // Two differences instead of one comparison, so a failure names the keys to add and the
        // keys to remove.
        std::vector<std::string> missing, extra;
        // set_difference needs both ranges sorted the same way, which the two std::set copies
        // guarantee.
        std::set_difference(englishKeys.begin(), englishKeys.end(), keys.begin(), keys.end(),
                            std::back_inserter(missing));
        std::set_difference(keys.begin(), keys.end(), englishKeys.begin(), englishKeys.end(),
                            std::back_inserter(extra));
        EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
        EXPECT_TRUE(extra.empty()) << "not in English: " << ::testing::PrintToString(extra);
        // For the string lists only the number of lists is compared, not their names or lengths.
        EXPECT_EQ(table.phrasesArraysDict.size(), English().phrasesArraysDict.size());
    }
}

TEST(StringTables, PlaceholdersMatchEnglishInEveryLanguage) {
    // The phrases that are used as formats, with what they are filled with.
    for (const char* key : {"game_addTime", "info_privacyWait", "notification_FullLives", "notification_Crown"}) {
        // Demands exactly one {0} and nothing else in the English phrase; the loop below then
        // carries the same demand over to the other languages.
        EXPECT_EQ(Placeholders(*English().FindPhrase(key)), std::multiset<std::string>{"{0}"}) << key;
    }
    // English is compared with itself here, which always holds, but its phrases still need the
    // brace check below.
    for (const auto& [code, table] : ShippedTables()) {
        for (const auto& [key, phrase] : table.phrases) {
            const std::string* english = English().FindPhrase(key);
            if (!english) continue; // reported by the key test
            EXPECT_EQ(Placeholders(phrase), Placeholders(*english)) << code << " " << key << ": " << phrase;
            // A stray brace would break the format the phrase is used in.
            std::string withoutPlaceholders = std::regex_replace(phrase, std::regex(R"(\{\d+\})"), "");
            // With the well-formed placeholders cut out, any brace left is a stray one: "{0} left"
            // becomes " left" and passes, "{0 left" keeps its brace and fails.
            EXPECT_EQ(withoutPlaceholders.find_first_of("{}"), std::string::npos) << code << " " << key;
        }
    }
}

TEST(StringTables, TranslationsAreNotEnglishCopies) {
    // Words that read the same in many languages (OK, Tiliora, Pause, unit letters) are fine;
    // whole sentences are not.
    for (const auto& [code, table] : ShippedTables()) {
        // English would differ from itself in no phrase, so it has to be left out.
        if (code == "en") continue;
        for (const auto& [key, phrase] : table.phrases) {
            const std::string& english = *English().FindPhrase(key);
            // The length is in bytes of the English phrase: up to 16 an identical translation is
            // accepted, from 17 on it fails.
            if (english.size() > 16) {
                EXPECT_NE(phrase, english) << code << " " << key;
            }
        }
    }
}

TEST(StringTables, DailyGoalPhrasesBreakIntoTwoLines) {
    // The phone layout shows them on two lines; the tablet replaces the break with a blank.
    for (const auto& [code, table] : ShippedTables()) {
        for (int left = 1; left <= 9; ++left) {
            const std::string key = "game_dailyGoalProgress_" + std::to_string(left);
            const std::string& phrase = *table.FindPhrase(key);
            // Counts real newline characters in the parsed phrase, so a backslash and an "n" left
            // unconverted would count as none.
            EXPECT_EQ(std::count(phrase.begin(), phrase.end(), '\n'), 1) << code << " " << key;
            // The number is written into the phrase itself rather than filled in, so each of the
            // nine must carry its own. It has to be the plain digit: a full-width one in the
            // Japanese table would not be found.
            EXPECT_NE(phrase.find(std::to_string(left)), std::string::npos) << code << " " << key;
        }
    }
}
