// ImageLibrary: finding SDL_image and its two functions at run time.
#include "engine/render/ImageLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace engine {
namespace {

// Opens SDL_image and binds its two functions once per process, keeping either the filled table or
// the reason it failed. ImageLibrary::Load hands out that one stored result, so a failure is
// repeated to each caller and not retried.
struct Loaded {
    ImageLibrary library;
    bool ok = false;
    std::string error;
};

template <typename Function>
bool Bind(void* handle, const char* name, Function& slot, std::string& error) {
    return shared_library::Bind(handle, name, slot, "SDL_image", error);
}

Loaded LoadOnce() {
    Loaded result;
    void* handle = shared_library::Open("libSDL2_image-2.0.so.0", "SDL_image", result.error);
    if (!handle) return result;
    result.ok = Bind(handle, "IMG_LoadSizedSVG_RW", result.library.LoadSizedSvgRw, result.error) &&
                Bind(handle, "IMG_SavePNG_RW", result.library.SavePngRw, result.error);
    return result;
}

} // namespace

const ImageLibrary* ImageLibrary::Load(std::string& error) {
    // A static local is initialised once even when threads race here, and its address stays valid
    // for callers.
    static const Loaded loaded = LoadOnce();
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}

} // namespace engine
