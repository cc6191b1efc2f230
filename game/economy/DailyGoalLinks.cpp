// DailyGoalLinks: the stand-in pack picture, built once per picture node and renamed per pack.
#include "game/economy/DailyGoalLinks.h"

#include <memory>

#include "engine/core/Node.h"
#include "engine/core/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/Localization.h"
#include "game/base/Palette.h"
#include "game/progress/PackInfo.h"
#include "game/views/UiKit.h"

void RegisterDailyGoalStandIns(engine::Services& services) {
    services.SetIfAbsent<IPackPicture>([] { return std::make_shared<PackPictureStandIn>(); });
}

// The child names serve as the memory: the first call on a picture builds both nodes, and later
// calls find them again and change only the tint and the text.
void PackPictureStandIn::SetStyle(engine::Node& picture, const PackInfo& pack, bool forceLocked) {
    engine::Node* medallion = picture.FindChild("packMedallion");
    engine::Text* title = nullptr;
    if (!medallion) {
        medallion = &picture.CreateChild("packMedallion");
        medallion->Rect().StretchToParent();
        uikit::AddImage(*medallion, "pack_medallion").preserveAspect = true;
        engine::Node& label = picture.CreateChild("packTitle");
        // The negative offset hangs the title below the picture's bottom edge.
        engine::Layout::Anchor(label, engine::AnchorPoint::Bottom, {600, 84}, {0, -52});
        title = &uikit::AddText(label, "", 50, palette::kTextDark);
        title->wrap = false;
    } else if (engine::Node* label = picture.FindChild("packTitle")) {
        title = label->GetComponent<engine::Text>();
    }
    if (auto* image = medallion->GetComponent<engine::Image>()) {
        // Both cases set the colour, so a picture once drawn as locked gets its full colours back
        // when reused.
        image->color = forceLocked ? engine::Color{0.55f, 0.55f, 0.6f, 1} : engine::Color{1, 1, 1, 1};
    }
    // The pack id completes the text key: an id of "a" asks for "packs_title_a".
    if (title) title->text = Localization::GetText("packs_title_" + pack.packId);
}
