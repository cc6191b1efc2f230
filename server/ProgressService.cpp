// ProgressService: the checks of a request, the store's merge, and the answer enciphered with the player's key.
#include "server/ProgressService.h"

#include <charconv>
#include <exception>

#include "engine/platform/Crypto.h"
#include "game/sync/SyncMessage.h"

namespace progress_server {
namespace {

using progress_sync::SyncDO;
using progress_sync::SyncMessage;

// Answers a request turned away before its body could be deciphered, in readable text. The client
// sees one of two generic lines: 400 gives "bad request", every other status "unavailable". The
// specific reason travels in outcome, which is meant for the server's log.
ServiceAnswer Plain(int status, std::string outcome) {
    const std::string text = status == 400 ? "bad request\n" : "unavailable\n";
    return ServiceAnswer{.status = status, .body = {text.begin(), text.end()}, .contentType = "text/plain",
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

bool IsTitle(const std::string& title) {
    if (title.empty() || title.size() > ProgressService::MaxTitleLength) return false;
    for (const char c : title) {
        // The lower bound is 0x21 where the player's id has 0x20: a title may not contain a space.
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) return false;
    }
    return true;
}

} // namespace

ProgressService::ProgressService(ProgressStore& store, TokenCheck check) : store_(store), check_(std::move(check)) {
    // Handle calls check_ without testing it, and calling an empty std::function throws, so a
    // missing check is replaced here.
    if (!check_) check_ = [](const std::string&, const std::string& token) { return !token.empty(); };
}

// The order is fixed by what each step needs: the player's id deciphers the body, and only the
// body holds the token and the method. Refusals up to an empty record are plain 400s; later ones
// are encoded for the player and carry a result code.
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
    // Encodes reply as it stands at the moment of the call, so whatever belongs in the answer must
    // be set before. Refusals keep HTTP status 200 and differ by resultCode; store failures pass
    // 503.
    auto answer = [&](ResultCode code, std::string outcome, int status = 200) {
        reply.resultCode = static_cast<std::int32_t>(code);
        return ServiceAnswer{.status = status, .body = SyncMessage::Encode(reply, syncId), .outcome = std::move(outcome)};
    };

    if (!check_(key.playerId, request->token)) return answer(ResultCode::NotAuthorised, request->method + " not authorised");
    const bool upload = request->method == progress_sync::MethodUpload;
    const bool download = request->method == progress_sync::MethodDownloadFull ||
                          request->method == progress_sync::MethodDownloadHints;
    if (!upload && !download) return answer(ResultCode::BadRequest, "unknown method");

    try {
        if (upload) {
            if (!request->syncProgressDO) return answer(ResultCode::BadRequest, "upload without progress");
            // A missing list is allowed and the other fields are still merged. Every title is
            // checked before the store is called, so one bad title refuses the whole upload with
            // nothing written.
            if (const auto& titles = request->syncProgressDO->completedLevels) {
                if (titles->size() > MaxTitlesPerUpload) return answer(ResultCode::BadRequest, "upload with too many levels");
                for (const auto& title : *titles) {
                    if (!IsTitle(title)) return answer(ResultCode::BadRequest, "upload with a bad level title");
                }
            }
            store_.Upload(key, *request->syncProgressDO);
            return answer(ResultCode::Ok, request->method);
        }
        const StoredProgress stored = store_.Download(key);
        progress_sync::SyncProgressDO progress;
        progress.completedLevels = stored.completedLevels;
        progress.hints = stored.hints;
        progress.removedAds = stored.removedAds;
        // The order must match PackBits in the store, where the first flag is bit 0: a stored 5
        // (binary 101) sets pp1Unlocked and pp3Unlocked.
        bool* flags[] = {&progress.pp1Unlocked, &progress.pp2Unlocked, &progress.pp3Unlocked,
                         &progress.pp4Unlocked, &progress.pp5Unlocked, &progress.pp6Unlocked};
        for (std::size_t i = 0; i < std::size(flags); ++i) *flags[i] = (stored.paidPacks >> i) & 1u;
        progress.firstLaunchTime = stored.firstLaunchTime;
        progress.purchasesCount = stored.purchasesCount;
        progress.serverUserId = stored.serverUserId;
        reply.syncProgressDO = std::move(progress);
        return answer(ResultCode::Ok, request->method);
    } catch (const StoreError& error) {
        // StoreError derives from std::exception, so this handler has to stand before the general
        // one to keep the database's message in the outcome.
        return answer(ResultCode::StoreUnavailable, request->method + " failed: " + error.what(), 503);
    } catch (const std::exception&) {
        // A stored value the server cannot read back: nothing was changed by this request.
        return answer(ResultCode::StoreUnavailable, request->method + " failed: unreadable stored record", 503);
    }
}

} // namespace progress_server
