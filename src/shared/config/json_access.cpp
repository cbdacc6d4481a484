/*
 * Turns configuration text into a JSON tree and hands out its members with strict type checks. The
 * typed getters share one member search and one pair of error raisers, so a failed look-up names
 * its key. The tolerant parser feeds a SAX builder that writes straight into the result, which is
 * why broken text still yields the part read before the break. Look-ups that return references
 * point into the caller's tree, apart from the shared empty section, so that tree must outlive
 * them.
 */
#include "shared/config/json_access.h"

#include <limits>
#include <vector>

namespace pelicarto {
namespace {

// Marked noreturn, as is WrongType, so a getter may end in the call without a return statement of
// its own.
[[noreturn]] void Missing(std::string_view key) {
  throw EJsonError("JSON value \"" + std::string(key) + "\" not found");
}

[[noreturn]] void WrongType(std::string_view key, const TJson& found, const char* expected) {
  throw EJsonError("JSON value \"" + std::string(key) + "\" is " + found.type_name() + ", " + expected +
                   " expected");
}

// A value that is not an object is reported as a missing key, not as a wrong type.
const TJson& Member(const TJson& obj, std::string_view key) {
  if (obj.is_object()) {
    const auto it = obj.find(key);
    if (it != obj.end()) return *it;
  }
  Missing(key);
}

// Builds the tree as the parser reports it, so that a syntax error leaves everything read
// before it in place.
class TTolerantBuilder : public nlohmann::json_sax<TJson> {
 public:
  explicit TTolerantBuilder(TJson& root) : root_(root) {}

  bool null() override { return Add(TJson(nullptr)); }
  bool boolean(bool val) override { return Add(TJson(val)); }
  bool number_integer(number_integer_t val) override { return Add(TJson(val)); }
  bool number_unsigned(number_unsigned_t val) override { return Add(TJson(val)); }
  bool number_float(number_float_t val, const string_t&) override { return Add(TJson(val)); }
  bool string(string_t& val) override { return Add(TJson(std::move(val))); }
  bool binary(binary_t& val) override { return Add(TJson::binary(std::move(val))); }
  bool key(string_t& val) override {
    // The name waits here until its value arrives. Keys inside a nested container overwrite it,
    // which does no harm because that container has been inserted by then.
    key_ = std::move(val);
    return true;
  }
  bool start_object(std::size_t) override {
    if (stack_.empty()) {
      if (started_) return false;  // a second value after the root
      started_ = true;
      root_ = TJson::object();
      stack_.push_back(&root_);
      return true;
    }
    return Open(TJson::object());
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override {
    if (stack_.empty()) return false;  // the root must be an object
    return Open(TJson::array());
  }
  bool end_array() override { return Close(); }
  // Returning false ends the parse without an exception and leaves the tree as built so far.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // Far deeper than any configuration; bounds the work a hostile file can cause.
  static constexpr std::size_t kMaxDepth = 64;

  // Returns the address of the stored value so that Open can push it. These addresses stay valid
  // because only the innermost open container grows; a parent gets its next element after the
  // child has been popped. A repeated key finds its existing slot, so the later value replaces the
  // earlier one.
  TJson* Insert(TJson&& value) {
    TJson& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    TJson& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }
  bool Add(TJson&& value) {
    if (stack_.empty()) return false;  // the root must be an object
    Insert(std::move(value));
    return true;
  }
  bool Open(TJson&& container) {
    // The root counts as one level, so 63 further containers fit inside it. The check precedes
    // Insert, so the container that goes too deep is not added.
    if (stack_.size() >= kMaxDepth) return false;
    stack_.push_back(Insert(std::move(container)));
    return true;
  }
  bool Close() {
    if (stack_.empty()) return false;
    stack_.pop_back();
    return true;
  }

  TJson& root_;
  // Containers still open, from the root to the innermost. The pointers lead into the tree under
  // root_ and own nothing.
  std::vector<TJson*> stack_;
  std::string key_;
  bool started_ = false;
};

}  // namespace

template <>
int32_t JsonGet<int32_t>(const TJson& obj, std::string_view key) {
  const TJson& v = Member(obj, key);
  // Tested first because is_number_integer is also true for unsigned values. The parser stores
  // 3000000000 as unsigned, which raises the range error here, while -5 goes to the signed branch
  // below. 1.0 is a float and ends in WrongType.
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      throw EJsonError("JSON value \"" + std::string(key) + "\" is out of the integer range");
    return static_cast<int32_t>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
      throw EJsonError("JSON value \"" + std::string(key) + "\" is out of the integer range");
    return static_cast<int32_t>(i);
  }
  WrongType(key, v, "integer");
}

template <>
bool JsonGet<bool>(const TJson& obj, std::string_view key) {
  const TJson& v = Member(obj, key);
  if (!v.is_boolean()) WrongType(key, v, "boolean");
  return v.get<bool>();
}

template <>
std::string JsonGet<std::string>(const TJson& obj, std::string_view key) {
  const TJson& v = Member(obj, key);
  if (!v.is_string()) WrongType(key, v, "string");
  return v.get<std::string>();
}

const TJson& JsonGetArray(const TJson& obj, std::string_view key) {
  const TJson& v = Member(obj, key);
  if (!v.is_array()) WrongType(key, v, "array");
  return v;
}

const TJson& JsonGetObject(const TJson& obj, std::string_view key) {
  const TJson& v = Member(obj, key);
  if (!v.is_object()) WrongType(key, v, "object");
  return v;
}

const TJson& JsonSection(const TJson& obj, std::string_view key) {
  // Static, so the returned reference stays valid after the call. A member that is present but
  // null is not an object and raises an error instead of ending here.
  static const TJson kEmpty = TJson::object();
  if (obj.is_object()) {
    const auto it = obj.find(key);
    if (it != obj.end()) {
      if (!it->is_object()) WrongType(key, *it, "object");
      return *it;
    }
  }
  return kEmpty;
}

TJson ParseJsonTolerant(std::string_view text) {
  TJson root = TJson::object();
  TTolerantBuilder builder(root);
  // The result of sax_parse is ignored because a partial tree is a valid outcome: {"a":1,"b":
  // gives {"a":1}.
  TJson::sax_parse(text, &builder);
  if (!root.is_object()) root = TJson::object();
  return root;
}

std::string DumpJsonCompact(const TJson& value) {
  // An indent of -1 keeps the output on one line. The replace handler substitutes invalid UTF-8,
  // where the default handler would throw.
  return value.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

}  // namespace pelicarto
