// A small pseudo-random generator with a fixed seed, so the factory banks are reproducible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

/** A small pseudo-random generator (SplitMix64) with a fixed seed, so that the factory
    banks come out byte for byte the same on every machine and every run. Only integer
    arithmetic is used.
*/
class Rng
{
public:
    explicit Rng (std::uint64_t seed) noexcept : state (seed) {}

    std::uint64_t next() noexcept
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    /** A whole number from lo to hi, both included. */
    int between (int lo, int hi) noexcept
    {
        return lo + (int) (next() % (std::uint64_t) (hi - lo + 1));
    }

    /** value moved by at most spread either way. */
    int around (int value, int spread) noexcept    { return value + between (-spread, spread); }

    bool chance (int percent) noexcept              { return between (0, 99) < percent; }

    template <typename T>
    T pick (std::initializer_list<T> choices) noexcept
    {
        return choices.begin()[between (0, (int) choices.size() - 1)];
    }

    template <typename T>
    const T& pick (const std::vector<T>& choices) noexcept
    {
        return choices[(std::size_t) between (0, (int) choices.size() - 1)];
    }

private:
    std::uint64_t state;
};
