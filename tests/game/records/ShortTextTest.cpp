// ShortText: word-wise comparison of keys and names, on every length and every letter.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "game/records/ShortText.h"

namespace {

// A name of each length, its letters all different so that a change anywhere shows.
std::string NameOf(std::size_t length) {
    std::string name;
    for (std::size_t i = 0; i < length; ++i) name += static_cast<char>('A' + i);
    return name;
}

TEST(ShortText, EqualOnlyWhenEveryLetterAndTheLengthAgree) {
    for (std::size_t length = 0; length <= 20; ++length) {
        SCOPED_TRACE(length);
        const std::string name = NameOf(length);
        const std::string copy = name; // another buffer, so no pointer is compared
        EXPECT_TRUE(ShortText::Equal(name, copy));
        EXPECT_FALSE(ShortText::Equal(name, copy + "Z"));
        if (length > 0) {
            EXPECT_FALSE(ShortText::Equal(name, std::string_view(copy).substr(0, length - 1)));
        }
        for (std::size_t at = 0; at < length; ++at) {
            std::string changed = copy;
            changed[at] = 'z';
            EXPECT_FALSE(ShortText::Equal(name, changed)) << "letter " << at;
        }
    }
}

// The text is read in whole words past its end, which must not count: what follows it in
// the buffer is other text (the rest of the document), never zeros.
TEST(ShortText, EqualPaddedLooksOnlyAtTheTextsOwnLetters) {
    for (std::size_t length = 0; length <= 16; ++length) {
        SCOPED_TRACE(length);
        const std::string name = NameOf(length);
        char letters[16] = {};
        std::memcpy(letters, name.data(), length);
        std::array<char, 40> buffer{};
        buffer.fill('x');
        std::memcpy(buffer.data(), name.data(), length);
        const std::string_view text(buffer.data(), length);
        EXPECT_TRUE(ShortText::EqualPadded(text, letters, length));
        EXPECT_FALSE(ShortText::EqualPadded(std::string_view(buffer.data(), length + 1), letters, length));
        for (std::size_t at = 0; at < length; ++at) {
            buffer[at] = 'z';
            EXPECT_FALSE(ShortText::EqualPadded(text, letters, length)) << "letter " << at;
            buffer[at] = name[at];
        }
    }
    // "Top" read from "TopLeft" is Top, not TopLeft.
    const char document[32] = "TopLeft\":\"Red\"}";
    char top[16] = "Top";
    char topLeft[16] = "TopLeft";
    EXPECT_TRUE(ShortText::EqualPadded(std::string_view(document, 3), top, 3));
    EXPECT_FALSE(ShortText::EqualPadded(std::string_view(document, 3), topLeft, 7));
    EXPECT_TRUE(ShortText::EqualPadded(std::string_view(document, 7), topLeft, 7));
}

} // namespace
