// PaddedJsonText: copying a text or reading a file into a padded buffer.
#include "game/records/PaddedJsonText.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

#include <simdjson.h>

static_assert(PaddedJsonText::Padding >= simdjson::SIMDJSON_PADDING);

PaddedJsonText::PaddedJsonText(std::size_t size) : bytes_(new char[size + Padding]), size_(size) {
    std::memset(bytes_.get() + size, 0, Padding);
}

PaddedJsonText::PaddedJsonText(std::string_view text) : PaddedJsonText(text.size()) {
    if (!text.empty()) std::memcpy(bytes_.get(), text.data(), text.size());
}

std::optional<PaddedJsonText> PaddedJsonText::Load(const std::filesystem::path& file) {
    // The size from the file system, which refuses a folder (a stream would open one and
    // report a size of exabytes).
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    PaddedJsonText text(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(text.bytes_.get(), static_cast<std::streamsize>(size))) return std::nullopt;
    return text;
}
