// PUCommonModuleImplDesktop: the desktop build's answers: the system's locale and the build's version.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/device/IPUCommonModuleImpl.h"

namespace Nordax {

class PUCommonModuleImplDesktop : public IPUCommonModuleImpl {
public:
    // Reads one environment variable; none when it is not set.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // The process environment, or another one (tests).
    explicit PUCommonModuleImplDesktop(Environment environment = {});

    // The locale of messages as the system names it (LC_ALL, LC_MESSAGES, LANG) without
    // its encoding or modifier: "ru_RU.UTF-8" gives "ru_RU". "en_US" when none is set
    // or it is the plain C locale.
    std::string GetDeviceLocale() override;
    int GetDeviceSDKVersion() override;
    // The project version the build was made from.
    std::string GetAppVersionString() override;
    bool IsAppInstalled(const std::string& appId) override;
    std::optional<std::string> GetAppId(AppIds appId) override;

private:
    Environment environment_;
};

} // namespace Nordax
