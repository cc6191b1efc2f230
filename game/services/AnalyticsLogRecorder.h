// AnalyticsLogRecorder: the tracker of --analytics-log, one JSON line per event and screen view in a file.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "game/services/AnalyticsTracker.h"

// For development and tests: records what the game reports, as it reports it, and sends
// nothing anywhere. Each line is flushed at once, so a run that ends abruptly keeps
// what it reported.
//   {"type":"event","category":"GameLaunch","action":"0","label":"0","value":null}
//   {"type":"screen","name":"Main"}
class AnalyticsLogRecorder : public IAnalyticsTracker {
public:
    // Appends to the file (made when missing); a file that cannot be opened is logged once.
    explicit AnalyticsLogRecorder(std::filesystem::path file);

    bool IsOpen() const { return out_.is_open(); }

    void SetTrackingCode(const std::string&) override {}
    void SetBundleIdentifier(const std::string&) override {}
    void SetBundleVersion(const std::string&) override {}
    void SetDryRun(bool) override {}
    void SetUserIDOverride(const std::string&) override {}
    void LogEvent(const AnalyticsEvent& event) override;
    void LogScreen(const std::string& name) override;

private:
    void WriteLine(const std::string& line);

    std::ofstream out_;
};
