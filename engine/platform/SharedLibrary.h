// SharedLibrary: a library opened at run time by its versioned name, and its functions found by name.
#pragma once

#include <string>

namespace engine::shared_library {

// The library's handle, kept for the rest of the process; null when it cannot be opened,
// with `error` saying so ("<what> cannot be loaded: <why>").
void* Open(const char* file, const std::string& what, std::string& error);

// The raw address of `name`; null when the library lacks it, with `error` saying so
// ("<what> lacks <name>").
void* Find(void* handle, const char* name, const std::string& what, std::string& error);

// Puts the function `name` into `slot`; false when the library lacks it.
template <typename Function>
bool Bind(void* handle, const char* name, Function& slot, const std::string& what, std::string& error) {
    void* symbol = Find(handle, name, what, error);
    if (!symbol) return false;
    slot = reinterpret_cast<Function>(symbol);
    return true;
}

} // namespace engine::shared_library
