// PackPurchase: the rule of buying a paid pack with coins: whether the balance covers it and what it leaves.
#pragma once

#include <cstdint>
#include <optional>

namespace pack_purchase {

// The balance a purchase leaves; none when nothing may be bought: a pack without a price
// (below 0: not for sale, or its price is not known) or a balance below the price.
std::optional<std::int32_t> CoinsAfter(std::int32_t price, std::int32_t coins);

} // namespace pack_purchase
