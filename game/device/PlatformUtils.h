// PlatformUtils: the access point to the device modules, each made on first request.
#pragma once

#include <memory>

#include "game/device/IPUCommonModuleImpl.h"
#include "game/device/IPUNotificationsModuleImpl.h"
#include "game/device/IPUVibrationModuleImpl.h"
#include "game/device/PUCommonModule.h"
#include "game/device/PUNotificationsModule.h"
#include "game/device/PUVibrationModule.h"

namespace Nordax {

// The modules are made with the implementations of the platform the game is built
// for (the desktop build: PUCommonModuleImplDesktop, PUNotificationsModuleImplDesktop
// and log-line vibration) and kept
// for the rest of the run. Everything runs on the main thread.
class PlatformUtils {
public:
    static PUCommonModule& Common();
    static PUNotificationsModule& Notifications();
    static PUVibrationModule& Vibration();

    // Replace the module with one around another implementation (tests install the
    // development environment's, or a fake); null drops it, so the next request makes
    // the platform's again. References handed out before are no longer valid.
    static void SetCommonImpl(std::unique_ptr<IPUCommonModuleImpl> impl);
    static void SetNotificationsImpl(std::unique_ptr<IPUNotificationsModuleImpl> impl);
    static void SetVibrationImpl(std::unique_ptr<IPUVibrationModuleImpl> impl);

    // The implementations of this platform.
    static std::unique_ptr<IPUCommonModuleImpl> MakePlatformCommonImpl();
    static std::unique_ptr<IPUNotificationsModuleImpl> MakePlatformNotificationsImpl();
    static std::unique_ptr<IPUVibrationModuleImpl> MakePlatformVibrationImpl();
};

} // namespace Nordax
