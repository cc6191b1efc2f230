// ShellLinks: the stand-ins log what the later screens and services will do.
#include "game/shell/ShellLinks.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "game/ads/AdsController.h"
#include "game/device/PlatformUtils.h"
#include "game/progress/PlayerPrefsUtils.h"
#include "game/services/AnalyticsController.h"
#include "game/shell/BuildConfigurator.h"
#include "game/shell/SoundLink.h"

// Registers a small forwarding object for each of five shell interfaces, so that the start-up can
// call them before a real screen or service has taken their place. SetIfAbsent leaves an interface
// that already has an implementation alone, so a replacement has to be set before this runs. The
// objects below keep no state of their own: each call goes on to the device utilities, the ads or
// analytics controller, or the preference store.
void RegisterShellStandIns(engine::Services& services) {
    services.SetIfAbsent<IDeviceInfo>([] { return std::make_shared<DesktopDeviceInfo>(); });
    services.SetIfAbsent<IFirstView>([] { return std::make_shared<FirstViewStandIn>(); });
    services.SetIfAbsent<INotificationReport>([] { return std::make_shared<NotificationReportStandIn>(); });
    services.SetIfAbsent<IOldHints>([] { return std::make_shared<OldHintsFromPreferences>(); });
    services.SetIfAbsent<ISoundLink>([] { return std::make_shared<SoundPlayerStandIn>(); });
}

int DesktopDeviceInfo::GetAppVersionNumber() { return Nordax::PlatformUtils::Common().GetAppVersionNumber(); }

std::string DesktopDeviceInfo::GetDeviceShortLocale() { return Nordax::PlatformUtils::Common().GetDeviceShortLocale(); }

// Without an AdsController the request is only logged.
void FirstViewStandIn::ShowMainMenu(bool noFade) {
    engine::Log::Info(std::string("Main menu requested") + (noFade ? " (no fade)" : "") +
                      "; a developer screen stands in for it");
    // A developer screen has no start-up chain: the ad network starts with it.
    if (AdsController* ads = AdsController::inst()) ads->Init();
}

// The switch is dropped, not queued, when no AnalyticsController exists yet, so analytics has to
// be created before whoever reports through here.
void NotificationReportStandIn::RegisterNotifications(bool enabled) {
    if (AnalyticsController* analytics = AnalyticsController::inst()) analytics->RegisterNotifications(enabled);
}

int OldHintsFromPreferences::GetHintsAvalible() {
    return engine::PreferenceStore::Instance().GetInt(PlayerPrefsUtils::HintsAvailableKey.key, BuildConfigurator::Instance().Hints.StartHints);
}
