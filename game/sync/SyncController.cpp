// SyncController: the login check, the three exchanges, the merge into the progress store, and the switch.
#include "game/sync/SyncController.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/PercentEncoding.h"
#include "engine/core/Scene.h"
#include "engine/platform/Crypto.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PreferenceStore.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/Localization.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/device/PlatformUtils.h"
#include "game/progress/LevelListItemInfo.h"
#include "game/progress/LevelSerialization.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/services/ConsoleUtils.h"
#include "game/sync/SyncLinks.h"
#include "game/sync/SyncMessage.h"
#include "game/views/PopUp.h"

namespace {

using P = PlayerPrefsUtils;
using progress_sync::SyncMessage;

// Keeps a player's progress in step with a server record through coroutine exchanges. Each
// exchange first waits for the login provider, then either downloads, merges and uploads, or only
// uploads. The full exchange merges the server's levels, packs and first launch date into the
// progress store and sends back the levels the server lacks; the level exchange adds one title to
// the downloaded record. A count of running level exchanges makes the full exchange stand aside.
// The preference store holds the on/off switch, and a provider that has lost its login turns it
// off.
constexpr const char* Tag = "[Sync] ";
// The provider gets this many looks, a second apart, to finish starting.
constexpr int kLoginLooks = 9;

// Null when no preference store has been created; callers then read sync as off and write nothing.
engine::PreferenceStore* Store() {
    return engine::PreferenceStore::HasInstance() ? &engine::PreferenceStore::Instance() : nullptr;
}

// Replaces the first occurrence only, and returns the text unchanged when the placeholder is not
// in it.
std::string Replace(std::string text, std::string_view what, const std::string& with) {
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// Pack flag N of the record (1 to 6) and the pack it stands for.
bool& PackFlag(SyncController::SyncProgressDO& progress, int n) {
    // The result is a reference, so the merge reads the server's flags and FillFlags writes the
    // local ones through the same mapping. Any number outside 1 to 5 lands on the sixth flag, so
    // callers must keep to 1 to 6.
    switch (n) {
    case 1: return progress.pp1Unlocked;
    case 2: return progress.pp2Unlocked;
    case 3: return progress.pp3Unlocked;
    case 4: return progress.pp4Unlocked;
    case 5: return progress.pp5Unlocked;
    default: return progress.pp6Unlocked;
    }
}

// Flags 1 to 5 are cast straight to PaidPack, so the enum's values have to stay in line with the
// record's flag numbers. The sixth pack has its own id constant and bypasses the cast.
std::string FlaggedPackId(int n) {
    if (n == 6) return SyncController::SixthPaidPackId;
    return LevelSerialization::GetPaidPackId(static_cast<LevelSerialization::PaidPack>(n));
}

// Null when no scene is current or nobody provides the screens; the merge then goes on without
// touching any view.
ISyncScreens* Screens() {
    engine::Scene* scene = engine::Scene::Current();
    return scene ? scene->Services().Find<ISyncScreens>() : nullptr;
}

} // namespace

// Strips every trailing slash, so "host//" is stored as "host" and RequestUrl can append its path
// directly.
void SyncController::Configure(std::string servicesHost, std::int32_t appId) {
    while (!servicesHost.empty() && servicesHost.back() == '/') servicesHost.pop_back();
    servicesHost_ = std::move(servicesHost);
    appId_ = appId;
}

// The shared pointer keeps the manager alive while the raw pointer is what the rest of the class
// uses, so the two must change together. Passing null leaves no provider, which makes
// IsSyncEnabled false.
void SyncController::SetStateManager(std::shared_ptr<ISyncStateManager> manager) {
    ownedManager_ = std::move(manager);
    activeStateManager = ownedManager_.get();
}

void SyncController::Awake() {
    RegisterSyncStandIns(GetScene().Services());
    // A manager set before waking wins; the scene's service is only the fallback.
    if (!activeStateManager) activeStateManager = GetScene().Services().Find<ISyncStateManager>();
    // Caps the answers to all later requests, since SendRequest passes these limits along with
    // each post.
    limits_.maxResponseBytes = SyncMessage::MaxMessageBytes;
}

// --- the switch

bool SyncController::IsSyncEnabled() const {
    // A missing preference reads as 0, so sync is off until the player switches it on. Without a
    // provider it counts as off whatever is stored.
    engine::PreferenceStore* store = Store();
    return activeStateManager && store && store->GetInt(P::SynchronizationKey.key, 0) > 0;
}

void SyncController::SetSyncEnabled(bool enabled) {
    // Switching off needs neither a provider nor a login, so it is handled before both are
    // checked.
    if (!enabled) {
        SwitchSync(false);
        return;
    }
    if (!activeStateManager) {
        engine::Log::Info(std::string(Tag) + "no login provider; sync stays off");
        return;
    }
    if (activeStateManager->IsLoggedInForSync()) {
        SwitchSync(true);
        return;
    }
    AskForLogin();
}

// The stored switch is not touched until the login succeeds; a declined popup, a failed login or a
// missing popup leaves it as it was.
void SyncController::AskForLogin() {
    PopUp* popup = PopUp::inst();
    if (!popup) return;
    // Both callbacks can run after this controller is gone. They hold only a weak reference and
    // test it before touching any member.
    std::weak_ptr<void> life = Lifetime();
    popup->Popup(
        Localization::GetText("settings_sync_login"),
        [this, life] {
            // The provider is checked again because it may have been replaced while the popup was
            // open.
            if (life.expired() || !activeStateManager) return;
            activeStateManager->LoginForSync([this, life](bool success) {
                if (life.expired()) return;
                if (success) {
                    SwitchSync(true);
                } else {
                    engine::Log::Info(std::string(Tag) + "login failed; sync stays off");
                    if (PopUp* info = PopUp::inst())
                        info->PopupInfo(Localization::GetText("util_requestError"), nullptr);
                }
            });
        },
        nullptr);
}

// The preference is written before the event fires, so a listener that asks IsSyncEnabled gets the
// new state. Only switching on starts an exchange, which is why LoginVerdict can call this with
// false from inside one without starting another.
void SyncController::SwitchSync(bool enable) {
    if (engine::PreferenceStore* store = Store()) store->SetInt(P::SynchronizationKey.key, enable ? 1 : 0);
    engine::Log::Info(std::string(Tag) + (enable ? "switched on" : "switched off"));
    OnSyncStateChanged.Invoke();
    if (enable) SyncFullProgress();
}

// --- triggers

void SyncController::OnApplicationFocus(bool focused) {
    if (!focused) return;
    // The block is used up by the next focus gain even when sync is off. Losing focus returns
    // earlier and leaves it standing.
    const bool blocked = BlockNextFullUpdate;
    BlockNextFullUpdate = false;
    if (blocked || !IsSyncEnabled()) return;
    // Game time, not the wall clock: a clock set back cannot stop the exchanges, nor
    // one set forward bring them back sooner.
    const double now = GetScene().Time().time;
    // With an interval of 600 seconds and an exchange at 1000, focus at 1599 is skipped and focus
    // at 1600 goes through. The first focus has no earlier time to compare with and passes.
    if (lastFocusExchange_ && now - *lastFocusExchange_ < FocusExchangeInterval) {
        engine::Log::Info(std::string(Tag) + "full sync on focus skipped: one ran less than " +
                          std::to_string(static_cast<int>(FocusExchangeInterval / 60)) + " minutes ago");
        return;
    }
    // Noted before the exchange starts, so an attempt that fails also counts against the interval.
    // Exchanges started by the switch do not set this time.
    lastFocusExchange_ = now;
    SyncFullProgress();
}

void SyncController::SyncFullProgress() { StartRoutine(FullExchange()); }

void SyncController::SendLevelCompleted(const std::string& levelCompleted, const std::string& /*treasure*/) {
    StartRoutine(LevelExchange(levelCompleted, true));
}

void SyncController::SendHints() { StartRoutine(LevelExchange({}, false)); }

void SyncController::SendUncompletedGame() { StartRoutine(PausedUpload()); }

// --- login check

SyncController::Login SyncController::LoginNow() const {
    // Off has to be tested first: it covers the missing provider, and the lines below use the
    // pointer unchecked.
    if (!IsSyncEnabled()) return Login::Off;
    if (!activeStateManager->IsInitialized()) return Login::Starting;
    return activeStateManager->IsLoggedInForSync() ? Login::Ready : Login::LoggedOut;
}

// Only Ready lets the exchange go on. LoggedOut also stores the switch as off, while Starting
// leaves it alone.
bool SyncController::LoginVerdict(Login login, std::string_view exchange) {
    switch (login) {
    case Login::Ready: return true;
    case Login::Off: return false;
    case Login::Starting:
        // The provider may yet come up with the login; the player's choice stands.
        engine::Log::Info(std::string(Tag) + "login provider still starting; " + std::string(exchange) + " skipped");
        return false;
    case Login::LoggedOut:
        engine::Log::Info(std::string(Tag) + "not logged in any more; sync switched off");
        SwitchSync(false);
        return false;
    }
    return false;
}

// The login check opens every exchange: the provider gets its looks, a second apart.
#define SYNC_CHECK_LOGIN(exchange)                                                   \
    {                                                                                \
        Login login = LoginNow();                                                    \
        for (int look = 0; login == Login::Starting && look < kLoginLooks; ++look) { \
            co_await engine::Wait(1.0f);                                             \
            login = LoginNow();                                                      \
        }                                                                            \
        if (!LoginVerdict(login, exchange)) co_return;                               \
    }

engine::Routine SyncController::FullExchange() {
    // Login is read once and then up to nine more times, so a provider that never finishes
    // starting holds the exchange for about nine seconds before it is skipped.
    SYNC_CHECK_LOGIN("full sync")
    if (IsUpdating()) co_return;
    // The download routine fills this shared object instead of returning a value; sharing it keeps
    // it alive for both routines across the wait.
    auto download = std::make_shared<Download>();
    co_await DownloadProgress(MethodDownloadFull, download);
    // Checked a second time because a level exchange may have begun during the download. Its
    // record takes precedence, and this one is dropped without a merge.
    if (!download->ok || IsUpdating()) co_return;
    UploadProgress(SaveFullData(std::move(*download->record)));
}

// The title is taken by value because the routine outlives the caller's string. Nothing here turns
// away a second level exchange, so several can overlap, which is why updating_ is a count and not
// a flag.
engine::Routine SyncController::LevelExchange(std::string levelCompleted, bool addLevel) {
    SYNC_CHECK_LOGIN(addLevel ? "level sync" : "hint sync")
    ++updating_;
    auto download = std::make_shared<Download>();
    // Whatever ends the download, the count comes down with it.
    struct Done {
        int& count;
        ~Done() { --count; }
    };
    {
        // The inner scope brings the count down before the merge and the upload, so it covers the
        // download alone. The destructor also runs if the routine is destroyed while it waits.
        Done done{updating_};
        co_await DownloadProgress(MethodDownloadHints, download);
    }
    if (!download->ok) co_return;
    SyncDO record = std::move(*download->record);
    SaveHintsData(record);
    if (addLevel) {
        // The server may send no list at all. Here the downloaded list is kept and extended: A and
        // B from the server plus a finished C go up as A, B, C, whereas the full exchange would
        // send only what is missing.
        if (!record.syncProgressDO->completedLevels) record.syncProgressDO->completedLevels.emplace();
        record.syncProgressDO->completedLevels->push_back(levelCompleted);
    }
    UploadProgress(std::move(record));
}

engine::Routine SyncController::PausedUpload() {
    SYNC_CHECK_LOGIN("paused-game upload")
    SyncDO record = NewSyncDO();
    // Nothing is downloaded first, so there is no server record to build on. Both counters carry
    // HintsIgnoreValue in place of real figures.
    SyncProgressDO progress;
    progress.hints = HintsIgnoreValue;
    progress.purchasesCount = HintsIgnoreValue;
    record.syncProgressDO = progress;
    UploadProgress(std::move(record));
}

#undef SYNC_CHECK_LOGIN

// --- requests

SyncController::SyncDO SyncController::NewSyncDO() const {
    // Fills in the sender's details only; method and token are left to whoever sends the record.
    // Without a progress store the user and device ids keep their defaults.
    SyncDO record;
    const BuildConfigurator& build = BuildConfigurator::Instance();
    record.syncInfoDO.p = build.Common.PlatformId;
    record.syncInfoDO.l = Nordax::PlatformUtils::Common().GetDeviceLocale();
    record.syncInfoDO.v = Nordax::PlatformUtils::Common().GetAppVersionString();
    record.syncInfoDO.b = BuildConfigurator::ToString(build.CurrentBuildType);
    if (PlayerProgressManager* progress = PlayerProgressManager::inst()) {
        record.syncInfoDO.u = progress->UserId();
        record.syncInfoDO.d = progress->DeviceId();
    }
    return record;
}

std::string SyncController::RequestUrl(const std::string& userId) const {
    std::string url = servicesHost_ + ProgressUrl;
    url = Replace(url, "{0}", std::to_string(appId_));
    // Ids of social networks are digits today; nothing stops one from holding & or #.
    url = Replace(url, "{1}", engine::PercentEncode(userId));
    return Replace(url, "{2}", SyncType);
}

std::shared_ptr<engine::HttpRequest> SyncController::SendRequest(const SyncDO& record) {
    engine::HttpClient* http = engine::HttpClient::Instance();
    if (!http || !activeStateManager) {
        engine::Log::Warning(std::string(Tag) + record.method + " not sent: no HTTP client");
        return nullptr;
    }
    // The same id goes into the encoding and into the address, so the two cannot disagree within
    // one request.
    const std::string userId = activeStateManager->GetUserId();
    std::vector<std::uint8_t> body;
    // An encoding failure ends here as a null request, so the calling coroutine sees the same
    // result as with no HTTP client.
    try {
        body = SyncMessage::Encode(record, userId);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string(Tag) + record.method + " not sent: " + error.what());
        return nullptr;
    }
    return http->Post(RequestUrl(userId), std::move(body), {}, limits_);
}

// An empty result means the record is accepted. The progress check matters to LevelExchange, which
// relies on that part being there.
std::optional<std::string> SyncController::Refusal(const SyncDO& record) const {
    if (record.resultCode != 0) return "result code " + std::to_string(record.resultCode);
    if (!record.syncProgressDO) return std::string("no progress in the answer");
    // Titles this catalogue does not know (a newer game's levels) are no reason to refuse
    // the rest: the merge leaves them out of the store.
    return std::nullopt;
}

engine::Routine SyncController::DownloadProgress(std::string method, std::shared_ptr<Download> result) {
    SyncDO request = NewSyncDO();
    request.method = method;
    request.token = activeStateManager ? activeStateManager->GetAccessToken() : std::string();
    // Taken before the wait, so the answer is decoded with the id the request was sent under even
    // if the login changes in the meantime.
    const std::string userId = activeStateManager ? activeStateManager->GetUserId() : std::string();
    auto http = SendRequest(request);
    if (!http) co_return;
    http = co_await engine::Await(http);
    if (!http->Succeeded()) {
        engine::Log::Warning(std::string(Tag) + method + " failed: " + http->Error());
        co_return;
    }
    std::optional<SyncDO> record;
    try {
        record = SyncMessage::Decode(http->Bytes(), userId, NewSyncDO());
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string(Tag) + method + " answer refused: " + error.what());
        co_return;
    }
    if (!record) {
        engine::Log::Warning(std::string(Tag) + method + " answer refused: an empty record");
        co_return;
    }
    if (auto refusal = Refusal(*record)) {
        engine::Log::Warning(std::string(Tag) + method + " answer refused: " + *refusal);
        co_return;
    }
    engine::Log::Info(std::string(Tag) + method + " received");
    // Set only after the transport, the decoding and the refusal check have all passed; each
    // earlier exit leaves the result untouched, and the callers go by this flag.
    result->ok = true;
    result->record = std::move(record);
}

void SyncController::UploadProgress(SyncDO record, const std::string& method) {
    record.method = method;
    // The token is fetched anew, so an upload that follows a download uses the one valid at this
    // moment.
    record.token = activeStateManager ? activeStateManager->GetAccessToken() : std::string();
    auto http = SendRequest(record);
    if (!http) return;
    // The answer says nothing the game acts on; only that it came.
    http->OnDone([method](const engine::HttpRequest& done) {
        if (done.Succeeded()) {
            engine::Log::Info(std::string(Tag) + method + " answered");
        } else {
            engine::Log::Warning(std::string(Tag) + method + " failed: " + done.Error());
        }
    });
}

// --- the merge

SyncController::SyncDO SyncController::SaveFullData(SyncDO record) {
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    LevelSerialization* catalogue = LevelSerialization::inst();
    // With no store or catalogue to merge into, the record goes back unchanged.
    if (!progress || !catalogue) return record;
    if (!record.syncProgressDO) record.syncProgressDO.emplace();
    SyncProgressDO& p = *record.syncProgressDO;

    // The server's user id replaces the local one when it is present, not empty and different.
    // This comes first, so the rest of the merge runs under the adopted id.
    if (p.serverUserId && !p.serverUserId->empty() && *p.serverUserId != progress->UserId()) {
        progress->SetUserId(*p.serverUserId);
    }
    if (!p.completedLevels) p.completedLevels.emplace();
    ISyncScreens* screens = Screens();
    std::size_t unknown = 0;
    for (const std::string& title : *p.completedLevels) {
        // A level of a newer catalogue (or a made-up title) stays on the server only.
        if (!catalogue->FindLevelListItemInfoByTitle(title)) {
            ++unknown;
            continue;
        }
        // Levels already completed here are passed over, so the store is written and a running
        // game interrupted only for titles that are new to this device.
        if (progress->IsLevelCompleted(title)) continue;
        progress->SaveLevelCompleted(title);
        if (screens) screens->DropToLevelsIfPlaying(title);
    }
    if (unknown > 0) {
        engine::Log::Info(std::string(Tag) + std::to_string(unknown) +
                          " completed level title(s) the catalogue does not know left out of the merge");
    }
    // Done once after the loop, when all the merged titles are in the store.
    progress->RefreshAvailableLevels();

    // The upload carries only what the server lacks.
    const std::set<std::string, std::less<>> onServer(p.completedLevels->begin(), p.completedLevels->end());
    std::vector<std::string> missing;
    for (const LevelListItemInfo* level : catalogue->AllLevelsList()) {
        if (progress->IsLevelCompleted(level->title) && !onServer.contains(level->title))
            missing.push_back(level->title);
    }
    p.completedLevels = std::move(missing);

    // Flags only ever open packs: one that is false on the server leaves a pack unlocked here as
    // it is, so the result is the union of both sides.
    for (int n = 1; n <= 6; ++n) {
        if (PackFlag(p, n)) progress->SetPaidPackUnlocked(FlaggedPackId(n));
    }
    // Zero stands for no date. Any positive value replaces the local date without comparing the
    // two.
    if (p.firstLaunchTime > 0) {
        P::SetDateTime(P::FirstLaunchDateKey.key, engine::DateTime::FromTicks(p.firstLaunchTime));
    }
    SaveHintsData(record);
    // Has to come after the server's flags and date have been read, because it overwrites them in
    // the record with the merged local state.
    FillFlags(record);
    return record;
}

// The hint count goes from the store into the record and not the other way; the downloaded figure
// is replaced. The screens are refreshed last, so after a full merge they show the new levels and
// packs.
void SyncController::SaveHintsData(SyncDO& record) {
    if (!record.syncProgressDO) record.syncProgressDO.emplace();
    if (PlayerProgressManager* progress = PlayerProgressManager::inst()) {
        record.syncProgressDO->hints = progress->GetHintsAvalible();
    }
    if (ISyncScreens* screens = Screens()) screens->RefreshContent();
}

void SyncController::FillFlags(SyncDO& record) {
    if (!record.syncProgressDO) record.syncProgressDO.emplace();
    SyncProgressDO& p = *record.syncProgressDO;
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (!progress) return;
    p.hints = progress->GetHintsAvalible();
    p.removedAds = false;
    for (int n = 1; n <= 6; ++n) PackFlag(p, n) = progress->IsPaidPackUnlocked(FlaggedPackId(n));
    // A missing date is written as 0, the value SaveFullData skips when it reads a record.
    p.firstLaunchTime = P::HasDateTime(P::FirstLaunchDateKey.key) ? P::GetDateTime(P::FirstLaunchDateKey.key).Ticks()
                                                                  : 0;
    p.purchasesCount = 0;
}
