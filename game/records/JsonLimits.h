// JsonLimits: bounds on the size and shape of a JSON text, checked before it is parsed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The JSON tree reader keeps the keys of an object in a list, so a text with tens of
// thousands of keys, or nested thousands deep, takes seconds (or the stack) to read.
// One quick pass over the bytes refuses such a text before the tree reader sees it. The
// pass does not validate JSON: it only counts, and it stays right for any text the
// reader would accept. The stream reader (JsonStreamReader) counts the same things on
// its way through and gives up on a text past a limit, which the tree path then refuses
// with this pass's reason.
struct JsonLimits {
    std::size_t maxBytes = 0;
    // Objects and arrays inside one another.
    std::size_t maxDepth = 0;
    // Values (object members and array elements) in the whole text.
    std::size_t maxValues = 0;
    // Members of one object.
    std::size_t maxKeysPerObject = 0;

    // Why the text is refused, or nothing. Never quotes the text.
    std::optional<std::string> Refusal(std::string_view text) const;
};
