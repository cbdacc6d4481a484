/*
 * Turns JSON values into checked C++ values, stopping at the first fault with an exception. The
 * free functions check a single value; the TFields methods look a key up, build its path and pass
 * the value on to them. Find records each key it finds, and Done compares that record with the
 * object's keys, so Done must run after the last read. A fallback applies just when the key is
 * absent: a present value of the wrong type or range, null included, still fails.
 */
#include "json_fields.h"

#include <cmath>
#include <cstdio>

namespace pelicarto::campaign {
namespace {

// Gives up to ten significant digits without trailing zeros, so a limit of 4 reads as "4" and not
// as "4.000000".
std::string Show(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

std::string Range(double lo, double hi) {
  return "from " + Show(lo) + " to " + Show(hi);
}

}  // namespace

// Never returns, so callers use a value straight after its check without an else branch. An empty
// path leaves just the reason.
void RecipeFail(const std::string& path, const std::string& why) {
  throw ERecipeError(path.empty() ? why : path + ": " + why);
}

double NumberValue(const TJson& v, const std::string& path, double lo, double hi) {
  if (!v.is_number()) RecipeFail(path, "a number is needed");
  const double d = v.get<double>();
  // NaN compares false with both limits and would slip past them, so finiteness is tested on its
  // own. The limits themselves are allowed.
  if (!std::isfinite(d) || d < lo || d > hi) RecipeFail(path, Show(d) + " is out of range (" + Range(lo, hi) + ")");
  return d;
}

int32_t IntValue(const TJson& v, const std::string& path, int32_t lo, int32_t hi) {
  // A number written as 3.0 is held as floating point and refused here, while 3 passes.
  if (!v.is_number_integer()) RecipeFail(path, "a whole number is needed");
  // The limits are tested in 64 bits before the cast, so 4294967297 is reported as out of range
  // instead of turning into 1.
  const int64_t i = v.get<int64_t>();
  if (i < lo || i > hi) RecipeFail(path, std::to_string(i) + " is out of range (" + Range(lo, hi) + ")");
  return static_cast<int32_t>(i);
}

TOffset OffsetValue(const TJson& v, const std::string& path, int32_t limit) {
  const TJson& a = ArrayValue(v, path, 2, 2);
  return {IntValue(a[0], path + "[0]", -limit, limit), IntValue(a[1], path + "[1]", -limit, limit)};
}

const TJson& ArrayValue(const TJson& v, const std::string& path, size_t minSize, size_t maxSize) {
  if (!v.is_array()) RecipeFail(path, "a list [...] is needed");
  if (v.size() < minSize || v.size() > maxSize) {
    RecipeFail(path, "a list of " +
                         (minSize == maxSize ? std::to_string(minSize)
                                             : std::to_string(minSize) + " to " + std::to_string(maxSize)) +
                         " values is needed, not " + std::to_string(v.size()));
  }
  return v;
}

TFields::TFields(const TJson& value, std::string path) : value_(value), path_(std::move(path)) {
  // Uses path_ because the parameter has been moved from. value_ is a reference, so the JSON must
  // outlive this object.
  if (!value_.is_object()) RecipeFail(path_, "an object {...} is needed");
}

std::string TFields::PathOf(std::string_view key) const {
  return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

bool TFields::Has(std::string_view key) const {
  // Leaves no mark: a key that is tested here but not read is still reported by Done.
  return value_.contains(key);
}

const TJson* TFields::Find(std::string_view key) {
  const auto it = value_.find(key);
  if (it == value_.end()) return nullptr;
  read_.emplace(key);
  return &*it;
}

const TJson& TFields::Need(std::string_view key) {
  const TJson* v = Find(key);
  if (v == nullptr) RecipeFail(PathOf(key), "missing");
  return *v;
}

double TFields::Number(std::string_view key, double lo, double hi) {
  return NumberValue(Need(key), PathOf(key), lo, hi);
}

double TFields::Number(std::string_view key, double lo, double hi, double fallback) {
  const TJson* v = Find(key);
  return v == nullptr ? fallback : NumberValue(*v, PathOf(key), lo, hi);
}

int32_t TFields::Int(std::string_view key, int32_t lo, int32_t hi) {
  return IntValue(Need(key), PathOf(key), lo, hi);
}

int32_t TFields::Int(std::string_view key, int32_t lo, int32_t hi, int32_t fallback) {
  const TJson* v = Find(key);
  return v == nullptr ? fallback : IntValue(*v, PathOf(key), lo, hi);
}

bool TFields::Bool(std::string_view key, bool fallback) {
  const TJson* v = Find(key);
  if (v == nullptr) return fallback;
  if (!v->is_boolean()) RecipeFail(PathOf(key), "true or false is needed");
  return v->get<bool>();
}

std::string TFields::Text(std::string_view key) {
  const TJson& v = Need(key);
  if (!v.is_string()) RecipeFail(PathOf(key), "a text \"...\" is needed");
  return v.get<std::string>();
}

std::string TFields::Text(std::string_view key, const std::string& fallback) {
  // Text marks the key as read through Need and Find, which Has alone would not do.
  return Has(key) ? Text(key) : fallback;
}

size_t TFields::Choice(std::string_view key, const std::vector<std::string_view>& choices) {
  const std::string given = Text(key);
  for (size_t i = 0; i < choices.size(); ++i) {
    if (given == choices[i]) return i;
  }
  std::string list;
  for (const std::string_view c : choices) list += (list.empty() ? "" : ", ") + std::string(c);
  RecipeFail(PathOf(key), "\"" + given + "\" is not one of " + list);
}

size_t TFields::Choice(std::string_view key, const std::vector<std::string_view>& choices, size_t fallback) {
  return Has(key) ? Choice(key, choices) : fallback;
}

TOffset TFields::Offset(std::string_view key, int32_t limit) {
  return OffsetValue(Need(key), PathOf(key), limit);
}

// With limits 0 and 10, the value 5 gives {5, 5}, [2, 6] gives {2, 6} and [6, 2] fails.
std::pair<double, double> TFields::Span(std::string_view key, double lo, double hi) {
  const TJson& v = Need(key);
  if (v.is_number()) {
    const double d = NumberValue(v, PathOf(key), lo, hi);
    return {d, d};
  }
  const TJson& a = ArrayValue(v, PathOf(key), 2, 2);
  const double a0 = NumberValue(a[0], PathOf(key) + "[0]", lo, hi);
  const double a1 = NumberValue(a[1], PathOf(key) + "[1]", lo, hi);
  if (a1 < a0) RecipeFail(PathOf(key), "the first value must not be larger than the second");
  return {a0, a1};
}

void TFields::Done() const {
  for (auto it = value_.begin(); it != value_.end(); ++it) {
    if (!read_.contains(it.key())) RecipeFail(PathOf(it.key()), "unknown member (a typing error?)");
  }
}

}  // namespace pelicarto::campaign
