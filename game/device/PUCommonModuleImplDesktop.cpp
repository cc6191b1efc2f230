// PUCommonModuleImplDesktop: locale from the environment as the C library reads it, version from CMake.
#include "game/device/PUCommonModuleImplDesktop.h"

#include <cstdlib>
#include <utility>

#ifndef TILIORA_VERSION_NAME
#error "TILIORA_VERSION_NAME (the project version text) must come from the build"
#endif

namespace Nordax {

PUCommonModuleImplDesktop::PUCommonModuleImplDesktop(Environment environment) : environment_(std::move(environment)) {
    if (!environment_) {
        environment_ = [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            if (!value) return std::nullopt;
            return std::string(value);
        };
    }
}

std::string PUCommonModuleImplDesktop::GetDeviceLocale() {
    // The order in which the C library picks the language of messages; an empty
    // variable counts as not set.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto value = environment_(name);
        if (!value || value->empty()) continue;
        std::string locale = value->substr(0, value->find_first_of(".@"));
        if (locale.empty() || locale == "C" || locale == "POSIX") break;
        for (char& c : locale) {
            if (c == '-') c = '_';
        }
        return locale;
    }
    return "en_US";
}

int PUCommonModuleImplDesktop::GetDeviceSDKVersion() { return 0; }

std::string PUCommonModuleImplDesktop::GetAppVersionString() { return TILIORA_VERSION_NAME; }

bool PUCommonModuleImplDesktop::IsAppInstalled(const std::string& /*appId*/) { return false; }

std::optional<std::string> PUCommonModuleImplDesktop::GetAppId(AppIds /*appId*/) { return std::nullopt; }

} // namespace Nordax
