// AppIds: the other applications the game may ask about (social networks).
#pragma once

#include <cstdint>

namespace Nordax {

enum class AppIds : std::int32_t { Facebook = 0, Twitter = 1, VK = 2 };

} // namespace Nordax
