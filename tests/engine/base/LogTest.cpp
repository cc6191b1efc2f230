// The log's capture sink, which every other test leans on.
#include <gtest/gtest.h>

#include "engine/testing/LogCapture.h"

using engine::Log;
using engine::LogLevel;

TEST(Log, CaptureSeesLevelAndTextAndRestoresPreviousSink) {
    {
        engine::testing::LogCapture outer;
        {
            // The inner capture takes the sink over from the outer one until its scope ends.
            engine::testing::LogCapture inner;
            Log::Warning("disk almost full");
            EXPECT_TRUE(inner.Contains(LogLevel::Warning, "almost"));
            EXPECT_FALSE(inner.Contains(LogLevel::Error, "almost"));
        }
        Log::Error("after inner");
        // Exactly one line: the warning went to the inner capture alone, and the error arrived
        // here after the sink was handed back.
        ASSERT_EQ(outer.Lines().size(), 1u);
        EXPECT_EQ(outer.Lines()[0].text, "after inner");
        EXPECT_EQ(outer.Count(LogLevel::Error), 1);
    }
}
