// MeasurementSender: the tracker that posts events to a Google Analytics 4 Measurement Protocol collector, with an offline queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/LocalClock.h"
#include "game/services/AnalyticsTracker.h"

// Every event and screen view goes into a queue first, kept in the data folder as an
// AtomicFile, so what could not be delivered survives the run. The file is written by
// Flush, which the controller calls once a frame and at a pause or the quit, so a burst
// of events costs one write (and one sync) instead of one each. Update posts the oldest
// events, at most MaxBatch per request, once `mayPost` says yes (the privacy consent);
// a failed post is tried again after a growing pause. The collector keeps events up to
// 72 hours back, so older ones are dropped; the queue holds at most MaxQueued events,
// the oldest going first.
//
// Nothing about the secret, the body or the user id reaches the log.
class MeasurementSender : public IAnalyticsTracker {
public:
    struct Config {
        std::string endpoint; // such as https://collector.example/mp/collect
        std::string measurementId;
        std::string apiSecret;
    };

    static constexpr std::size_t MaxBatch = 25;
    static constexpr std::size_t MaxQueued = 500;
    static constexpr std::int64_t MaxAgeHours = 72;
    static constexpr double FirstRetrySeconds = 2;
    static constexpr double LongestRetrySeconds = 300;
    static constexpr const char* QueueFileName = "analytics_queue.json";

    // An empty `queueFile` keeps the queue in memory only.
    MeasurementSender(Config config, std::filesystem::path queueFile, std::function<bool()> mayPost);
    ~MeasurementSender() override;

    // Whether endpoint, id and secret are set and the endpoint passes the address rule.
    bool IsConfigured() const { return refusal_.empty(); }

    void SetTrackingCode(const std::string&) override {}
    void SetBundleIdentifier(const std::string&) override {}
    void SetBundleVersion(const std::string&) override {}
    void SetDryRun(bool dryRun) override { dryRun_ = dryRun; }
    void SetUserIDOverride(const std::string& id) override { userId_ = id; }
    void LogEvent(const AnalyticsEvent& event) override;
    void LogScreen(const std::string& name) override;
    void Update() override;
    double SecondsUntilDue() const override;
    // Writes the queue when it changed since the last write; otherwise nothing.
    void Flush() override;
    // Empties the queue and removes its file; the next events go under a new client id.
    void DropQueued() override;

    std::size_t QueuedCount() const { return queue_.size(); }
    bool Posting() const { return request_ != nullptr; }
    // Whether the queue changed since it was last written.
    bool Unwritten() const { return unwritten_; }
    // How often the queue file has been written (for the tests of the coalescing).
    std::size_t QueueWrites() const { return queueWrites_; }

private:
    struct Queued {
        std::string name;
        std::string paramsJson;      // the event's parameters, as the collector gets them
        std::int64_t localTicks = 0; // when it happened, on the local clock (for the age)
        std::int64_t unixMicros = 0; // the same moment for the collector
    };

    void Enqueue(std::string name, std::string paramsJson);
    void DropExpired();
    void Load();
    void Store();
    std::string PostUrl() const;
    void Finished(const engine::HttpRequest& request, std::size_t count);

    Config config_;
    std::string refusal_;
    std::optional<engine::AtomicFile> file_;
    std::function<bool()> mayPost_;
    bool dryRun_ = true;
    std::string userId_;
    std::string clientId_;
    std::deque<Queued> queue_;
    std::shared_ptr<engine::HttpRequest> request_;
    int failures_ = 0;
    engine::DateTime nextTry_{};
    bool warnedUnconfigured_ = false;
    bool unwritten_ = false;
    std::size_t queueWrites_ = 0;
};
