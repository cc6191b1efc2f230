// Random: distribution arithmetic over std::mt19937_64, which the standard fixes bit for bit.
#include "engine/platform/Random.h"

#include <algorithm>

namespace engine {
namespace {

std::uint64_t EntropySeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace

RandomGenerator::RandomGenerator() : RandomGenerator(EntropySeed()) {}

RandomGenerator::RandomGenerator(std::uint64_t seed) { Seed(seed); }

void RandomGenerator::Seed(std::uint64_t seed) {
    seed_ = seed;
    engine_.seed(seed);
}

std::uint64_t RandomGenerator::NextU64() { return engine_(); }

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Draws below 2^64 mod span would make the low values a little more likely
    // than the rest; throwing them away keeps every value equally likely.
    const std::uint64_t rejectBelow = (0 - span) % span;
    std::uint64_t draw = NextU64();
    while (draw < rejectBelow) {
        draw = NextU64();
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(draw % span));
}

float RandomGenerator::Range(float min, float max) {
    const float result = min + (max - min) * Value();
    // Rounding in the line above can step just past an end; keep the promise.
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

float RandomGenerator::Value() {
    // 24 bits fit a float's significand exactly, so the quotient is the same
    // correctly rounded float everywhere.
    constexpr float steps = static_cast<float>((1u << 24) - 1);
    return static_cast<float>(NextU64() >> 40) / steps;
}

RandomGenerator& Random::Generator() {
    static RandomGenerator generator;
    return generator;
}

} // namespace engine
