// PUVibrationModule: the game's vibration calls, handed to the platform's implementation.
#pragma once

#include <memory>

#include "game/device/IPUVibrationModuleImpl.h"

namespace Nordax {

class PUVibrationModule {
public:
    explicit PUVibrationModule(std::unique_ptr<IPUVibrationModuleImpl> impl);

    void VibrateLight();
    void VibrateMedium();
    void VibrateHeavy();
    void VibrateCustom(int timeMilliseconds, float force);
    void VibrateSecond();

private:
    std::unique_ptr<IPUVibrationModuleImpl> vibrationModuleImpl;
};

} // namespace Nordax
