// Query escaping matches curl's: unreserved bytes stay, every other byte is %XX in capitals.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/CurlLibrary.h"
#include "engine/platform/HttpAddress.h"

using engine::HttpAddress;

TEST(HttpAddress, EscapeKeepsUnreservedBytesAndEncodesTheRest) {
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
    for (const Case& c : cases) EXPECT_EQ(HttpAddress::Escape(c.text), c.escaped) << c.escaped;
}

TEST(HttpAddress, EscapeAgreesWithCurlOnEveryByte) {
    const engine::CurlLibrary* curl = engine::CurlLibrary::Get();
    ASSERT_NE(curl, nullptr) << "libcurl is installed on every machine that builds the game";
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    char* escaped = curl->Escape(nullptr, all.data(), static_cast<int>(all.size()));
    ASSERT_NE(escaped, nullptr);
    EXPECT_EQ(HttpAddress::Escape(all), escaped);
    curl->Free(escaped);
}
