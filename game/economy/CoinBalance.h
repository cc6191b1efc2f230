// CoinBalance: the player's coins on a counter, kept in step with them while shown: the top bar's and the popups' where coins are spent.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Node;
class Text;
} // namespace engine

// Put on a counter's text node (the top bar's), or built whole by BuildCoinBalance in the
// top bar's look (docs/ART.md "counters"): the pill, the coin over its left end, the
// number in it. It reads the balance each time it shows and follows
// the progress store's CoinsCountChanged while shown, so a price paid in its popup is
// seen leaving at once.
class CoinBalance : public engine::Component {
public:
    engine::Text* text = nullptr;

    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<int> listening_; // the subscription's token: reset, and the listener ends
};

// A node `name` of the counter's size (about 240 by 80 with its coin) under `parent`,
// to be placed by the caller; the number is the child "<name>Text".
CoinBalance& BuildCoinBalance(engine::Node& parent, const std::string& name);
