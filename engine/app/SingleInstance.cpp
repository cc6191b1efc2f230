// SingleInstance: the name first (so a second start on a bus never touches the folder), then the lock.
#include "engine/app/SingleInstance.h"

#include "engine/base/Log.h"

namespace engine {

SingleInstance::Result SingleInstance::Begin(const Options& options) {
    Result result;
    std::unique_ptr<SingleInstance> owned(new SingleInstance());
    result.busName = ApplicationBus::NameForFolder(options.appId, options.dataDir, options.defaultDataDir);
    bool ownerSilent = false;
    if (options.useBus) {
        ApplicationBus::OwnResult own = ApplicationBus::OwnResult::NoBus;
        std::string error;
        // Twice at most: an owner that ends between our asking for the name and calling
        // it leaves the name free for the second try.
        for (int attempt = 0; attempt < 2 && !owned->bus_; ++attempt) {
            owned->bus_ = ApplicationBus::Own(result.busName, options.busAddress, own, error);
            if (own != ApplicationBus::OwnResult::Taken) break;
            const ApplicationBus::Delivery delivery =
                options.action ? ApplicationBus::ActivateAction(result.busName, options.busAddress, *options.action,
                                                                options.actionParameter, error)
                               : ApplicationBus::Activate(result.busName, options.busAddress, error);
            if (delivery == ApplicationBus::Delivery::Delivered) {
                result.outcome = Outcome::HandedOver;
                return result;
            }
            result.detail = error;
            if (delivery == ApplicationBus::Delivery::Failed) {
                ownerSilent = true; // it hangs: the lock decides
                break;
            }
        }
        if (own == ApplicationBus::OwnResult::NoBus) result.detail = error;
    }
    switch (owned->lock_.Acquire(options.dataDir)) {
    case DataDirLock::Result::Held: break;
    case DataDirLock::Result::Taken:
        result.outcome = Outcome::AlreadyRunning;
        result.holderPid = owned->lock_.HolderPid();
        return result; // the name, if we took it, goes back with `owned`
    case DataDirLock::Result::Unusable:
        Log::Warning("SingleInstance: " + owned->lock_.Error() + "; running without the data folder's lock");
        break;
    }
    if (options.useBus && !owned->bus_ && !ownerSilent) {
        Log::Info("SingleInstance: no session bus (" + result.detail +
                  "); the data folder's lock alone keeps one game on it");
    }
    if (ownerSilent) {
        // A name that was owned but did not answer, and yet the folder was free: the
        // owner is stuck on another folder's behalf or going; this start runs without the name.
        Log::Warning("SingleInstance: " + result.detail + "; running without the session-bus name");
    }
    result.owned = std::move(owned);
    return result;
}

} // namespace engine
