// JsonLimits: the counting pass over a JSON text.
#include "game/records/JsonLimits.h"

#include <vector>

// Walks the bytes once with a stack of open containers, skipping string contents, and returns the
// first limit passed, the size being compared before the walk. A container's members are its first
// value plus one per comma, so [7,8] counts two and [] none.
std::optional<std::string> JsonLimits::Refusal(std::string_view text) const {
    if (text.size() > maxBytes) {
        return "the text has " + std::to_string(text.size()) + " bytes, more than " + std::to_string(maxBytes);
    }
    // Per open container: whether it is an object and how many members it has so far.
    struct Open {
        bool object;
        std::size_t members;
        bool empty;
    };
    std::vector<Open> open;
    open.reserve(maxDepth + 1);
    std::size_t values = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped byte, so an escaped quote does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        // Falls through because a string may be a container's first key or value.
        case '"': inString = true; [[fallthrough]];
        default:
            // The first byte of a container's first value counts it.
            if (!open.empty() && open.back().empty && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ']' &&
                c != '}') {
                open.back().empty = false;
                ++open.back().members;
                ++values;
            }
            if (c == '{' || c == '[') {
                // Tested before the push, so exactly maxDepth open containers still pass.
                if (open.size() >= maxDepth) return "the text nests deeper than " + std::to_string(maxDepth);
                open.push_back({c == '{', 0, true});
            } else if ((c == '}' || c == ']') && !open.empty()) {
                // Either closer pops, whichever bracket opened the container.
                open.pop_back();
            }
            break;
        case ',':
            // Counts the value expected after the comma; outside a container it counts nothing.
            if (!open.empty()) {
                ++open.back().members;
                ++values;
            }
            break;
        }
        if (values > maxValues) return "the text holds more than " + std::to_string(maxValues) + " values";
        // Array elements are bounded by maxValues alone.
        if (!open.empty() && open.back().object && open.back().members > maxKeysPerObject) {
            return "an object of the text has more than " + std::to_string(maxKeysPerObject) + " keys";
        }
    }
    return std::nullopt;
}
