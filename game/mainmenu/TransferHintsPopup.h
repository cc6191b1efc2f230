// TransferHintsPopup: tells an upgrading player that the old hints became coins, at the hint price each.
#pragma once

#include "game/views/StandardPopup.h"

namespace engine {
class Text;
}

class TransferHintsPopup : public StandardPopup<TransferHintsPopup> {
public:
    engine::Text* headerText = nullptr;
    engine::Text* messageText = nullptr;
    engine::Text* okText = nullptr;
    engine::Text* coinsText = nullptr;

    void Initialize();
    // The exchange itself, then the popup.
    void ShowPopup();
    void Close();
    // The standard close, then the chain goes on.
    void Back() override;
};

TransferHintsPopup& BuildTransferHintsPopup(engine::Node& parent);
