// RasterDiskCache: the entry format (header, key, pixels, checksum), reading it back strictly and writing it by rename.
#include "engine/render/RasterDiskCache.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/base/Log.h"
#include "engine/platform/CacheDir.h"

namespace engine {
namespace {

// "TLRC", a format number, then little-endian fields: width, height, key length,
// pixel checksum (64 bits); the key; width * height ARGB8888 pixels. Entries of an
// older format read as not matching and are made again.
constexpr char kMagic[8] = {'T', 'L', 'R', 'C', '0', '0', '0', '3'};
constexpr size_t kHeader = sizeof kMagic + 4 + 4 + 8 + 8;

uint64_t Fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// The pixels' checksum, four lanes of eight bytes a step (a start reads megabytes
// of them, and the lanes keep the multiplier busy): a scribbled or cut entry only has
// to be told from a whole one.
uint64_t Checksum(const void* data, size_t n) {
    constexpr uint64_t kMul = 0xFF51AFD7ED558CCDull;
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t lane[4] = {0x9E3779B97F4A7C15ull ^ n, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        for (int k = 0; k < 4; ++k) {
            uint64_t word;
            std::memcpy(&word, p + i + 8 * k, 8);
            lane[k] = (lane[k] ^ word) * kMul;
            lane[k] ^= lane[k] >> 29;
        }
    }
    uint64_t h = lane[0];
    for (int k = 1; k < 4; ++k) {
        h = (h ^ lane[k]) * kMul;
        h ^= h >> 29;
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * kMul;
        h ^= h >> 29;
    }
    return Fnv(p + i, n - i, h);
}

void Put(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint64_t Get(const std::string& in, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

} // namespace

RasterDiskCache::RasterDiskCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path RasterDiskCache::DefaultFolder() { return CacheDir::Folder("sprites"); }

std::filesystem::path RasterDiskCache::EntryPath(std::string_view key) const {
    char name[40];
    std::snprintf(name, sizeof name, "%016llx.px", static_cast<unsigned long long>(Fnv(key.data(), key.size())));
    return folder_ / name;
}

SDL_Surface* RasterDiskCache::Load(std::string_view key, int width, int height) {
    if (!Enabled() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    if (!Read(key, width, height, surface->pixels, surface->pitch)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

bool RasterDiskCache::Read(std::string_view key, int width, int height, void* pixels, int pitch) {
    if (!Enabled() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (!pixels || pitch < 0 || static_cast<size_t>(pitch) < rowBytes) return false;
    const size_t pixelBytes = rowBytes * static_cast<size_t>(height);
    const std::filesystem::path path = EntryPath(key);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false; // not made yet
    const auto mismatch = [&] {
        Log::Info("Raster cache: " + path.filename().string() + " does not match its sprite; it is made again");
        return false;
    };
    // The header and the key first; the pixels go straight where they are wanted (a
    // start reads megabytes of them, so no buffer in between).
    std::string head(kHeader + key.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    const bool headOk = static_cast<size_t>(in.gcount()) == head.size() &&
                        std::memcmp(head.data(), kMagic, sizeof kMagic) == 0 &&
                        Get(head, 8, 4) == static_cast<uint64_t>(width) &&
                        Get(head, 12, 4) == static_cast<uint64_t>(height) && Get(head, 16, 8) == key.size() &&
                        head.compare(kHeader, key.size(), key) == 0;
    if (!headOk) return mismatch();
    auto* out = static_cast<char*>(pixels);
    bool whole = true;
    uint64_t checksum = 0;
    if (static_cast<size_t>(pitch) == rowBytes) {
        in.read(out, static_cast<std::streamsize>(pixelBytes));
        whole = static_cast<size_t>(in.gcount()) == pixelBytes;
        if (whole) checksum = Checksum(out, pixelBytes);
    } else {
        std::vector<char> data(pixelBytes);
        in.read(data.data(), static_cast<std::streamsize>(pixelBytes));
        whole = static_cast<size_t>(in.gcount()) == pixelBytes;
        if (whole) {
            checksum = Checksum(data.data(), pixelBytes);
            for (int y = 0; y < height; ++y) {
                std::memcpy(out + static_cast<ptrdiff_t>(y) * pitch, data.data() + static_cast<size_t>(y) * rowBytes,
                            rowBytes);
            }
        }
    }
    // A longer file is not an entry of this key either.
    whole = whole && in.peek() == std::char_traits<char>::eof() && checksum == Get(head, 24, 8);
    if (!whole) return mismatch();
    ++hits_;
    return true;
}

void RasterDiskCache::Store(std::string_view key, const SDL_Surface& surface) {
    if (!Enabled() || !writable_) return;
    if (!surface.format || surface.format->format != SDL_PIXELFORMAT_ARGB8888) return;
    const int width = surface.w, height = surface.h;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
    std::error_code ec;
    if (!folderMade_) {
        std::filesystem::create_directories(folder_, ec);
        folderMade_ = true;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::string pixels;
    pixels.reserve(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        pixels.append(static_cast<const char*>(surface.pixels) + static_cast<ptrdiff_t>(y) * surface.pitch, rowBytes);
    }
    std::string data(kMagic, sizeof kMagic);
    Put(data, static_cast<uint64_t>(width), 4);
    Put(data, static_cast<uint64_t>(height), 4);
    Put(data, key.size(), 8);
    Put(data, Checksum(pixels.data(), pixels.size()), 8);
    data.append(key);
    data.append(pixels);

    // Written beside the entry and renamed over it, so a reader (another copy of the
    // game) sees the old entry or the new one, never half of one.
    const std::filesystem::path path = EntryPath(key);
    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(reinterpret_cast<uintptr_t>(this) & 0xFFFF);
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(data.data(), static_cast<std::streamsize>(data.size()));
            ok = static_cast<bool>(out);
        }
    }
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        std::filesystem::remove(temp, ec);
        writable_ = false;
        Log::Warning("Raster cache: " + folder_.string() +
                     " cannot be written; sprites are rasterised afresh at each start");
        return;
    }
    ++stored_;
}

} // namespace engine
