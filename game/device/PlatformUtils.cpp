// PlatformUtils: which implementation each platform uses, and the modules of this run.
#include "game/device/PlatformUtils.h"

#include <utility>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "game/device/PUCommonModuleImplDesktop.h"
#include "game/device/PUNotificationsModuleImplDesktop.h"
#include "game/device/PUVibrationModuleImplDevelopment.h"

// The phone builds bring their own implementations (the Java bridge on Android,
// the native one on Apple devices) behind the same two contracts.
#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
#error \
    "the device modules of this platform are not written yet: add them behind IPUCommonModuleImpl, IPUNotificationsModuleImpl and IPUVibrationModuleImpl"
#endif

namespace Nordax {
namespace {

// The slot is a function-local static, so it comes into being on the first call and does not
// depend on the order in which other files' globals are set up. It is returned by reference
// because the getter fills the same pointer that the setter replaces.
std::unique_ptr<PUCommonModule>& CommonSlot() {
    static std::unique_ptr<PUCommonModule> module;
    return module;
}

std::unique_ptr<PUNotificationsModule>& NotificationsSlot() {
    static std::unique_ptr<PUNotificationsModule> module;
    return module;
}

std::unique_ptr<PUVibrationModule>& VibrationSlot() {
    static std::unique_ptr<PUVibrationModule> module;
    return module;
}

} // namespace

// An empty slot means either that nobody has asked yet or that a null was set, and both lead to
// the platform's implementation. The test and the filling are not guarded by a lock, so calls must
// stay on one thread.
PUCommonModule& PlatformUtils::Common() {
    auto& module = CommonSlot();
    if (!module) module = std::make_unique<PUCommonModule>(MakePlatformCommonImpl());
    return *module;
}

PUNotificationsModule& PlatformUtils::Notifications() {
    auto& module = NotificationsSlot();
    if (!module) module = std::make_unique<PUNotificationsModule>(MakePlatformNotificationsImpl());
    return *module;
}

PUVibrationModule& PlatformUtils::Vibration() {
    auto& module = VibrationSlot();
    if (!module) module = std::make_unique<PUVibrationModule>(MakePlatformVibrationImpl());
    return *module;
}

// The new module is complete before the assignment destroys the old one together with the
// implementation it owns. With null the slot is emptied, and nothing is made until the next
// Common() call.
void PlatformUtils::SetCommonImpl(std::unique_ptr<IPUCommonModuleImpl> impl) {
    CommonSlot() = impl ? std::make_unique<PUCommonModule>(std::move(impl)) : nullptr;
}

void PlatformUtils::SetNotificationsImpl(std::unique_ptr<IPUNotificationsModuleImpl> impl) {
    NotificationsSlot() = impl ? std::make_unique<PUNotificationsModule>(std::move(impl)) : nullptr;
}

void PlatformUtils::SetVibrationImpl(std::unique_ptr<IPUVibrationModuleImpl> impl) {
    VibrationSlot() = impl ? std::make_unique<PUVibrationModule>(std::move(impl)) : nullptr;
}

// No platform test is needed here, because the #error above stops a phone build before this is
// compiled.
std::unique_ptr<IPUCommonModuleImpl> PlatformUtils::MakePlatformCommonImpl() {
    return std::make_unique<PUCommonModuleImplDesktop>();
}

std::unique_ptr<IPUNotificationsModuleImpl> PlatformUtils::MakePlatformNotificationsImpl() {
    return std::make_unique<PUNotificationsModuleImplDesktop>();
}

std::unique_ptr<IPUVibrationModuleImpl> PlatformUtils::MakePlatformVibrationImpl() {
    return std::make_unique<PUVibrationModuleImplDevelopment>();
}

} // namespace Nordax
