// PaidPackPopup: offers a locked pack for coins.
#pragma once

#include <string>

#include "game/shell/Singleton.h"
#include "game/views/IPopup.h"

namespace engine {
class Image;
class Node;
class Text;
} // namespace engine
class PackInfo;

class PaidPackPopup : public Singleton<PaidPackPopup>, public IPopup {
public:
    engine::Node* background = nullptr;
    engine::Image* tint = nullptr;
    engine::Node* body = nullptr;
    PackInfo* packInfo = nullptr;
    engine::Text* headerText = nullptr;
    engine::Text* messageText = nullptr;
    engine::Text* okText = nullptr;
    engine::Image* packImage = nullptr;
    std::string pack10Sprite = "pack_offer_10";
    std::string pack11Sprite = "pack_offer_11";

    void ShowPopup(PackInfo& pack);
    // The price button ("okButton").
    void Buy();
    void Close();
    void InitTexts();

    void Show() override;
    void Hide() override {}
    bool isActive() const override;
    void Back() override;

private:
    bool open_ = false;
};

PaidPackPopup& BuildPaidPackPopup(engine::Node& parent);
