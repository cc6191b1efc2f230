// ShellLinks: the base layer's stand-ins of the shell hand-overs.
#include "game/base/ShellLinks.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/base/SoundLink.h"
#include "game/device/PlatformUtils.h"

// Fills the gaps in a scene's services with simple implementations that mostly pass the question
// on. The device data comes from the common platform utilities and the hint count from the
// preference store, while a request for the first view ends in the log. Each entry is given as a
// factory, and one already set is kept.
void RegisterShellBaseStandIns(engine::Services& services) {
    services.SetIfAbsent<IDeviceInfo>([] { return std::make_shared<DesktopDeviceInfo>(); });
    services.SetIfAbsent<IFirstView>([] { return std::make_shared<FirstViewLogOnly>(); });
    services.SetIfAbsent<INotificationReport>([] { return std::make_shared<NotificationReportNone>(); });
    services.SetIfAbsent<IOldHints>([] { return std::make_shared<OldHintsFromPreferences>(); });
    services.SetIfAbsent<ISoundLink>([] { return std::make_shared<SoundPlayerStandIn>(); });
}

int DesktopDeviceInfo::GetAppVersionNumber() { return Nordax::PlatformUtils::Common().GetAppVersionNumber(); }

std::string DesktopDeviceInfo::GetDeviceShortLocale() { return Nordax::PlatformUtils::Common().GetDeviceShortLocale(); }

void FirstViewLogOnly::ShowMainMenu(bool noFade) {
    // The first literal is wrapped in std::string because two plain character pointers cannot be
    // joined with +.
    engine::Log::Info(std::string("Main menu requested") + (noFade ? " (no fade)" : "") +
                      "; a developer screen stands in for it");
}

// Reads the store on each call and keeps no copy; the start hints are only the fallback and are
// not written back here.
int OldHintsFromPreferences::GetHintsAvalible() {
    return engine::PreferenceStore::Instance().GetInt(PlayerPrefsUtils::HintsAvailableKey.key,
                                                      BuildConfigurator::Instance().Hints.StartHints);
}
