// ConsoleUtils: the first-start keys and the install registration request.
#include "game/services/ConsoleUtils.h"

#include "engine/base/Log.h"
#include "engine/base/PercentEncoding.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/platform/HttpAddress.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/device/PlatformUtils.h"
#include "game/services/AnalyticsController.h"
#include "game/services/AnalyticsLinks.h"

namespace Nordax {

namespace {

// Keeps the first-start state of an installation in the preference store and sends one
// registration request for it. Awake settles whether this is the first run and whether a
// registration is still owed; Start and then each Update try to send it until analytics may send.
// The attempt clears the pending mark before anything can fail, so there is one try per
// installation, and the answer is never read.
std::string Replace(std::string text, const std::string& placeholder, const std::string& value) {
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), value);
    return text;
}

} // namespace

std::map<std::string, std::string> ConsoleUtils::GetHeaders() {
    return {{"Accept", "*/*"}, {"Accept-Encoding", "gzip, deflate"}, {"User-Agent", "runscope/0.1"}};
}

// The presence of the first-launch key alone decides: once it is written, later starts are not
// first runs, even if the registration still waits. The pending key is separate for that reason;
// it reads as 0 when absent, which means nothing is owed.
void ConsoleUtils::Awake() {
    auto& prefs = engine::PreferenceStore::Instance();
    if (prefs.HasKey(FirstLaunchPrefsKey)) {
        isFirstLaunch_ = false;
        pending_ = prefs.GetInt(PlayerPrefsUtils::RegistrationPendingKey.key, 0) == 1;
        return;
    }
    isFirstLaunch_ = true;
    prefs.SetInt(FirstLaunchPrefsKey, 1);
    PlayerPrefsUtils::SetDateTime(FirstLaunchDatePrefsKey, engine::LocalClock::Now());
    prefs.SetInt(PlayerPrefsUtils::RegistrationPendingKey.key, 1);
    pending_ = true;
}

void ConsoleUtils::Start() { RegisterWhenAllowed(); }

void ConsoleUtils::Update() { RegisterWhenAllowed(); }

void ConsoleUtils::OnDestroy() {
    // Not waited for, but not left running past the scene either.
    if (request_) request_->Abort();
    request_.reset();
    Singleton<ConsoleUtils>::OnDestroy();
}

// The pending test comes first, so after the attempt the call from each frame ends there without
// asking for the consent again.
void ConsoleUtils::RegisterWhenAllowed() {
    if (!RegistrationPending() || !AnalyticsController::MaySend()) return;
    RegisterFirstLaunch();
}

// Fills the numbered placeholders of FirstLaunchPath one after another. Values are encoded before
// they go in, so an & or = inside one cannot start another query parameter. Without a progress
// store the user id is left empty.
std::string ConsoleUtils::FirstLaunchUrl() const {
    const auto& build = BuildConfigurator::Instance();
    IProgressForAnalytics* progress = GetScene().Services().Find<IProgressForAnalytics>();
    std::string url = analyticsHost_ + FirstLaunchPath;
    url = Replace(url, "{0}", engine::PercentEncode(std::to_string(appId)));
    url = Replace(url, "{1}", engine::PercentEncode(build.Common.PlatformId));
    url = Replace(url, "{2}", engine::PercentEncode(PlatformUtils::Common().GetDeviceLocale()));
    url = Replace(url, "{3}", engine::PercentEncode(PlatformUtils::Common().GetAppVersionString()));
    url = Replace(url, "{4}", engine::PercentEncode(BuildConfigurator::ToString(build.CurrentBuildType)));
    url = Replace(url, "{5}", engine::PercentEncode(progress ? progress->UserId() : std::string()));
    return url;
}

// Does not ask for the consent itself; RegisterWhenAllowed does that before calling.
void ConsoleUtils::RegisterFirstLaunch() {
    // Once whatever happens: a failed registration is lost.
    registered_ = true;
    // Removing the key makes the next start read 0 in Awake, so it does not register again.
    if (engine::PreferenceStore::HasInstance()) {
        engine::PreferenceStore::Instance().DeleteKey(PlayerPrefsUtils::RegistrationPendingKey.key);
    }
    const std::string url = FirstLaunchUrl();
    // The address carries the user id: the log names neither.
    if (const std::string refusal = engine::HttpAddress::Refusal(url); !refusal.empty()) {
        engine::Log::Warning("[ConsoleUtils] Install registration not sent: " + refusal);
        return;
    }
    engine::HttpClient* http = engine::HttpClient::Instance();
    if (!http) {
        engine::Log::Warning("[ConsoleUtils] Install registration not sent: no HTTP client");
        return;
    }
    engine::HttpHeaders headers;
    for (const auto& [name, value] : GetHeaders()) headers.emplace_back(name, value);
    // The request is held only so that OnDestroy can abort it.
    request_ = http->Get(url, headers);
    engine::Log::Info("[ConsoleUtils] Install registration sent");
}

} // namespace Nordax
