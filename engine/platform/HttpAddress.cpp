// HttpAddress: the address rule, read with curl's own URL parser so it sees the host curl will use.
#include "engine/platform/HttpAddress.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/base/AsciiText.h"
#include "engine/platform/CurlLibrary.h"

namespace engine {
namespace {

struct Parts {
    std::string scheme;
    std::string host;
    std::string port;
};

std::optional<Parts> Parse(const std::string& url) {
    const CurlLibrary* curl = CurlLibrary::Get();
    CURLU* parsed = curl ? curl->Url() : nullptr;
    if (!parsed) return std::nullopt;
    std::optional<Parts> parts;
    if (curl->UrlSet(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl->UrlGet(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
            // A file: address has no host, which the scheme already refuses.
            const bool hasHost = curl->UrlGet(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK;
            const bool hasPort = curl->UrlGet(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK;
            parts = Parts{AsciiLower(scheme), hasHost ? AsciiLower(host) : std::string(), hasPort ? port : std::string()};
        }
        curl->Free(scheme);
        curl->Free(host);
        curl->Free(port);
    }
    curl->UrlCleanup(parsed);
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

std::string HttpAddress::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            out += c;
        } else if (c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

} // namespace engine
