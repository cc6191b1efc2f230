// GameLinks: the scene's hand-overs between subsystems that are all in the game now, each an adapter onto the real one.
#pragma once

namespace engine {
class Services;
}

// Sets the real implementation of every hand-over one subsystem asks of another (level
// start, energy, the calendar, sync, ads, the daily goal, the menus, the tutorials, the
// pack picture), unless a test set its own first. Called before any stand-in is
// registered, so the stand-ins only fill what this leaves.
void RegisterGameLinks(engine::Services& services);
