/*
 * Draws integers from half-open ranges: draw settles the empty and one-value cases and leaves the
 * rest to each generator's pick. Scripted generators made by one source share its queue, so a
 * value drawn by one is gone for the others, and the source must outlive them.
 */
#include "random.hpp"

#include <stdexcept>
#include <string>

namespace platform {

int Random::draw(int a, int b) {
    if (b < a) throw std::out_of_range("draw: upper end below lower end");
    // No pick is made, so draw(3, 4) gives 3 without using up a scripted value.
    if (b == a) return a;
    return pick(a, b);
}

Pcg32::Pcg32(std::uint64_t seed, std::uint64_t stream) {
    inc_ = (stream << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

std::uint32_t Pcg32::next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

std::uint32_t Pcg32::below(std::uint32_t bound) {
    // Rejection below 2^32 mod bound keeps the result unbiased.
    std::uint32_t threshold = (0u - bound) % bound;
    // For bound 6 the threshold is 4, so 0..3 are drawn again.
    for (;;) {
        std::uint32_t r = next();
        if (r >= threshold) return r % bound;
    }
}

int Pcg32::pick(int a, int b) {
    // Widened first, since b - a can overflow an int.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(static_cast<std::int64_t>(a) + below(span));
}

int ScriptedRandom::pick(int a, int b) {
    if (values_.empty()) return fallback_.draw(a, b);
    int v = values_.front();
    values_.pop_front();
    if (v < a || v >= b)
        throw std::out_of_range("scripted draw " + std::to_string(v) + " outside " +
                                std::to_string(a) + ".." + std::to_string(b - 1));
    return v;
}

std::unique_ptr<Random> SeededRandomSource::make() {
    // Each generator gets its own stream so two scenes never repeat each other.
    return std::make_unique<Pcg32>(seed_, 54 + made_++);
}

std::unique_ptr<Random> ScriptedRandomSource::make() {
    return std::make_unique<ScriptedRandom>(values_);
}

} // namespace platform
