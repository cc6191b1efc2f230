// DeviceTestModules: game tests run against the development environment's device, whatever the machine's locale.
#include "DeviceTestModules.h"

#include <gtest/gtest.h>

#include "game/device/PUCommonModuleImplDevelopment.h"
#include "game/device/PUNotificationsModuleImplDevelopment.h"
#include "game/device/PUVibrationModuleImplDevelopment.h"

void UseDevelopmentModules() {
    Nordax::PlatformUtils::SetCommonImpl(std::make_unique<Nordax::PUCommonModuleImplDevelopment>());
    Nordax::PlatformUtils::SetVibrationImpl(std::make_unique<Nordax::PUVibrationModuleImplDevelopment>());
    Nordax::PlatformUtils::SetNotificationsImpl(std::make_unique<Nordax::PUNotificationsModuleImplDevelopment>());
}

ScopedCommonImpl::~ScopedCommonImpl() { UseDevelopmentModules(); }

namespace {

class DevelopmentModulesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { UseDevelopmentModules(); }
    void TearDown() override {
        Nordax::PlatformUtils::SetCommonImpl(nullptr);
        Nordax::PlatformUtils::SetVibrationImpl(nullptr);
        Nordax::PlatformUtils::SetNotificationsImpl(nullptr);
    }
};

// Registered before main runs the tests; gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const gDevelopmentModules =
    ::testing::AddGlobalTestEnvironment(new DevelopmentModulesEnvironment);

} // namespace
