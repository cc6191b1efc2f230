// ISyncStateManager: the social-network login that names a player's progress on the server, supplied by the platform.
#pragma once

#include <functional>
#include <string>

// A platform provides it (a store's social login on a phone); the desktop has none
// unless a developer gives --sync-login. Called on the main thread only.
class ISyncStateManager {
public:
    virtual ~ISyncStateManager() = default;
    // The provider has finished starting.
    virtual bool IsInitialized() = 0;
    virtual bool IsLoggedInForSync() = 0;
    // The player's id at the social network: it names the record and keys the cipher.
    virtual std::string GetUserId() = 0;
    virtual std::string GetAccessToken() = 0;
    // Starts a login; the callback says later whether it succeeded.
    virtual void LoginForSync(std::function<void(bool)> resultCallback) = 0;
};
