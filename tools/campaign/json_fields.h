#pragma once
// Reading the members of a recipe's JSON objects strictly: every value is checked for its type
// and range, and a member nobody asked for (a typing error in a key, most likely) is an error.
// Errors carry the path of the value, such as "fields[2].at".

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pelicarto::campaign {

using TJson = nlohmann::json;

// A recipe that cannot be built, with where and why.
class ERecipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void RecipeFail(const std::string& path, const std::string& why);

// A point of the grid given as an offset [x, z] from the point under the mothership.
struct TOffset {
  int32_t x = 0, z = 0;
};

// The members of one JSON object.
class TFields {
 public:
  // Fails unless `value` is an object.
  TFields(const TJson& value, std::string path);

  const std::string& Path() const { return path_; }
  std::string PathOf(std::string_view key) const;
  bool Has(std::string_view key) const;
  // The member, marked as read; null when absent.
  const TJson* Find(std::string_view key);
  const TJson& Need(std::string_view key);

  double Number(std::string_view key, double lo, double hi);
  double Number(std::string_view key, double lo, double hi, double fallback);
  int32_t Int(std::string_view key, int32_t lo, int32_t hi);
  int32_t Int(std::string_view key, int32_t lo, int32_t hi, int32_t fallback);
  bool Bool(std::string_view key, bool fallback);
  std::string Text(std::string_view key);
  std::string Text(std::string_view key, const std::string& fallback);
  // One of `choices`; the index of the one given.
  size_t Choice(std::string_view key, const std::vector<std::string_view>& choices);
  size_t Choice(std::string_view key, const std::vector<std::string_view>& choices, size_t fallback);
  TOffset Offset(std::string_view key, int32_t limit);
  // A number, or a pair [a, b] of numbers with a <= b (a single number gives a = b).
  std::pair<double, double> Span(std::string_view key, double lo, double hi);

  // Fails when a member was never read.
  void Done() const;

 private:
  const TJson& value_;
  std::string path_;
  std::set<std::string, std::less<>> read_;
};

// Checked reads of single values, for arrays and members alike.
double NumberValue(const TJson& v, const std::string& path, double lo, double hi);
int32_t IntValue(const TJson& v, const std::string& path, int32_t lo, int32_t hi);
TOffset OffsetValue(const TJson& v, const std::string& path, int32_t limit);
const TJson& ArrayValue(const TJson& v, const std::string& path, size_t minSize, size_t maxSize);

}  // namespace pelicarto::campaign
