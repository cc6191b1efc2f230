// ImageLibrary: finding SDL_image and its two functions at run time.
#include "engine/render/ImageLibrary.h"

#include <dlfcn.h>

namespace engine {
namespace {

struct Loaded {
    ImageLibrary library;
    bool ok = false;
    std::string error;
};

template <typename Function>
bool Bind(void* handle, const char* name, Function& slot, std::string& error) {
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        error = std::string("SDL_image lacks ") + name;
        return false;
    }
    slot = reinterpret_cast<Function>(symbol);
    return true;
}

Loaded LoadOnce() {
    Loaded result;
    void* handle = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        result.error = std::string("SDL_image cannot be loaded: ") + (why ? why : "not found");
        return result;
    }
    result.ok = Bind(handle, "IMG_LoadSizedSVG_RW", result.library.LoadSizedSvgRw, result.error) &&
                Bind(handle, "IMG_SavePNG", result.library.SavePng, result.error);
    return result;
}

} // namespace

const ImageLibrary* ImageLibrary::Load(std::string& error) {
    static const Loaded loaded = LoadOnce();
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}

} // namespace engine
