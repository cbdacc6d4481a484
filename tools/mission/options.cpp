/*
 * Sorts a command line into named options and plain arguments, and turns option text into checked
 * numbers. Parse fills both stores in one pass and stops at the first error, keeping what it had
 * stored by then; Value then looks names up with their dashes included. Stored values and plain
 * arguments are views, so the caller's argument text must outlive the object.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pelicarto::mission {
namespace {

bool Listed(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool TOptions::Parse(std::span<const std::string_view> args, std::span<const std::string_view> flags,
                     std::span<const std::string_view> valued, std::string_view command, std::ostream& err) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg.substr(0, 2) != "--") {
      // A lone "-" and negative numbers are plain arguments too.
      plain_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const bool isFlag = Listed(flags, name);
    if (!isFlag && !Listed(valued, name)) {
      err << "pelicarto-mission " << command << ": unknown option '" << name << "'\n";
      return false;
    }
    if (isFlag && value) {
      err << "pelicarto-mission " << command << ": option '" << name << "' takes no value\n";
      return false;
    }
    if (!isFlag && !value) {
      if (i + 1 >= args.size()) {
        err << "pelicarto-mission " << command << ": option '" << name << "' needs a value\n";
        return false;
      }
      // The next argument is taken as it stands, even with leading dashes, and ++i keeps the loop
      // from reading it twice: "--seed -5" stores "-5".
      value = args[++i];
    }
    // emplace leaves an existing entry alone and reports false, which is how a repeat is caught. A
    // flag is stored with an empty value.
    if (!given_.emplace(std::string(name), value.value_or(std::string_view())).second) {
      err << "pelicarto-mission " << command << ": option '" << name << "' given twice\n";
      return false;
    }
  }
  return true;
}

std::optional<std::string_view> TOptions::Value(std::string_view name) const {
  const auto it = given_.find(name);
  if (it == given_.end()) return std::nullopt;
  return it->second;
}

bool ParseInteger(std::string_view text, int64_t lo, int64_t hi, int64_t& value) {
  int64_t v = 0;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, v);
  // Requiring at == end turns down "12x". On failure the caller's value stays untouched.
  if (text.empty() || ec != std::errc() || at != end || v < lo || v > hi) return false;
  value = v;
  return true;
}

bool ParseReal(std::string_view text, double& value) {
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, v);
  // from_chars also reads "inf" and "nan", hence the isfinite test.
  if (text.empty() || ec != std::errc() || at != end || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace pelicarto::mission
