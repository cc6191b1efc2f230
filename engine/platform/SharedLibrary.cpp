// SharedLibrary: dlopen and dlsym with the game's wording of what went wrong.
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace engine::shared_library {

void* Open(const char* file, const std::string& what, std::string& error) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = what + " cannot be loaded: " + (why ? why : "not found");
    }
    return handle;
}

void* Find(void* handle, const char* name, const std::string& what, std::string& error) {
    void* symbol = handle ? dlsym(handle, name) : nullptr;
    if (!symbol) error = what + " lacks " + name;
    return symbol;
}

} // namespace engine::shared_library
