// GalleryScene: the few components the gallery runs with.
#include "game/gallery/GalleryScene.h"

#include "game/base/ApplicationController.h"
#include "game/base/BuildTypeSettings.h"
#include "game/gallery/GalleryView.h"
#include "game/root/ShellStandIns.h"
#include "game/views/PopUp.h"
#include "game/views/ScreenLock.h"
#include "game/views/ViewManager.h"

void BuildGalleryScene(engine::Scene& scene, const GameOptions& options) {
    RegisterShellStandIns(scene.Services());
    auto& settings = scene.CreateNode("BuildTypeSettings").AddComponent<BuildTypeSettings>();
    settings.StatisticsCollection = options.statistics;
    scene.CreateNode("ApplicationController").AddComponent<ApplicationController>();
    auto& gallery = scene.CreateNode("Gallery").AddComponent<GalleryView>();
    scene.CreateNode("ViewManager").AddComponent<ViewManager>();
    // Over the gallery: the generic popup, then the lock, which is drawn over everything.
    BuildPopUp(scene.Root());
    BuildScreenLock(scene.Root());
    ViewManager::inst()->ShowView(&gallery, true);
}
