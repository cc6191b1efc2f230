// SyncLinks: what the synchronisation asks of the menus and of level play, with stand-ins.
#pragma once

#include <string_view>

namespace engine {
class Services;
}

// Looked up as `scene.Services().Find<ISyncScreens>()`; the menus and level play replace
// the stand-in with `Set` once they exist.
class ISyncScreens {
public:
    virtual ~ISyncScreens() = default;
    // The pack menu and the level menu show the hint count and levels anew.
    virtual void RefreshContent() = 0;
    // When level play is the active view and shows this level, which another device
    // has completed, it leaves for the pack's level menu.
    virtual void DropToLevelsIfPlaying(std::string_view levelTitle) = 0;
};

// Sets a stand-in for every hand-over above that nothing has set yet.
void RegisterSyncStandIns(engine::Services& services);

// Until the menus and level play exist there is nothing to refresh or to leave.
class SyncScreensStandIn : public ISyncScreens {
public:
    void RefreshContent() override {}
    void DropToLevelsIfPlaying(std::string_view /*levelTitle*/) override {}
};
