#pragma once
// Command-line options of pelicarto-mission: "--name VALUE" or "--name=VALUE", flags "--name",
// and plain arguments, in any order; "--" ends the options.

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelicarto::mission {

class TOptions {
 public:
  // `flags` take no value, `valued` take one. Unknown, repeated or value-less options are
  // reported to `err` (prefixed with the command) and give false.
  bool Parse(std::span<const std::string_view> args, std::span<const std::string_view> flags,
             std::span<const std::string_view> valued, std::string_view command, std::ostream& err);

  bool Has(std::string_view name) const { return given_.count(std::string(name)) != 0; }
  // The value of a valued option, or nothing when it was not given.
  std::optional<std::string_view> Value(std::string_view name) const;
  const std::vector<std::string_view>& Plain() const { return plain_; }

 private:
  std::map<std::string, std::string_view, std::less<>> given_;
  std::vector<std::string_view> plain_;
};

// A whole decimal integer within [lo, hi].
bool ParseInteger(std::string_view text, int64_t lo, int64_t hi, int64_t& value);
// A whole finite decimal real.
bool ParseReal(std::string_view text, double& value);

}  // namespace pelicarto::mission
