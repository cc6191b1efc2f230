// PaddedJsonText: a JSON text in a buffer with room after its end, the form simdjson reads in place.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

// simdjson reads up to a block past the end of a text. A text that comes as a string
// or a view is copied once into the reader's own padded buffer before it is read; a
// file read straight into one of these is read where it lies.
class PaddedJsonText {
public:
    // The zero bytes after the text: as many as simdjson may read past its end.
    static constexpr std::size_t Padding = 64;

    PaddedJsonText() : PaddedJsonText(std::string_view{}) {}
    // A copy of text.
    explicit PaddedJsonText(std::string_view text);

    // The whole file; nothing when it cannot be opened or read to its end.
    static std::optional<PaddedJsonText> Load(const std::filesystem::path& file);

    std::string_view View() const { return {bytes_.get(), size_}; }

private:
    explicit PaddedJsonText(std::size_t size);

    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};
