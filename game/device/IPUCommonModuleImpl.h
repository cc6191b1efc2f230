// IPUCommonModuleImpl: what each platform answers about the device and the installed applications.
#pragma once

#include <optional>
#include <string>

#include "game/device/AppIds.h"

namespace Nordax {

// One implementation per platform (Android, Apple devices, the development
// environment, the desktop build); PUCommonModule is the game's side of it.
class IPUCommonModuleImpl {
public:
    virtual ~IPUCommonModuleImpl() = default;

    // Language and country as "en_US".
    virtual std::string GetDeviceLocale() = 0;
    // The operating system's interface level (Android's SDK level; vibration depends on it).
    virtual int GetDeviceSDKVersion() = 0;
    // The application's version text, such as "2.3.0".
    virtual std::string GetAppVersionString() = 0;
    virtual bool IsAppInstalled(const std::string& appId) = 0;
    // The platform's id of that application; none when the platform has no way to ask.
    virtual std::optional<std::string> GetAppId(AppIds appId) = 0;
};

} // namespace Nordax
