// JsonText: quoting and cleaning text for messages.
#include "game/puzzle/JsonText.h"

#include <cstdio>

namespace JsonText {
namespace {

// Shortens and cleans text for messages, with limits that count input bytes before any escaping or
// added dots.
constexpr std::size_t kQuoteLimit = 40;
constexpr std::size_t kPrintableLimit = 300;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

std::string Quote(std::string_view text) {
    bool cut = false;
    if (text.size() > kQuoteLimit) {
        // Steps back while the first dropped byte continues a character: with a two-byte character
        // at bytes 39 and 40, the cut moves from 40 to 39.
        std::size_t end = kQuoteLimit;
        while (end > 0 && IsContinuationByte(text[end])) --end;
        text = text.substr(0, end);
        cut = true;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    quoted += cut ? "...\"" : "\"";
    return quoted;
}

std::string Printable(std::string_view text) {
    const bool cut = text.size() > kPrintableLimit;
    // May split a character, harmlessly: each non-ASCII byte becomes '?' below.
    if (cut) text = text.substr(0, kPrintableLimit);
    std::string clean(text);
    for (char& c : clean) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) c = '?';
    }
    if (cut) clean += "...";
    return clean;
}

} // namespace JsonText
