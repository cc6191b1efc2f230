// AnalyticsLinks: what analytics asks of the progress store and of the start-up consent, with their stand-ins for test scenes.
#pragma once

#include <string>

namespace engine {
class Services;
}

// The progress store's answers analytics needs: scene hand-over, looked up as
// `scene.Services().Find<IProgressForAnalytics>()`.
class IProgressForAnalytics {
public:
    virtual ~IProgressForAnalytics() = default;
    // "user_id", or the installation's "device_id" when there is none.
    virtual std::string UserId() = 0;
    // Whole days from the calendar date of the first start to today.
    virtual int DaysFromFirstLaunch() = 0;
    virtual int Coins() = 0;
};

// Whether the player has agreed to the privacy consent of the start-up chain, in this run
// or on an earlier start (the main menu's `PolicyConsent` in the game's scene). Nothing
// about the player leaves the machine before it answers yes: no install registration, no
// analytics post. Whoever gives the consent tells AnalyticsController::OnConsentGiven, so
// what waits goes in the same run.
class IPrivacyConsent {
public:
    virtual ~IPrivacyConsent() = default;
    virtual bool ConsentGiven() = 0;
};

// Sets the stand-ins where nothing is set yet (the game's scene has set its own consent).
void RegisterAnalyticsStandIns(engine::Services& services);

// --- the progress store, and the consent of scenes without a start-up chain

// The progress store's own answers (PlayerProgressManager, made on demand).
class ProgressForAnalytics : public IProgressForAnalytics {
public:
    std::string UserId() override;
    int DaysFromFirstLaunch() override;
    int Coins() override;
};

// For a test's scene that has no main menu to ask: counts as agreed. The game's scene
// never uses it.
class PrivacyConsentStandIn : public IPrivacyConsent {
public:
    bool ConsentGiven() override { return true; }
};
