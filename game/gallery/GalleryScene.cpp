// GalleryScene: the few components the gallery runs with.
#include "game/gallery/GalleryScene.h"

#include "game/gallery/GalleryView.h"
#include "game/shell/ApplicationController.h"
#include "game/shell/BuildTypeSettings.h"
#include "game/shell/ShellLinks.h"

void BuildGalleryScene(engine::Scene& scene, const GameOptions& options) {
    RegisterShellStandIns(scene.Services());
    auto& settings = scene.CreateNode("BuildTypeSettings").AddComponent<BuildTypeSettings>();
    settings.StatisticsCollection = options.statistics;
    scene.CreateNode("ApplicationController").AddComponent<ApplicationController>();
    scene.CreateNode("Gallery").AddComponent<GalleryView>();
}
