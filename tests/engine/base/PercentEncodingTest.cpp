// PercentEncoding: the unreserved bytes kept and every other one as %XX, and the strict way back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/base/PercentEncoding.h"

using engine::PercentDecode;
using engine::PercentEncode;
using engine::PlusSign;

TEST(PercentEncoding, EncodeKeepsUnreservedBytesAndEncodesTheRest) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d/e?f#g+h%", "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25"},
        {std::string("\0\n\x7f", 3), "%00%0A%7F"},
        {"\xc3\xa9\xe3\x81\x82", "%C3%A9%E3%81%82"},
    };
    for (const Case& c : cases) EXPECT_EQ(PercentEncode(c.text), c.escaped) << c.escaped;
}

TEST(PercentEncoding, DecodeReadsEitherCaseAndRefusesABrokenEscapeWhole) {
    struct Case {
        std::string text;
        PlusSign plus;
        std::optional<std::string> decoded;
    };
    const Case cases[] = {
        {"", PlusSign::Literal, ""},
        {"plain-text_1.~", PlusSign::Literal, "plain-text_1.~"},
        {"a%20b%2fc%2Fd", PlusSign::Literal, "a b/c/d"},
        {"%C3%a9", PlusSign::Literal, "\xc3\xa9"},
        {"%00", PlusSign::Literal, std::string("\0", 1)},
        {"a+b%2B", PlusSign::Literal, "a+b+"},
        {"a+b%2B", PlusSign::Space, "a b+"},
        {"100%", PlusSign::Literal, std::nullopt},
        {"%4", PlusSign::Literal, std::nullopt},
        {"%4g", PlusSign::Literal, std::nullopt},
        {"%%41", PlusSign::Literal, std::nullopt},
        {"ok%zz", PlusSign::Space, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PercentDecode(c.text, c.plus), c.decoded) << c.text;
}

TEST(PercentEncoding, DecodeUndoesEncodeOnEveryByte) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    EXPECT_EQ(PercentDecode(PercentEncode(all)), all);
    EXPECT_EQ(PercentDecode(PercentEncode(all), PlusSign::Space), all);
}
