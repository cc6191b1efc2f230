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

// Gives the scene the base layer's stand-in for every shell hand-over it has none for yet
// (the four above and ISoundLink); what a test, the composition root
// (RegisterShellStandIns, game/root/ShellStandIns.h) or a real implementation set stays.
// The first view and the notification report of the base only log: the ones that start
// the ad network and tell analytics belong to those parts.
void RegisterShellBaseStandIns(engine::Services& services);

// --- stand-ins until the real screens and services exist

// The device modules' version number and short locale (Nordax::PlatformUtils).
class DesktopDeviceInfo : public IDeviceInfo {
public:
    int GetAppVersionNumber() override;
    std::string GetDeviceShortLocale() override;
};

// Logs the request: a scene no builder set up has no main menu to show.
class FirstViewLogOnly : public IFirstView {
public:
    void ShowMainMenu(bool noFade) override;
};

// A scene no builder set up has no analytics to tell.
class NotificationReportNone : public INotificationReport {
public:
    void RegisterNotifications(bool) override {}
};

// "hints" from the preference store, or the build's start hints when absent.
class OldHintsFromPreferences : public IOldHints {
public:
    int GetHintsAvalible() override;
};
