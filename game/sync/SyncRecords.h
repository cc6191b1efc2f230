// SyncRecords: the records of a progress message between the game and the progress server, members in wire order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Shared by the game and the reference server (server/), so both speak exactly one
// format; nothing here needs a scene. The game names them SyncController::SyncDO etc.
namespace progress_sync {

inline constexpr const char* MethodUpload = "upload";
inline constexpr const char* MethodDownloadFull = "download_full";
inline constexpr const char* MethodDownloadHints = "download_hints";
// The hint count of a message that carries none to be taken over.
inline constexpr std::int32_t HintsIgnoreValue = -888;

struct SyncProgressDO {
    std::optional<std::vector<std::string>> completedLevels{};
    std::int32_t hints = 0;
    bool removedAds = false;
    bool pp1Unlocked = false;
    bool pp2Unlocked = false;
    bool pp3Unlocked = false;
    bool pp4Unlocked = false;
    bool pp5Unlocked = false;
    // The last coin-priced pack ("pack11") has no flag among the first five; readers
    // that ignore members they do not know take the record as before.
    bool pp6Unlocked = false;
    std::int64_t firstLaunchTime = 0; // ticks: 100 ns since 1 January of year 1, local time
    std::int32_t purchasesCount = 0;
    std::optional<std::string> serverUserId{};

    bool operator==(const SyncProgressDO&) const = default;
};

// The device and build that send a message.
struct SyncInfoDO {
    std::string p{}; // platform: "2" Android, "1" Apple
    std::string l{}; // device locale
    std::string v{}; // application version
    std::string b{}; // build type name
    std::string u{}; // the progress store's user id
    std::string d{}; // the progress store's device id

    bool operator==(const SyncInfoDO&) const = default;
};

struct SyncDO {
    std::string token{};
    std::string method{};
    std::optional<SyncProgressDO> syncProgressDO{};
    SyncInfoDO syncInfoDO{};
    std::int32_t resultCode = 0;

    bool operator==(const SyncDO&) const = default;
};

} // namespace progress_sync
