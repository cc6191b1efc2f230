// ShortText: comparing the short texts of JSON records (keys, enumeration names) without a loop per letter.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ShortText {

namespace detail {
template <class Word>
Word Load(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}
} // namespace detail

// Whether a and b hold the same letters. A reader compares thousands of keys and names
// of 3 to 17 letters whose lengths change from one to the next, and a loop over the
// letters mispredicted its end nearly every time: up to 16 letters are compared as two
// overlapping loads from each side, which together cover every letter and never read
// outside either text.
[[gnu::always_inline]] inline bool Equal(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n >= 8) {
        if (n > 16) return std::memcmp(x, y, n) == 0;
        using detail::Load;
        return ((Load<std::uint64_t>(x) ^ Load<std::uint64_t>(y)) |
                (Load<std::uint64_t>(x + n - 8) ^ Load<std::uint64_t>(y + n - 8))) == 0;
    }
    if (n >= 4) {
        using detail::Load;
        return ((Load<std::uint32_t>(x) ^ Load<std::uint32_t>(y)) |
                (Load<std::uint32_t>(x + n - 4) ^ Load<std::uint32_t>(y + n - 4))) == 0;
    }
    // 0 to 3 letters: the first, the middle and the last cover them all.
    return n == 0 || (x[0] == y[0] && x[n / 2] == y[n / 2] && x[n - 1] == y[n - 1]);
}

// As Equal, for a name of up to 16 letters held in 16 bytes with zeros after it, and a
// text whose buffer goes on for 16 bytes from its start: one the stream reader handed
// out, which lies in simdjson's padded buffers. Two loads and a mask whatever the length.
inline bool EqualPadded(std::string_view text, const char (&name)[16], std::size_t nameSize) {
    if constexpr (std::endian::native != std::endian::little) {
        return Equal(text, std::string_view(name, nameSize));
    } else {
        if (text.size() != nameSize || nameSize > 16) return false;
        // The text's own bytes of each word: all eight, some, or none.
        constexpr std::uint64_t kAll = ~std::uint64_t{0};
        const std::size_t n = nameSize;
        const std::uint64_t lowMask = n >= 8 ? kAll : (std::uint64_t{1} << (8 * n)) - 1;
        const std::uint64_t highMask = n <= 8 ? 0 : n == 16 ? kAll : (std::uint64_t{1} << (8 * (n - 8))) - 1;
        using detail::Load;
        const char* at = text.data();
        return (((Load<std::uint64_t>(at) & lowMask) ^ Load<std::uint64_t>(name)) |
                ((Load<std::uint64_t>(at + 8) & highMask) ^ Load<std::uint64_t>(name + 8))) == 0;
    }
}

} // namespace ShortText
