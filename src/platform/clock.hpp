#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A span of local time, in microseconds.
struct TimeSpan {
    std::int64_t us = 0;

    // Saturates far beyond any date instead of overflowing; NaN is no time.
    static constexpr TimeSpan seconds(double s) {
        constexpr double limit = 9.2e18;
        double us = s * 1e6;
        if (!(us == us)) return {0};
        return {static_cast<std::int64_t>(us > limit ? limit : us < -limit ? -limit : us)};
    }
    static constexpr TimeSpan minutes(std::int64_t m) { return {m * 60'000'000}; }
    static constexpr TimeSpan hours(std::int64_t h) { return {h * 3'600'000'000}; }
    static constexpr TimeSpan days(std::int64_t d) { return {d * 86'400'000'000}; }

    // Components as a clock shows them: hours 0..23, minutes 0..59; negative
    // for a negative span; whole days not included.
    constexpr int hours_part() const { return static_cast<int>((us / 3'600'000'000) % 24); }
    constexpr int minutes_part() const { return static_cast<int>((us / 60'000'000) % 60); }

    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;
    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return {a.us + b.us}; }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return {a.us - b.us}; }
};

// A local date and time, microseconds since 0001-01-01 00:00:00.
struct DateTime {
    std::int64_t us = 0;

    static constexpr DateTime min() { return {0}; }
    // The last microsecond of 9999-12-31: the text form has four year digits.
    static constexpr DateTime max() { return {3'652'059LL * 86'400'000'000 - 1}; }
    // This time moved into min()..max().
    constexpr DateTime clamped() const { return {us < 0 ? 0 : us > max().us ? max().us : us}; }
    static DateTime from_civil(int year, int month, int day, int hour = 0, int minute = 0,
                               int second = 0);

    friend constexpr auto operator<=>(DateTime, DateTime) = default;
    friend constexpr DateTime operator+(DateTime d, TimeSpan s) { return {d.us + s.us}; }
    friend constexpr DateTime operator-(DateTime d, TimeSpan s) { return {d.us - s.us}; }
    friend constexpr TimeSpan operator-(DateTime a, DateTime b) { return {a.us - b.us}; }
};

// The one text form of dates: "YYYY-MM-DD HH:MM:SS", exact to the second. A
// time outside the years 1 to 9999 is written as the nearest end of them, so
// every text written reads back.
std::string to_text(DateTime d);
// Reads the form above back; anything else (or an impossible date) is empty.
std::optional<DateTime> parse_date(std::string_view s);

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

// The device's local time.
class SystemClock final : public Clock {
public:
    DateTime now() const override;
};

// A clock that moves only when told to: tests and scripted runs. It stays
// within the years 1 to 9999.
class FakeClock final : public Clock {
public:
    explicit FakeClock(DateTime start = DateTime::from_civil(2026, 1, 1)) : now_(start.clamped()) {}
    DateTime now() const override { return now_; }
    void set(DateTime t) { now_ = t.clamped(); }
    void advance(TimeSpan s);

private:
    DateTime now_;
};

} // namespace platform
