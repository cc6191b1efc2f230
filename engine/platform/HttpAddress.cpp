// HttpAddress: the address rule, read with curl's own URL parser so it sees the host curl will use.
#include "engine/platform/HttpAddress.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include <curl/curl.h>

#include "engine/base/AsciiText.h"

namespace engine {
namespace {

struct Parts {
    std::string scheme;
    std::string host;
    std::string port;
};

std::optional<Parts> Parse(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) return std::nullopt;
    std::optional<Parts> parts;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
            // A file: address has no host, which the scheme already refuses.
            const bool hasHost = curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK;
            const bool hasPort = curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK;
            parts = Parts{AsciiLower(scheme), hasHost ? AsciiLower(host) : std::string(), hasPort ? port : std::string()};
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return parts;
}

bool IsLoopbackHost(const std::string& host) { return host == "localhost" || host == "127.0.0.1" || host == "[::1]"; }

std::string RefusalOf(const std::optional<Parts>& parts) {
    if (!parts) return "unreadable address";
    if (parts->scheme != "https" && parts->scheme != "http") return "only https and http addresses are asked";
    if (parts->host.empty()) return "unreadable address";
    if (parts->scheme == "https") return {};
    if (!IsLoopbackHost(parts->host)) return "plain http is allowed only to a loopback host";
    return {};
}

} // namespace

std::string HttpAddress::Refusal(const std::string& url) { return RefusalOf(Parse(url)); }

std::string HttpAddress::RedirectRefusal(const std::string& from, const std::string& to) {
    const auto target = Parse(to);
    if (std::string refusal = RefusalOf(target); !refusal.empty()) return refusal;
    const auto source = Parse(from);
    if (source && source->scheme == "https" && target->scheme != "https") return "a redirect from https to http";
    return {};
}

bool HttpAddress::SameOrigin(const std::string& a, const std::string& b) {
    const auto first = Parse(a);
    const auto second = Parse(b);
    return first && second && first->scheme == second->scheme && first->host == second->host &&
           first->port == second->port;
}

} // namespace engine
