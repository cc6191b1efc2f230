// The command line of a notification's timer run and of a launch opened from a notification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/root/GameOptions.h"

namespace {

// Feeds argument lists to ParseGameOptions and checks the two notification ids it returns, or its
// refusal. An id that was not given reads -1, so a written "-1" must be refused rather than pass
// for an absent one; a missing value, a word and "1e3" are refused too.
TEST(NotifyOptions, IdsAreWholeNumbersFromZero) {
    const struct {
        std::vector<std::string> args;
        int notify, opened;
        bool ok;
    } cases[] = {
        {{"--notify", "1000"}, 1000, -1, true},
        {{"--opened-from-notification", "2000"}, -1, 2000, true},
        {{}, -1, -1, true},
        {{"--notify", "-1"}, -1, -1, false},
        {{"--notify", "ten"}, -1, -1, false},
        {{"--notify"}, -1, -1, false},
        {{"--opened-from-notification", "1e3"}, -1, -1, false},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto options = ParseGameOptions(c.args, error);
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.back());
        ASSERT_EQ(options.has_value(), c.ok) << error;
        if (!options) {
            // A refusal must explain itself: the two dashes show that the message names an option.
            EXPECT_NE(error.find("--"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(options->notify, c.notify);
        EXPECT_EQ(options->openedFromNotification, c.opened);
    }
}

} // namespace
