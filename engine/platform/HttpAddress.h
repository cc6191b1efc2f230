// HttpAddress: which addresses the HTTP client may talk to, the first one and every hop of a redirect.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The game's configuration and progress travel over TLS; plain http is for a
// development server on this machine only. A redirect is held to the same rule, and
// never leads from https down to http, wherever it points.
class HttpAddress {
public:
    HttpAddress() = delete;

    // Empty when the address may be asked; otherwise why not, for the log. The reason
    // never repeats the address, whose query may carry a token.
    static std::string Refusal(const std::string& url);
    // Empty when a redirect from `from` to `to` may be followed.
    static std::string RedirectRefusal(const std::string& from, const std::string& to);
    // Whether two addresses share scheme, host and port: what a request's credentials
    // are meant for.
    static bool SameOrigin(const std::string& a, const std::string& b);
    // Percent-encodes `text` for a query value: every byte but letters, digits and
    // "-._~" becomes %XX, as curl's escaping does, without loading curl for it.
    static std::string Escape(std::string_view text);
};

} // namespace engine
