// Test doubles for what the start-up hands over to later screens and services.
#pragma once

#include <string>
#include <vector>

#include "game/shell/ShellLinks.h"

// Stands in for the four interfaces behind ShellLinks. The two fakes answer from public fields
// that a test can change, and the two recorders append each call's argument to a vector in call
// order. Links() hands out pointers to the holder's own members, so a ShellTestLinks must outlive
// whatever uses those links.
struct FakeDevice : IDeviceInfo {
    int version = 230;
    std::string locale = "en";
    int GetAppVersionNumber() override { return version; }
    std::string GetDeviceShortLocale() override { return locale; }
};

struct RecordingFirstView : IFirstView {
    std::vector<bool> shown;  // the noFade argument of each call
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

    ShellLinks Links() { return {&device, &firstView, &notifications, &oldHints}; }
};
