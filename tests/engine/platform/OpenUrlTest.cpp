// Opening links: only the game's schemes get through, and the link is never a command line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "engine/platform/OpenUrl.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"

using engine::LogLevel;
using engine::OpenUrl;
using engine::SetUrlOpener;
using engine::testing::LogCapture;

namespace {

// Swaps the process-wide link opener for one that records what it is given, then checks which
// links reach it and which are refused with a warning. The recorder is in place from SetUp to
// TearDown, so these tests launch no outside program. The last test does not use this fixture and
// goes through the real opener, with a script found first on PATH.
class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda holds a pointer to this fixture, so it must not stay installed once the test
        // object is gone; TearDown puts back the opener returned here.
        previous_ = SetUrlOpener([this](const std::string& url) { opened_.push_back(url); });
    }
    void TearDown() override { SetUrlOpener(std::move(previous_)); }

    std::vector<std::string> opened_;
    engine::UrlOpener previous_;
};

} // namespace

TEST_F(OpenUrlTest, TheGamesSchemesAreOpenedAsGiven) {
    const std::vector<std::string> accepted = {
        "https://example.com/privacy",
        "http://example.com/a?b=c&d=e",
        "HTTPS://EXAMPLE.COM/",
        "mailto:support@example.com?subject=Tiliora%202.3&body=id%3D42",
        "market://details?id=com.example.tiliora",
        "itms-apps://itunes.apple.com/app/id123456789",
    };
    for (const auto& url : accepted) {
        EXPECT_TRUE(OpenUrl(url)) << url;
    }
    // Comparing the whole list checks order and exact bytes: the upper-case link is accepted but
    // must not be lower-cased on the way.
    EXPECT_EQ(opened_, accepted);
}

TEST_F(OpenUrlTest, OtherLinksAreRefusedWithAWarningThatHidesTheLink) {
    struct Case {
        std::string url;
        const char* warning;
    };
    // The row starting with a dash would read as an option on a command line. The last row gives
    // its length, 20 characters, a zero byte and 6 more, because building it from the bare literal
    // would stop at the zero.
    const std::vector<Case> refused = {
        {"file:///etc/passwd?token=s3cr3t", "scheme \"file\""},
        {"javascript:alert('s3cr3t')", "scheme \"javascript\""},
        {"intent://s3cr3t#Intent;end", "scheme \"intent\""},
        {"example.com/s3cr3t", "without a usable scheme"},
        {"-s3cr3t:--help", "without a usable scheme"},
        {"", "without a usable scheme"},
        {"https:", "empty \"https\" link"},
        {"https://example.com/\ns3cr3t", "control characters"},
        {std::string("https://example.com/\0s3cr3t", 27), "control characters"},
    };
    for (const auto& c : refused) {
        LogCapture log;
        EXPECT_FALSE(OpenUrl(c.url)) << c.url;
        // The query must give the same answer as the attempt, so callers can ask beforehand.
        EXPECT_FALSE(engine::IsOpenableUrl(c.url));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << c.url;
        EXPECT_FALSE(log.Contains("s3cr3t")) << c.url;
    }
    EXPECT_TRUE(opened_.empty());
}

// The real opener with a stand-in xdg-open on PATH that writes down what it got.
TEST(OpenUrlSystem, PassesTheLinkAsOneArgumentWithoutAShell) {
    engine::testing::TempDir dir;
    const auto script = dir / "xdg-open";
    {
        std::ofstream out(script);
        // The script writes its argument count and first argument to a temporary name and then
        // renames it, so once the final name exists its content is complete.
        out << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << (dir / "got.tmp").string() << "\"\nmv \""
            << (dir / "got.tmp").string() << "\" \"" << (dir / "got").string() << "\"\n";
    }
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    // Copied to a string because setenv may invalidate the pointer that getenv returned.
    const std::string savedPath = oldPath ? oldPath : "";
    // The folder goes in front so its script wins over an installed one; the old entries stay
    // because the script needs mv.
    setenv("PATH", (dir.Path().string() + ":" + savedPath).c_str(), 1);

    // A shell would run the substitution and create the file, and would split the link at its
    // spaces.
    const std::string url = "https://example.com/?q=$(touch " + (dir / "pwned").string() + ");`id` 'x'";
    EXPECT_TRUE(OpenUrl(url));
    setenv("PATH", savedPath.c_str(), 1);

    const auto got = dir / "got";
    // The script runs in its own process, so its result may come after OpenUrl returns; the wait
    // is up to 500 times 10 ms, or 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(got); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(got);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, "1|" + url);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}
