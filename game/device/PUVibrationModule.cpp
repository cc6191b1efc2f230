// PUVibrationModule: every call goes straight to the platform.
#include "game/device/PUVibrationModule.h"

#include <utility>

namespace Nordax {

// Passes each vibration call unchanged to the implementation it owns, which must not be null.
PUVibrationModule::PUVibrationModule(std::unique_ptr<IPUVibrationModuleImpl> impl)
    : vibrationModuleImpl(std::move(impl)) {}

void PUVibrationModule::VibrateLight() { vibrationModuleImpl->VibrateLight(); }
void PUVibrationModule::VibrateMedium() { vibrationModuleImpl->VibrateMedium(); }
void PUVibrationModule::VibrateHeavy() { vibrationModuleImpl->VibrateHeavy(); }
// Neither the duration nor the force is checked or limited here, so zero, negative or very large
// values reach the implementation as they are.
void PUVibrationModule::VibrateCustom(int timeMilliseconds, float force) {
    vibrationModuleImpl->VibrateCustom(timeMilliseconds, force);
}
void PUVibrationModule::VibrateSecond() { vibrationModuleImpl->VibrateSecond(); }

} // namespace Nordax
