// AnalyticsVocabulary: every event category, screen, popup and item name the game reports, spelled as the reports expect.
#pragma once

// Reports are compared across versions of the game: these texts never change, spelling
// ("LevelCompletedAtempts") included.
namespace AnalyticsVocabulary {

// Event categories.
inline constexpr const char* GameFirstLaunch = "GameFirstLaunch";
inline constexpr const char* GameLaunch = "GameLaunch";
inline constexpr const char* TutorialCompleted = "TutorialCompleted";
inline constexpr const char* LevelStarted = "LevelStarted";
inline constexpr const char* LevelCompletedDay = "LevelCompletedDay";
inline constexpr const char* LevelCompletedAtempts = "LevelCompletedAtempts";
inline constexpr const char* LevelTime = "LevelTime";
inline constexpr const char* LevelHintsUsed = "LevelHintsUsed";
inline constexpr const char* LevelContinueUsed = "LevelContinueUsed";
inline constexpr const char* LevelCoinsLeft = "LevelCoinsLeft";
inline constexpr const char* PackUnlocked = "PackUnlocked";
inline constexpr const char* PaidPackPopupShowed = "PaidPackPopupShowed";
inline constexpr const char* EnergyShopOpened = "EnergyShopOpened";
inline constexpr const char* NoEnergy = "NoEnergy";
inline constexpr const char* UnlimitedEnergyPurchasedPrefix = "UnlimitedEnergyPurchased_";
inline constexpr const char* VideoHintUsed = "VideoHintUsed";
inline constexpr const char* CrownReceived = "CrownReceived";
inline constexpr const char* FSAdTry = "FSAdTry";
inline constexpr const char* FSAdShowed = "FSAdShowed";
inline constexpr const char* FSAdFailed = "FSAdFailed";
inline constexpr const char* NotificationsON = "NotificationsON";
inline constexpr const char* NotificationsOFF = "NotificationsOFF";
inline constexpr const char* CoinsSpent = "CoinsSpent";
inline constexpr const char* DailyReward = "DailyReward";

// Labels and actions that are not a level, a pack or a number of days.
inline constexpr const char* Zero = "0";
inline constexpr const char* Unknown = "Unknown";

// Items of "CoinsSpent".
inline constexpr const char* ItemHint = "Hint";
inline constexpr const char* ItemContinue = "Continue";
inline constexpr const char* ItemRestoreEnergy = "RestoreEnergy";
inline constexpr const char* ItemUnlimitedEnergyPrefix = "UnlimitedEnergy"; // + the period number
inline constexpr const char* ItemPaidPackPrefix = "PaidPack_";              // + the pack id

// Screen views ("Levels." + pack id, "Game" + "." + level).
inline constexpr const char* ScreenMain = "Main";
inline constexpr const char* ScreenPacks = "Packs";
inline constexpr const char* ScreenLevels = "Levels";
inline constexpr const char* ScreenSettings = "Settings";
inline constexpr const char* ScreenGame = "Game";
inline constexpr const char* ScreenVideoForHint = "VideoForHint";

// Popup views (those with a level or pack add "." + it).
inline constexpr const char* PopupPolicy = "PolicyPopup";
inline constexpr const char* PopupExchangeHintsToCoins = "ExchangeHintsToCoins";
inline constexpr const char* PopupDailyReward = "DailyRewardPopup";
inline constexpr const char* PopupGameRate = "GameRatePopup";
inline constexpr const char* PopupStartLevel = "StartLevelPopup";
inline constexpr const char* PopupPaidPack = "PaidPackPopup";
inline constexpr const char* PopupEnergyShop = "EnergyShopPopup";
inline constexpr const char* PopupLevelTime = "LevelTimePopup";
inline constexpr const char* PopupLevelReward = "LevelRewardPopup";
inline constexpr const char* PopupTutorial = "TutorialPopup";

// Custom dimensions.
inline constexpr int DimensionDays = 4;
inline constexpr int DimensionFirstLaunch = 5;

} // namespace AnalyticsVocabulary
