#pragma once

// A small tree of property-list data: null, bool, integer, real, string, date, data (bytes),
// array and dictionary. Dictionaries keep their insertion order and are indexed by key.
//
// Typed accessors never fail: asInt/asFloat/asString/asBool convert where a conversion is
// obvious and otherwise return the caller's default.
//   numbers and bools  convert among each other (true = 1; any non-zero number is true);
//   strings            read as a number only when the whole text is one ("42", "-0.5", "1e3"),
//                      as a bool when the text is true/false/yes/no/1/0 (any case);
//   asString           gives the text of a string, integer, real (shortest exact form), bool
//                      ("true"/"false") or date (ISO 8601, UTC); other kinds give the default.
// A real read as an integer is truncated toward zero and clamped to the integer's range.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value;

// Insertion-ordered string-keyed map of values. Keys and values sit in parallel vectors so that
// the map can be declared before Value is complete; iteration yields {key, value} pairs.
class ValueDict {
  public:
    struct EntryRef {
        const std::string& key;
        const Value& value;
    };
    class const_iterator {
      public:
        const_iterator(const ValueDict* dict, std::size_t i) : dict_(dict), i_(i) {}
        EntryRef operator*() const { return dict_->at(i_); }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

      private:
        const ValueDict* dict_;
        std::size_t i_;
    };

    ValueDict();
    ValueDict(const ValueDict&);
    ValueDict(ValueDict&&) noexcept;
    ValueDict& operator=(const ValueDict&);
    ValueDict& operator=(ValueDict&&) noexcept;
    ~ValueDict();

    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }

    // Adds the entry unless the key is present already; false (and no change) when it is.
    bool insert(std::string key, Value value);
    // Adds the entry or replaces the value of an existing key (keeping its position).
    void set(std::string key, Value value);
    // Removes the key; false when it was absent.
    bool erase(std::string_view key);

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Entries in insertion order; `i` must be below size().
    EntryRef at(std::size_t i) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, keys_.size()}; }

    friend bool operator==(const ValueDict& a, const ValueDict& b);

  private:
    void reindex();

    std::vector<std::string> keys_;
    std::vector<Value> values_;
    std::unordered_map<std::string, std::size_t> index_;
};

class Value {
  public:
    enum class Type { Null, Bool, Integer, Real, String, Date, Data, Array, Dict };

    // A point in time as seconds since 1970-01-01T00:00:00Z.
    struct Date {
        double secondsSinceEpoch = 0;
        friend bool operator==(const Date&, const Date&) = default;
    };
    using Bytes = std::vector<std::uint8_t>;
    using Array = std::vector<Value>;
    using Dict = ValueDict;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int i) : data_(static_cast<std::int64_t>(i)) {}
    Value(long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : data_(static_cast<std::int64_t>(i)) {}
    Value(double d) : data_(d) {}
    Value(float f) : data_(static_cast<double>(f)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(Date d) : data_(d) {}
    Value(Bytes b) : data_(std::move(b)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Dict d) : data_(std::move(d)) {}

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isDate() const { return type() == Type::Date; }
    bool isData() const { return type() == Type::Data; }
    bool isArray() const { return type() == Type::Array; }
    bool isDict() const { return type() == Type::Dict; }

    bool asBool(bool fallback = false) const;
    int asInt(int fallback = 0) const;
    std::int64_t asInt64(std::int64_t fallback = 0) const;
    float asFloat(float fallback = 0.0f) const;
    double asDouble(double fallback = 0.0) const;
    std::string asString(std::string_view fallback = {}) const;

    // The stored alternative, or null when the value is of another kind.
    const bool* boolean() const { return std::get_if<bool>(&data_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&data_); }
    const double* real() const { return std::get_if<double>(&data_); }
    const std::string* string() const { return std::get_if<std::string>(&data_); }
    const Date* date() const { return std::get_if<Date>(&data_); }
    const Bytes* bytes() const { return std::get_if<Bytes>(&data_); }
    const Array* array() const { return std::get_if<Array>(&data_); }
    Array* array() { return std::get_if<Array>(&data_); }
    const Dict* dict() const { return std::get_if<Dict>(&data_); }
    Dict* dict() { return std::get_if<Dict>(&data_); }

    // Dictionary member or array element; null when absent or when this is another kind.
    const Value* find(std::string_view key) const;
    const Value* at(std::size_t index) const;
    // Element count of an array or dictionary, byte count of data, else 0.
    std::size_t size() const;

    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

  private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Date, Bytes, Array, Dict>
        data_;
};

// Text forms shared by the property-list reader and writer.
namespace valuetext {
// Shortest decimal text that reads back as the same double; "nan", "+infinity", "-infinity".
std::string formatReal(double d);
// ISO 8601 in UTC with whole seconds ("2024-03-01T12:00:00Z"); fractions are kept when present.
std::string formatDate(Value::Date d);
// Parses "YYYY-MM-DDTHH:MM:SS[.fff]Z" (also a bare "YYYY-MM-DD"); false when malformed.
bool parseDate(std::string_view text, Value::Date& out);
// Whole-text number parsing, locale independent; false on any stray character or overflow.
bool parseInteger(std::string_view text, std::int64_t& out);
bool parseReal(std::string_view text, double& out);
}  // namespace valuetext

}  // namespace engine
