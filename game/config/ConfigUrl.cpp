// ConfigUrl: a small look at the scheme and host; curl does the real parsing later.
#include "game/config/ConfigUrl.h"

#include <algorithm>
#include <cctype>

#include "engine/base/AsciiText.h"

namespace {

// Empty text is not a number, which is what makes a lone colon after the host a broken port. The
// unsigned char matters because isdigit is undefined for negative values.
bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

bool ConfigUrl::IsLoopbackHost(std::string_view host) {
    const std::string lower = engine::AsciiLower(host);
    return lower == "localhost" || lower == "127.0.0.1" || lower == "[::1]";
}

// Returns the reason for refusing the address, or an empty string when it is accepted. Https needs
// only a non-empty host part; plain http goes on to the host and port checks.
std::string ConfigUrl::Refusal(std::string_view url) {
    if (url.empty()) return "no configuration address is set";
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; })) {
        return "the configuration address holds blanks or control characters";
    }
    const std::size_t schemeEnd = url.find("://");
    // Without "://" the scheme stays empty and is refused just below, so schemeEnd + 3 is never
    // computed from npos.
    const std::string scheme = schemeEnd == std::string_view::npos ? std::string()
                                                                   : engine::AsciiLower(url.substr(0, schemeEnd));
    if (scheme != "https" && scheme != "http") return "the configuration address is neither https nor http";

    const std::string_view rest = url.substr(schemeEnd + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty()) return "the configuration address has no host";
    if (scheme == "https") return {};

    // Plain http: the host must be this machine. A user part ("127.0.0.1@elsewhere") or a
    // backslash could make another parser see another host, so neither is accepted.
    if (authority.find_first_of("@\\") != std::string_view::npos) {
        return "a plain http configuration address must name a loopback host, without a user part";
    }
    std::string_view host = authority;
    std::string_view port;
    // Brackets are handled first because an IPv6 host has colons of its own: "[::1]:8080" splits
    // into "[::1]" and ":8080".
    if (host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return "the configuration address has a broken host";
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
    } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        port = host.substr(colon);
        host = host.substr(0, colon);
    }
    // The port still carries its colon here, so stray text after a bracket, as in "[::1]x", is
    // refused too.
    if (!port.empty() && !(port.front() == ':' && IsDigits(port.substr(1)))) {
        return "the configuration address has a broken port";
    }
    if (!IsLoopbackHost(host)) return "plain http is allowed only to a loopback host (localhost, 127.0.0.1, [::1])";
    return {};
}
