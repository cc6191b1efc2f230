// PaidPackPopup: offers a locked pack for coins.
#pragma once

#include <cstddef>
#include <string>

#include "game/views/StandardPopup.h"

namespace engine {
// Declares the popup that sells one pack: ShowPopup stores the pack and fills the texts, and Buy
// then charges for that pack, whose PackInfo is held by address and must stay alive while the
// popup is in use.
class Image;
class Node;
class Text;
} // namespace engine
class PackInfo;

class PaidPackPopup : public StandardPopup<PaidPackPopup> {
public:
    PackInfo* packInfo = nullptr;
    engine::Text* headerText = nullptr;
    engine::Text* messageText = nullptr;
    engine::Text* okText = nullptr;
    engine::Image* packImage = nullptr; // the pack's card art
    engine::Image* gemImage = nullptr;  // the pack's crystal, as its card in the pack menu shows it
    engine::Text* levelCountText = nullptr;
    std::string pack10Sprite = "pack_offer_10";
    std::string pack11Sprite = "pack_offer_11";

    void ShowPopup(PackInfo& pack);
    // The price button ("okButton").
    void Buy();
    void Close();
    void InitTexts();
    // "20 levels" in the player's language.
    static std::string LevelCountText(std::size_t levels);
};

PaidPackPopup& BuildPaidPackPopup(engine::Node& parent);
