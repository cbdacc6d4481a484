/*
 * Loads 3D models from OBJ text or from a compact binary form, and writes the binary form. Text is
 * split into lines, each line into tokens, and the results are appended to the model; group
 * centres follow once all vertices are known. The binary reader and writer mirror each other field
 * by field, so a change to one needs the same change in the other and in the size constants. A
 * binary load replaces the whole model or, on an exception, leaves it alone, while a text load
 * that fails keeps what it had read. Extents are stored but not computed by a load: call
 * CalculateBounds before writing a model read from text.
 */
#include "game/assets/obj_model.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <optional>
#include <system_error>

namespace pelicarto {
namespace {

// ---------------------------------------------------------------------------------------------
// Files

std::optional<std::string> ReadWholeFile(const std::filesystem::path& fileName) {
  std::error_code ec;
  // On Linux a directory can be opened for reading and fails only at the first read, so it is
  // turned away here. With the error_code a missing path does not throw; it fails at the open
  // below.
  if (std::filesystem::is_directory(fileName, ec)) return std::nullopt;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char chunk[1 << 16];
  while (in) {
    in.read(chunk, sizeof chunk);
    // The last read comes up short and sets the fail bit, yet its bytes count, so they are
    // appended before the loop tests the stream again.
    bytes.append(chunk, static_cast<size_t>(in.gcount()));
  }
  // Reaching the end also sets the fail bit; only the bad bit tells of a real read error.
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Writes a temporary file next to the target, flushes it to disk and renames it over the target,
// so a failure never leaves a half-written file behind.
void WriteFileAtomically(const std::filesystem::path& target, std::span<const uint8_t> bytes) {
  // Together with the process id this keeps temporary names apart between threads and between
  // processes.
  static std::atomic<unsigned> counter{0};
  const std::string what = "Cannot write " + target.string();
  std::filesystem::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // The temporary file stays in the target's folder because rename replaces a file atomically
    // only within one file system. O_EXCL refuses a name that exists; the loop then tries the next
    // number, and any other error ends it.
    temp = target;
    temp += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw TModelWriteError(what + ": " + std::strerror(errno));
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    // write may take fewer bytes than offered, so the loop goes on from `done`. An interrupted
    // call is repeated, and a result of zero counts as failure, which keeps the loop from
    // spinning.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a power cut could leave the target's name
  // on an incomplete file.
  ok = ok && ::fsync(fd) == 0;
  // close stands first in the expression so that the descriptor is released even after an earlier
  // failure.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    // unlink may change errno, so the value for the message is taken first.
    const int err = errno;
    ::unlink(temp.c_str());
    throw TModelWriteError(what + ": " + std::strerror(err));
  }
}

// ---------------------------------------------------------------------------------------------
// Text

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has. Only
  // ASCII letters are folded, whatever the locale.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) {
             return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

// Cuts a line into tokens at single spaces: the next token runs up to the first space (or the end
// of the line), and the token and every space directly after it are removed. Tabs are ordinary
// characters.
class TLineTokens {
 public:
  explicit TLineTokens(std::string_view line) : rest_(line) {}

  // From "f 1/1  2/2" the calls give "f", "1/1", "2/2" and from then on empty tokens. A line that
  // starts with a space gives an empty first token, so its keyword matches nothing and the line is
  // skipped.
  std::string_view Next() {
    const size_t space = rest_.find(' ');
    const std::string_view token = rest_.substr(0, space);
    rest_.remove_prefix(token.size());
    // find_first_not_of gives npos when nothing but spaces is left; min turns that into the
    // remaining length.
    rest_.remove_prefix(std::min(rest_.size(), rest_.find_first_not_of(' ')));
    return token;
  }
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// The next code point of UTF-8 text, or nothing for a malformed sequence (one byte is consumed).
std::optional<char32_t> NextCodePoint(std::string_view s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  // Needs i < s.size(). From here on i is past the lead byte, also when the sequence turns out
  // malformed.
  const uint8_t lead = b(i++);
  if (lead < 0x80) return lead;
  int more;
  char32_t cp;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, cp = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, cp = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, cp = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (s.size() - i < static_cast<size_t>(more)) return std::nullopt;
  // Each continuation byte adds six bits: E2 82 AC starts with 0x2, grows to 0x82 and ends as
  // 0x20AC.
  for (int k = 0; k < more; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // `least` rejects overlong forms, such as E0 80 80 for zero. Surrogates and values above
  // 0x10FFFF are not characters in UTF-8.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  // The continuation bytes are consumed only on success. After E2 41 the scan therefore resumes at
  // 41, and the result is '?' followed by 'A'.
  i += static_cast<size_t>(more);
  return cp;
}

// Takes a code point up to 0x10FFFF that is no surrogate; both callers put '?' in place of
// anything else.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Group names are kept as UTF-8; a byte that does not fit becomes '?'.
std::string ValidUtf8(std::string_view s) {
  std::string out;
  // Enough for the whole result: a valid sequence keeps its length and each rejected byte becomes
  // one '?'.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const std::optional<char32_t> cp = NextCodePoint(s, i);
    AppendUtf8(out, cp.value_or(U'?'));
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    const char32_t cp = NextCodePoint(s, i).value_or(U'?');
    if (cp >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten bits DE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // The ++i consumes the second half of the pair, which the condition above has already
      // checked.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = U'?';  // a lone surrogate
    }
    AppendUtf8(out, cp);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Numbers of the text file

// A coordinate as a single; a value beyond the single range is a conversion error.
float ToSingle(long double v, std::string_view token) {
  // Only finite values are tested; an infinity or NaN, which a binary model can hold, is converted
  // as it is.
  if (std::isfinite(v) && std::fabs(v) > static_cast<long double>(std::numeric_limits<float>::max())) {
    throw TModelConvertError("'" + std::string(token) + "' is out of range");
  }
  return static_cast<float>(v);
}

// Decimal numbers of one file. The separator is a comma when the first number of the file holds
// one, a point otherwise; every later number must use the same.
class TNumberReader {
 public:
  long double Read(std::string_view token) {
    // Zero means that no number has been read yet. If the first is "3", the point is chosen and a
    // later "1,5" is refused, because the scan stops at the comma with characters left over.
    if (separator_ == 0) separator_ = token.find(',') != std::string_view::npos ? ',' : '.';
    // [+|-] digits [separator digits] [e|E [+|-] digits], with at least one mantissa digit.
    std::string text;
    // The number is copied to `text` in the form std::from_chars takes: a point as separator and
    // no leading plus sign.
    size_t i = 0;
    const auto digits = [&] {
      const size_t start = i;
      while (i < token.size() && token[i] >= '0' && token[i] <= '9') text += token[i++];
      return i - start;
    };
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
      if (token[i] == '-') text += '-';
      ++i;
    }
    // Digits on both sides of the separator count together, so ".5" and "5." have a mantissa while
    // "." has none.
    size_t mantissa = digits();
    if (i < token.size() && token[i] == separator_) {
      text += '.';
      ++i;
      mantissa += digits();
    }
    bool ok = mantissa > 0;
    if (ok && i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
      text += 'e';
      ++i;
      if (i < token.size() && (token[i] == '+' || token[i] == '-')) text += token[i++];
      ok = digits() > 0;
    }
    long double value = 0;
    // All of the token must have been used: "1.5x" stops at the x and fails. from_chars reports a
    // value too large for long double through ec.
    if (ok && i == token.size()) {
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      ok = ec == std::errc() && end == text.data() + text.size();
    } else {
      ok = false;
    }
    if (!ok) throw TModelConvertError("'" + std::string(token) + "' is not a valid number");
    return value;
  }

 private:
  char separator_ = 0;  // chosen by the first number
};

// A face index: the OBJ number n (1-based) as n - 1; -1 for anything that is not an integer.
int32_t FaceIndex(std::string_view part) {
  // std::from_chars accepts a minus sign but no plus sign.
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
  if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return -1;
  // The subtraction below would overflow for this value. Other negative numbers pass through, "-3"
  // as -4, and "0" gives -1, so users of an index must test for below zero.
  if (n == std::numeric_limits<int32_t>::min()) return -1;
  return n - 1;
}

// A corner "v", "v/t", "v//n" or "v/t/n": vertex, texture-coordinate and normal index. Without a
// second slash the normal index is the vertex index.
void ReadCorner(std::string_view token, TOBJFace& face, int corner) {
  std::string_view parts[3];
  size_t slashes = 0;
  size_t start = 0;
  // The loop runs one step past the last character to close the final part. "7//3" gives vertex 6,
  // texture coordinate -1 and normal 2; "4/2" gives vertex 3, texture coordinate 1 and normal 3.
  // An empty token, from a face with too few corners, gives -1 throughout.
  for (size_t k = 0; k <= token.size(); ++k) {
    if (k == token.size() || token[k] == '/') {
      // Parts after the third are dropped, and the test keeps the index inside the array.
      if (slashes < 3) parts[slashes] = token.substr(start, k - start);
      if (k < token.size()) ++slashes;
      start = k + 1;
    }
  }
  face.XYZ[corner] = FaceIndex(parts[0]);
  face.UV[corner] = slashes >= 1 ? FaceIndex(parts[1]) : -1;
  // The number of slashes decides, not the content: "1/1/" has an empty third part and gets normal
  // -1, not the vertex index.
  face.Normal[corner] = slashes >= 2 ? FaceIndex(parts[2]) : face.XYZ[corner];
}

// The centre of the bounding box of the group's triangles, in extended precision. Corners whose
// vertex does not exist take no part; a group without any keeps (0, 0, 0).
void FinishGroup(TOBJGroup& group, const std::vector<TVector>& vertices) {
  bool any = false;
  long double lo[3] = {}, hi[3] = {};
  for (const TOBJFace& face : group.Faces) {
    for (const int32_t index : face.XYZ) {
      if (index < 0 || static_cast<size_t>(index) >= vertices.size()) continue;
      const TVector& v = vertices[static_cast<size_t>(index)];
      const long double c[3] = {v.x, v.y, v.z};
      for (int a = 0; a < 3; ++a) {
        // The first valid corner sets both limits. Starting from zero would stretch the box to the
        // origin for a group that lies away from it.
        lo[a] = any ? std::min(lo[a], c[a]) : c[a];
        hi[a] = any ? std::max(hi[a], c[a]) : c[a];
      }
      any = true;
    }
  }
  if (!any) return;
  group.srx = lo[0] + (hi[0] - lo[0]) / 2;
  group.sry = lo[1] + (hi[1] - lo[1]) / 2;
  group.srz = lo[2] + (hi[2] - lo[2]) / 2;
}

// One OBJ text being appended to a model, line by line.
class TTextReader {
 public:
  TTextReader(TOBJModel& model, long double scale) : m_(model), scale_(scale) {}

  // Needs at least one group in the model, since names and faces go to Groups.back(); LoadFromText
  // adds one before the first line.
  void Line(std::string_view line) {
    TLineTokens tokens(line);
    const std::string_view keyword = tokens.Next();
    if (keyword == "g") {
      // The first group line names the group that is open already.
      if (groupLines_ > 0) m_.Groups.emplace_back();
      ++groupLines_;
      // The rest of the line is the name, so spaces inside it stay. The keyword "g" is matched in
      // lower case only, unlike the others.
      std::string_view name = tokens.Rest();
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      m_.Groups.back().Name = ValidUtf8(name);
      m_.Groups.back().Texture = 0;
    } else if (EqualsNoCase(keyword, "v")) {
      TVector v;
      // The vertex joins the model only after all three numbers are read, so a bad one leaves no
      // partial vertex. A missing number is an empty token, which Read refuses; further numbers on
      // the line are ignored.
      for (float* c : {&v.x, &v.y, &v.z}) {
        const std::string_view token = tokens.Next();
        *c = ToSingle(numbers_.Read(token) * scale_, token);
      }
      m_.Vertices.push_back(v);
    } else if (EqualsNoCase(keyword, "vt")) {
      TTexCoords t;
      for (float* c : {&t.u, &t.v}) {
        const std::string_view token = tokens.Next();
        *c = ToSingle(numbers_.Read(token), token);
      }
      m_.TexCoords.push_back(t);
    } else if (EqualsNoCase(keyword, "vn")) {
      // Normals and texture coordinates are directions and image positions, so the scale is not
      // applied to them.
      TVector n;
      for (float* c : {&n.x, &n.y, &n.z}) {
        const std::string_view token = tokens.Next();
        *c = ToSingle(numbers_.Read(token), token);
      }
      m_.Normals.push_back(n);
    } else if (EqualsNoCase(keyword, "f")) {
      TOBJFace face;
      // A face with more corners keeps its first three: "f 1 3 4 5" becomes the triangle 1, 3, 4.
      for (int corner = 0; corner < 3; ++corner) ReadCorner(tokens.Next(), face, corner);
      m_.Groups.back().Faces.push_back(face);
    }
    // Anything else (comments, usemtl, o, s, l, mtllib, empty lines, ...) is not used.
  }

 private:
  TOBJModel& m_;
  long double scale_;
  // Lives as long as this reader, so each text chooses its own decimal separator.
  TNumberReader numbers_;
  int groupLines_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The binary file

class TBinWriter {
 public:
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  // Shifting gives low byte first on any machine: 0x01020304 is written as 04 03 02 01.
  void U32(uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Count(size_t n) {
    // Counts are stored as signed 32-bit numbers, and the reader refuses negative ones.
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      throw TModelWriteError("too many items for the binary model file");
    }
    I32(static_cast<int32_t>(n));
  }
  // The bits are copied, not the value converted, so negative zero and NaN survive.
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void Vector(const TVector& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
  void Extended(long double v) {
    const std::array<uint8_t, 10> b = EncodeExtended80(v);
    Bytes(b.data(), b.size());
  }

  std::vector<uint8_t> out;
};

class TBinReader {
 public:
  explicit TBinReader(std::span<const uint8_t> in) : in_(in) {}

  std::span<const uint8_t> Bytes(size_t n) {
    // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + n could for a huge
    // n. The span returned is a view into the input.
    if (n > in_.size() - pos_) throw TModelReadError("the binary model file ends early");
    const std::span<const uint8_t> b = in_.subspan(pos_, n);
    pos_ += n;
    return b;
  }
  uint32_t U32() {
    const std::span<const uint8_t> b = Bytes(4);
    // The casts widen each byte before the shift; as a plain int, a top byte of 0x80 or more would
    // run into the sign bit.
    return b[0] | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() { return std::bit_cast<float>(U32()); }
  TVector Vector() {
    TVector v;
    v.x = F32();
    v.y = F32();
    v.z = F32();
    return v;
  }
  long double Extended() { return DecodeExtended80(Bytes(10).first<10>()); }
  // A count of items of at least `itemSize` bytes each, checked against what is left.
  size_t Count(size_t itemSize) {
    const int32_t n = I32();
    if (n < 0) throw TModelReadError("the binary model file holds a negative count");
    // This stops a short file from asking for a huge allocation: with 100 bytes left and 12 per
    // item, at most 8 items are accepted. Dividing avoids the overflow that n * itemSize could
    // bring.
    if (static_cast<size_t>(n) > (in_.size() - pos_) / itemSize) {
      throw TModelReadError("the binary model file ends early");
    }
    return static_cast<size_t>(n);
  }

 private:
  std::span<const uint8_t> in_;
  size_t pos_ = 0;
};

// Three floats, used for vertices, normals and texture coordinates alike. These sizes must not
// exceed what ToObjBin writes per item, or Count would refuse valid files.
constexpr size_t kVectorBytes = 12;
// Three index arrays of three corners, four bytes each.
constexpr size_t kFaceBytes = 36;
constexpr size_t kGroupTrailerBytes = 4 + 3 * 10;                // texture and centre
constexpr size_t kLeastGroupBytes = 4 + 4 + kGroupTrailerBytes;  // with empty name and faces

}  // namespace

// ---------------------------------------------------------------------------------------------

bool TOBJModel::LoadFromFile(const std::filesystem::path& fileName, long double scale,
                             TMessageBoxes& messages) {
  std::optional<std::string> text;
  try {
    text = ReadWholeFile(fileName);
  } catch (const std::bad_alloc&) {
    // A file too large for memory is reported like one that cannot be read.
    text.reset();
  }
  if (!text) {
    messages.ShowMessage("ERROR", "Nie wczytano obiektu! " + fileName.string());
    return false;
  }
  // Only a failed read gives a message and false; a TModelConvertError from the text goes on to
  // the caller.
  LoadFromText(*text, scale);
  return true;
}

void TOBJModel::LoadFromText(std::string_view text, long double scale) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // UTF-8 byte-order mark

  // Texts are appended to what the model holds, so only the groups from here on get a new centre.
  const size_t firstGroup = Groups.size();
  Groups.push_back(TOBJGroup{.Name = "Unnamed group"});
  TTextReader reader(*this, scale);

  for (size_t lineNumber = 1; !text.empty(); ++lineNumber) {
    // Lines end at CR LF, LF or CR.
    const size_t eol = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, eol);
    text.remove_prefix(line.size());
    // CR LF is taken as one line end; otherwise the line numbers in error messages would count it
    // twice.
    if (text.starts_with("\r\n")) {
      text.remove_prefix(2);
    } else if (!text.empty()) {
      text.remove_prefix(1);
    }

    try {
      reader.Line(line);
    } catch (const TModelConvertError& e) {
      throw TModelConvertError("line " + std::to_string(lineNumber) + ": " + e.what());
    }
  }

  // Done after the last line because a face may refer to vertices that come later in the text.
  for (size_t g = firstGroup; g < Groups.size(); ++g) FinishGroup(Groups[g], Vertices);
}

void TOBJModel::CalculateBounds() {
  // Starting from the first vertex keeps the origin out of the box. All vertices count here, also
  // those no face uses.
  FExtMin = FExtMax = Vertices.empty() ? TVector{} : Vertices.front();
  for (const TVector& v : Vertices) {
    FExtMin.x = std::min(FExtMin.x, v.x);
    FExtMin.y = std::min(FExtMin.y, v.y);
    FExtMin.z = std::min(FExtMin.z, v.z);
    FExtMax.x = std::max(FExtMax.x, v.x);
    FExtMax.y = std::max(FExtMax.y, v.y);
    FExtMax.z = std::max(FExtMax.z, v.z);
  }
}

std::vector<uint8_t> TOBJModel::ToObjBin() const {
  TBinWriter w;
  w.Bytes("OBJBIN", 6);
  w.Count(Vertices.size());
  for (const TVector& v : Vertices) w.Vector(v);
  w.Count(Normals.size());
  for (const TVector& n : Normals) w.Vector(n);
  w.Count(TexCoords.size());
  for (const TTexCoords& t : TexCoords) {
    w.F32(t.u);
    w.F32(t.v);
    w.F32(t.w);
  }
  w.Count(Groups.size());
  for (const TOBJGroup& g : Groups) {
    const std::u16string name = Utf8ToUtf16(g.Name);
    // The count is in UTF-16 units, so a character beyond U+FFFF counts as two.
    w.Count(name.size());
    for (const char16_t c : name) {
      w.out.push_back(static_cast<uint8_t>(c & 0xFF));
      w.out.push_back(static_cast<uint8_t>(c >> 8));
    }
    w.Count(g.Faces.size());
    for (const TOBJFace& f : g.Faces) {
      for (const int32_t i : f.UV) w.I32(i);
      for (const int32_t i : f.Normal) w.I32(i);
      for (const int32_t i : f.XYZ) w.I32(i);
    }
    w.U32(g.Texture);
    w.Extended(g.srx);
    w.Extended(g.sry);
    w.Extended(g.srz);
  }
  w.Vector(FExtMin);
  w.Vector(FExtMax);
  // A member of a local object is not moved by itself on return; without std::move the buffer
  // would be copied.
  return std::move(w.out);
}

void TOBJModel::SaveToFileAsObjBin(const std::filesystem::path& fileName) const {
  // The bytes are complete before the disk is touched, so a failure in ToObjBin leaves the old
  // file as it was.
  const std::vector<uint8_t> bytes = ToObjBin();
  WriteFileAtomically(fileName, bytes);
}

void TOBJModel::LoadFromObjBin(std::span<const uint8_t> file, long double scale) {
  TBinReader r(file);
  // Everything is read into a separate model that replaces this one at the very end, so an
  // exception on the way changes nothing.
  TOBJModel m;
  r.Bytes(6);  // "OBJBIN"; not compared
  m.Vertices.resize(r.Count(kVectorBytes));
  for (TVector& v : m.Vertices) v = r.Vector();
  // With a scale of 1 the stored values are kept bit for bit.
  if (scale != 1) {
    for (TVector& v : m.Vertices) {
      v.x = ToSingle(v.x * scale, "vertex");
      v.y = ToSingle(v.y * scale, "vertex");
      v.z = ToSingle(v.z * scale, "vertex");
    }
  }
  m.Normals.resize(r.Count(kVectorBytes));
  for (TVector& n : m.Normals) n = r.Vector();
  m.TexCoords.resize(r.Count(kVectorBytes));
  for (TTexCoords& t : m.TexCoords) {
    t.u = r.F32();
    t.v = r.F32();
    t.w = r.F32();
  }
  m.Groups.resize(r.Count(kLeastGroupBytes));
  for (TOBJGroup& g : m.Groups) {
    std::u16string name(r.Count(2), u'\0');
    for (char16_t& c : name) {
      const std::span<const uint8_t> b = r.Bytes(2);
      c = static_cast<char16_t>(b[0] | b[1] << 8);
    }
    g.Name = Utf16ToUtf8(name);
    g.Faces.resize(r.Count(kFaceBytes));
    for (TOBJFace& f : g.Faces) {
      // The order is texture coordinates, normals, vertices, as ToObjBin writes it.
      for (int32_t& i : f.UV) i = r.I32();
      for (int32_t& i : f.Normal) i = r.I32();
      for (int32_t& i : f.XYZ) i = r.I32();
    }
    g.Texture = r.U32();
    g.srx = r.Extended();
    g.sry = r.Extended();
    g.srz = r.Extended();
  }
  m.FExtMin = r.Vector();
  m.FExtMax = r.Vector();
  *this = std::move(m);
}

void TOBJModel::LoadFromFileAsObjBin(const std::filesystem::path& fileName, long double scale) {
  const std::optional<std::string> file = ReadWholeFile(fileName);
  if (!file) throw TModelReadError("Cannot open " + fileName.string());
  LoadFromObjBin(std::span(reinterpret_cast<const uint8_t*>(file->data()), file->size()), scale);
}

// ---------------------------------------------------------------------------------------------

std::array<uint8_t, 10> EncodeExtended80(long double value) {
  constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
  // signbit, unlike a comparison with zero, also sees the sign of negative zero.
  uint16_t signExponent = std::signbit(value) ? 0x8000 : 0;
  uint64_t significand = 0;
  if (std::isnan(value)) {
    signExponent |= 0x7FFF;
    significand = kIntegerBit | (kIntegerBit >> 1);  // quiet NaN
  } else if (std::isinf(value)) {
    signExponent |= 0x7FFF;
    significand = kIntegerBit;
  } else if (value != 0) {
    int e = 0;
    const long double fraction = std::frexp(std::fabs(value), &e);  // |value| = fraction * 2^e
    // frexp gives a fraction from 0.5 up to 1, while the format counts from 1 up to 2, hence e -
    // 1. For 1.0 the fraction is 0.5 and e is 1, so the exponent field is 16383 and the
    // significand 2^63.
    const int biased = e - 1 + 16383;
    if (biased >= 0x7FFF) {
      signExponent |= 0x7FFF;
      significand = kIntegerBit;
    } else if (biased <= 0) {
      // Denormal: |value| = significand * 2^-16445.
      significand = static_cast<uint64_t>(std::ldexp(std::fabs(value), 16445));
    } else {
      signExponent |= static_cast<uint16_t>(biased);
      // The fraction is at least 0.5, so the result is at least 2^63 and the explicit integer bit
      // is set.
      significand = static_cast<uint64_t>(std::ldexp(fraction, 64));
    }
  }
  std::array<uint8_t, 10> out{};
  for (int k = 0; k < 8; ++k) out[static_cast<size_t>(k)] = static_cast<uint8_t>(significand >> (8 * k));
  out[8] = static_cast<uint8_t>(signExponent & 0xFF);
  out[9] = static_cast<uint8_t>(signExponent >> 8);
  return out;
}

long double DecodeExtended80(std::span<const uint8_t, 10> bytes) {
  uint64_t significand = 0;
  for (int k = 7; k >= 0; --k) significand = significand << 8 | bytes[static_cast<size_t>(k)];
  const unsigned signExponent = bytes[8] | unsigned{bytes[9]} << 8;
  const int exponent = static_cast<int>(signExponent & 0x7FFF);
  long double value;
  if (exponent == 0x7FFF) {
    // The shift drops the integer bit; any bit left in the fraction means NaN, whose payload is
    // not kept.
    value = (significand << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                    : std::numeric_limits<long double>::quiet_NaN();
  } else if (exponent == 0) {
    // Exponent field 0 has the same scale as field 1: 1 - 16383 - 63 = -16445.
    value = std::ldexp(static_cast<long double>(significand), -16445);
  } else {
    // The significand is read as a whole number with 63 fraction bits, hence the further -63.
    // Field 16383 with 2^63 gives 2^63 * 2^-63 = 1.
    value = std::ldexp(static_cast<long double>(significand), exponent - 16383 - 63);
  }
  return (signExponent & 0x8000) ? -value : value;
}

}  // namespace pelicarto
