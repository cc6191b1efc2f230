// PUCommonModuleImplDevelopment: fixed answers of the development environment, the same on every machine.
#pragma once

#include "game/device/IPUCommonModuleImpl.h"

namespace Nordax {

// Locale "en_EN", interface level 0, version "1.0", nothing installed, no app ids.
class PUCommonModuleImplDevelopment : public IPUCommonModuleImpl {
public:
    std::string GetDeviceLocale() override;
    int GetDeviceSDKVersion() override;
    std::string GetAppVersionString() override;
    bool IsAppInstalled(const std::string& appId) override;
    std::optional<std::string> GetAppId(AppIds appId) override;
};

} // namespace Nordax
