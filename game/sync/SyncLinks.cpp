// SyncLinks: the synchronisation's stand-ins.
#include "game/sync/SyncLinks.h"

#include <memory>

#include "engine/core/Services.h"

// Gives the synchronisation a do-nothing ISyncScreens unless one has already been set.
void RegisterSyncStandIns(engine::Services& services) {
    services.SetIfAbsent<ISyncScreens>([] { return std::make_shared<SyncScreensStandIn>(); });
}
