// BuildTypeSettings: the developer switches of a build, set on the scene component.
#pragma once

#include "game/base/BuildConfigurator.h"
#include "game/base/Singleton.h"

class BuildTypeSettings : public Singleton<BuildTypeSettings> {
public:
    // Only a development set-up reads these two; a device build takes its
    // variant from how it was compiled.
    BuildConfigurator::BuildType BuildType = BuildConfigurator::BuildType::GooglePlay;
    bool OverridePlatform = false;

    bool LevelsUnlocked = false;      // no pack locked, every level button opens its level
    bool StatisticsCollection = true; // false: no analytics events, tracker not started
    bool TestButtonEnabled = false;   // developer buttons and the frame-rate overlay
    int LevelsAvailable = 1;          // not yet completed levels of a pack open at once
    int SyncDeltaHints = 2;           // kept for the stored settings; nothing reads it
    // The phone engine's editor, where no interstitial shows: only the test harness sets
    // it; the desktop build runs its ad networks like a device.
    bool DevelopmentEnvironment = false;
};
