// ProgressService: one request of the progress endpoint, from the address and the enciphered body to the answer.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "server/ProgressStore.h"

namespace progress_server {

// Result codes of an answer; the game takes anything but Ok as a failure.
enum class ResultCode : std::int32_t { Ok = 0, BadRequest = 1, NotAuthorised = 2, StoreUnavailable = 3 };

struct ServiceAnswer {
    int status = 200;
    std::vector<std::uint8_t> body;
    std::string contentType = "application/octet-stream";
    // For the server's log: the method, or why the request went no further. Never
    // names the player, the token or the body.
    std::string outcome;
};

class ProgressService {
public:
    // Whether a token may speak for the player; the studio plugs in its check at the
    // social network. The default takes any token that is not empty.
    using TokenCheck = std::function<bool(const std::string& playerId, const std::string& token)>;

    static constexpr std::size_t MaxPlayerIdLength = 128;
    // A first start is kept when it lies between these: ticks (100 ns since year 1) of
    // 2000-01-01 and a day past the server's clock (the game's times are local, up to
    // 14 hours ahead of UTC). Outside, it is taken as "no date".
    static constexpr std::int64_t EarliestFirstLaunchTicks = 630'822'816'000'000'000;
    static constexpr std::int64_t FirstLaunchTicksAhead = 864'000'000'000;

    explicit ProgressService(ProgressStore& store, TokenCheck check = {});

    // The query's app, syncid and synctype as received (decoded), and the raw body.
    ServiceAnswer Handle(const std::string& app, const std::string& syncId, const std::string& syncType,
                         std::span<const std::uint8_t> body);

private:
    ProgressStore& store_;
    TokenCheck check_;
};

} // namespace progress_server
