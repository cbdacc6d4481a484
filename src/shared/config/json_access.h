#pragma once

// JSON access for the configuration file: typed look-ups that raise an error naming the key
// when a member is missing or has the wrong type, a tolerant reader that keeps whatever it
// could parse, and compact serialisation.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelicarto {

using TJson = nlohmann::ordered_json;

// Everything the configuration raises derives from this.
class EConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A member that is missing or cannot be taken as the required type.
class EJsonError : public EConfigError {
 public:
  using EConfigError::EConfigError;
};

// The file could not be read or written.
class EConfigFileError : public EConfigError {
 public:
  using EConfigError::EConfigError;
};

// Typed look-up of member `key` of `obj`; raises EJsonError naming the key (and, for a wrong
// type, what was found). An `obj` that is not an object has no members.
template <typename T>
T JsonGet(const TJson& obj, std::string_view key);

template <>
int32_t JsonGet<int32_t>(const TJson& obj, std::string_view key);
template <>
bool JsonGet<bool>(const TJson& obj, std::string_view key);
template <>
std::string JsonGet<std::string>(const TJson& obj, std::string_view key);

// Member `key` as an array / object, by reference into `obj`.
const TJson& JsonGetArray(const TJson& obj, std::string_view key);
const TJson& JsonGetObject(const TJson& obj, std::string_view key);

// A section of the file: the member if present (it must be an object), or an empty object
// when it is missing, so that the first key read from it names what is absent.
const TJson& JsonSection(const TJson& obj, std::string_view key);

// Parses `text` into an object, keeping every member completed before a syntax error. Text
// that does not start with an object, or nests deeper than any configuration does, gives
// what was read up to that point (at worst an empty object). Never throws.
TJson ParseJsonTolerant(std::string_view text);

// One line, no spaces: {"a":1,"b":[true]}.
std::string DumpJsonCompact(const TJson& value);

}  // namespace pelicarto
