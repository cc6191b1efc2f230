// WavFile: 16-bit mono PCM in a RIFF/WAVE file, byte for byte the same on every machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace soundgen {

std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate);
// False when the file cannot be written.
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

} // namespace soundgen
