// PUVibrationModuleImplDevelopment: vibration as log lines, where there is no motor to drive.
#pragma once

#include "game/device/IPUVibrationModuleImpl.h"

namespace Nordax {

// Also the desktop build's vibration: a computer has no motor either.
class PUVibrationModuleImplDevelopment : public IPUVibrationModuleImpl {
public:
    void VibrateLight() override;
    void VibrateMedium() override;
    void VibrateHeavy() override;
    void VibrateCustom(int timeMilliseconds, float force) override;
    void VibrateSecond() override;
};

} // namespace Nordax
