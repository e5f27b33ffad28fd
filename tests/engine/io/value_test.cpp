/*
 * Checks the variant-like Value in three parts: conversion between its types, the ordered Dict,
 * and dates as text. The conversion tables pass a distinctive fallback to each accessor and
 * compare all four results for one value. The Dict test applies a series of edits and then
 * compares the order, the values and the lookups that remain. Dates go through parseDate and back
 * through formatDate, so the two functions check each other.
 */
#include "engine/io/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Value;

// Numbers outside the range of int are clamped and not replaced by the fallback: 5000000000 gives
// the largest int. Fractions are cut towards zero, so -3.9 gives -3. Text converts to a number
// only as a whole, which is why "12abc" and " 12" yield 7.
TEST(Value, TypedAccessorsConvertOrFallBack) {
    struct Case {
        Value value;
        int asInt;
        double asDouble;
        bool asBool;
        std::string asString;
    };
    // Fallbacks are 7, 7.5, true and "fb" so that a fallback is told apart from a conversion.
    const Case cases[] = {
        {Value(), 7, 7.5, true, "fb"},
        {Value(true), 1, 1.0, true, "true"},
        {Value(false), 0, 0.0, false, "false"},
        {Value(42), 42, 42.0, true, "42"},
        {Value(0), 0, 0.0, false, "0"},
        {Value(-3.9), -3, -3.9, true, "-3.9"},
        {Value(0.1), 0, 0.1, true, "0.1"},
        {Value(1e300), std::numeric_limits<int>::max(), 1e300, true, "1e+300"},
        {Value(5000000000LL), std::numeric_limits<int>::max(), 5e9, true, "5000000000"},
        {Value("12"), 12, 12.0, true, "12"},
        {Value("-0.25"), 0, -0.25, true, "-0.25"},
        {Value("0x1F"), 31, 31.0, true, "0x1F"},
        {Value("12abc"), 7, 7.5, true, "12abc"},
        {Value(" 12"), 7, 7.5, true, " 12"},
        {Value("yes"), 7, 7.5, true, "yes"},
        {Value("FALSE"), 7, 7.5, false, "FALSE"},
        {Value(""), 7, 7.5, true, ""},
        {Value(Value::Bytes{1, 2}), 7, 7.5, true, "fb"},
        {Value(Value::Array{Value(1)}), 7, 7.5, true, "fb"},
        {Value(Value::Date{0}), 7, 7.5, true, "1970-01-01T00:00:00Z"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(c.value.asInt(7), c.asInt) << "case " << i;
        EXPECT_DOUBLE_EQ(c.value.asDouble(7.5), c.asDouble) << "case " << i;
        EXPECT_EQ(c.value.asBool(true), c.asBool) << "case " << i;
        EXPECT_EQ(c.value.asString("fb"), c.asString) << "case " << i;
    }
    // NaN has no nearest integer to clamp to, so it takes the fallback.
    EXPECT_EQ(Value(std::nan("")).asInt(7), 7);
    EXPECT_EQ(Value(-1e300).asInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Value("-9223372036854775808").asInt64(), std::numeric_limits<std::int64_t>::min());
    // One more than the largest 64-bit integer: the result is clamped to the maximum, and the
    // fallback 1 is not used.
    EXPECT_EQ(Value("9223372036854775808").asInt64(1), 9223372036854775807LL);  // read as real
    EXPECT_FLOAT_EQ(Value(0.5f).asFloat(), 0.5f);
}

TEST(Value, DictKeepsInsertionOrderAndFirstOfDuplicateKeys) {
    Value::Dict d;
    EXPECT_TRUE(d.insert("zeta", Value(1)));
    EXPECT_TRUE(d.insert("alpha", Value(2)));
    EXPECT_TRUE(d.insert("mid", Value(3)));
    // insert() refuses a key that is present and leaves its value alone, whereas set() overwrites
    // it.
    EXPECT_FALSE(d.insert("alpha", Value(99)));
    d.set("zeta", Value(10));  // replaced in place
    d.set("new", Value(4));
    EXPECT_TRUE(d.erase("alpha"));
    EXPECT_FALSE(d.erase("alpha"));

    std::vector<std::string> keys;
    std::vector<int> values;
    for (const auto& [key, value] : d) {
        keys.push_back(key);
        values.push_back(value.asInt());
    }
    // "alpha" was second, so erasing it moves "mid" and "new" forward by one; "zeta" keeps its
    // first place although its value changed.
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "mid", "new"}));
    EXPECT_EQ(values, (std::vector<int>{10, 3, 4}));
    // Lookups still work after the erase shifted the entries.
    ASSERT_NE(d.find("new"), nullptr);
    EXPECT_EQ(d.find("new")->asInt(), 4);
    EXPECT_EQ(d.find("alpha"), nullptr);

    const Value tree{Value::Dict(d)};
    EXPECT_EQ(tree.find("mid")->asInt(), 3);
    EXPECT_EQ(tree.find("nope"), nullptr);
    // A value that is no dictionary answers like a missing key, with a null pointer, so callers
    // can chain a lookup without testing the type first.
    EXPECT_EQ(Value(5).find("mid"), nullptr);
    EXPECT_EQ(tree.size(), 3u);
}

TEST(Value, DateTextRoundTripsAndRejectsImpossibleDates) {
    struct Case {
        std::string_view text;
        double seconds;
    };
    const Case good[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2001-01-01T00:00:00Z", 978307200},
        {"2024-02-29T23:59:59Z", 1709251199},
        {"1969-12-31T23:59:59Z", -1},
        {"2024-03-01T12:00:00.5Z", 1709294400.5},
    };
    for (const Case& c : good) {
        Value::Date d;
        ASSERT_TRUE(engine::valuetext::parseDate(c.text, d)) << c.text;
        EXPECT_DOUBLE_EQ(d.secondsSinceEpoch, c.seconds) << c.text;
        // The text must come back character for character: a half second is printed as ".5"
        // without padding, and whole seconds get no fraction.
        EXPECT_EQ(engine::valuetext::formatDate(d), c.text);
    }
    // Nearly every entry breaks a single rule, among them a leap day in 2023, month 13, hour 24, a
    // space for the T, no Z, trailing text, and a decimal point without digits.
    for (std::string_view bad :
         {"", "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z", "2024-01-01T24:00:00Z",
          "2024-01-01 00:00:00Z", "2024-01-01T00:00:00", "2024-01-01T00:00:00Z junk", "24-01-01",
          "2024-01-01T00:00:00.Z"}) {
        Value::Date d;
        EXPECT_FALSE(engine::valuetext::parseDate(bad, d)) << bad;
    }
}

}  // namespace
