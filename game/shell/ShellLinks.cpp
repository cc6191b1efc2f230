// ShellLinks: the stand-ins log what the later screens and services will do.
#include "game/shell/ShellLinks.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/shell/BuildConfigurator.h"

#ifndef TILIORA_VERSION_CODE
#define TILIORA_VERSION_CODE 0
#endif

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

int DesktopDeviceInfo::GetAppVersionNumber() { return TILIORA_VERSION_CODE; }

std::string DesktopDeviceInfo::GetDeviceShortLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value && std::string(value) != "C" && std::string(value) != "POSIX") {
            return std::string(value).substr(0, 2);
        }
    }
    return "en";
}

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
