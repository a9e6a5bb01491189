/*
 * Converts between civil dates and a microsecond count from 0001-01-01, and supplies the two
 * clocks built on that count. Both parsing and the system clock go through from_civil, which does
 * no checking of its own, so parse_date validates every field first. Writing clamps the time
 * before splitting it into days and a remainder.
 */
#include "clock.hpp"

#include <chrono>
#include <ctime>
#include <platform/format.hpp>

namespace platform {

namespace {

constexpr std::int64_t us_per_day = 86'400'000'000;

// Days from 0001-01-01 in the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    std::chrono::year_month_day ymd{std::chrono::year{static_cast<int>(y)},
                                    std::chrono::month{static_cast<unsigned>(m)},
                                    std::chrono::day{static_cast<unsigned>(d)}};
    constexpr std::chrono::sys_days epoch{std::chrono::year{1} / 1 / 1};
    return (std::chrono::sys_days{ymd} - epoch).count();
}

// Reads n decimal digits starting at index at. There is no bounds check, so the caller must have
// checked the length; on failure out may hold a partial number.
bool digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

} // namespace

DateTime DateTime::from_civil(int year, int month, int day, int hour, int minute, int second) {
    std::int64_t days = days_from_civil(year, month, day);
    // The LL factors force 64-bit arithmetic: 23:59:59 is 86,399 seconds, whose microseconds would
    // not fit in 32 bits.
    return {days * us_per_day + ((hour * 60LL + minute) * 60LL + second) * 1'000'000};
}

std::string to_text(DateTime d) {
    d = d.clamped();
    std::int64_t days = d.us / us_per_day;
    std::int64_t rest = d.us % us_per_day;
    if (rest < 0) {
        rest += us_per_day;
        --days;
    }
    constexpr std::chrono::sys_days epoch{std::chrono::year{1} / 1 / 1};
    std::chrono::year_month_day ymd{epoch + std::chrono::days{days}};
    std::int64_t secs = rest / 1'000'000;
    return platform::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                            static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                            secs / 3600, (secs / 60) % 60, secs % 60);
}

std::optional<DateTime> parse_date(std::string_view s) {
    // The length test comes first because the indexing here and in digits relies on it.
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' ||
        s[16] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, se;
    if (!digits(s, 0, 4, y) || !digits(s, 5, 2, mo) || !digits(s, 8, 2, d) ||
        !digits(s, 11, 2, h) || !digits(s, 14, 2, mi) || !digits(s, 17, 2, se))
        return std::nullopt;
    std::chrono::year_month_day ymd{std::chrono::year{y},
                                    std::chrono::month{static_cast<unsigned>(mo)},
                                    std::chrono::day{static_cast<unsigned>(d)}};
    // Digits alone can still form an impossible date. Without ok(), 2023-02-29 would be converted
    // to 1 March instead of being refused; year 0000 lies before min().
    if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
    return DateTime::from_civil(y, mo, d, h, mi, se);
}

void FakeClock::advance(TimeSpan s) {
    // Saturating, so that no span can overflow the microsecond count.
    std::int64_t room_up = DateTime::max().us - now_.us, room_down = now_.us;
    // With now_ one second after min(), a span of -5 s is cut to -1 s and lands on min().
    now_.us += s.us > room_up ? room_up : s.us < -room_down ? -room_down : s.us;
}

DateTime SystemClock::now() const {
    auto tp = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(tp);
    std::tm local{};
    localtime_r(&t, &local);
    // The broken-down local time stops at whole seconds, so the fraction is taken from the same
    // instant tp and added back.
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(tp.time_since_epoch()).count() %
              1'000'000;
    return DateTime::from_civil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, local.tm_sec) +
           TimeSpan{us};
}

} // namespace platform
