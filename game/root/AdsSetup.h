// AdsSetup: puts the ads controller and the network the command line picks into the game's scene.
#pragma once

namespace engine {
class Scene;
}
struct GameOptions;

// `--ads house` sets the house-ads network (filled or not by `--ads-fill`); otherwise the
// no-fill network stands. A network a test set first stays.
void AddAds(engine::Scene& scene, const GameOptions& options);
