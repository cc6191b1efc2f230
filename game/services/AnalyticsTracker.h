// AnalyticsTracker: what the game hands an analytics tracker (events and screen views), and the contract of a tracker.
#pragma once

#include <limits>
#include <map>
#include <optional>
#include <string>

// One analytics event as the game builds it. Dimensions are numbered as the game's
// custom dimensions (4: days since the first start, 5: "1" in the first run).
struct AnalyticsEvent {
    std::string category;
    std::string action;
    std::string label;
    std::optional<long long> value;
    std::map<int, std::string> dimensions;
};

// The tracker of the scene. AnalyticsController is the only caller; it decides what
// reaches a tracker (statistics switched off, analytics disabled), the tracker decides
// how and when anything leaves the machine.
class IAnalyticsTracker {
public:
    virtual ~IAnalyticsTracker() = default;
    virtual void SetTrackingCode(const std::string& code) = 0;
    virtual void SetBundleIdentifier(const std::string& id) = 0;
    virtual void SetBundleVersion(const std::string& version) = 0;
    // When true the tracker builds hits and sends none.
    virtual void SetDryRun(bool dryRun) = 0;
    virtual void SetUserIDOverride(const std::string& id) = 0;
    virtual void LogEvent(const AnalyticsEvent& event) = 0;
    virtual void LogScreen(const std::string& name) = 0;
    // Called every frame; a tracker that sends nothing does nothing.
    virtual void Update() {}
    // Once a frame, after the frame's events, and at a pause or the quit: a tracker that
    // keeps its events in a file writes them now (at most once per call).
    virtual void Flush() {}
    // The player withdrew the consent: whatever is kept and not yet sent is dropped, a
    // post on its way is stopped, and nothing of it stays on the device.
    virtual void DropQueued() {}
    // Seconds until Update has something to do again (a retry that waits), for a loop
    // that sleeps while nothing is due; infinity when only new events or an answer
    // would give it work.
    virtual double SecondsUntilDue() const { return std::numeric_limits<double>::infinity(); }
};
