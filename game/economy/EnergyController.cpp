// EnergyController: the count and its stored times, the countdown and catch-up, spending, rewards, refill and unlimited energy.
#include "game/economy/EnergyController.h"

#include <algorithm>
#include <limits>

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/base/BuildConfigurator.h"
#include "game/base/PlayerPrefsUtils.h"
#include "game/config/ServerConfig.h"

namespace {

using P = PlayerPrefsUtils;
using Type = EnergyController::EnergyCountUpdateType;

constexpr float kCountdownStep = 0.2f;
constexpr float kRefillStep = 0.1f;

engine::PreferenceStore& Store() { return engine::PreferenceStore::Instance(); }
engine::DateTime Now() { return engine::LocalClock::Now(); }

const server_config::CommonSettingsDO& Common() {
    static const server_config::CommonSettingsDO defaults{};
    const ServerConfig* config = ServerConfig::inst();
    return config ? config->Config().Common : defaults;
}

std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Now minus a stored time in whole seconds; the empty time is long ago. DateTime keeps
// ten thousand years of ticks, so the difference always fits 64 bits.
std::int64_t SecondsSince(engine::DateTime start) { return Now().WholeSecondsSince(start); }

bool IsEmpty(engine::DateTime time) { return time == engine::DateTime(); }

bool IntervalRunning() {
    return P::HasDateTime(P::EnergyStartTime.key) && !IsEmpty(P::GetDateTime(P::EnergyStartTime.key));
}

void ClearInterval() { P::SetDateTime(P::EnergyStartTime.key, engine::DateTime()); }

} // namespace

void EnergyController::Awake() {
    auto& store = Store();
    energyCount = store.HasKey(P::EnergyAvailable.key) ? store.GetInt(P::EnergyAvailable.key)
                                                       : BuildConfigurator::Instance().StartValues.StartEnergy;
    // A downloaded ceiling is caught up with when it arrives (subscribed before the
    // download starts, so it is never missed; the listener ends with this component).
    if (ServerConfig* config = ServerConfig::inst()) {
        std::weak_ptr<void> life = Lifetime();
        config->SubscribeForLoadData([this, life] {
            if (!life.expired() && started_) UpdateState();
        });
    }
}

void EnergyController::Start() {
    // The start counts as a focus gain.
    UpdateState();
    started_ = true;
}

void EnergyController::OnApplicationFocus(bool focused) {
    if (focused) UpdateState();
}

void EnergyController::OnDisable() {
    // A disabled component's routines are stopped; the next change starts them again.
    countdownRunning_ = false;
    refillRunning_ = false;
}

void EnergyController::OnDestroy() {
    countdownRunning_ = false;
    refillRunning_ = false;
    Singleton<EnergyController>::OnDestroy();
}

std::int32_t EnergyController::NominalEnergy() const { return std::max(0, Common().NominalEnergy); }

std::int32_t EnergyController::OneEnergyTime() const { return std::max(1, Common().OneEnergyTime); }

void EnergyController::SetEnergyCount(std::int32_t count) {
    energyCount = count;
    Store().SetInt(P::EnergyAvailable.key, count);
    Store().Save();
}

std::int64_t EnergyController::SecondsToNextUnit() const {
    if (isEnergyUnlimited || energyCount >= NominalEnergy() || !IntervalRunning()) return 0;
    // A clock set back before the start waits for it again: the interval goes on from there.
    const std::int64_t waited = SecondsSince(P::GetDateTime(P::EnergyStartTime.key));
    return std::max<std::int64_t>(0, OneEnergyTime() - waited);
}

std::int64_t EnergyController::SecondsUntilFull() const {
    const std::int32_t nominal = NominalEnergy();
    if (isEnergyUnlimited || energyCount >= nominal) return 0;
    const std::int64_t further = static_cast<std::int64_t>(nominal) - energyCount - 1;
    return SecondsToNextUnit() + further * OneEnergyTime();
}

void EnergyController::OnEnergyChange(EnergyCountUpdateType type) {
    // The interval starts before the listeners hear of the change, so what they redraw
    // (the time to the next unit) is already true. A running interval goes on: spending
    // does not restart it.
    if (!isEnergyUnlimited && !IntervalRunning()) {
        P::SetDateTime(P::EnergyStartTime.key, Now());
        // Written at once with the count: a start lost to a crash would read as long ago.
        Store().Save();
    }
    EnergyCountUpdated.Invoke(type);
    StartCountdown();
}

void EnergyController::DecreaseEnergy(std::int32_t count) {
    if (isEnergyUnlimited) return;
    SetEnergyCount(ClampToInt32(static_cast<std::int64_t>(energyCount) - count));
    OnEnergyChange(Type::RemovedEnergy);
}

void EnergyController::IncreaseEnergy(std::int32_t amount) {
    if (amount == 0) return;
    SetEnergyCount(ClampToInt32(static_cast<std::int64_t>(energyCount) + amount));
    OnEnergyChange(Type::RestoredEnergy);
}

void EnergyController::IncrementEnergy() {
    SetEnergyCount(ClampToInt32(static_cast<std::int64_t>(energyCount) + 1));
    OnEnergyChange(Type::AddedEnergy);
}

void EnergyController::DeveloperSetEnergy(std::int32_t amount) {
    SetEnergyCount(amount);
    OnEnergyChange(Type::AddedEnergyMult);
}

void EnergyController::RefillEnergy() {
    ClearInterval();
    if (refillRunning_) return;
    refillRunning_ = true;
    StartRoutine(Refill());
}

engine::Routine EnergyController::Refill() {
    // The first unit starts a new interval (OnEnergyChange), which later finds the
    // account full and ends without adding.
    while (energyCount < NominalEnergy()) {
        SetEnergyCount(energyCount + 1);
        OnEnergyChange(Type::AddedEnergy);
        co_await engine::Wait(kRefillStep);
    }
    refillRunning_ = false;
}

void EnergyController::EnableUnlimitedEnergy(std::int32_t seconds) {
    seconds = std::max(0, seconds);
    auto& store = Store();
    if (isEnergyUnlimited) {
        // A second purchase lengthens the running period; its start stays.
        const std::int64_t length = static_cast<std::int64_t>(store.GetInt(P::UnlimitedEnergySeconds.key)) + seconds;
        store.SetInt(P::UnlimitedEnergySeconds.key, ClampToInt32(length));
        unlimitedEnergyTimer = ClampToInt32(UnlimitedTimeLeft());
        store.Save();
        return;
    }
    isEnergyUnlimited = true;
    SetEnergyCount(NominalEnergy());
    ClearInterval();
    P::SetDateTime(P::UnlimitedEnergyStartTime.key, Now());
    store.SetInt(P::UnlimitedEnergySeconds.key, seconds);
    unlimitedEnergyTimer = seconds;
    store.Save();
    OnEnergyChange(Type::UnlimitedEnabled);
}

void EnergyController::DisableUnlimitedEnergy() {
    isEnergyUnlimited = false;
    P::DeleteDateTime(P::UnlimitedEnergyStartTime.key);
    unlimitedEnergyTimer = -1;
    Store().DeleteKey(P::UnlimitedEnergySeconds.key);
    Store().Save();
    OnEnergyChange(Type::UnlimitedDisabled);
}

std::int64_t EnergyController::UnlimitedTimeLeft() {
    const std::int64_t length = std::max(0, Store().GetInt(P::UnlimitedEnergySeconds.key));
    std::int64_t elapsed = SecondsSince(P::GetDateTime(P::UnlimitedEnergyStartTime.key));
    if (elapsed < 0) {
        // The clock went back before the start: keep what was used as of the last check,
        // so the period never grows with the clock.
        const std::int64_t used =
            unlimitedEnergyTimer >= 0 && unlimitedEnergyTimer <= length ? length - unlimitedEnergyTimer : 0;
        P::SetDateTime(P::UnlimitedEnergyStartTime.key, Now().AddSeconds(-used));
        engine::Log::Warning("[EnergyController] The clock is before the start of unlimited energy; its start moves");
        elapsed = used;
    }
    return length - elapsed;
}

void EnergyController::StartCountdown() {
    if (countdownRunning_) return;
    countdownRunning_ = true;
    StartRoutine(Countdown());
}

engine::Routine EnergyController::Countdown() {
    do {
        co_await engine::Wait(kCountdownStep);
    } while (CountdownStep());
    countdownRunning_ = false;
}

bool EnergyController::CountdownStep() {
    if (isEnergyUnlimited) {
        const std::int64_t left = UnlimitedTimeLeft();
        unlimitedEnergyTimer = ClampToInt32(std::max<std::int64_t>(left, 0));
        if (left > 0) return true;
        DisableUnlimitedEnergy();
        return isEnergyUnlimited || IntervalRunning();
    }
    if (!IntervalRunning()) {
        nextEnergyTimer = 0;
        return false;
    }
    // A clock set back before the interval's start earns nothing until it is past the
    // start again; the start stays (see CatchUp).
    const std::int64_t waited = SecondsSince(P::GetDateTime(P::EnergyStartTime.key));
    const std::int64_t next = OneEnergyTime() - waited;
    nextEnergyTimer = ClampToInt32(std::max<std::int64_t>(next, 0));
    if (next > 0) return true;
    ClearInterval();
    if (energyCount < NominalEnergy()) {
        SetEnergyCount(energyCount + 1);
        OnEnergyChange(Type::AddedEnergy); // the next interval starts now
    }
    return isEnergyUnlimited || IntervalRunning();
}

void EnergyController::CatchUp() {
    const std::int32_t nominal = NominalEnergy();
    if (energyCount >= nominal) {
        ClearInterval();
        return;
    }
    const std::int64_t waited = SecondsSince(P::GetDateTime(P::EnergyStartTime.key));
    const std::int64_t interval = OneEnergyTime();
    if (waited < 0) {
        // The clock was set back before the stored start: nothing is earned, and the start
        // stays where it is, as the calendar keeps the day of its last gift. Neither an
        // emptied start (it would fill the account) nor one moved to the earlier now (the
        // clock moved forward again would pay for the gap) may come of a clock moved back.
        engine::Log::Warning(
            "[EnergyController] The clock is before the start of the energy interval; "
            "nothing is earned until it is past it again");
        nextEnergyTimer = ClampToInt32(interval - waited);
        StartCountdown();
        return;
    }
    ClearInterval();
    const std::int64_t earned = waited / interval;
    if (energyCount + earned < nominal) {
        SetEnergyCount(static_cast<std::int32_t>(energyCount + earned));
        const std::int64_t partWaited = waited - earned * interval;
        P::SetDateTime(P::EnergyStartTime.key, Now().AddSeconds(-partWaited));
        Store().Save();
        nextEnergyTimer = ClampToInt32(interval - partWaited);
        StartCountdown();
    } else {
        SetEnergyCount(nominal);
    }
}

void EnergyController::UpdateState() {
    if (!P::HasDateTime(P::UnlimitedEnergyStartTime.key) || IsEmpty(P::GetDateTime(P::UnlimitedEnergyStartTime.key))) {
        isEnergyUnlimited = false;
    } else {
        const std::int64_t left = UnlimitedTimeLeft();
        unlimitedEnergyTimer = ClampToInt32(std::max<std::int64_t>(left, 0));
        if (left <= 0) {
            DisableUnlimitedEnergy();
        } else {
            isEnergyUnlimited = true;
            StartCountdown();
        }
    }
    if (!isEnergyUnlimited) CatchUp();
    EnergyCountUpdated.Invoke(Type::NoEvent);
}
