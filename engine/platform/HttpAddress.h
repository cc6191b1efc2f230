// HttpAddress: which addresses the HTTP client may talk to, the first one and every hop of a redirect.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The game's configuration and progress travel over TLS; plain http is for a
// development server on this machine only. A redirect is held to the same rule, and
// never leads from https down to http, wherever it points.
//
// Addresses are read here without curl, so that judging one (or naming it in the log)
// loads no network library into the game's process. The reading is strict: anything a
// URL parser might read another way (a second "@", a backslash, an encoded or
// non-ASCII host) is unreadable, and the code that runs curl checks that curl reads
// the same scheme, host and port before it asks.
class HttpAddress {
public:
    HttpAddress() = delete;

    struct Parts {
        // Lower case. Host names keep the brackets of an IPv6 literal ("[::1]").
        std::string scheme;
        std::string host;
        // The port asked, the scheme's default when none is written (empty for a
        // scheme without one); `explicitPort` says whether the address wrote it.
        std::string port;
        bool explicitPort = false;
        // "/" when the address has none; without the query and the fragment.
        std::string path;
    };

    // Null when the address cannot be read.
    static std::optional<Parts> Parse(std::string_view url);

    // Empty when the address may be asked; otherwise why not, for the log. The reason
    // never repeats the address, whose query may carry a token.
    static std::string Refusal(const std::string& url);
    // Empty when a redirect from `from` to `to` may be followed.
    static std::string RedirectRefusal(const std::string& from, const std::string& to);
    // Whether two addresses share scheme, host and port: what a request's credentials
    // are meant for.
    static bool SameOrigin(const std::string& a, const std::string& b);
    // Query values are percent-encoded by PercentEncode (engine/base/PercentEncoding.h).
};

} // namespace engine
