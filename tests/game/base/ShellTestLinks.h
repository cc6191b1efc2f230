// Test doubles for what the start-up hands over to later screens and services.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "game/base/ShellLinks.h"

struct FakeDevice : IDeviceInfo {
    int version = 230;
    std::string locale = "en";
    int GetAppVersionNumber() override { return version; }
    std::string GetDeviceShortLocale() override { return locale; }
};

struct RecordingFirstView : IFirstView {
    std::vector<bool> shown; // the noFade argument of each call
    void ShowMainMenu(bool noFade) override { shown.push_back(noFade); }
};

struct RecordingNotificationReport : INotificationReport {
    std::vector<bool> reports;
    void RegisterNotifications(bool enabled) override { reports.push_back(enabled); }
};

struct FakeOldHints : IOldHints {
    int hints = 0;
    int GetHintsAvalible() override { return hints; }
};

struct ShellTestLinks {
    FakeDevice device;
    RecordingFirstView firstView;
    RecordingNotificationReport notifications;
    FakeOldHints oldHints;

    // Before the scene is built, so the builder's stand-ins do not take their places.
    // Borrowed: the test keeps these alive for as long as its scene lives.
    void RegisterIn(engine::Services& services) {
        services.SetBorrowed<IDeviceInfo>(device);
        services.SetBorrowed<IFirstView>(firstView);
        services.SetBorrowed<INotificationReport>(notifications);
        services.SetBorrowed<IOldHints>(oldHints);
    }
};
