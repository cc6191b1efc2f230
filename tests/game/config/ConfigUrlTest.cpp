// ConfigUrl: https anywhere, plain http only to this machine.
#include <gtest/gtest.h>

#include <string>

#include "game/config/ConfigUrl.h"

TEST(ConfigUrl, AllowsTlsAnywhereAndPlainHttpOnlyToLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://games.brendale.com/services/projects/hex-tlr/data/v230/config/gp/config.json", true},
        {"HTTPS://Example.COM", true},
        {"https://example.com:8443?x=1", true},
        {"http://127.0.0.1:8080/config.json", true},
        {"http://localhost/config.json", true},
        {"http://LOCALHOST:9", true},
        {"http://[::1]:9000/config.json", true},
        {"http://127.0.0.1?p=1", true},
        {"http://example.com/config.json", false},
        {"http://127.0.0.1.example.com/config.json", false},
        {"http://127.0.0.1@example.com/config.json", false},
        {"http://127.0.0.1:80@example.com/", false},
        {"http://127.0.0.1\\@example.com/", false},
        {"http://localhost:80x/", false},
        {"http://localhost:/", false},
        {"http://[::1/", false},
        {"http://[::2]/", false},
        {"http://10.0.0.1/config.json", false},
        {"ftp://127.0.0.1/config.json", false},
        {"file:///etc/passwd", false},
        {"games.brendale.com/config.json", false},
        {"https:///config.json", false},
        {"https://", false},
        {"http://127.0.0.1 /config.json", false},
        {"https://example.com/\nHost: x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string refusal = ConfigUrl::Refusal(c.url);
        EXPECT_EQ(refusal.empty(), c.allowed) << refusal;
        if (!c.allowed && std::string(c.url).size() > 8) {
            EXPECT_EQ(refusal.find(std::string(c.url)), std::string::npos) << "the reason does not quote the address";
        }
    }
}
