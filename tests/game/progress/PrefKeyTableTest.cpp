// The key table is the one place a preference key is spelled: no code of the game hands the
// store a key written out as a literal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// A store call whose key argument opens with a quote: Prefs().GetInt("sound"), HasKey("music").
const std::regex kLiteralKey(
    R"(\b(GetInt|SetInt|GetFloat|SetFloat|GetString|SetString|HasKey|DeleteKey|GetDateTime|SetDateTime)\(\s*")");

} // namespace

TEST(PrefKeyTable, NoStoreCallInTheGameSpellsItsKey) {
    const std::filesystem::path game = std::filesystem::path(TILIORA_SOURCE_DIR) / "game";
    ASSERT_TRUE(std::filesystem::is_directory(game)) << game;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            EXPECT_FALSE(std::regex_search(line, kLiteralKey))
                << entry.path().lexically_relative(game).string() << ":" << number << ": " << line;
        }
    }
    EXPECT_GT(files, 100);
}
