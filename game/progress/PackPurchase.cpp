// PackPurchase: a price the balance covers comes off it whole.
#include "game/progress/PackPurchase.h"

namespace pack_purchase {

std::optional<std::int32_t> CoinsAfter(std::int32_t price, std::int32_t coins) {
    if (price < 0 || coins < price) return std::nullopt;
    return coins - price;
}

} // namespace pack_purchase
