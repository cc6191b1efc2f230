// IPUVibrationModuleImpl: what each platform does to drive the vibration motor.
#pragma once

namespace Nordax {

class IPUVibrationModuleImpl {
public:
    virtual ~IPUVibrationModuleImpl() = default;

    virtual void VibrateLight() = 0;
    virtual void VibrateMedium() = 0;
    virtual void VibrateHeavy() = 0;
    // force from 0 to 1.
    virtual void VibrateCustom(int timeMilliseconds, float force) = 0;
    virtual void VibrateSecond() = 0;
};

} // namespace Nordax
