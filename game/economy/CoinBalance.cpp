// CoinBalance: the counter's nodes and its following of the player's coins.
#include "game/economy/CoinBalance.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/base/Palette.h"
#include "game/progress/PlayerProgressManager.h"
#include "game/views/UiKit.h"

namespace {

// The top bar's counter: an icon of 110 over the pill's left end by 35, the number 48 tall.
constexpr float kIcon = 110;
// Used twice below: it moves the icon out to the left and shortens the space the number must leave
// for it.
constexpr float kIconOverlap = 35;

} // namespace

// The refresh comes first because the coins may have changed while the counter was hidden and
// nobody listened. Without a progress store there is no subscription until the next enabling.
void CoinBalance::OnEnable() {
    Refresh();
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (!progress) return;
    // A new token for each showing. Its number means nothing; the store holds it only weakly, so
    // the lambda's `this` is used no longer than the token lives.
    listening_ = std::make_shared<int>(0);
    progress->CoinsCountChanged.Subscribe(std::weak_ptr<void>(listening_), [this] { Refresh(); });
}

void CoinBalance::OnDisable() { listening_.reset(); }

void CoinBalance::Refresh() {
    const PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (text && progress) text->text = std::to_string(progress->Coins());
}

CoinBalance& BuildCoinBalance(engine::Node& parent, const std::string& name) {
    engine::Node& node = parent.CreateChild(name);
    node.Rect().sizeDelta = {200, 80};
    uikit::AddImage(node, "counter_pill");
    engine::Node& icon = node.CreateChild(name + "Icon");
    engine::Layout::Anchor(icon, engine::AnchorPoint::Left, {kIcon, kIcon}, {-kIconOverlap, 0});
    uikit::AddImage(icon, "icon_coin").preserveAspect = true;
    engine::Node& label = node.CreateChild(name + "Text");
    // The icon reaches 110 - 35 = 75 into the pill, so the number starts at 79, 4 clear of it.
    engine::Layout::Stretch(label, kIcon - kIconOverlap + 4, 6, 20, 6);
    engine::Text& number = uikit::AddText(label, "0", 48, palette::kTextLight);
    number.wrap = false;
    uikit::Outlined(number, palette::kBarOutline);
    auto& balance = node.AddComponent<CoinBalance>();
    // Until this is set, Refresh finds no text and does nothing.
    balance.text = &number;
    return balance;
}
