// Random GUIDs: the version 4 text form, and that they do not repeat.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/platform/Guid.h"

using engine::Guid;

TEST(Guid, NewGuidsAreLowerCaseVersion4AndUnique) {
    std::set<std::string> seen;
    std::set<char> firstDigits;
    for (int i = 0; i < 2000; ++i) {
        const std::string guid = Guid::NewGuid();
        ASSERT_EQ(guid.size(), 36u) << guid;
        for (std::size_t k = 0; k < guid.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23) {
                ASSERT_EQ(guid[k], '-') << guid;
            } else {
                ASSERT_TRUE((guid[k] >= '0' && guid[k] <= '9') || (guid[k] >= 'a' && guid[k] <= 'f')) << guid;
            }
        }
        EXPECT_EQ(guid[14], '4') << guid;
        EXPECT_NE(std::string("89ab").find(guid[19]), std::string::npos) << guid;
        EXPECT_TRUE(Guid::IsWellFormed(guid));
        EXPECT_TRUE(seen.insert(guid).second) << "repeated " << guid;
        firstDigits.insert(guid[0]);
    }
    EXPECT_EQ(firstDigits.size(), 16u) << "the random bits do not vary";
}

TEST(Guid, IsWellFormedRejectsOtherShapes) {
    EXPECT_TRUE(Guid::IsWellFormed("123E4567-E89B-12D3-A456-426614174000"));
    for (const char* text : {"", "123e4567e89b12d3a456426614174000", "123e4567-e89b-12d3-a456-42661417400",
                             "123e4567-e89b-12d3-a456-4266141740000", "123e4567-e89b-12d3-a456_426614174000",
                             "g23e4567-e89b-12d3-a456-426614174000", "{23e4567-e89b-12d3-a456-426614174000"}) {
        EXPECT_FALSE(Guid::IsWellFormed(text)) << text;
    }
}
