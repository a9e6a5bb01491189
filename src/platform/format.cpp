/*
 * Turns numbers and patterns into text by integer and digit arithmetic. binary() splits a finite
 * float into mantissa and power of two, exact() writes that out as a Decimal, cut_at() rounds it
 * at a place and fixed_layout() sets the point. fixed() cuts once; the two shortest forms try
 * place after place until the result reads back as the same float. vformat() scans a pattern,
 * fills a Field for each placeholder and hands it with its value to formatted(), which picks the
 * conversion and pads. No state outlives a call.
 */
#include "format.hpp"

#include "text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// An exact decimal: digits × 10^exp, the digits without leading zeros ("" is
// zero). Every binary float has one, so rounding it is exact too: no libc
// conversion, whose decimal point follows the locale, is needed.
struct Decimal {
    std::string digits;
    int exp = 0;
};

// m × 2^e2 written out in full: a 2^-k is 5^k × 10^-k.
Decimal exact(std::uint64_t m, int e2) {
    // A limb times a 32-bit factor plus the carry fits 64 bits. For example, exact(3, -2) sets exp
    // to -2 and multiplies 3 by 25, giving 75 × 10^-2, or 0.75.
    constexpr std::uint32_t base = 1'000'000'000;
    std::vector<std::uint32_t> limbs; // base 10^9, lowest first
    for (; m; m /= base)
        limbs.push_back(static_cast<std::uint32_t>(m % base));
    auto times = [&](std::uint32_t k) {
        std::uint64_t carry = 0;
        for (auto& l : limbs) {
            std::uint64_t x = std::uint64_t{l} * k + carry;
            l = static_cast<std::uint32_t>(x % base);
            carry = x / base;
        }
        // The carry stays below k, but k can exceed the base (5^13 is 1220703125), so the
        // remainder may need two new limbs.
        for (; carry; carry /= base)
            limbs.push_back(static_cast<std::uint32_t>(carry % base));
    };
    Decimal d;
    if (e2 >= 0) {
        for (int n; e2 > 0; e2 -= n)
            times(std::uint32_t{1} << (n = std::min(e2, 29)));
    } else {
        d.exp = e2;
        for (int k = -e2, n; k > 0; k -= n) {
            // 5^13 is the largest power of five in 32 bits, so k = 23 is done as 5^13, then 5^10.
            n = std::min(k, 13);
            std::uint32_t p = 1;
            for (int j = 0; j < n; ++j)
                p *= 5;
            times(p);
        }
    }
    for (std::size_t k = limbs.size(); k-- > 0;) {
        char buf[10];
        auto end = std::to_chars(buf, buf + sizeof buf, limbs[k]).ptr;
        // Limbs below the highest keep their leading zeros: 5 and 1, lowest first, give
        // 1000000005. The highest gets no padding, which keeps digits free of leading zeros.
        if (k + 1 < limbs.size()) d.digits.append(9 - static_cast<std::size_t>(end - buf), '0');
        d.digits.append(buf, end);
    }
    return d;
}

bool is_zero(const Decimal& d) {
    return d.digits.empty();
}

// The position just above the leading digit: d < 10^top.
int top(const Decimal& d) {
    return d.exp + static_cast<int>(d.digits.size());
}

int compare(const Decimal& a, const Decimal& b) {
    if (is_zero(a) || is_zero(b)) return is_zero(a) == is_zero(b) ? 0 : is_zero(a) ? -1 : 1;
    if (top(a) != top(b)) return top(a) < top(b) ? -1 : 1;
    // With equal tops the first digits stand for the same place, and the shorter number counts as
    // followed by zeros: 5 × 10^0 equals 50 × 10^-1.
    std::size_t n = std::max(a.digits.size(), b.digits.size());
    for (std::size_t i = 0; i < n; ++i) {
        char x = i < a.digits.size() ? a.digits[i] : '0';
        char y = i < b.digits.size() ? b.digits[i] : '0';
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// d + 10^at, for at >= d.exp.
Decimal add_unit(Decimal d, int at) {
    if (is_zero(d)) return {"1", at};
    // Digits below 10^at are dropped. A nonzero d needs at least at - exp digits, or this
    // subtraction wraps; both callers pass a d whose exp is already at.
    std::size_t i = d.digits.size() - static_cast<std::size_t>(at - d.exp);
    d.digits.resize(i);
    d.exp = at;
    // The unit carries left through nines: 199 becomes 200, and 99 becomes 100 through the
    // inserted 1.
    while (i > 0 && d.digits[i - 1] == '9')
        d.digits[--i] = '0';
    if (i == 0)
        d.digits.insert(d.digits.begin(), '1');
    else
        ++d.digits[i - 1];
    return d;
}

// d cut to a multiple of 10^at: rounded down, and rounded to nearest with an
// exact half to even.
struct Cut {
    Decimal down;
    Decimal nearest;
    bool exact;
};
Cut cut_at(const Decimal& d, int at) {
    // d has nothing below 10^at and keeps its own, possibly higher, exp; fixed_layout adds the
    // zeros that are then missing.
    if (at <= d.exp) return {d, d, true};
    // 1234 × 10^-3 cut at -1 drops two digits and keeps two: down is 12 × 10^-1, and the rest, 34,
    // is under half, so nearest equals down.
    int dropped = at - d.exp;
    int kept = static_cast<int>(d.digits.size()) - dropped;
    Decimal down{kept > 0 ? d.digits.substr(0, static_cast<std::size_t>(kept)) : "", at};
    if (kept < 0) return {down, down, is_zero(d)}; // below a tenth of the unit
    std::string_view rest(d.digits);
    rest.remove_prefix(static_cast<std::size_t>(kept));
    bool exact = rest.find_first_not_of('0') == std::string_view::npos;
    // An empty down is zero and counts as even, so 0.5 cut at 0 gives 0, 1.5 gives 2 and 2.5 gives
    // 2.
    bool odd = !down.digits.empty() && (down.digits.back() - '0') % 2 == 1;
    bool up =
        !rest.empty() &&
        (rest[0] > '5' ||
         (rest[0] == '5' && (rest.find_first_not_of('0', 1) != std::string_view::npos || odd)));
    return {down, up ? add_unit(down, at) : down, exact};
}

// Digits with the point `decimals` places from the right, as written for d
// (a multiple of 10^-decimals).
std::string fixed_layout(Decimal d, int decimals) {
    if (!is_zero(d) && d.exp > -decimals)
        d.digits.append(static_cast<std::size_t>(d.exp + decimals), '0');
    std::string s = std::move(d.digits);
    // At least one digit must stand before the point: 5 × 10^-3 with 3 decimals is padded to 0005
    // and becomes 0.005. Zero, with no digits, is filled the same way.
    if (s.size() < static_cast<std::size_t>(decimals) + 1)
        s.insert(0, static_cast<std::size_t>(decimals) + 1 - s.size(), '0');
    if (decimals > 0) s.insert(s.size() - static_cast<std::size_t>(decimals), 1, '.');
    return s;
}

// The magnitude of a finite float as m × 2^e2; callers add the sign themselves and turn away
// infinities and NaN first.
struct Binary {
    std::uint64_t m;
    int e2;
    bool narrow_below; // a power of two: the float below is half as far away
};

// memcpy, not std::bit_cast: the browser's standard library has none.
template <class To, class From> To bits_of(From v) {
    To out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

Binary binary(float v) {
    auto bits = bits_of<std::uint32_t>(std::fabs(v));
    std::uint32_t frac = bits & 0x7fffff, e = bits >> 23;
    // Zero and subnormals have no implicit leading bit; zero comes out as m = 0.
    if (e == 0) return {frac, -149, false};
    // 1.0f has exponent field 127 and no fraction, so m is 2^23 and e2 is -23. At e = 1 the floats
    // below are subnormals with the same spacing, hence e > 1.
    return {frac | 0x800000u, static_cast<int>(e) - 150, frac == 0 && e > 1};
}

Binary binary(double v) {
    auto bits = bits_of<std::uint64_t>(std::fabs(v));
    std::uint64_t frac = bits & 0xfffffffffffffULL, e = bits >> 52;
    if (e == 0) return {frac, -1074, false};
    // Only shortest_decimal reads narrow_below, and it takes floats, so it stays false here.
    return {frac | (1ULL << 52), static_cast<int>(e) - 1075, false};
}

// The shortest decimal that reads back as the float: walking down from
// `from`, the first multiple of 10^at inside the float's rounding interval,
// the nearest one where two fit. A decimal on the interval's edge reads
// back as the float with the even mantissa.
Decimal shortest_decimal(float v, int from) {
    Binary b = binary(v);
    Decimal value = exact(b.m, b.e2);
    // The interval ends halfway to each neighbour: m + 1/2 above, and m - 1/2 below, or m - 1/4
    // where the lower gap is half as wide. Scaling m by 2 or 4 keeps these edges whole numbers.
    Decimal above = exact(2 * b.m + 1, b.e2 - 1);
    Decimal below = b.narrow_below ? exact(4 * b.m - 1, b.e2 - 2) : exact(2 * b.m - 1, b.e2 - 1);
    bool even = b.m % 2 == 0;
    auto reads_back = [&](const Decimal& c) {
        int lo = compare(c, below), hi = compare(c, above);
        return (lo > 0 || (lo == 0 && even)) && (hi < 0 || (hi == 0 && even));
    };
    // The loop ends at the latest when at reaches the exp of value, where the cut is exact.
    for (int at = from;; --at) {
        Cut c = cut_at(value, at);
        if (c.exact) return c.down;
        Decimal up = add_unit(c.down, at);
        bool down_ok = reads_back(c.down), up_ok = reads_back(up);
        if (down_ok && up_ok) return c.nearest;
        if (down_ok) return c.down;
        if (up_ok) return up;
    }
}

std::string sign(double v) {
    // signbit also sees the sign of a negative zero, which v < 0 would miss.
    return std::signbit(v) ? "-" : "";
}

std::string special(double v) {
    return sign(v) + (std::isnan(v) ? "nan" : "inf");
}

std::string integer(unsigned long long v, int base, bool upper) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, v, base).ptr;
    std::string s(buf, end);
    if (upper)
        for (char& c : s)
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// What a placeholder says after its colon; precision -1 and type 0 mean not given.
struct Field {
    bool zero = false;
    int width = 0;
    int precision = -1;
    char type = 0;
};

std::string formatted(const FormatArg& a, const Field& field) {
    using Kind = FormatArg::Kind;
    auto bad = [&](const char* why) { return FormatError(std::string("format: ") + why); };
    // A char or bool with a type goes on to the number branch below; a text with one is refused
    // here.
    if (a.kind == Kind::Text || (a.kind == Kind::Char && field.type == 0) ||
        (a.kind == Kind::Bool && field.type == 0)) {
        if (field.zero || field.precision >= 0 || field.type != 0)
            throw bad("a text takes a width only");
        std::string s = a.kind == Kind::Text   ? std::string(a.s)
                        : a.kind == Kind::Char ? std::string(1, static_cast<char>(a.i))
                        : a.u                  ? "true"
                                               : "false";
        if (static_cast<int>(s.size()) < field.width)
            s.append(static_cast<std::size_t>(field.width) - s.size(), ' ');
        return s;
    }
    // Sign and digits stay apart so that zeros can go between them while blanks go before both.
    std::string head, body;
    switch (a.kind) {
    case Kind::Float:
    case Kind::Double:
        if (field.type != 0 && field.type != 'f') throw bad("a float takes f");
        if (field.type == 0 && field.precision < 0) {
            if (a.kind == Kind::Double) throw bad("a double needs a precision, such as {:.2f}");
            body = to_text(static_cast<float>(a.d));
            if (body[0] == '-') {
                head = "-";
                body.erase(0, 1);
            }
        } else {
            body = fixed(std::fabs(a.d), field.precision < 0 ? 6 : field.precision);
            head = sign(a.d);
        }
        break;
    default: {
        if (field.precision >= 0) throw bad("a whole number takes no precision");
        if (field.type != 0 && field.type != 'd' && field.type != 'x' && field.type != 'X')
            throw bad("a whole number takes d, x or X");
        bool negative = (a.kind == Kind::Signed || a.kind == Kind::Char) && a.i < 0;
        // Subtracting in unsigned arithmetic gives the right magnitude even for the lowest long
        // long. Negative hex is a sign and a magnitude: -255 as x is -ff.
        unsigned long long magnitude = a.kind == Kind::Signed || a.kind == Kind::Char
                                           ? (negative ? 0ULL - static_cast<unsigned long long>(a.i)
                                                       : static_cast<unsigned long long>(a.i))
                                           : a.u;
        head = negative ? "-" : "";
        body =
            integer(magnitude, field.type == 'x' || field.type == 'X' ? 16 : 10, field.type == 'X');
    }
    }
    int length = static_cast<int>(head.size() + body.size());
    // -42 has length 3, so width 6 adds three characters: -00042 with the zero flag, three blanks
    // and -42 without.
    if (length < field.width)
        (field.zero ? body : head)
            .insert(0, static_cast<std::size_t>(field.width - length), field.zero ? '0' : ' ');
    return head + body;
}

// Digits at `at` as a number; -1 where there are none.
int number_at(std::string_view p, std::size_t& at) {
    std::size_t from = at;
    int n = 0;
    // The limit of 1000 is checked at each digit, so n cannot overflow; it bounds indexes, widths
    // and precisions alike.
    for (; at < p.size() && p[at] >= '0' && p[at] <= '9'; ++at)
        if ((n = n * 10 + (p[at] - '0')) > 1000) throw FormatError("format: a number too large");
    return at == from ? -1 : n;
}

} // namespace

std::string vformat(std::string_view p, std::initializer_list<FormatArg> args) {
    auto bad = [&](const char* why) {
        return FormatError(std::string("format: ") + why + " in \"" + std::string(p) + "\"");
    };
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '}') {
            if (i + 1 >= p.size() || p[i + 1] != '}') throw bad("a lone }");
            out += '}';
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < p.size() && p[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        std::size_t at = i + 1;
        int index = number_at(p, at);
        // A numbered placeholder does not advance next, so in "{1} {}" the second one takes value
        // 0.
        std::size_t which = index < 0 ? next++ : static_cast<std::size_t>(index);
        Field field;
        if (at < p.size() && p[at] == ':') {
            ++at;
            // A 0 right after the colon is the flag, not part of the width: :02x means zero fill,
            // width 2, type x.
            if (at < p.size() && p[at] == '0') {
                field.zero = true;
                ++at;
            }
            field.width = std::max(number_at(p, at), 0);
            if (at < p.size() && p[at] == '.') {
                ++at;
                field.precision = number_at(p, at);
                if (field.precision < 0) throw bad("a . without a precision");
            }
            if (at < p.size() && p[at] != '}') field.type = p[at++];
        }
        if (at >= p.size() || p[at] != '}') throw bad("a placeholder not closed");
        if (which >= args.size()) throw bad("a placeholder without a value");
        out += formatted(args.begin()[which], field);
        // Leaves i on the closing brace, which the loop's own step then passes.
        i = at;
    }
    return out;
}

std::string fixed(double v, int decimals) {
    if (!std::isfinite(v)) return special(v);
    Binary b = binary(v);
    // 0.125 with 2 decimals is cut at -2: down is 12, the rest an exact half and 12 is even, so
    // the text is 0.12.
    return sign(v) + fixed_layout(cut_at(exact(b.m, b.e2), -decimals).nearest, decimals);
}

std::string shortest_fixed(float v) {
    if (!std::isfinite(v)) return special(v);
    if (v == 0) return sign(v) + "0";
    // Starting at place 0 keeps every whole digit, so only decimals are searched: 1.5f fails at 0
    // with 1 and 2, then is exact at -1.
    Decimal d = shortest_decimal(v, 0);
    return sign(v) + fixed_layout(d, std::max(-d.exp, 0));
}

std::string shortest(float v) {
    if (!std::isfinite(v)) return special(v);
    if (v == 0) return sign(v) + "0";
    Binary b = binary(v);
    // Starting just above the leading digit lets a value round up to a power of ten: 0.01f is
    // stored slightly below 0.01, its top is -2, and the first try gives 1 × 10^-2.
    Decimal d = shortest_decimal(v, top(exact(b.m, b.e2)));
    // Moving a zero into exp keeps the value: 120 × 10^-1 becomes 12 × 10^0, written 12 rather
    // than 12.0.
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exp;
    }
    // The power of ten of the leading digit: 15 × 10^19 has top 21 and lead 20, so it is written
    // 1.5e+20.
    int lead = top(d) - 1;
    if (lead >= -4 && lead < 16) {
        if (d.exp >= 0)
            return sign(v) + d.digits + std::string(static_cast<std::size_t>(d.exp), '0');
        return sign(v) + fixed_layout(d, -d.exp);
    }
    std::string s = sign(v) + d.digits[0];
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    int e = std::abs(lead);
    return s + (lead < 0 ? "e-" : "e+") + (e < 10 ? "0" : "") + std::to_string(e);
}

} // namespace platform
