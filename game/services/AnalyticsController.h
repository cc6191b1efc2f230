// AnalyticsController: turns what the game does into analytics events and screen views for the scene's trackers.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Event.h"
#include "game/base/Singleton.h"
#include "game/services/AnalyticsSettings.h"
#include "game/services/AnalyticsTracker.h"
#include "game/services/MeasurementSender.h"

// Two trackers may listen. `gaTracker` is the Measurement Protocol sender, made in Init
// and handed events only when analytics is enabled (the shipped settings keep it off:
// events are built, nothing leaves the machine). The recorder of --analytics-log gets
// every event and screen view the game reports, enabled or not, so a developer sees
// the vocabulary at work. With statistics switched off (--no-statistics) neither gets
// anything and Init configures nothing.
//
// What the sender gets waits in its queue until MaySend: the player's consent
// (IPrivacyConsent) and the settings row "Share anonymous statistics" (stored under
// "share_statistics", on unless switched off). Switching the row off withdraws the
// consent: the queue is emptied, its file removed, and the sender gets nothing more until
// the row is on again.
class AnalyticsController : public Singleton<AnalyticsController> {
public:
    struct Setup {
        std::string logFile;       // --analytics-log
        bool forceEnabled = false; // --analytics-enabled: the sender on for this run
        AnalyticsSettings settings = {};
    };

    // Before Start. Without it the build settings alone decide.
    void Configure(Setup setup);
    // A tracker of a test's own in place of the sender (borrowed; it must outlive the scene).
    void SetTracker(IAnalyticsTracker* tracker) { borrowedTracker_ = tracker; }

    bool IsStatisticsDisabled() const;
    bool IsAnalyticsEnabled() const;
    bool IsInitialized() const { return initialized_; }

    // The settings row: whether the player shares anonymous statistics (absent counts as on).
    static bool IsSharingOn();
    // Stores the row and raises OnSharingChanged when it changes; off drops the queue.
    void SetSharing(bool on);
    engine::Event<> OnSharingChanged;
    // Whether anything about the player may leave the device now: statistics collected
    // (not --no-statistics), the row on, and the player's consent given.
    static bool MaySend();
    // The consent was just given: what waits goes without waiting for another reason
    // for a frame.
    void OnConsentGiven();

    // Starts the tracker; once per run (a second call does nothing).
    void Init();
    void RefreshUserId();
    void SetGADimensions(AnalyticsEvent& event);
    void RegisterGAEvent(const std::string& eventGroup, const std::string& eventTitle, const std::string& eventLabel);
    void RegisterScreenView(const std::string& screenTitle);
    void RegisterScreenView(const std::string& screenTitle, const std::string& level);
    void RegisterPopupView(const std::string& popupTitle);

    void RegisterTutorialCompleted(const std::string& tutorialLevelTitle);
    void RegisterLevelStarted(const std::string& level);
    void RegisterLevelCompleted(const std::string& level, int attempts, int hintsUsed, int continueUsed,
                                double timeForLevel);
    void RegisterPackUnlocked(const std::string& pack);
    void RegisterPaidPackPopupShowed(const std::string& pack);
    void RegisterEnergyShopOpened(const std::string& level);
    void RegisterNoEnergy(const std::string& level);
    // `pack` is the period number of the unlimited energy (1 or 2), as the callers name it.
    void RegisterUnlimitedEnergyPurchased(int pack, const std::string& level);
    void RegisterVideoHintUse(const std::string& level);
    void RegisterCrownReceived(const std::string& level);
    void RegisterFSTry(const std::string& levelTitle);
    void RegisterFSResult(const std::string& levelTitle, bool success);
    void RegisterNotifications(bool enabled);
    void RegisterCoinsSpent(const std::string& itemId);
    void RegisterDailyReward(int day);

    // The tracker that sends (none before Init, with statistics off, or in a test).
    IAnalyticsTracker* gaTracker() const { return tracker_; }
    MeasurementSender* Sender() const { return sender_.get(); }

protected:
    void Start() override;
    void Update() override;
    // The frame's events are in the queue by now: it is written once.
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    std::string Days() const;
    void Screen(const std::string& name);
    // Whether the sender is handed an event now (enabled, started, the row on).
    bool Hands() const;
    void Handed();

    Setup setup_;
    bool configured_ = false;
    bool initialized_ = false;
    std::unique_ptr<IAnalyticsTracker> recorder_;
    std::unique_ptr<MeasurementSender> sender_;
    IAnalyticsTracker* borrowedTracker_ = nullptr;
    IAnalyticsTracker* tracker_ = nullptr;
};
