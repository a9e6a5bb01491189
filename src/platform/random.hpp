#pragma once

#include <cstdint>
#include <deque>
#include <memory>

namespace platform {

// One generator per play scene. draw(n) is uniform in 0..n-1 and draw(a, b)
// in a..b-1; an empty range gives its lower end.
class Random {
public:
    virtual ~Random() = default;
    int draw(int n) { return draw(0, n); }
    int draw(int a, int b);

protected:
    // A value in a..b-1, with b > a.
    virtual int pick(int a, int b) = 0;
};

// PCG32 (XSH RR): output fixed by its definition, so a seed gives the same
// game with every compiler and standard library.
class Pcg32 final : public Random {
public:
    Pcg32(std::uint64_t seed, std::uint64_t stream = 54);
    std::uint32_t next();
    // Uniform in 0..bound-1, bound >= 1.
    std::uint32_t below(std::uint32_t bound);

protected:
    int pick(int a, int b) override;

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

// Plays back a queue of drawn values for tests (the values themselves, not
// offsets). A value outside the range asked for is an error, so a script that
// no longer fits the game fails loudly. Once the queue is empty the draws come
// from a fixed seed, so a loop that draws until it finds a new value ends.
class ScriptedRandom final : public Random {
public:
    explicit ScriptedRandom(std::deque<int>& values) : values_(values), fallback_(1) {}

protected:
    int pick(int a, int b) override;

private:
    std::deque<int>& values_;
    Pcg32 fallback_;
};

// Makes the generators. Seeded from the clock, or from a fixed seed so that
// a seed and an input script give the same run every time.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::unique_ptr<Random> make() = 0;
};

class SeededRandomSource final : public RandomSource {
public:
    explicit SeededRandomSource(std::uint64_t seed) : seed_(seed) {}
    std::unique_ptr<Random> make() override;

private:
    std::uint64_t seed_;
    std::uint64_t made_ = 0;
};

// Hands out ScriptedRandom generators that share one queue of values.
class ScriptedRandomSource final : public RandomSource {
public:
    void push(int v) { values_.push_back(v); }
    std::unique_ptr<Random> make() override;
    std::deque<int>& values() { return values_; }

private:
    std::deque<int> values_;
};

} // namespace platform
