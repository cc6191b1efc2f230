// PercentEncoding: the one percent-encoder of addresses (query values, mail links) and its decoder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Every byte but the unreserved ones (A–Z, a–z, 0–9, "-._~") as %XX with capital hex
// digits, as curl_easy_escape writes it; bytes of other scripts are encoded byte by byte.
std::string PercentEncode(std::string_view text);

// How a '+' reads: itself in a path or a mailto field, a space in an HTML form's query.
enum class PlusSign { Literal, Space };

// The bytes `text` encodes. Strict: a '%' not followed by two hex digits (either case)
// makes the whole text unreadable (none), never taken as the '%' itself.
std::optional<std::string> PercentDecode(std::string_view text, PlusSign plus = PlusSign::Literal);

} // namespace engine
