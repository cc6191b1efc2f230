// PUCommonModuleImplDevelopment: nothing here depends on the machine the game runs on.
#include "game/device/PUCommonModuleImplDevelopment.h"

namespace Nordax {

std::string PUCommonModuleImplDevelopment::GetDeviceLocale() { return "en_EN"; }
int PUCommonModuleImplDevelopment::GetDeviceSDKVersion() { return 0; }
std::string PUCommonModuleImplDevelopment::GetAppVersionString() { return "1.0"; }
bool PUCommonModuleImplDevelopment::IsAppInstalled(const std::string& /*appId*/) { return false; }
std::optional<std::string> PUCommonModuleImplDevelopment::GetAppId(AppIds /*appId*/) { return std::nullopt; }

} // namespace Nordax
