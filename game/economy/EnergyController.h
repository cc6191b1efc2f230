// EnergyController: the player's energy account: the count, its refill over time, rewards, the instant refill and unlimited energy.
#pragma once

#include <cstdint>

#include "engine/base/Event.h"
#include "engine/platform/LocalClock.h"
#include "engine/routine/Routine.h"
#include "game/base/Singleton.h"

// Energy refills one unit per OneEnergyTime up to the ceiling (NominalEnergy), also
// while the game is closed: only the start of the running interval is stored, and the
// catch-up works out what was earned meanwhile. The ceiling is read from the
// configuration at every use, so a downloaded one rules the count, the display, the
// price and the refill alike. Every duration is 64-bit and a clock moved back and
// forth never gives energy: a start later than now stays where it is and nothing is
// earned until the clock is past it again, and an unlimited period never lasts longer
// than its stored length.
class EnergyController : public Singleton<EnergyController> {
public:
    enum class EnergyCountUpdateType : std::int32_t {
        NoEvent = 0,
        AddedEnergy = 1,
        AddedEnergyMult = 2,
        RemovedEnergy = 3,
        UnlimitedEnabled = 4,
        UnlimitedDisabled = 5,
        RestoredEnergy = 6,
    };

    // Raised on every change; listeners redraw whatever the kind.
    engine::Event<EnergyCountUpdateType> EnergyCountUpdated;

    // Writing stores the count and writes the store to disk at once; it raises nothing.
    std::int32_t EnergyCount() const { return energyCount; }
    void SetEnergyCount(std::int32_t count);

    // Seconds to the next unit as of the last countdown pass.
    std::int32_t NextEnergyTimer() const { return nextEnergyTimer; }
    bool IsEnergyUnlimited() const { return isEnergyUnlimited; }
    // Seconds left of the unlimited period as of the last check; -1 after it ended.
    std::int32_t UnlimitedEnergyTimer() const { return unlimitedEnergyTimer; }

    // What the notifications read: the ceiling and the interval of the configuration now
    // (never below 0 and 1), the seconds to the next unit worked out from the stored
    // start now (0 when no interval runs), and to the moment the account is full.
    std::int32_t NominalEnergy() const;
    std::int32_t OneEnergyTime() const;
    std::int64_t SecondsToNextUnit() const;
    std::int64_t SecondsUntilFull() const;

    // Spends energy; nothing while energy is unlimited. The caller checks the balance.
    void DecreaseEnergy(std::int32_t count);
    // A reward: may go above the ceiling; nothing for 0.
    void IncreaseEnergy(std::int32_t amount);
    void IncrementEnergy();
    void DeveloperSetEnergy(std::int32_t amount);
    // Fills up to the ceiling one unit every 0.1 s (bought with coins).
    void RefillEnergy();
    // Starts an unlimited period, or lengthens the running one.
    void EnableUnlimitedEnergy(std::int32_t seconds);
    void DisableUnlimitedEnergy();
    // Brings the account up to date after time has passed: at the start and on every focus gain.
    void UpdateState();

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool focused) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnEnergyChange(EnergyCountUpdateType type);
    void CatchUp();
    // One pass of the countdown; false when the countdown has nothing more to wait for.
    bool CountdownStep();
    void StartCountdown();
    engine::Routine Countdown();
    engine::Routine Refill();
    // The unlimited period's time left, from the stored start and length; a clock set
    // back before the start moves the start so that the time already used stays used.
    std::int64_t UnlimitedTimeLeft();

    std::int32_t energyCount = 0;
    std::int32_t nextEnergyTimer = 0;
    bool isEnergyUnlimited = false;
    std::int32_t unlimitedEnergyTimer = -1;
    bool countdownRunning_ = false;
    bool refillRunning_ = false;
    bool started_ = false;
};
