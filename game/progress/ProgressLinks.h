// ProgressLinks: what the progress store asks of level play, analytics, sync and the menus, with stand-ins.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Services;
}
class LevelListItemInfo;

// Hand-overs of the scene, looked up as `scene.Services().Find<ILevelInPlay>()`; the
// later screens and services replace the stand-ins with `Set`.

// The level being played, as the pause and quit save needs it.
struct GameInPlay {
    std::string fileName;
    std::string serializedState; // the board's cells, as a saved game holds them
    bool userMadeFirstTurn = false;
    bool timed = false; // the level has a countdown
    float realGameTime = 0.f;
    float countdown = 0.f;
};

class ILevelInPlay {
public:
    virtual ~ILevelInPlay() = default;
    // None while no level is in progress.
    virtual std::optional<GameInPlay> CurrentGame() = 0;
};

// Starts a level from the resume offer, with the level menu set to its pack.
class IResumeLevel {
public:
    virtual ~IResumeLevel() = default;
    // Asks the player whether to go on with the saved game ("common_savedGame").
    virtual void Ask(const LevelListItemInfo& level, std::function<void()> yes, std::function<void()> no) = 0;
    virtual void StartLevel(LevelListItemInfo& level) = 0;
};

// What analytics hears from the progress store.
class IProgressReport {
public:
    virtual ~IProgressReport() = default;
    virtual void RegisterCoinsSpent(int coins, const std::string& item) = 0;
    // The user id changed; analytics reads it anew.
    virtual void RefreshUserId() = 0;
};

// The synchronisation's copy of the unfinished game, sent when the game is paused.
class IUncompletedGameSync {
public:
    virtual ~IUncompletedGameSync() = default;
    virtual void SendUncompletedGame() = 0;
};

// Sets a stand-in for every hand-over above that nothing has set yet.
void RegisterProgressStandIns(engine::Services& services);

// --- stand-ins until level play, the menus, analytics and sync exist

class NoLevelInPlay : public ILevelInPlay {
public:
    std::optional<GameInPlay> CurrentGame() override { return std::nullopt; }
};

// Logs the offer and declines it: without the level screen there is nothing to resume into.
class ResumeLevelStandIn : public IResumeLevel {
public:
    void Ask(const LevelListItemInfo& level, std::function<void()> yes, std::function<void()> no) override;
    void StartLevel(LevelListItemInfo& level) override;
};

class ProgressReportStandIn : public IProgressReport {
public:
    void RegisterCoinsSpent(int coins, const std::string& item) override;
    void RefreshUserId() override {}
};

class UncompletedGameSyncStandIn : public IUncompletedGameSync {
public:
    void SendUncompletedGame() override {}
};
