/*
 * Stores property-list dictionaries in insertion order, converts values between kinds, and formats
 * and parses their text forms. Dictionary lookups go from the key through a hash index to a
 * position shared by two parallel vectors, so every change has to keep the three in step. The
 * numeric and boolean conversions funnel through one helper, numberOf, which reads strings with
 * the same parsers that valuetext offers to callers, while asString uses the matching formatters.
 * Failure is reported by a false result, a null pointer or the caller's fallback.
 */
#include "engine/io/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

// ---- ValueDict ------------------------------------------------------------------------------

ValueDict::ValueDict() = default;
// Memberwise copying is enough because index_ holds positions rather than pointers, so the copied
// index fits the copied vectors.
ValueDict::ValueDict(const ValueDict&) = default;
ValueDict::ValueDict(ValueDict&&) noexcept = default;
ValueDict& ValueDict::operator=(const ValueDict&) = default;
ValueDict& ValueDict::operator=(ValueDict&&) noexcept = default;
ValueDict::~ValueDict() = default;

bool ValueDict::insert(std::string key, Value value) {
    // The key is copied here because keys_ still needs it below. keys_.size() is read before the
    // push, so it is the position the new entry is about to take.
    auto [it, added] = index_.try_emplace(key, keys_.size());
    if (!added) return false;
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
    return true;
}

void ValueDict::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    // find() has just missed, so this insert cannot be turned down as a duplicate.
    insert(std::move(key), std::move(value));
}

// Removing an entry shifts the ones after it, so pointers obtained from find() must not be kept
// across this call. The cost is linear in the size of the dictionary.
bool ValueDict::erase(std::string_view key) {
    auto it = index_.find(std::string(key));
    if (it == index_.end()) return false;
    const auto i = static_cast<std::ptrdiff_t>(it->second);
    keys_.erase(keys_.begin() + i);
    values_.erase(values_.begin() + i);
    // Later entries moved down by one: erasing b from a, b, c leaves c at position 1 while index_
    // still says 2.
    reindex();
    return true;
}

const Value* ValueDict::find(std::string_view key) const {
    // The map uses the default string hash, which has no string_view lookup, hence the temporary
    // string. The returned pointer leads into values_ and can dangle once an entry is added or
    // erased.
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &values_[it->second];
}

Value* ValueDict::find(std::string_view key) {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &values_[it->second];
}

ValueDict::EntryRef ValueDict::at(std::size_t i) const {
    // The bounds-checked vector access throws std::out_of_range for a bad index. The result holds
    // references into both vectors, not copies.
    return {keys_.at(i), values_.at(i)};
}

void ValueDict::reindex() {
    index_.clear();
    for (std::size_t i = 0; i < keys_.size(); ++i)
        index_.emplace(keys_[i], i);
}

bool operator==(const ValueDict& a, const ValueDict& b) {
    // Order counts: the same entries inserted in another order compare unequal. index_ is left out
    // because it follows from keys_.
    return a.keys_ == b.keys_ && a.values_ == b.values_;
}

// ---- Value ----------------------------------------------------------------------------------

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The four-iterator form also compares lengths, so a mere prefix does not match. Only ASCII
    // letters are folded, independent of the locale.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Truncates toward zero and clamps, so a huge or non-finite real never becomes UB.
template <class Int>
Int clampToInt(double d, Int fallback) {
    // NaN compares false against both bounds and would otherwise reach the cast.
    if (std::isnan(d)) return fallback;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (d <= lo) return std::numeric_limits<Int>::min();
    // The comparison must include equality: for 64-bit integers the maximum rounds up to 2^63 as a
    // double, and that value itself does not fit the type.
    if (d >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(d);
}

// The numeric reading of a value, as an integer when exact and as a real otherwise.
struct Number {
    // The other fields mean something only when ok is true. An integer reading fills both i and d;
    // a real reading fills only d.
    bool ok = false;
    bool isInteger = false;
    std::int64_t i = 0;
    double d = 0;
};

Number numberOf(const Value& v) {
    Number n;
    if (const bool* b = v.boolean()) {
        n = {true, true, *b ? 1 : 0, *b ? 1.0 : 0.0};
    } else if (const std::int64_t* i = v.integer()) {
        n = {true, true, *i, static_cast<double>(*i)};
    } else if (const double* d = v.real()) {
        n = {true, false, 0, *d};
    } else if (const std::string* s = v.string()) {
        // Integers are tried first so that large ones keep every digit. "0x10" reads as 16, while
        // "99999999999999999999" overflows here and is read as a real instead.
        if (valuetext::parseInteger(*s, n.i)) {
            n = {true, true, n.i, static_cast<double>(n.i)};
        } else if (valuetext::parseReal(*s, n.d)) {
            n.ok = true;
        }
    }
    // Null, date, data, array and dictionary values match no branch and leave ok false.
    return n;
}
}  // namespace

bool Value::asBool(bool fallback) const {
    // Words are tested before numbers. "1", "0" and other numeric text fall through to numberOf,
    // so "0.0" is false, and text that is neither gives the fallback.
    if (const std::string* s = string()) {
        for (std::string_view t : {"true", "yes"})
            if (equalsIgnoringCase(*s, t)) return true;
        for (std::string_view f : {"false", "no"})
            if (equalsIgnoringCase(*s, f)) return false;
    }
    Number n = numberOf(*this);
    if (!n.ok) return fallback;
    return n.isInteger ? n.i != 0 : n.d != 0.0;
}

std::int64_t Value::asInt64(std::int64_t fallback) const {
    Number n = numberOf(*this);
    if (!n.ok) return fallback;
    return n.isInteger ? n.i : clampToInt<std::int64_t>(n.d, fallback);
}

int Value::asInt(int fallback) const {
    Number n = numberOf(*this);
    if (!n.ok) return fallback;
    if (!n.isInteger) return clampToInt<int>(n.d, fallback);
    // Clamped while still 64 bits wide, since narrowing first would lose the high bits: 3000000000
    // becomes 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(n.i, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

double Value::asDouble(double fallback) const {
    Number n = numberOf(*this);
    // Integers carry a double reading too, which is rounded once their magnitude goes beyond 2^53.
    return n.ok ? n.d : fallback;
}

float Value::asFloat(float fallback) const {
    Number n = numberOf(*this);
    return n.ok ? static_cast<float>(n.d) : fallback;
}

std::string Value::asString(std::string_view fallback) const {
    // type() is the variant's index cast to the enum, so these cases rely on both listing the
    // kinds in the same order.
    switch (type()) {
        case Type::String:
            return *string();
        case Type::Bool:
            return std::get<bool>(data_) ? "true" : "false";
        case Type::Integer:
            return std::to_string(std::get<std::int64_t>(data_));
        case Type::Real:
            return valuetext::formatReal(std::get<double>(data_));
        case Type::Date:
            return valuetext::formatDate(*date());
        default:
            return std::string(fallback);
    }
}

const Value* Value::find(std::string_view key) const {
    const Dict* d = dict();
    return d ? d->find(key) : nullptr;
}

const Value* Value::at(std::size_t index) const {
    const Array* a = array();
    return (a && index < a->size()) ? &(*a)[index] : nullptr;
}

std::size_t Value::size() const {
    if (const Array* a = array()) return a->size();
    if (const Dict* d = dict()) return d->size();
    if (const Bytes* b = bytes()) return b->size();
    return 0;
}

// ---- text forms -----------------------------------------------------------------------------

namespace valuetext {

std::string formatReal(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "+infinity" : "-infinity";
    char buf[64];
    // Without a precision argument to_chars writes the shortest text that round-trips. A whole
    // number gets no decimal point: 5.0 becomes "5", which parseInteger would accept as an
    // integer.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back; no time zone or locale.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down to their
    // 400-year block.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days before the month, counted from March as 0: April gives (153 * 1 + 2) / 5 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306, so doe is 135080 and 584388 + 135080
    // - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of a block, 146096 - 100 + 4
    // - 1 = 145999 gives year 399 rather than 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the previous year, so they get the one back.
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool digits(std::string_view s, std::size_t pos, std::size_t count, unsigned& out) {
    // Checked before any character is read, so callers may probe text that is too short. On a
    // non-digit, out may already hold a partial number.
    if (pos + count > s.size()) return false;
    out = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + unsigned(s[i] - '0');
    }
    return true;
}

bool leapYear(unsigned y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

std::string formatDate(Value::Date date) {
    double t = date.secondsSinceEpoch;
    // Years 0..9999 only; anything outside has no four-digit form.
    constexpr double kMin = -62167219200.0, kMax = 253402300799.0;
    // Has to come before the clamp, which lets NaN through. Infinities also become the epoch
    // instead of the nearest bound.
    if (!std::isfinite(t)) t = 0;
    t = std::clamp(t, kMin, kMax);
    // Rounding down keeps the fraction non-negative before 1970: -0.5 splits into -1 and 0.5 and
    // prints as 1969-12-31T23:59:59.5Z.
    const double whole = std::floor(t);
    const auto secs = static_cast<std::int64_t>(whole);
    std::int64_t days = secs / 86400, rem = secs % 86400;
    // The remainder takes the sign of secs, so times before 1970 borrow a day: -1 becomes day -1,
    // second 86399.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02u:%02u:%02u", static_cast<long long>(y), m,
                  d, unsigned(rem / 3600), unsigned(rem / 60 % 60), unsigned(rem % 60));
    std::string out = buf;
    const double frac = t - whole;
    if (frac > 0) {
        // Keep the fraction to microseconds; a trailing "0" run is trimmed.
        std::snprintf(buf, sizeof buf, "%.6f", frac);
        std::string f = buf + 1;  // ".xxxxxx"
        // Stops with one digit left, so a fraction too small to show ends up as ".0" and is
        // omitted below.
        while (f.size() > 2 && f.back() == '0')
            f.pop_back();
        if (f != ".0" && f != ".000000") out += f;
    }
    return out + "Z";
}

bool parseDate(std::string_view s, Value::Date& out) {
    unsigned y, mo, d, h = 0, mi = 0, sec = 0;
    // The length test comes before s[4] and s[7] are read, and the order of the conditions keeps
    // every access in range.
    if (!digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !digits(s, 5, 2, mo) ||
        s[7] != '-' || !digits(s, 8, 2, d))
        return false;
    double frac = 0;
    if (s.size() > 10) {
        // The shortest full form is exactly 20 characters, which guarantees that s[19] exists
        // below.
        if (s.size() < 20 || s[10] != 'T' || !digits(s, 11, 2, h) || s[13] != ':' ||
            !digits(s, 14, 2, mi) || s[16] != ':' || !digits(s, 17, 2, sec))
            return false;
        std::size_t pos = 19;
        if (s[pos] == '.') {
            double scale = 0.1;
            ++pos;
            std::size_t start = pos;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                frac += (s[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start) return false;
        }
        // Z must be the last character; comparing the length first keeps s[pos] from reading past
        // the end.
        if (pos + 1 != s.size() || s[pos] != 'Z') return false;
    }
    static constexpr unsigned kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes kDaysIn.
    if (mo < 1 || mo > 12 || d < 1) return false;
    const unsigned monthDays = kDaysIn[mo - 1] + (mo == 2 && leapYear(y) ? 1 : 0);
    // Second 60 is accepted for leap seconds and rolls over: 23:59:60 gives the same time as
    // 00:00:00 the next day.
    if (d > monthDays || h > 23 || mi > 59 || sec > 60) return false;
    const std::int64_t days = daysFromCivil(y, mo, d);
    // out is written only here, so a failed parse leaves it untouched.
    out.secondsSinceEpoch = static_cast<double>(days * 86400 + h * 3600 + mi * 60 + sec) + frac;
    return true;
}

bool parseInteger(std::string_view s, std::int64_t& out) {
    if (s.empty()) return false;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    bool negative = false;
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    int base = 10;
    // Requires a digit position after the prefix, so a bare "0x" stays decimal and fails at the x.
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        base = 16;
        first += 2;
    }
    if (first == last || *first == '+' || *first == '-') return false;
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(first, last, magnitude, base);
    // Overflow of 64 bits sets ec, and trailing text such as in "42px" leaves end short of last.
    if (ec != std::errc() || end != last) return false;
    constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
    if (negative) {
        // The negative range reaches one further than the positive. That extra magnitude, 2^63,
        // does not fit a signed value before negation, so the minimum is returned directly.
        if (magnitude > kMaxPositive + 1) return false;
        out = magnitude == kMaxPositive + 1 ? std::numeric_limits<std::int64_t>::min()
                                            : -static_cast<std::int64_t>(magnitude);
    } else {
        if (magnitude > kMaxPositive) return false;
        out = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

bool parseReal(std::string_view s, double& out) {
    if (s.empty()) return false;
    if (equalsIgnoringCase(s, "nan")) {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    for (std::string_view inf : {"inf", "+inf", "infinity", "+infinity"})
        if (equalsIgnoringCase(s, inf)) {
            out = std::numeric_limits<double>::infinity();
            return true;
        }
    for (std::string_view inf : {"-inf", "-infinity"})
        if (equalsIgnoringCase(s, inf)) {
            out = -std::numeric_limits<double>::infinity();
            return true;
        }
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    if (first == last || *first == '+') return false;
    // Only plain decimal forms: from_chars would also accept "nan(...)" and hex floats.
    for (const char* p = first; p != last; ++p) {
        const char c = *p;
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
            return false;
    }
    auto [end, ec] = std::from_chars(first, last, out, std::chars_format::general);
    // "1e999" fails as out of range and "1e" because the e is left over. out may have been written
    // even when the result is false, as with "1-2", so callers must test the result first.
    return ec == std::errc() && end == last;
}

}  // namespace valuetext

}  // namespace engine
