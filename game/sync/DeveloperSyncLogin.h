// DeveloperSyncLogin: a fixed login from the command line, for development against a progress server on this machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/sync/ISyncStateManager.h"

// `--sync-login ID:TOKEN`: always started and logged in. Neither part is ever logged.
class DeveloperSyncLogin : public ISyncStateManager {
public:
    DeveloperSyncLogin(std::string userId, std::string token) : userId_(std::move(userId)), token_(std::move(token)) {}

    // "ID:TOKEN", split at the first colon; none unless both parts are there.
    static std::optional<DeveloperSyncLogin> Parse(std::string_view text);

    bool IsInitialized() override { return true; }
    bool IsLoggedInForSync() override { return !userId_.empty(); }
    std::string GetUserId() override { return userId_; }
    std::string GetAccessToken() override { return token_; }
    void LoginForSync(std::function<void(bool)> resultCallback) override {
        if (resultCallback) resultCallback(IsLoggedInForSync());
    }

private:
    std::string userId_;
    std::string token_;
};
