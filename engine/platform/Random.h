// Random: seedable uniform random numbers, a process-wide generator and instances.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

// One stream of numbers. The arithmetic that turns raw 64-bit draws into ranges is
// our own, not the standard library's distributions, so a seed gives the same
// numbers on every platform and standard library we build with.
class RandomGenerator {
public:
    // Seeded from the operating system's entropy source.
    RandomGenerator();
    explicit RandomGenerator(std::uint64_t seed);

    void Seed(std::uint64_t seed);
    // The seed of the current stream, so a failing run can print it and be repeated.
    std::uint64_t SeedValue() const { return seed_; }

    std::uint64_t NextU64();
    // A whole number in [minInclusive, maxExclusive), every value equally likely;
    // minInclusive when the range is empty (maxExclusive <= minInclusive).
    int Range(int minInclusive, int maxExclusive);
    // A number between min and max, both ends included; the bounds may come in
    // either order.
    float Range(float min, float max);
    // [0, 1], both ends included, in steps of 1 / (2^24 − 1).
    float Value();

private:
    std::mt19937_64 engine_;
    std::uint64_t seed_ = 0;
};

// The process-wide generator that game code draws from. It starts from an
// unpredictable seed; tests and the harness call Seed for a repeatable run.
// Main thread only, like the rest of the game.
class Random {
public:
    static int Range(int minInclusive, int maxExclusive) { return Generator().Range(minInclusive, maxExclusive); }
    static float Range(float min, float max) { return Generator().Range(min, max); }
    static float Value() { return Generator().Value(); }
    static void Seed(std::uint64_t seed) { Generator().Seed(seed); }
    static RandomGenerator& Generator();
};

} // namespace engine
