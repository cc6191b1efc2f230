// ProgressService: the checks of a request, the store's merge, and the answer enciphered with the player's key.
#include "server/ProgressService.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <exception>
#include <string_view>

#include "engine/platform/Crypto.h"
#include "game/puzzle/LevelTitle.h"
#include "game/sync/SyncMessage.h"

namespace progress_server {
namespace {

using progress_sync::SyncDO;
using progress_sync::SyncMessage;

ServiceAnswer Plain(int status, std::string outcome) {
    const std::string text = status == 400 ? "bad request\n" : "unavailable\n";
    return ServiceAnswer{.status = status,
                         .body = {text.begin(), text.end()},
                         .contentType = "text/plain",
                         .outcome = std::move(outcome)};
}

// from_chars skips no blanks and takes no plus sign, and ptr == end demands that the whole text
// was used: "12" passes, "12a" stops at the a and fails. A number beyond 32 bits, such as
// 2147483648, sets ec; "-1" parses but fails the sign test.
bool ParseAppId(const std::string& text, std::int32_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end && out >= 0;
}

// One to 16 capitals or digits, compared by range so that the locale has no say: "AB1" passes,
// "ab1" does not.
bool IsSyncType(const std::string& text) {
    if (text.empty() || text.size() > 16) return false;
    for (const char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Printable ASCII: ids of social networks are digits, and nothing else reaches the
// database's text checks, whose messages would quote the bytes.
bool IsPlayerId(const std::string& id) {
    if (id.empty() || id.size() > ProgressService::MaxPlayerIdLength) return false;
    for (const char c : id) {
        // Read as unsigned, a byte such as 0xC3 is 195 and fails the upper bound whether or not
        // char is signed. Zero bytes fail the lower one, which matters because the store passes
        // the id on as a C string.
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
    }
    return true;
}

// The catalogue's form ("1-1", "11-20"), as the game reads it.
bool IsTitle(std::string_view title) { return LevelTitle::Parse(title).has_value(); }

std::int64_t TicksNow() {
    constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return UnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(now).count() * 10;
}

} // namespace

ProgressService::ProgressService(ProgressStore& store, TokenCheck check) : store_(store), check_(std::move(check)) {
    // Handle calls check_ without testing it, and calling an empty std::function throws, so a
    // missing check is replaced here.
    if (!check_) check_ = [](const std::string&, const std::string& token) { return !token.empty(); };
}

ServiceAnswer ProgressService::Handle(const std::string& app, const std::string& syncId, const std::string& syncType,
                                      std::span<const std::uint8_t> body) {
    PlayerKey key;
    if (!ParseAppId(app, key.appId)) return Plain(400, "bad app");
    if (!IsSyncType(syncType)) return Plain(400, "bad synctype");
    if (!IsPlayerId(syncId)) return Plain(400, "bad syncid");
    key.syncType = syncType;
    key.playerId = syncId;

    std::optional<SyncDO> request;
    try {
        request = SyncMessage::Decode(body, syncId);
    } catch (const std::exception& error) {
        // Most likely a body for another player's key; what was wrong, never what was there.
        return Plain(400, std::string("undecipherable: ") + error.what());
    }
    if (!request) return Plain(400, "an empty record");

    SyncDO reply;
    reply.method = request->method;
    reply.syncInfoDO = request->syncInfoDO;
    auto answer = [&](ResultCode code, std::string outcome, int status = 200) {
        reply.resultCode = static_cast<std::int32_t>(code);
        return ServiceAnswer{
            .status = status, .body = SyncMessage::Encode(reply, syncId), .outcome = std::move(outcome)};
    };

    if (!check_(key.playerId, request->token))
        return answer(ResultCode::NotAuthorised, request->method + " not authorised");
    const bool upload = request->method == progress_sync::MethodUpload;
    const bool download = request->method == progress_sync::MethodDownloadFull ||
                          request->method == progress_sync::MethodDownloadHints;
    if (!upload && !download) return answer(ResultCode::BadRequest, "unknown method");

    try {
        if (upload) {
            if (!request->syncProgressDO) return answer(ResultCode::BadRequest, "upload without progress");
            progress_sync::SyncProgressDO& progress = *request->syncProgressDO;
            std::string notes;
            if (auto& titles = progress.completedLevels) {
                if (titles->size() > MaxTitlesPerPlayer) {
                    return answer(ResultCode::BadRequest, "upload with too many levels");
                }
                // What is not a title is left out and the rest goes in: a game sends back
                // the list it received, and an older server may have kept anything.
                const auto bad =
                    std::remove_if(titles->begin(), titles->end(), [](const std::string& t) { return !IsTitle(t); });
                if (const auto dropped = std::distance(bad, titles->end()); dropped > 0) {
                    notes += ", level titles left out: " + std::to_string(dropped);
                }
                titles->erase(bad, titles->end());
            }
            if (progress.firstLaunchTime != 0 && (progress.firstLaunchTime < EarliestFirstLaunchTicks ||
                                                  progress.firstLaunchTime > TicksNow() + FirstLaunchTicksAhead)) {
                // A device whose clock was wrong at its first start: no date rather than a
                // wrong one that would win as the earliest for good.
                progress.firstLaunchTime = 0;
                notes += ", first start out of range left out";
            }
            if (!store_.Upload(key, progress).levelsTaken) {
                notes += ", new levels past the cap of " + std::to_string(MaxTitlesPerPlayer) + " left out";
            }
            return answer(ResultCode::Ok, request->method + notes);
        }
        const StoredProgress stored = store_.Download(key);
        progress_sync::SyncProgressDO progress;
        progress.completedLevels = stored.completedLevels;
        progress.hints = stored.hints;
        progress.removedAds = stored.removedAds;
        bool* flags[] = {&progress.pp1Unlocked, &progress.pp2Unlocked, &progress.pp3Unlocked,
                         &progress.pp4Unlocked, &progress.pp5Unlocked, &progress.pp6Unlocked};
        for (std::size_t i = 0; i < std::size(flags); ++i) *flags[i] = (stored.paidPacks >> i) & 1u;
        progress.firstLaunchTime = stored.firstLaunchTime;
        progress.purchasesCount = stored.purchasesCount;
        progress.serverUserId = stored.serverUserId;
        reply.syncProgressDO = std::move(progress);
        return answer(ResultCode::Ok, request->method);
    } catch (const StoreError& error) {
        return answer(ResultCode::StoreUnavailable, request->method + " failed: " + error.what(), 503);
    } catch (const std::exception&) {
        // A stored value the server cannot read back: nothing was changed by this request.
        return answer(ResultCode::StoreUnavailable, request->method + " failed: unreadable stored record", 503);
    }
}

} // namespace progress_server
