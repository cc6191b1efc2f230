// Singleton: the log lines every single-instance type shares.
#include "game/base/Singleton.h"

#include <cstdlib>

#include <cxxabi.h>

#include "engine/base/Log.h"

namespace singleton_detail {

std::string Demangle(const char* mangled) {
    int status = 0;
    // Given no output buffer, __cxa_demangle allocates one with malloc, so the pointer must
    // release it with std::free, not delete.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // A name that cannot be demangled is logged in its raw form.
    return status == 0 && text ? std::string(text.get()) : std::string(mangled);
}

void LogMoreThanOne() {
    engine::Log::Error(
        "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
        "scene might fix it.");
}

// Singleton::inst() logs this only after its search of the scene found nothing, just before it
// returns null.
void LogAlreadyDestroyed(const std::string& typeName) {
    engine::Log::Warning("[Singleton] Instance '" + typeName +
                         "' already destroyed on application quit. Won't create again - returning null.");
}

void LogCreated(const std::string& typeName, const std::string& nodeName) {
    engine::Log::Info("[Singleton] An instance of " + typeName + " is needed in the scene, so '" + nodeName +
                      "' was created.");
}

// Logged when inst() searches the scene, not on calls answered by the remembered instance.
void LogUsingExisting(const std::string& nodeName) {
    engine::Log::Info("[Singleton] Using instance already created: " + nodeName);
}

} // namespace singleton_detail
