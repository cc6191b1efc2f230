// CellSocketTemplate: only the backdrops catch the pointer; lines, frames and shadows let it through.
#include "game/board/CellSocketTemplate.h"

#include <string>
#include <utility>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "game/board/BoardCell.h"
#include "game/board/BoardHex.h"
#include "game/board/HexRaycastFilter.h"
#include "game/puzzle/HexInfo.h"

namespace {

// Made inactive before anything is added to it, so nothing under it wakes up or starts
// until it is shown.
engine::Node& Hidden(engine::Node& parent, std::string name) {
    engine::Node& node = parent.CreateChild(std::move(name));
    node.SetActive(false);
    return node;
}

engine::Image& Decoration(engine::Node& node, std::string sprite) {
    auto& image = node.AddComponent<engine::Image>();
    image.sprite = std::move(sprite);
    image.raycastTarget = false;
    return image;
}

} // namespace

BoardCell& BuildCellSocket(engine::Node& parent, std::shared_ptr<const HexSprites> sprites) {
    engine::Node& socket = parent.CreateChild("CellSocket");
    auto& socketImage = socket.AddComponent<engine::Image>();
    socketImage.sprite = "socket";
    socket.AddComponent<HexRaycastFilter>();
    auto& cell = socket.AddComponent<BoardCell>();
    cell.background = &socketImage;

    engine::Node& piece = socket.CreateChild("BoardHex");
    auto& pieceImage = piece.AddComponent<engine::Image>();
    piece.AddComponent<HexRaycastFilter>();
    auto& hex = piece.AddComponent<BoardHex>();
    hex.background = &pieceImage;
    hex.sprites = std::move(sprites);
    cell.boardHex = &hex;

    engine::Node& shadow = Hidden(piece, "shadow");
    // A little larger than the piece and dropped toward the bottom right, away from the light.
    shadow.Rect().anchorMin = {-0.02f, -0.08f};
    shadow.Rect().anchorMax = {1.06f, 0.98f};
    shadow.Rect().sizeDelta = {0, 0};
    hex.shadow = &Decoration(shadow, "shadow");
    hex.shadow->color.a = 0;

    for (LineDirectionType edge : HexInfo::RealValues()) {
        const std::string name(EnumName(edge));
        engine::Node& line = Hidden(piece, name);
        line.Rect().angle = HexInfo::GetRotationAngle(edge);
        auto& lineImage = Decoration(line, "");
        engine::Node& fake = Hidden(line, "Fake" + name);
        fake.Rect().StretchToParent();
        auto& fakeImage = Decoration(fake, "");
        hex.lineImages[static_cast<size_t>(edge)] = &lineImage;
        hex.fakeImages[static_cast<size_t>(edge)] = &fakeImage;
    }

    engine::Node& highlight = Hidden(piece, "highlight");
    hex.highlight = &Decoration(highlight, "highlight");
    return cell;
}
