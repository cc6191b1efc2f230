// SyncSetup: puts the progress synchronisation into the game's scene, configured from the build settings and the command line.
#pragma once

namespace engine {
class Scene;
}
struct GameOptions;

// After the progress store and the catalogue: the controller, the login provider of
// --sync-login (none otherwise: the switch stays hidden and nothing is sent), and the
// progress store's hand-over for the paused-game upload.
void AddSync(engine::Scene& scene, const GameOptions& options);
