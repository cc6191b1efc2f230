// ConfigUrl: which addresses the game may download its configuration from.
#pragma once

#include <string>
#include <string_view>

// The configuration decides prices and rewards, so it travels over TLS. Plain http is
// for a development server on this machine only (tools/devserver).
class ConfigUrl {
public:
    ConfigUrl() = delete;

    // Empty when the address may be asked; otherwise why not, for the log. Accepts
    // https://<host>… and http://<loopback host>[:port]…; the reason never repeats the
    // address, which may carry a query.
    static std::string Refusal(std::string_view url);
    // "localhost", "127.0.0.1" or "::1" (as written in a URL: "[::1]").
    static bool IsLoopbackHost(std::string_view host);
};
