// HttpAddress: the address rule, with a strict reading of addresses of its own.
#include "engine/platform/HttpAddress.h"

#include <cctype>

#include "engine/base/AsciiText.h"

namespace engine {
namespace {

// Splits an address by hand into scheme, host, port and path, then judges from those parts whether
// it may be asked. Parse does the reading and hands the authority to ReadHostAndPort; RefusalOf
// turns the result into a reason, or an empty string when there is none. The public checks parse
// their text afresh, so nothing is kept between calls and their order is free. The character tests
// compare plain ASCII ranges, so the locale has no say.
bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); }
bool IsHexDigit(char c) { return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// No '%' in the set, so "ex%61mple.com" is unreadable instead of being decoded.
bool IsHostChar(char c) { return IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_'; }

// What a user name and password may hold; their text is never looked at, but a byte
// outside this set could make another parser end the user part elsewhere.
bool IsUserInfoChar(char c) {
    return IsAsciiAlnum(c) || std::string_view("-._~!$&'()*+,;=:%").find(c) != std::string_view::npos;
}

std::string DefaultPort(const std::string& scheme) {
    if (scheme == "http") return "80";
    if (scheme == "https") return "443";
    return {};
}

// Digits only, 0 to 65535, written without leading zeros.
bool ReadPort(std::string_view text, std::string& port) {
    // Five digits at most keep value below 100000, so it cannot overflow; "000080" is refused for
    // its length alone.
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (const char c : text) {
        if (!IsAsciiDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    if (value > 65535) return false;
    // Rewritten from the number so that "0080" and "80" compare equal in SameOrigin.
    port = std::to_string(value);
    return true;
}

// Leaves parts.port alone unless something follows the colon, so the caller must fill in the
// default first. An empty host passes here and is refused by RefusalOf.
bool ReadHostAndPort(std::string_view text, HttpAddress::Parts& parts) {
    std::string_view rest;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view inside = text.substr(1, close - 1);
        if (inside.empty()) return false;
        for (const char c : inside) {
            if (!IsHexDigit(c) && c != ':' && c != '.') return false;
        }
        parts.host = AsciiLower(text.substr(0, close + 1));
        rest = text.substr(close + 1);
    } else {
        // Splits at the first colon: "a:1:2" leaves "1:2" for ReadPort, which fails on the second
        // colon.
        const auto colon = text.find(':');
        const std::string_view host = text.substr(0, colon);
        for (const char c : host) {
            if (!IsHostChar(c)) return false;
        }
        parts.host = AsciiLower(host);
        rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
    }
    if (rest.empty()) return true;
    // Only a bracketed host can fail here, as in "[::1]x"; the other branch leaves rest empty or
    // starting at its colon.
    if (rest.front() != ':') return false;
    // "host:" with nothing after it is the default port.
    if (rest.size() == 1) return true;
    parts.explicitPort = true;
    return ReadPort(rest.substr(1), parts.port);
}

bool IsLoopbackHost(const std::string& host) { return host == "localhost" || host == "127.0.0.1" || host == "[::1]"; }

// The scheme is judged before the host, so "mailto:x" is told about its scheme although it has no
// host either.
std::string RefusalOf(const std::optional<HttpAddress::Parts>& parts) {
    if (!parts) return "unreadable address";
    if (parts->scheme != "https" && parts->scheme != "http") return "only https and http addresses are asked";
    if (parts->host.empty()) return "unreadable address";
    if (parts->scheme == "https") return {};
    if (!IsLoopbackHost(parts->host)) return "plain http is allowed only to a loopback host";
    return {};
}

} // namespace

std::optional<HttpAddress::Parts> HttpAddress::Parse(std::string_view url) {
    for (const char c : url) {
        // Where char is signed, a byte above 0x7f would be negative and pass for a control
        // character without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return std::nullopt;
    }
    // "localhost:8080/x" therefore reads as scheme "localhost", which RefusalOf turns down.
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAsciiAlpha(url.front())) return std::nullopt;
    for (const char c : url.substr(0, colon)) {
        if (!IsAsciiAlnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    Parts parts;
    parts.scheme = AsciiLower(url.substr(0, colon));
    parts.port = DefaultPort(parts.scheme);
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        // Cutting here first keeps an '@' in the path or query from being taken for the end of a
        // user part.
        const auto end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        if (authority.find('\\') != std::string_view::npos) return std::nullopt;
        const auto at = authority.find('@');
        if (at != std::string_view::npos) {
            if (authority.find('@', at + 1) != std::string_view::npos) return std::nullopt;
            for (const char c : authority.substr(0, at)) {
                if (!IsUserInfoChar(c)) return std::nullopt;
            }
            authority.remove_prefix(at + 1);
        }
        if (!ReadHostAndPort(authority, parts)) return std::nullopt;
    }
    // Without "//" there is no host, which the rule refuses for http and https alike.
    parts.path = std::string(rest.substr(0, rest.find_first_of("?#")));
    // Appended, not assigned: g++ 12 misreads the assignment of a literal here as an overlapping copy.
    if (parts.path.empty()) parts.path.push_back('/');
    return parts;
}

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
