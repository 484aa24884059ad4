/*
 * Draws all random values from one shared generator, which starts from seed 0 until InitState is
 * called. Each draw advances that state, so adding, removing or reordering draws changes the
 * results that follow.
 */
#include "engine/core/Random.h"

namespace meadow {

namespace {
// xoshiro256** seeded through splitmix64: fast, and the same sequence on every platform.
struct Generator {
    uint64_t s[4];
    void Seed(uint64_t seed) {
        // The mixing is reversible and its four inputs differ, so at most one word can be zero. An
        // all-zero state would make Next return 0 forever.
        for (auto& word : s) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        uint64_t result = Rotl(s[1] * 5, 7) * 9;
        uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Generator& Gen() {
    static Generator g = [] {
        Generator gen{};
        gen.Seed(0);
        return gen;
    }();
    return g;
}
} // namespace

void Random::InitState(uint64_t seed) {
    Gen().Seed(seed);
}

uint64_t Random::NextBits() {
    return Gen().Next();
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    uint32_t bits = static_cast<uint32_t>(Gen().Next() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

int Random::Range(int min, int max) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (max <= min) {
        return min;
    }
    // Widened to 64 bits because the span may not fit an int. Range(-2, 3) has span 5 and gives -2
    // to 2.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Gen().Next() % span));
}

int Random::RangeInclusive(int min, int max) {
    if (max <= min) {
        return min;
    }
    return Range(min, max + 1);
}

Vector2 Random::insideUnitCircle() {
    // Rejection sampling: points from the square are redrawn until one falls in the circle, which
    // keeps the density even. The number of draws therefore varies from call to call.
    for (;;) {
        Vector2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (glm::dot(p, p) <= 1.f) {
            return p;
        }
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (glm::dot(p, p) <= 1.f) {
            return p;
        }
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        float len = glm::length(p);
        // Very short vectors are redrawn, since dividing by a length at or near zero gives no
        // usable direction.
        if (len > 1e-3f) {
            return p / len;
        }
    }
}

} // namespace meadow
