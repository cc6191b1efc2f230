// SyncController: keeps the player's progress on the maker's progress server, from device to device.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Event.h"
#include "engine/platform/HttpRequest.h"
#include "engine/routine/Routine.h"
#include "game/base/Singleton.h"
#include "game/progress/ProgressLinks.h"
#include "game/sync/ISyncStateManager.h"
#include "game/sync/SyncRecords.h"

// Every exchange runs on the main thread as a routine of this component; several may be
// under way at once. Only "sync" > 0 and a logged-in provider let anything be sent.
// Logs name the method and the outcome, never the address's query, a body, a token
// or an id.
class SyncController : public Singleton<SyncController> {
public:
    using SyncDO = progress_sync::SyncDO;
    using SyncProgressDO = progress_sync::SyncProgressDO;
    using SyncInfoDO = progress_sync::SyncInfoDO;

    // On the maker's service host.
    static constexpr const char* ProgressUrl = "/services/progress/reg_progress.php?app={0}&syncid={1}&synctype={2}";
    static constexpr std::int32_t HintsIgnoreValue = progress_sync::HintsIgnoreValue;
    static constexpr const char* MethodUpload = progress_sync::MethodUpload;
    static constexpr const char* MethodDownloadFull = progress_sync::MethodDownloadFull;
    static constexpr const char* MethodDownloadHints = progress_sync::MethodDownloadHints;
    // The code of the social-network login in the address.
    static constexpr const char* SyncType = "FB";
    // The coin-priced pack after the five that the record's first flags name.
    static constexpr const char* SixthPaidPackId = "pack11";

    engine::Event<> OnSyncStateChanged;
    // The login provider in use; none until one is supplied (SetStateManager, or the
    // scene's ISyncStateManager when the controller wakes).
    ISyncStateManager* activeStateManager = nullptr;
    // When true, the next gain of focus starts no full synchronisation.
    bool BlockNextFullUpdate = false;
    // A gain of focus starts a full exchange only when the last one a focus started is at
    // least this many seconds of game time ago (alt-tabbing back and forth on a desktop
    // would otherwise download and upload everything each time).
    static constexpr double FocusExchangeInterval = 600.0;

    // Where the progress endpoint lives and the application number of the maker's services.
    void Configure(std::string servicesHost, std::int32_t appId);
    void SetStateManager(std::shared_ptr<ISyncStateManager> manager);
    // Bounds of every exchange from now on (tests shorten the timeout).
    void SetHttpLimits(engine::HttpLimits limits) { limits_ = limits; }

    // The switch, stored as "sync". Without a provider it reads off and the stored
    // choice is kept for a run that has one.
    bool IsSyncEnabled() const;
    // Off at once; on at once with a login, else after the player agrees to log in.
    void SetSyncEnabled(bool enabled);
    void SwitchSync(bool enable);
    // Whether the settings screen shows the switch: only with a login provider.
    bool IsSyncRowShown() const { return activeStateManager != nullptr; }

    // A level or hint exchange waits for its download: kept as a count of them.
    bool IsUpdating() const { return updating_ > 0; }
    int UpdatingCount() const { return updating_; }

    // The full exchange: the server's progress merged here, then what it lacks sent back.
    void SyncFullProgress();
    // Level play calls it when a level is completed for the first time; the second
    // argument is not used.
    void SendLevelCompleted(const std::string& levelCompleted, const std::string& treasure = {});
    // Level play calls it when a game is paused.
    void SendHints();
    // The application is paused: a short upload that changes nothing on the server.
    void SendUncompletedGame();

    // The steps, public for the tests of the merge.
    SyncDO NewSyncDO() const;
    // Merges a full download into the progress store; returns the record to upload.
    SyncDO SaveFullData(SyncDO record);
    void SaveHintsData(SyncDO& record);
    void FillFlags(SyncDO& record);
    // The full address of a request for this player (its id percent-encoded).
    std::string RequestUrl(const std::string& userId) const;

protected:
    void Awake() override;
    void OnApplicationFocus(bool focused) override;

private:
    enum class Login { Off, Starting, LoggedOut, Ready };
    struct Download {
        bool done = false;
        bool ok = false;
        std::optional<SyncDO> record;
    };

    Login LoginNow() const;
    // The login check's end: true when the exchange may go on.
    bool LoginVerdict(Login login, std::string_view exchange);
    engine::Routine FullExchange();
    engine::Routine LevelExchange(std::string levelCompleted, bool addLevel);
    engine::Routine PausedUpload();
    engine::Routine DownloadProgress(std::string method, std::shared_ptr<Download> result);
    void UploadProgress(SyncDO record, const std::string& method = MethodUpload);
    std::shared_ptr<engine::HttpRequest> SendRequest(const SyncDO& record);
    // Why a received record may not touch the store, or nothing.
    std::optional<std::string> Refusal(const SyncDO& record) const;
    void AskForLogin();

    std::string servicesHost_;
    std::int32_t appId_ = 0;
    std::shared_ptr<ISyncStateManager> ownedManager_;
    engine::HttpLimits limits_{};
    int updating_ = 0;
    // The scene time at which a gain of focus last started a full exchange.
    std::optional<double> lastFocusExchange_;
};

// The progress store's hand-over for the paused-game upload, alive as long as the controller.
class SyncUncompletedGameLink : public IUncompletedGameSync {
public:
    explicit SyncUncompletedGameLink(SyncController& controller)
        : controller_(&controller), life_(controller.Lifetime()) {}
    void SendUncompletedGame() override {
        if (!life_.expired()) controller_->SendUncompletedGame();
    }

private:
    SyncController* controller_;
    std::weak_ptr<void> life_;
};
