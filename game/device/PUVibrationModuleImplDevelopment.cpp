// PUVibrationModuleImplDevelopment: one log line per vibration, so tests and the desktop can see them.
#include "game/device/PUVibrationModuleImplDevelopment.h"

#include <charconv>
#include <string>

#include "engine/base/Log.h"

namespace Nordax {

void PUVibrationModuleImplDevelopment::VibrateLight() { engine::Log::Info("PlatformUtils: Vibrated light"); }
void PUVibrationModuleImplDevelopment::VibrateMedium() { engine::Log::Info("PlatformUtils: Vibrated medium"); }
void PUVibrationModuleImplDevelopment::VibrateHeavy() { engine::Log::Info("PlatformUtils: Vibrated heavy"); }
void PUVibrationModuleImplDevelopment::VibrateSecond() { engine::Log::Info("PlatformUtils: Vibrated second"); }

void PUVibrationModuleImplDevelopment::VibrateCustom(int timeMilliseconds, float force) {
    // The shortest text that reads back as the same float: 0.5 stays "0.5", 1 is "1".
    char forceText[32];
    const auto result = std::to_chars(forceText, forceText + sizeof forceText, force);
    engine::Log::Info("PlatformUtils: Vibrated " + std::to_string(timeMilliseconds) + " ms with force " +
                      std::string(forceText, result.ptr));
}

} // namespace Nordax
