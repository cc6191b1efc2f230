// ApplicationController: start-up steps and the small app-wide answers.
#include "game/base/ApplicationController.h"

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Resources.h"
#include "engine/render/FontManifest.h"
#include "engine/tween/TweenManager.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/Localization.h"
#include "game/base/Motion.h"
#include "game/base/PlayerPrefsUtils.h"

namespace {

constexpr int kTargetFrameRate = 60;
constexpr int kTweenEventLimit = 50;
// Installed versions up to this one still counted hints in the older currency.
constexpr int kLastVersionWithOldHints = 160;
// The first version that offers the exchange.
constexpr int kFirstExchangeVersion = 195;

using P = PlayerPrefsUtils;

engine::PreferenceStore& Prefs() { return engine::PreferenceStore::Instance(); }

} // namespace

template <typename I>
I& ApplicationController::Link() const {
    engine::Services& services = GetScene().Services();
    if (I* found = services.Find<I>()) return *found;
    RegisterShellBaseStandIns(services);
    return *services.Find<I>();
}

void ApplicationController::Awake() {
    if (auto* app = engine::Application::Current()) app->SetMultiTouchEnabled(false);
    // No version stored yet means a first run. Storing the installed one here also keeps a new
    // player out of the hint exchange, as it is already above the old limit in any version that
    // offers it.
    if (CurrentVersion() == -1) {
        SetCurrentVersion(Link<IDeviceInfo>().GetAppVersionNumber());
        SetDefaultPrefs();
    }
    if (auto* app = engine::Application::Current()) app->SetTargetFrameRate(kTargetFrameRate);
    // The player's reduced-motion setting holds from the first frame.
    motion::ApplyStored();
    if (auto* tweens = engine::TweenManager::Current()) tweens->Init();
}

void ApplicationController::Start() {
    if (auto* tweens = engine::TweenManager::Current()) tweens->SetMaxEventTypes(kTweenEventLimit);
    Link<IFirstView>().ShowMainMenu(true);
    if (auto* app = engine::Application::Current()) app->SetFullScreen(true);
}

int ApplicationController::CurrentVersion() const { return Prefs().GetInt(P::VersionCodeKey.key, -1); }

void ApplicationController::SetCurrentVersion(int version) { Prefs().SetInt(P::VersionCodeKey.key, version); }

void ApplicationController::SetDefaultPrefs() {
    for (const PrefKey& key : {P::SoundPrefsKey, P::MusicPrefsKey, P::NotificationsKey, P::PlayGamesKey}) {
        // Only absent keys are filled, so a switch the player has set to 0 stays off.
        if (!Prefs().HasKey(key.key)) Prefs().SetInt(key.key, 1);
    }
}

// Absent counts as off; it is SetDefaultPrefs that turns notifications on for a new player.
bool ApplicationController::IsNotificationsEnabled() const { return Prefs().GetInt(P::NotificationsKey.key, 0) > 0; }

void ApplicationController::SetNotificationsEnabled(bool enabled) {
    // Stored before the event, so a listener that asks IsNotificationsEnabled gets the new answer.
    Prefs().SetInt(P::NotificationsKey.key, enabled ? 1 : 0);
    OnNotificationStateChanged.Invoke();
    Link<INotificationReport>().RegisterNotifications(enabled);
}

bool ApplicationController::IsGameRated() const { return Prefs().GetInt(P::GameRatedKey.key, 0) > 0; }

void ApplicationController::SetGameRated() { Prefs().SetInt(P::GameRatedKey.key, 1); }

// Opens the store page after a short delay, then runs `callback`, which on a desktop happens even
// when no page is set.
void ApplicationController::RateGameLogic(std::function<void()> callback) {
    auto* tweens = engine::TweenManager::Current();
    auto open = [callback = std::move(callback)] {
        const auto& common = BuildConfigurator::Instance().Common;
#if !defined(__ANDROID__) && !defined(TILIORA_DEVICE_BUILD)
        // A desktop has no store app for market: or itms-apps: links; the store's web page it can open.
        if (common.RateWebUri.starts_with("https://")) {
            engine::OpenUrl(common.RateWebUri);
        } else {
            engine::Log::Info("Rate: no https store page is set for this store (rateWebUri in the build settings)");
        }
#else
        engine::OpenUrl(common.RateUri);
#endif
        if (callback) callback();
    };
    // With no tween manager there is nothing to delay the call, so it runs at once.
    if (!tweens) {
        open();
        return;
    }
    // Tied to this controller's lifetime.
    tweens->DelayedCall(Lifetime(), 0.1f, std::move(open));
}

bool ApplicationController::IsInternetAvailable() const {
    return engine::Reachability::Current() != engine::NetworkReachability::NotReachable;
}

namespace {

// The language the texts are in: the player may have chosen another than the device's.
std::string TextLanguage() {
    const Localization* localization = Localization::inst();
    // Without a Localization the language is empty: neither locale check holds and FontFor gives
    // its default.
    return localization ? localization->LoadedLanguage() : std::string();
}

} // namespace

std::string ApplicationController::FontFor(std::string_view language) {
    // Codes must match exactly: "ru" gets its own font, while "ru-RU" would get Skranji.
    return language == "ja" ? "Fonts/jaFont" : language == "ru" ? "Fonts/ChalkboardSE-Bold" : "Fonts/Skranji";
}

bool ApplicationController::IsJaLocale() const { return TextLanguage() == "ja"; }

bool ApplicationController::IsRuLocale() const { return TextLanguage() == "ru"; }

const std::string& ApplicationController::ActualFont() {
    const std::string language = TextLanguage();
    // The flag matters on the first call, when an empty language could equal a `fontLanguage_` not
    // yet written.
    if (fontChosen_ && fontLanguage_ == language) return actualFont;
    fontChosen_ = true;
    fontLanguage_ = language;
    actualFont = FontFor(language);
    // Font resources are names in the font manifest, which maps them to installed fonts.
    const auto manifest = engine::Resources::Find("Fonts/manifest");
    // A missing font is only logged and its name is still returned. The choice is already cached,
    // so the warning comes once per change of language, not at each call.
    if (!manifest || !engine::FontManifest::Load(*manifest).Patterns(actualFont)) {
        engine::Log::Warning("Font resource " + actualFont + " is missing; texts use the default font");
    }
    return actualFont;
}

float ApplicationController::ContentRatio() {
    const auto* app = engine::Application::Current();
    // Cached, but a window that took another shape counts as a new screen.
    if (app && app->ScreenShapeVersion() != contentShape_) contentRatio = 0;
    // Zero means not measured. Without an application or a screen height it stays 0 and the next
    // call tries again; a 1080 by 1920 screen gives 0.5625.
    if (contentRatio == 0) {
        if (app && app->ScreenHeight() > 0) {
            contentRatio = static_cast<float>(app->ScreenWidth()) / static_cast<float>(app->ScreenHeight());
            contentShape_ = app->ScreenShapeVersion();
        }
    }
    return contentRatio;
}

// Tells whether to offer the exchange of old hints. With version 200 installed and 150 stored,
// both limits are passed, 200 is stored, and the answer is true if the popup was not shown and old
// hints remain. The next call finds 200 stored and answers false, so the caller must act on the
// first true.
bool ApplicationController::CheckFromHintsToCoins() {
    const int v = Link<IDeviceInfo>().GetAppVersionNumber();
    // Read before SetCurrentVersion overwrites it; the comparison needs the version from the
    // earlier run.
    const int c = CurrentVersion();
    if (v < kFirstExchangeVersion || c > kLastVersionWithOldHints) {
        SetCurrentVersion(v);
        return false;
    }
    const int shown = Prefs().GetInt(P::ExchangePopupShown.key, 0);
    SetCurrentVersion(v);
    if (shown != 0) return false;
    if (Link<IOldHints>().GetHintsAvalible() != 0) return true;
    // With no old hints there is nothing to exchange, so the popup is marked as done. When the
    // answer is true, the mark is not set here.
    Prefs().SetInt(P::ExchangePopupShown.key, 1);
    return false;
}
