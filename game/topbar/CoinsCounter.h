// CoinsCounter: keeps a top bar's coin count in step with the player's coins while it is shown.
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

// Put it on the node of the counter's text. It listens to the progress store's
// CoinsCountChanged only while shown, and reads the balance again each time it shows.
class CoinsCounter : public engine::Component {
public:
    engine::Text* text = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    std::shared_ptr<int> listening_; // the subscription's token: reset, and the listener ends
};
