// ServerConfig: the game's tunable rules, built-in defaults replaced by the document downloaded at start.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Event.h"
#include "engine/platform/HttpRequest.h"
#include "engine/routine/Routine.h"
#include "game/progress/PlayerPrefsUtils.h"
#include "game/services/ServerConfigDO.h"
#include "game/shell/Singleton.h"

// Readers take values at the moment they need them: ServerConfig::inst()->Config().
// Until the start-up download has been handled they get the defaults. The download
// runs once per start, from Start (before the first frame); whatever happens to it ends
// in OnConfigUpdated().
class ServerConfig : public Singleton<ServerConfig> {
public:
    using ServerConfigDO = server_config::ServerConfigDO;
    using PriceSettingsDO = server_config::PriceSettingsDO;
    using AdsSettingsDO = server_config::AdsSettingsDO;
    using CommonSettingsDO = server_config::CommonSettingsDO;
    using DailyGoalDo = server_config::DailyGoalDo;
    using IDValueItemDO = server_config::IDValueItemDO;

    // The preference that keeps the last document that could be read.
    static constexpr std::string_view StoredConfigKey = PlayerPrefsUtils::ServerConfig.key;
    // A developer's address for the configuration (see ConfigAddress).
    static constexpr const char* ConfigUrlVariable = "TILIORA_CONFIG_URL";

    const ServerConfigDO& Config() const { return _config; }
    // Replaces the whole configuration in one assignment.
    void SetConfig(ServerConfigDO config) { _config = std::move(config); }

    bool ConfigUpdated() const { return configUpdated_; }
    void SetConfigUpdated(bool updated) { configUpdated_ = updated; }

    // Runs the listener at once when the download has been handled, otherwise when it
    // is. Returns the id that unsubscribes it, or 0 when it was run at once (or empty).
    int SubscribeForLoadData(std::function<void()> listener);
    void UnsubscribeForLoadData(int id);
    // Marks the configuration as handled and runs every waiting listener in order;
    // they stay subscribed.
    void OnConfigUpdated();

    // Whether an interstitial may follow this level (exact title).
    bool IsLevelWithFS(std::string_view levelTitle) const;

    // The longest level timer the game runs: 99:59, all that the timer's minutes show.
    static constexpr int MaxLevelSeconds = 99 * 60 + 59;
    // The level's timer from LevelTime (the first entry for the title), in seconds; a
    // longer one is cut to MaxLevelSeconds, with a warning. None: the level is not timed.
    std::optional<int> LevelTimeOf(std::string_view levelTitle) const;

    static std::map<std::string, std::string> GetHeaders();

    // Logs (and returns) the all-defaults document, as a starting point for the server's.
    static std::string DebugDefaultConfig();

    // The address asked before the "?p=" ticks, in this order: the one set here (the
    // --config-url option, or a test's server), else $TILIORA_CONFIG_URL, else the
    // build's ServerConfigUrl. Set it before the first frame.
    void SetConfigUrl(std::string url) { configUrl_ = std::move(url); }
    std::string ConfigAddress() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine LoadConfig();
    // Steps 4 to 7 of the start-up: pick the text, read it, keep it, tell the listeners.
    void UseConfigText(bool downloaded, const std::string& downloadedText);

    ServerConfigDO _config{};
    bool configUpdated_ = false;
    engine::Event<> initListeners;
    std::string configUrl_;
    std::shared_ptr<engine::HttpRequest> request_;
};
