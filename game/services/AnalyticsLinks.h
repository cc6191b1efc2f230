// AnalyticsLinks: what analytics asks of the progress store and of the start-up consent, with their stand-ins.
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

// Whether the player has passed the privacy consent of the start-up chain in this run.
// Nothing leaves the machine before it answers yes.
class IPrivacyConsent {
public:
    virtual ~IPrivacyConsent() = default;
    virtual bool ConsentGiven() = 0;
};

// Sets today's stand-ins where nothing is set yet.
void RegisterAnalyticsStandIns(engine::Services& services);

// --- the progress store, and a stand-in until the main menu asks for consent

// The progress store's own answers (PlayerProgressManager, made on demand).
class ProgressForAnalytics : public IProgressForAnalytics {
public:
    std::string UserId() override;
    int DaysFromFirstLaunch() override;
    int Coins() override;
};

// There is no consent popup yet: the player counts as having agreed.
class PrivacyConsentStandIn : public IPrivacyConsent {
public:
    bool ConsentGiven() override { return true; }
};
