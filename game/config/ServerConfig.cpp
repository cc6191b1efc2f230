// ServerConfig: the start-up download, the stored copy that stands in for it, and the listeners.
#include "game/config/ServerConfig.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"
#include "game/base/BuildConfigurator.h"
#include "game/config/ConfigUrl.h"
#include "game/config/ServerConfigJson.h"

int ServerConfig::SubscribeForLoadData(std::function<void()> listener) {
    if (!listener) return 0;
    if (configUpdated_) {
        listener();
        return 0;
    }
    return initListeners.Subscribe(std::move(listener));
}

void ServerConfig::UnsubscribeForLoadData(int id) {
    if (id != 0) initListeners.Unsubscribe(id);
}

void ServerConfig::OnConfigUpdated() {
    configUpdated_ = true;
    initListeners.Invoke();
}

bool ServerConfig::IsLevelWithFS(std::string_view levelTitle) const {
    const auto& levels = _config.Ads.FullscreenLevels;
    return std::find(levels.begin(), levels.end(), levelTitle) != levels.end();
}

std::optional<int> ServerConfig::LevelTimeOf(std::string_view levelTitle) const {
    for (const IDValueItemDO& entry : _config.Common.LevelTime) {
        if (entry.id != levelTitle) continue;
        // The document refuses negative values; a huge one is read as the longest timer
        // rather than one that can never be shown or run out.
        if (entry.value > MaxLevelSeconds) {
            engine::Log::Warning("[ServerConfig] LevelTime of " + std::string(levelTitle) + " is " +
                                 std::to_string(entry.value) + " s; the level gets " + std::to_string(MaxLevelSeconds) +
                                 " s");
            return MaxLevelSeconds;
        }
        return std::max(entry.value, 0);
    }
    return std::nullopt;
}

std::map<std::string, std::string> ServerConfig::GetHeaders() {
    return {{"Accept", "*/*"}, {"Accept-Encoding", "gzip, deflate"}, {"User-Agent", "runscope/0.1"}};
}

std::string ServerConfig::DebugDefaultConfig() {
    std::string text = ServerConfigJson::Write(ServerConfigDO{});
    engine::Log::Info(text);
    return text;
}

std::string ServerConfig::ConfigAddress() const {
    if (!configUrl_.empty()) return configUrl_;
    if (const char* fromEnvironment = std::getenv(ConfigUrlVariable); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    return BuildConfigurator::Instance().Common.ServerConfigUrl;
}

void ServerConfig::Start() { StartRoutine(LoadConfig()); }

void ServerConfig::OnDestroy() {
    // Nobody is left to read the answer.
    if (request_) request_->Abort();
    request_.reset();
    Singleton<ServerConfig>::OnDestroy();
}

engine::Routine ServerConfig::LoadConfig() {
    configUpdated_ = false;

    const std::string address = ConfigAddress();
    const std::string refusal = ConfigUrl::Refusal(address);
    engine::HttpClient* http = engine::HttpClient::Instance();
    bool downloaded = false;
    std::string text;
    if (!refusal.empty()) {
        engine::Log::Warning("[ServerConfig] Configuration not requested: " + refusal);
    } else if (!http) {
        engine::Log::Warning("[ServerConfig] Configuration not requested: no HTTP client");
    } else {
        // A number that changes on every start keeps caches on the way from answering
        // with an old copy.
        const std::string url = address + "?p=" + std::to_string(engine::LocalClock::Now().Ticks());
        const auto headers = GetHeaders();
        request_ = http->Get(url, engine::HttpHeaders(headers.begin(), headers.end()));
        const auto request = co_await engine::Await(request_);
        request_.reset();
        // The HTTP client has logged why a request failed.
        downloaded = request->Succeeded();
        if (downloaded) text = request->Text();
    }
    UseConfigText(downloaded, text);
}

void ServerConfig::UseConfigText(bool downloaded, const std::string& downloadedText) {
    engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
    const bool stored = !downloaded && prefs.HasKey(StoredConfigKey);
    const std::string text = downloaded ? downloadedText : stored ? prefs.GetString(StoredConfigKey) : std::string();
    const std::string source = downloaded ? "downloaded configuration" : "stored configuration";

    try {
        std::optional<ServerConfigDO> read = ServerConfigJson::Read(text);
        const bool none = !read;
        // One assignment: a reader never sees half of the new configuration.
        _config = none ? ServerConfigDO{} : std::move(*read);
        // Only a document that could be read is kept, so only such a document is ever
        // used when a later download fails. An empty answer says nothing and keeps
        // nothing: the last good copy stays for the next start without a network. (A
        // first start without one keeps the empty text, which replaces nothing.)
        if (downloaded ? !none : !stored) prefs.SetString(StoredConfigKey, text);
        if (downloaded) {
            engine::Log::Info(none ? "[ServerConfig] The downloaded configuration is empty; using the defaults, "
                                     "the stored copy is kept"
                                   : "[ServerConfig] Using the downloaded configuration");
        } else if (!stored) {
            engine::Log::Warning("[ServerConfig] No configuration downloaded and none stored; using the defaults");
        } else {
            engine::Log::Warning(none ? "[ServerConfig] No configuration downloaded and the stored one is empty; "
                                        "using the defaults"
                                      : "[ServerConfig] No configuration downloaded; using the stored configuration");
        }
    } catch (const std::exception& error) {
        // Whatever kept the text from being read, it counts as not parsed: this run
        // keeps what it had (the defaults), the stored copy stays as it was, and the
        // listeners below still run.
        _config = ServerConfigDO{};
        engine::Log::Warning("[ServerConfig] Refused the " + source + ": " + error.what() +
                             "; using the defaults, the stored copy is kept");
    }
    OnConfigUpdated();
}
