// Resources: resource paths resolve under the resource folder, with or without an extension, and nowhere else.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Resources.h"
#include "engine/testing/TempDir.h"

using engine::Resources;

namespace {

// Builds a small resource tree in a temporary folder and makes it the process-wide root of
// Resources for each test. One file is put beside that root, so a path that climbs out has
// something real to find.
struct ResourcesTest : ::testing::Test {
    engine::testing::TempDir dir{"tiliora-resources"};

    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "Levels");
        std::filesystem::create_directories(dir.Path() / "Languages" / "en");
        std::ofstream(dir.Path() / "Levels" / "list.json") << "[1]";
        std::ofstream(dir.Path() / "Languages" / "en" / "strings.xml") << "<resources/>";
        std::ofstream(dir.Path() / "plain") << "no extension";
        // Lies in the parent folder, so TearDown must remove it by name; without it "../outside"
        // would fail merely for being missing.
        std::ofstream(dir.Path().parent_path() / "outside.json") << "secret";
        Resources::SetRoot(dir.Path());
    }
    void TearDown() override {
        std::filesystem::remove(dir.Path().parent_path() / "outside.json");
        // The root is static, so it is reset for the tests that follow.
        Resources::SetRoot({});
    }
};

} // namespace

TEST_F(ResourcesTest, FindsFilesByPathWithTheirKnownExtensions) {
    EXPECT_EQ(Resources::LoadText("Levels/list"), "[1]");
    EXPECT_EQ(Resources::LoadText("Languages/en/strings"), "<resources/>");
    EXPECT_EQ(Resources::LoadText("plain"), "no extension");
    EXPECT_EQ(Resources::LoadText("Levels/list.json"), "[1]");
}

TEST_F(ResourcesTest, MissingAndEscapingPathsAreTypedErrorsNamingThePath) {
    // Covers a missing file, climbing out directly and from inside a folder, an absolute path, an
    // empty path, a backslash as separator, and a folder instead of a file.
    for (const char* path :
         {"Levels/L999", "../outside", "Levels/../../outside", "/etc/passwd", "", "Levels\\list", "Levels"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Resources::Exists(path));
        try {
            Resources::LoadText(path);
            ADD_FAILURE() << "no error";
        } catch (const engine::ResourceNotFound& e) {
            EXPECT_EQ(e.Path(), path);
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + path + "\""), std::string::npos) << e.what();
        }
    }
}

TEST(ResourcesRoot, ExplicitRootWinsOverTheEnvironment) {
    Resources::SetRoot("/somewhere/else");
    EXPECT_EQ(Resources::Root(), std::filesystem::path("/somewhere/else"));
    // An empty path drops the explicit root.
    Resources::SetRoot({});
    EXPECT_NE(Resources::Root(), std::filesystem::path("/somewhere/else"));
}
