/*
 * Walks a JSON value and appends its text to one string. LayOut calls itself only for object
 * members, two spaces deeper each time. Array elements, plain values and empty objects go through
 * Compact and stay on one line.
 */
#include "json_layout.h"

#include <algorithm>

namespace pelicarto::mission {
namespace {

std::string Compact(const TOrderedJson& value) {
  // With replace, bytes that are not UTF-8 become U+FFFD; the default handler would throw.
  return value.dump(-1, ' ', false, TOrderedJson::error_handler_t::replace);
}

void LayOut(const TOrderedJson& value, size_t indent, std::string& out) {
  const std::string inner(indent + 2, ' ');
  if (value.is_object() && !value.empty()) {
    out += "{\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!first) out += ",\n";
      first = false;
      // The key also goes through Compact, which adds its quotes and escapes.
      out += inner + Compact(TOrderedJson(it.key())) + ": ";
      LayOut(it.value(), indent + 2, out);
    }
    out += "\n" + std::string(indent, ' ') + "}";
    return;
  }
  const bool nested = value.is_array() && std::any_of(value.begin(), value.end(), [](const TOrderedJson& e) {
                        return e.is_structured();
                      });
  if (nested) {
    out += "[\n";
    bool first = true;
    for (const TOrderedJson& e : value) {
      if (!first) out += ",\n";
      first = false;
      out += inner + Compact(e);
    }
    out += "\n" + std::string(indent, ' ') + "]";
    return;
  }
  out += Compact(value);
}

}  // namespace

std::string LayOutJson(const TOrderedJson& value) {
  std::string out;
  LayOut(value, 0, out);
  out += '\n';
  return out;
}

}  // namespace pelicarto::mission
