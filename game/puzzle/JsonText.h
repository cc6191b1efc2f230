// JsonText: making values from JSON text safe to put into error messages and the log.
#pragma once

#include <string>
#include <string_view>

namespace JsonText {

// A string as JSON would write it, in quotes, cut after a few dozen bytes (at a
// character boundary) so a huge value cannot flood a message.
std::string Quote(std::string_view text);

// Text with every byte outside printable ASCII replaced by '?', cut to a few hundred
// bytes: the reader's messages quote raw input, which must not break a log line.
std::string Printable(std::string_view text);

} // namespace JsonText
