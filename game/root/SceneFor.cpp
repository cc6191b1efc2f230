// SceneFor: the game scene and the first view and popup the options name.
#include "game/root/SceneFor.h"

#include "game/root/GameScene.h"
#include "game/root/PopupNames.h"
#include "game/root/ViewNames.h"

void BuildSceneFor(engine::Scene& scene, const GameOptions& options, const BareLevelBuilder& bareLevel) {
    BuildGameScene(scene, options);
    if (!options.level.empty() && bareLevel) bareLevel(scene, options.level);
    if (!options.view.empty()) FindViewName(options.view)->show(scene, options);
    if (!options.popup.empty()) FindPopupName(options.popup)->open(scene, options);
}
