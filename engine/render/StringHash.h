// StringHash: lets hash maps keyed by std::string be searched with a string_view, without a copy.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace engine {

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

} // namespace engine
