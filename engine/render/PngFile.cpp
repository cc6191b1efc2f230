// PngFile: SDL_image's encoder into a growing buffer, then the checked file write.
#include "engine/render/PngFile.h"

#include <SDL2/SDL.h>

#include "engine/platform/OutputFile.h"
#include "engine/render/ImageLibrary.h"

namespace engine {
namespace {

// Encodes a surface as PNG by giving SDL_image a hand-made SDL_RWops whose callbacks append to a
// vector, then passes the finished bytes to WriteOutputFile. The callbacks find that vector
// through the pointer EncodePng stores in hidden.unknown.data1, so it must be set before the
// encoder runs and the vector must outlive it.
std::vector<char>& Buffer(SDL_RWops* rw) { return *static_cast<std::vector<char>*>(rw->hidden.unknown.data1); }

size_t Write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    if (size == 0 || count == 0) return 0;
    // An exception must not travel through SDL_image's C code, so running out of memory becomes an
    // SDL error and a count of 0.
    try {
        const auto* bytes = static_cast<const char*>(data);
        Buffer(rw).insert(Buffer(rw).end(), bytes, bytes + size * count);
    } catch (...) {
        SDL_SetError("out of memory for the picture");
        return 0;
    }
    return count;
}

Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(Buffer(rw).size()); }

// Only where the end is: the encoder appends and never goes back.
Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Position and end are the same in a buffer that only grows, so both queries answer with its
    // size.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return Size(rw);
    return SDL_SetError("the picture's buffer only grows");
}

size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }

// Frees only the SDL_RWops; the vector belongs to EncodePng.
int Close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

std::optional<std::vector<char>> EncodePng(SDL_Surface* surface, std::string& error) {
    const ImageLibrary* image = ImageLibrary::Load(error);
    if (!image) return std::nullopt;
    std::vector<char> bytes;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = std::string("no memory for the picture: ") + SDL_GetError();
        return std::nullopt;
    }
    rw->size = Size;
    rw->seek = Seek;
    rw->read = Read;
    rw->write = Write;
    rw->close = Close;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    // The final 1 has SDL_image close rw, which frees it through Close, so rw must not be used
    // after this call.
    const int result = image->SavePngRw(surface, rw, 1);
    if (result != 0 || bytes.empty()) {
        error = std::string("the picture cannot be encoded: ") + SDL_GetError();
        return std::nullopt;
    }
    return bytes;
}

bool SavePngFile(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
    std::string reason;
    const auto bytes = EncodePng(surface, reason);
    if (!bytes) {
        error = "cannot write " + file.string() + ": " + reason;
        return false;
    }
    if (auto failure = WriteOutputFile(file, *bytes)) {
        error = *failure;
        return false;
    }
    return true;
}

} // namespace engine
