#pragma once
// Prints JSON for people and for diff: objects one member a line, arrays of plain values on one
// line, arrays that hold arrays or objects one element a line. Member order is kept, reals
// round-trip, text that is not UTF-8 is replaced, so equal values always print the same bytes.

#include <nlohmann/json.hpp>
#include <string>

namespace pelicarto::mission {

using TOrderedJson = nlohmann::ordered_json;

std::string LayOutJson(const TOrderedJson& value);

}  // namespace pelicarto::mission
