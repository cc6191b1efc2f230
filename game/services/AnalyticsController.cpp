// AnalyticsController: the event table of the game, the dimensions, and the tracker's start.
#include "game/services/AnalyticsController.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/platform/PreferenceStore.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/BuildTypeSettings.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/device/PlatformUtils.h"
#include "game/services/AnalyticsLinks.h"
#include "game/services/AnalyticsLogRecorder.h"
#include "game/services/AnalyticsVocabulary.h"
#include "game/services/ConsoleUtils.h"
#include "game/services/MeasurementSender.h"

namespace V = AnalyticsVocabulary;

namespace {

// Looked up on each call, so a store registered after this controller is still found. The callers
// handle null: days and coins then count as 0, and the user id override is left alone.
IProgressForAnalytics* Progress() {
    engine::Scene* scene = engine::Scene::Current();
    return scene ? scene->Services().Find<IProgressForAnalytics>() : nullptr;
}

// A missing scene or a missing consent service counts as consent not given, so the queue waits
// instead of going out.
bool ConsentGiven() {
    engine::Scene* scene = engine::Scene::Current();
    IPrivacyConsent* consent = scene ? scene->Services().Find<IPrivacyConsent>() : nullptr;
    return consent && consent->ConsentGiven();
}

// Used by the energy events, whose level may be empty; the other events pass the level on
// unchanged.
std::string OrUnknown(const std::string& level) { return level.empty() ? V::Unknown : level; }

} // namespace

// Must come before Init, which reads logFile and settings once; after that only forceEnabled is
// still consulted. The flag keeps Init from replacing the given settings with those of the build.
void AnalyticsController::Configure(Setup setup) {
    setup_ = std::move(setup);
    configured_ = true;
}

// Without a BuildTypeSettings instance statistics count as collected.
bool AnalyticsController::IsStatisticsDisabled() const {
    const BuildTypeSettings* settings = BuildTypeSettings::inst();
    return settings && !settings->StatisticsCollection;
}

bool AnalyticsController::IsAnalyticsEnabled() const {
    return setup_.forceEnabled || BuildConfigurator::Instance().Common.GoogleAnalyticsEnabled;
}

// Any stored value but 0 is on, and so is a run without a preference store.
bool AnalyticsController::IsSharingOn() {
    if (!engine::PreferenceStore::HasInstance()) return true;
    return engine::PreferenceStore::Instance().GetInt(PlayerPrefsUtils::ShareStatisticsKey.key, 1) != 0;
}

void AnalyticsController::SetSharing(bool on) {
    // Setting the current value again neither touches the queue nor raises the event.
    if (IsSharingOn() == on) return;
    if (engine::PreferenceStore::HasInstance()) {
        engine::PreferenceStore::Instance().SetInt(PlayerPrefsUtils::ShareStatisticsKey.key, on ? 1 : 0);
    }
    engine::Log::Info(on ? "[Analytics] Statistics shared again" : "[Analytics] Statistics no longer shared");
    // The row is stored first, so with a preference store MaySend already answers false while the
    // queue is dropped and the listeners run.
    if (!on && tracker_) tracker_->DropQueued();
    // Back on: what waits (a registration not yet sent) goes at the next frame.
    GetScene().RequestFrame();
    OnSharingChanged.Invoke();
}

// Static, so the callback the sender holds needs no pointer to this controller. The answer is
// worked out afresh at each call; whether analytics is enabled is not part of it, as Hands and the
// dry run cover that.
bool AnalyticsController::MaySend() {
    const BuildTypeSettings* settings = BuildTypeSettings::inst();
    if (settings && !settings->StatisticsCollection) return false;
    return IsSharingOn() && ConsentGiven();
}

void AnalyticsController::OnConsentGiven() { GetScene().RequestFrame(); }

void AnalyticsController::Start() { Init(); }

void AnalyticsController::Update() {
    if (!tracker_) return;
    tracker_->Update();
    // A retry waiting for its time is due work: the sleeping loop wakes for it.
    if (const double due = tracker_->SecondsUntilDue(); std::isfinite(due)) {
        // SecondsUntilDue is a delay and RequestFrameAt takes a moment, hence the sum: at scene
        // time 20 with 5 seconds to wait, the frame is asked for at 25. A delay that is not finite
        // asks for none.
        GetScene().RequestFrameAt(GetScene().Time().time + due);
    }
}

void AnalyticsController::LateUpdate() {
    if (tracker_) tracker_->Flush();
}

// A paused application may be ended without a quit call, so the queue is flushed here too.
// Resuming needs nothing.
void AnalyticsController::OnApplicationPause(bool paused) {
    if (paused && tracker_) tracker_->Flush();
}

void AnalyticsController::OnApplicationQuit() {
    if (tracker_) tracker_->Flush();
}

// tracker_ may point into sender_, so it is cleared before the sender goes; a borrowed tracker is
// only forgotten, not deleted. Events that arrive later find neither recorder nor tracker and end
// there.
void AnalyticsController::OnDestroy() {
    tracker_ = nullptr;
    sender_.reset();
    recorder_.reset();
    Singleton<AnalyticsController>::OnDestroy();
}

void AnalyticsController::Init() {
    // With statistics disabled initialized_ stays false, and neither tracker_ nor recorder_ is
    // made.
    if (IsStatisticsDisabled() || initialized_) return;
    initialized_ = true;
    if (!configured_) setup_.settings = AnalyticsSettings::FromBuildSettings();
    // Made before the launch events at the end, so the log holds them as well.
    if (!setup_.logFile.empty()) recorder_ = std::make_unique<AnalyticsLogRecorder>(setup_.logFile);

    if (borrowedTracker_) {
        // sender_ stays null in this case, so Sender() returns null while gaTracker() returns the
        // borrowed tracker.
        tracker_ = borrowedTracker_;
    } else {
        const auto& settings = setup_.settings;
        // The queue lies beside the preferences file. Without a store, or with one that has no
        // file, the path stays empty.
        std::filesystem::path queueFile;
        if (engine::PreferenceStore::HasInstance() && !engine::PreferenceStore::Instance().File().empty()) {
            queueFile = engine::PreferenceStore::Instance().File().parent_path() / MeasurementSender::QueueFileName;
        }
        // The sender gets a function and not a fixed answer, because consent and the sharing row
        // can change during the run.
        sender_ = std::make_unique<MeasurementSender>(
            MeasurementSender::Config{settings.measurementEndpoint, settings.measurementId, settings.measurementSecret},
            queueFile, [] { return MaySend(); });
        tracker_ = sender_.get();
    }
    // Withdrawn on an earlier run (or in a run that collected nothing): nothing of it stays.
    if (!IsSharingOn()) tracker_->DropQueued();
    // Identity, version and dry run are set before the launch events below are handed over.
    const auto& build = BuildConfigurator::Instance();
    tracker_->SetTrackingCode(build.Common.GoogleAnalyticsApiKey);
    tracker_->SetBundleIdentifier(build.GetBundleId());
    tracker_->SetBundleVersion(Nordax::PlatformUtils::Common().GetAppVersionString());
    tracker_->SetDryRun(!IsAnalyticsEnabled());
    if (auto* progress = Progress()) tracker_->SetUserIDOverride(progress->UserId());

    const Nordax::ConsoleUtils* console = Nordax::ConsoleUtils::inst();
    // A first launch registers both events, this one and then the ordinary launch.
    if (console && console->IsFirstLaunch()) RegisterGAEvent(V::GameFirstLaunch, V::Zero, V::Zero);
    RegisterGAEvent(V::GameLaunch, V::Zero, Days());
}

// Init sets the id even for a dry run; this later refresh is skipped while analytics is disabled.
void AnalyticsController::RefreshUserId() {
    if (!IsAnalyticsEnabled() || !tracker_) return;
    if (auto* progress = Progress()) tracker_->SetUserIDOverride(progress->UserId());
}

std::string AnalyticsController::Days() const {
    auto* progress = Progress();
    return std::to_string(progress ? progress->DaysFromFirstLaunch() : 0);
}

// The first-launch dimension is present only in a first-launch run; otherwise its key is absent,
// not "0".
void AnalyticsController::SetGADimensions(AnalyticsEvent& event) {
    event.dimensions[V::DimensionDays] = Days();
    const Nordax::ConsoleUtils* console = Nordax::ConsoleUtils::inst();
    // Moved in, not assigned from a literal: g++ 12 at -O3 reports a false -Wrestrict on that.
    if (console && console->IsFirstLaunch()) {
        event.dimensions.insert_or_assign(V::DimensionFirstLaunch, std::string("1"));
    }
}

// Does not test the statistics switch itself; the Register methods that call it do so first.
void AnalyticsController::RegisterGAEvent(const std::string& eventGroup, const std::string& eventTitle,
                                          const std::string& eventLabel) {
    AnalyticsEvent event{eventGroup, eventTitle, eventLabel, std::nullopt, {}};
    SetGADimensions(event);
    // The recorder sees what the game reports; only an enabled tracker may send it.
    if (recorder_) recorder_->LogEvent(event);
    if (!Hands()) return;
    tracker_->LogEvent(event);
    Handed();
}

void AnalyticsController::Screen(const std::string& name) {
    // Tested here because the screen and popup methods call straight through without a check of
    // their own.
    if (IsStatisticsDisabled()) return;
    if (recorder_) recorder_->LogScreen(name);
    if (!Hands()) return;
    tracker_->LogScreen(name);
    Handed();
}

// Consent is not asked here: without it events still enter the queue, and MaySend holds them back
// there.
bool AnalyticsController::Hands() const {
    // With the row off nothing is even queued: the player took the consent back.
    return IsAnalyticsEnabled() && tracker_ && IsSharingOn();
}

void AnalyticsController::Handed() {
    // An event that came after this frame's LateUpdate is written (and posted) in the next.
    GetScene().RequestFrame();
}

void AnalyticsController::RegisterScreenView(const std::string& screenTitle) { Screen(screenTitle); }

void AnalyticsController::RegisterScreenView(const std::string& screenTitle, const std::string& level) {
    // Screen "Game" with level "3" is reported as "Game.3".
    Screen(screenTitle + "." + level);
}

void AnalyticsController::RegisterPopupView(const std::string& popupTitle) { Screen(popupTitle); }

void AnalyticsController::RegisterTutorialCompleted(const std::string& tutorialLevelTitle) {
    if (IsStatisticsDisabled()) return;
    RegisterGAEvent(V::TutorialCompleted, tutorialLevelTitle, Days());
}

void AnalyticsController::RegisterLevelStarted(const std::string& level) {
    if (IsStatisticsDisabled()) return;
    RegisterGAEvent(V::LevelStarted, level, Days());
}

// One completion makes three to six events: day, attempts and coins go out each time, the others
// only above 0. With 2 attempts, no hints, 1 continue and 0.8 seconds there are four, since the
// time truncates to 0.
void AnalyticsController::RegisterLevelCompleted(const std::string& level, int attempts, int hintsUsed,
                                                 int continueUsed, double timeForLevel) {
    if (IsStatisticsDisabled()) return;
    RegisterGAEvent(V::LevelCompletedDay, level, Days());
    RegisterGAEvent(V::LevelCompletedAtempts, level, std::to_string(attempts));
    // Converting NaN or infinity to an integer is undefined, so such a time becomes 0 and is left
    // out. Fractions are cut: 59.9 gives 59.
    const long long seconds = std::isfinite(timeForLevel) ? static_cast<long long>(timeForLevel) : 0;
    if (seconds > 0) RegisterGAEvent(V::LevelTime, level, std::to_string(seconds));
    if (hintsUsed > 0) RegisterGAEvent(V::LevelHintsUsed, level, std::to_string(hintsUsed));
    if (continueUsed > 0) RegisterGAEvent(V::LevelContinueUsed, level, std::to_string(continueUsed));
    // The balance is read at the time of the call, so coins granted for this level count only if
    // they were added before it.
    auto* progress = Progress();
    RegisterGAEvent(V::LevelCoinsLeft, level, std::to_string(progress ? progress->Coins() : 0));
}

void AnalyticsController::RegisterPackUnlocked(const std::string& pack) {
    if (IsStatisticsDisabled()) return;
    RegisterGAEvent(V::PackUnlocked, pack, Days());
}

void AnalyticsController::RegisterPaidPackPopupShowed(const std::string& pack) {
    if (IsStatisticsDisabled()) return;
    RegisterGAEvent(V::PaidPackPopupShowed, pack, Days());
}

void AnalyticsController::RegisterEnergyShopOpened(const std::string& level) {
    if (IsStatisticsDisabled()) return;
    RegisterGAEvent(V::EnergyShopOpened, OrUnknown(level), Days());
}

void AnalyticsController::RegisterNoEnergy(const std::string& level) {
    if (IsStatisticsDisabled()) return;
    RegisterGAEvent(V::NoEnergy, OrUnknown(level), Days());
}

void AnalyticsController::RegisterUnlimitedEnergyPurchased(int pack, const std::string& level) {
    if (IsStatisticsDisabled()) return;
    // The number becomes part of the event group, so periods 1 and 2 are counted as separate
    // groups.
    RegisterGAEvent(V::UnlimitedEnergyPurchasedPrefix + std::to_string(pack), OrUnknown(level), Days());
}

void AnalyticsController::RegisterVideoHintUse(const std::string& level) {
    if (IsStatisticsDisabled()) return;
    // Reports a screen view as well as the event, the screen first.
    RegisterScreenView(V::ScreenVideoForHint);
    RegisterGAEvent(V::VideoHintUsed, level, Days());
}

void AnalyticsController::RegisterCrownReceived(const std::string& level) {
    if (IsStatisticsDisabled()) return;
    RegisterGAEvent(V::CrownReceived, level, Days());
}

void AnalyticsController::RegisterFSTry(const std::string& levelTitle) {
    if (IsStatisticsDisabled()) return;
    RegisterGAEvent(V::FSAdTry, levelTitle, V::Zero);
}

void AnalyticsController::RegisterFSResult(const std::string& levelTitle, bool success) {
    if (IsStatisticsDisabled()) return;
    // The outcome lies in the group, and the label is Zero, not the day count, as in
    // RegisterFSTry.
    RegisterGAEvent(success ? V::FSAdShowed : V::FSAdFailed, levelTitle, V::Zero);
}

void AnalyticsController::RegisterNotifications(bool enabled) {
    if (IsStatisticsDisabled()) return;
    RegisterGAEvent(enabled ? V::NotificationsON : V::NotificationsOFF, V::Zero, Days());
}

void AnalyticsController::RegisterCoinsSpent(const std::string& itemId) {
    if (IsStatisticsDisabled()) return;
    RegisterGAEvent(V::CoinsSpent, itemId, Days());
}

void AnalyticsController::RegisterDailyReward(int day) {
    if (IsStatisticsDisabled()) return;
    // The reward's day is the title here: day 3 is sent as "3".
    RegisterGAEvent(V::DailyReward, std::to_string(day), V::Zero);
}
