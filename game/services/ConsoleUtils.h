// ConsoleUtils: records the first start of an installation and registers it once with the maker's analytics service.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/HttpRequest.h"
#include "game/progress/PlayerPrefsUtils.h"
#include "game/shell/Singleton.h"

namespace Nordax {

// Made with the scene before the progress store starts analytics, so the first-run
// state is known to "GameFirstLaunch" and the dimensions. The registration waits until
// AnalyticsController::MaySend (the player's consent, the statistics row on, statistics
// collected) and then goes once, not waited for, not read, not repeated. The first start
// marks it pending in the store, so a first run left before the consent registers on the
// start that gets it.
class ConsoleUtils : public Singleton<ConsoleUtils> {
public:
    // Declared in the game's key table; named here as the game has always named them.
    static constexpr std::string_view FirstLaunchPrefsKey = PlayerPrefsUtils::FirstLaunchKey.key;
    static constexpr std::string_view FirstLaunchDatePrefsKey = PlayerPrefsUtils::FirstLaunchDateKey.key;
    // On the analytics host; every value is percent-encoded where it is put in.
    static constexpr const char* FirstLaunchPath =
        "/services/analytics/reg_start.php?app={0}&platform={1}&locale={2}&ver={3}&build={4}&userid={5}";

    int32_t appId = 0;

    // Before the first frame: the analytics host (--analytics-host, else the build settings).
    void SetAnalyticsHost(std::string host) { analyticsHost_ = std::move(host); }
    const std::string& AnalyticsHost() const { return analyticsHost_; }

    bool IsFirstLaunch() const { return isFirstLaunch_; }
    // The registration has gone in this run (or was tried and lost).
    bool Registered() const { return registered_; }
    // It waits for the consent: from the first start until it goes.
    bool RegistrationPending() const { return pending_ && !registered_; }

    // The registration's address for this installation.
    std::string FirstLaunchUrl() const;
    void RegisterFirstLaunch();
    static std::map<std::string, std::string> GetHeaders();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RegisterWhenAllowed();

    std::string analyticsHost_;
    bool isFirstLaunch_ = false;
    bool pending_ = false;
    bool registered_ = false;
    std::shared_ptr<engine::HttpRequest> request_;
};

} // namespace Nordax
