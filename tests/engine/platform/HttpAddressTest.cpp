// HttpAddress: its own reading of addresses, which curl agrees with, the address rule, and query escaping as curl does it.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AsciiText.h"
#include "engine/base/PercentEncoding.h"
#include "engine/platform/CurlLibrary.h"
#include "engine/platform/HttpAddress.h"

using engine::HttpAddress;

TEST(HttpAddress, PercentEncodeAgreesWithCurlOnEveryByte) {
    const engine::CurlLibrary* curl = engine::CurlLibrary::Get();
    ASSERT_NE(curl, nullptr) << "libcurl is installed on every machine that builds the game";
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    char* escaped = curl->Escape(nullptr, all.data(), static_cast<int>(all.size()));
    ASSERT_NE(escaped, nullptr);
    EXPECT_EQ(engine::PercentEncode(all), escaped);
    curl->Free(escaped);
}

TEST(HttpAddress, ReadsSchemeHostPortAndPath) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        const char* port;
        bool explicitPort;
        const char* path;
    };
    const Case cases[] = {
        {"https://Example.COM/config.json?p=1#top", "https", "example.com", "443", false, "/config.json"},
        {"http://127.0.0.1:8080", "http", "127.0.0.1", "8080", true, "/"},
        {"HTTP://localhost:/x", "http", "localhost", "80", false, "/x"},
        {"http://user:pa%40ss@127.0.0.1:0080/sync", "http", "127.0.0.1", "80", true, "/sync"},
        {"http://[::1]:9/a/b", "http", "[::1]", "9", true, "/a/b"},
        {"https://host?q=1", "https", "host", "443", false, "/"},
        {"ftp://127.0.0.1/config", "ftp", "127.0.0.1", "", false, "/config"},
        {"file:///etc/hostname", "file", "", "", false, "/etc/hostname"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto parts = HttpAddress::Parse(c.url);
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(parts->scheme, c.scheme);
        EXPECT_EQ(parts->host, c.host);
        EXPECT_EQ(parts->port, c.port);
        EXPECT_EQ(parts->explicitPort, c.explicitPort);
        EXPECT_EQ(parts->path, c.path);
    }
}

// Whatever another parser could read another way is not read at all.
TEST(HttpAddress, RefusesToReadAmbiguousAddresses) {
    const char* const urls[] = {
        "not a url at all",
        "",
        "://host/",
        "1http://host/",
        "http://a@b@127.0.0.1/",
        "http://127.0.0.1\\@example.com/",
        "http://exa%6Dple.com/",
        "http://ex\xc3\xa4mple.com/",
        "http://127.0.0.1 /",
        "http://host:65536/",
        "http://host:8o/",
        "http://host:1:2/",
        "http://[::1/",
        "http://[]/",
        "http://[::1%25eth0]/",
        "http://[::1]x/",
        "http://host/\r\nX-Admin: yes",
    };
    for (const char* url : urls) {
        EXPECT_FALSE(HttpAddress::Parse(url).has_value()) << url;
        EXPECT_EQ(HttpAddress::Refusal(url), "unreadable address") << url;
    }
}

TEST(HttpAddress, RuleAndOrigins) {
    struct Case {
        const char* url;
        const char* refusal;
    };
    const Case cases[] = {
        {"https://example.com/config", ""},
        {"http://localhost:8080/", ""},
        {"http://[::1]/", ""},
        {"http://example.com/", "plain http is allowed only to a loopback host"},
        {"http://127.0.0.1@example.com/", "plain http is allowed only to a loopback host"},
        {"http://127.0.0.1.example.com/", "plain http is allowed only to a loopback host"},
        {"ftp://127.0.0.1/", "only https and http addresses are asked"},
        {"http:127.0.0.1/", "unreadable address"},
    };
    for (const Case& c : cases) EXPECT_EQ(HttpAddress::Refusal(c.url), c.refusal) << c.url;

    EXPECT_TRUE(HttpAddress::SameOrigin("https://Example.com/a", "https://example.com:443/b?c"));
    EXPECT_FALSE(HttpAddress::SameOrigin("https://example.com/", "http://example.com/"));
    EXPECT_FALSE(HttpAddress::SameOrigin("http://localhost:1/", "http://127.0.0.1:1/"));
    EXPECT_FALSE(HttpAddress::SameOrigin("http://localhost:1/", "http://localhost:2/"));
    EXPECT_EQ(HttpAddress::RedirectRefusal("https://example.com/", "http://localhost/"),
              "a redirect from https to http");
    EXPECT_EQ(HttpAddress::RedirectRefusal("http://localhost/", "https://example.com/"), "");
}

// What this reading makes of an address it reads, curl makes of it too: the rule judges
// the host that curl then asks. (The HTTP session checks the same before each request.)
TEST(HttpAddress, ReadsAddressesAsCurlDoes) {
    const engine::CurlLibrary* curl = engine::CurlLibrary::Get();
    ASSERT_NE(curl, nullptr);
    const char* const urls[] = {
        "https://Example.COM/config.json?p=1#top", "http://127.0.0.1:8080",        "http://localhost:/x",
        "http://user:pass@127.0.0.1:0080/sync",    "http://[::1]:9/a/b",           "https://host?q=1",
        "http://127.0.0.1@example.com/config",     "https://a.b-c_d.example:443/",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        const auto ours = HttpAddress::Parse(url);
        ASSERT_TRUE(ours.has_value());
        CURLU* parsed = curl->Url();
        ASSERT_EQ(curl->UrlSet(parsed, CURLUPART_URL, url, 0), CURLUE_OK);
        char* host = nullptr;
        char* port = nullptr;
        ASSERT_EQ(curl->UrlGet(parsed, CURLUPART_HOST, &host, 0), CURLUE_OK);
        ASSERT_EQ(curl->UrlGet(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT), CURLUE_OK);
        EXPECT_EQ(engine::AsciiLower(host), ours->host);
        EXPECT_EQ(std::string(port), ours->port);
        curl->Free(host);
        curl->Free(port);
        curl->UrlCleanup(parsed);
    }
}
