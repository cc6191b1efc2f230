// OutputFile: a file a developer asked for (a picture, a dump) written whole, every failure reported.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace engine {

// Writes `bytes` to `file` as the name stands (a new or truncated file, or a device such
// as /dev/stdout), checking every write and the close: a full disk, or a device that
// takes nothing (/dev/full), is an error, never a file reported written. Not for player
// state, which goes through AtomicFile. None when it worked; otherwise why, with the
// file's path.
std::optional<std::string> WriteOutputFile(const std::filesystem::path& file, std::span<const char> bytes);

} // namespace engine
