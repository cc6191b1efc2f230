// PackListReader: integers of the pack list that no 32-bit member holds are refused, not wrapped.
#include <gtest/gtest.h>

#include <string>

#include "game/progress/PackListReader.h"

namespace {

std::string ListWithEnergy(const std::string& energy) {
    return R"([{"packId":"pack1","levels":[{"fileName":"L1","title":"1-1","energy":)" + energy + "}]}]";
}

// An integer beyond 63 bits came back as its low 32 bits: 2^64 - 1 was a level costing -1 energy.
TEST(PackListReader, IntegersBeyondThirtyTwoBitsAreOutOfRange) {
    for (const char* energy : {"4294967296", "9223372036854775808", "18446744071562067968", "18446744073709551615"}) {
        SCOPED_TRACE(energy);
        try {
            PackListReader::Read(ListWithEnergy(energy), "Levels/list");
            ADD_FAILURE() << "read";
        } catch (const PackListError& error) {
            EXPECT_EQ(std::string(error.what()), "Levels/list[0].levels[0].energy is out of range");
        }
    }
    for (const char* energy : {"-2147483648", "2147483647"}) {
        SCOPED_TRACE(energy);
        EXPECT_EQ(PackListReader::Read(ListWithEnergy(energy), "Levels/list")[0].levels[0].energy, std::stoll(energy));
    }
}

} // namespace
