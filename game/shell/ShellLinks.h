// ShellLinks: what the start-up asks of screens and services that are built later, with stand-ins.
#pragma once

#include <string>

namespace engine {
class Services;
}

// Each of these is a hand-over of the scene: looked up as
// `scene.Services().Find<IDeviceInfo>()`, set by the scene builder, by a test before it
// builds the scene, or by the later screen or service that implements it.

// The device: version number of the build and the short locale ("ru", "ja").
class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;
    virtual int GetAppVersionNumber() = 0;
    virtual std::string GetDeviceShortLocale() = 0;
};

// Opens the first view of the game.
class IFirstView {
public:
    virtual ~IFirstView() = default;
    virtual void ShowMainMenu(bool noFade) = 0;
};

// Reports the notification switch to analytics.
class INotificationReport {
public:
    virtual ~INotificationReport() = default;
    virtual void RegisterNotifications(bool enabled) = 0;
};

// The hint count of the older hint currency.
class IOldHints {
public:
    virtual ~IOldHints() = default;
    virtual int GetHintsAvalible() = 0;
};

// Gives the scene today's stand-in for every shell hand-over it has none for yet (the
// four above and ISoundLink); what a test or a real implementation set stays.
void RegisterShellStandIns(engine::Services& services);

// --- stand-ins until the real screens and services exist

// The device modules' version number and short locale (Nordax::PlatformUtils).
class DesktopDeviceInfo : public IDeviceInfo {
public:
    int GetAppVersionNumber() override;
    std::string GetDeviceShortLocale() override;
};

class FirstViewStandIn : public IFirstView {
public:
    void ShowMainMenu(bool noFade) override;
};

// Hands the switch to AnalyticsController.
class NotificationReportStandIn : public INotificationReport {
public:
    void RegisterNotifications(bool enabled) override;
};

// "hints" from the preference store, or the build's start hints when absent.
class OldHintsFromPreferences : public IOldHints {
public:
    int GetHintsAvalible() override;
};
