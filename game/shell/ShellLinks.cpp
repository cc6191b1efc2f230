// ShellLinks: the stand-ins log what the later screens and services will do.
#include "game/shell/ShellLinks.h"

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/device/PlatformUtils.h"
#include "game/shell/BuildConfigurator.h"

ShellLinks WithStandIns(ShellLinks links) {
    static DesktopDeviceInfo device;
    static FirstViewStandIn firstView;
    static NotificationReportStandIn notifications;
    static OldHintsFromPreferences oldHints;
    if (!links.device) links.device = &device;
    if (!links.firstView) links.firstView = &firstView;
    if (!links.notifications) links.notifications = &notifications;
    if (!links.oldHints) links.oldHints = &oldHints;
    return links;
}

int DesktopDeviceInfo::GetAppVersionNumber() { return Nordax::PlatformUtils::Common().GetAppVersionNumber(); }

std::string DesktopDeviceInfo::GetDeviceShortLocale() { return Nordax::PlatformUtils::Common().GetDeviceShortLocale(); }

void FirstViewStandIn::ShowMainMenu(bool noFade) {
    engine::Log::Info(std::string("Main menu requested") + (noFade ? " (no fade)" : "") +
                      "; the menu screens are not part of this build yet");
}

void NotificationReportStandIn::RegisterNotifications(bool enabled) {
    engine::Log::Info(std::string("Analytics event: ") + (enabled ? "NotificationsON" : "NotificationsOFF"));
}

int OldHintsFromPreferences::GetHintsAvalible() {
    return engine::PreferenceStore::Instance().GetInt("hints", BuildConfigurator::Instance().Hints.StartHints);
}
