// AnalyticsLinks: the stand-ins read the keys the progress store will own.
#include "game/services/AnalyticsLinks.h"

#include <memory>

#include "engine/core/Services.h"
#include "engine/platform/Guid.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"
#include "game/shell/BuildConfigurator.h"

void RegisterAnalyticsStandIns(engine::Services& services) {
    services.SetIfAbsent<IProgressForAnalytics>([] { return std::make_shared<ProgressForAnalyticsFromPreferences>(); });
    services.SetIfAbsent<IPrivacyConsent>([] { return std::make_shared<PrivacyConsentStandIn>(); });
}

std::string ProgressForAnalyticsFromPreferences::UserId() {
    auto& prefs = engine::PreferenceStore::Instance();
    if (prefs.HasKey(UserIdKey)) return prefs.GetString(UserIdKey);
    if (!prefs.HasKey(DeviceIdKey)) prefs.SetString(DeviceIdKey, engine::Guid::NewGuid());
    return prefs.GetString(DeviceIdKey);
}

int ProgressForAnalyticsFromPreferences::DaysFromFirstLaunch() {
    const engine::DateTime first = ReadStoredDate("first_launch_date").Date();
    const engine::DateTime today = engine::LocalClock::Now().Date();
    return static_cast<int>((today.Ticks() - first.Ticks()) / engine::DateTime::TicksPerDay);
}

int ProgressForAnalyticsFromPreferences::Coins() {
    return engine::PreferenceStore::Instance().GetInt(CoinsAvailableKey, BuildConfigurator::Instance().StartValues.StartCoins);
}

void StoreFirstLaunchDate(const std::string& key, engine::DateTime value) {
    auto& prefs = engine::PreferenceStore::Instance();
    prefs.SetInt(key + "_year", value.Year());
    prefs.SetInt(key + "_month", value.Month());
    prefs.SetInt(key + "_day", value.Day());
    prefs.SetInt(key + "_hour", value.Hour());
    prefs.SetInt(key + "_minute", value.Minute());
    prefs.SetInt(key + "_second", value.Second());
    prefs.SetInt(key + "_msecond", value.Millisecond());
}

engine::DateTime ReadStoredDate(const std::string& key) {
    const auto& prefs = engine::PreferenceStore::Instance();
    if (!prefs.HasKey(key + "_minute")) return {};
    const auto made = engine::DateTime::TryMake(prefs.GetInt(key + "_year"), prefs.GetInt(key + "_month"),
                                                prefs.GetInt(key + "_day"), prefs.GetInt(key + "_hour"),
                                                prefs.GetInt(key + "_minute"), prefs.GetInt(key + "_second"),
                                                prefs.GetInt(key + "_msecond"));
    return made.value_or(engine::DateTime());
}
