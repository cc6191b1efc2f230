// Guid: random (version 4) identifiers in the usual text form.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Guid {
public:
    // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lower case, y one of 8, 9, a, b;
    // 122 bits from the operating system's entropy source.
    static std::string NewGuid();
    // True for text of exactly that shape (any version, either case), so an id
    // read back from storage can be checked before it is trusted.
    static bool IsWellFormed(std::string_view text);
};

} // namespace engine
