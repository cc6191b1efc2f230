// ShellLinks: what the start-up asks of screens and services that are built later, with stand-ins.
#pragma once

#include <string>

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

struct ShellLinks {
    IDeviceInfo* device = nullptr;
    IFirstView* firstView = nullptr;
    INotificationReport* notifications = nullptr;
    IOldHints* oldHints = nullptr;
};

// Any link left empty is filled with its stand-in.
ShellLinks WithStandIns(ShellLinks links);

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

class NotificationReportStandIn : public INotificationReport {
public:
    void RegisterNotifications(bool enabled) override;
};

// "hints" from the preference store, or the build's start hints when absent.
class OldHintsFromPreferences : public IOldHints {
public:
    int GetHintsAvalible() override;
};
