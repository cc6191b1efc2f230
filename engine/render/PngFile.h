// PngFile: a surface encoded as PNG in memory and written as a file, every failure reported.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// The PNG bytes of the surface; none with the reason in `error`.
std::optional<std::vector<char>> EncodePng(SDL_Surface* surface, std::string& error);
// Encodes and writes (WriteOutputFile): SDL_image's own file writer does not say when
// the bytes failed to land (a full disk, /dev/full), so the file is written here.
// False with the reason, naming the file, in `error`.
bool SavePngFile(SDL_Surface* surface, const std::filesystem::path& file, std::string& error);

} // namespace engine
