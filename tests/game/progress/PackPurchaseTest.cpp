// The pack purchase rule: which balances buy a pack and what they leave.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "game/progress/PackPurchase.h"

namespace {

TEST(PackPurchase, ABalanceThatCoversThePriceLosesExactlyThePrice) {
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        std::int32_t price, coins;
        std::optional<std::int32_t> left;
    };
    // An empty left means the purchase is refused, which is not the same as 0, a balance spent to
    // the last coin: at price 300, 300 coins leave 0 and 299 give an empty result. A price of 0
    // sells the pack for nothing, while a negative one refuses even 1000 coins.
    const Case cases[] = {
        {"more than enough", 300, 1000, 700},
        {"just enough", 300, 300, 0},
        {"one coin short", 300, 299, std::nullopt},
        {"no coins", 300, 0, std::nullopt},
        {"a debt", 300, -5, std::nullopt},
        {"a free pack", 0, 0, 0},
        {"no price: not for sale", -1, 1000, std::nullopt},
        {"a price below that", -500, 1000, std::nullopt},
        {"the largest balance", kMost, kMost, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pack_purchase::CoinsAfter(c.price, c.coins), c.left);
    }
}

} // namespace
