/*
 * Checks the binary form of TOBJModel and the ten-byte coding of its long double fields, byte by
 * byte and by round trip. SampleModel supplies a model full of edge values, which goes out through
 * ToObjBin or SaveToFileAsObjBin, comes back through the matching load call and ends in
 * ExpectSameModel. Bytes, I32 and operator+ build expected files and patch counts by hand, so the
 * layout is checked against something other than the writer. Short files must also leave the
 * target model as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "assets/temp_folder.h"
#include "game/assets/obj_model.h"

namespace pelicarto {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes I32(int32_t v) {
  // Low byte first; the unsigned copy keeps the shifts plain bit moves for negative values. 100000
  // is 0x186A0 and gives A0 86 01 00, -1 gives FF four times.
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

// The ten stored bytes of an x87 long double.
Bytes X87Bytes(long double v) {
  // On x87 platforms a long double is larger than its ten value bytes, and the padding has no
  // fixed content. Call this only where kLongDoubleIsX87 holds.
  Bytes b(10);
  std::memcpy(b.data(), &v, 10);
  return b;
}

// Both conditions count: quadruple precision has the same maximum exponent but 113 digits, and a
// 64-bit double has 53.
constexpr bool kLongDoubleIsX87 =
    std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384;

TOBJModel SampleModel() {
  TOBJModel m;
  m.Vertices = {{1, 2, 3}, {-0.5f, 1e-30f, 3.4e38f}, {0, -0.0f, 7}};
  m.Normals = {{0, 1, 0}, {0.6f, 0.8f, 0}};
  m.TexCoords = {{0.25f, 0.75f, 0}, {1, 0, 0.5f}};
  TOBJGroup a;
  a.Name = "kadłub żółw \xF0\x9F\x90\xA2";  // Polish letters and a character beyond 16 bits
  a.Faces.resize(2);
  a.Faces[0] = TOBJFace{{0, 1, -1}, {1, 1, 0}, {0, 1, 2}};
  // Indices far outside the arrays, including both ends of int32, must come back unchanged:
  // loading does not check them against the vertex, normal or texture counts.
  a.Faces[1] = TOBJFace{{-1, -1, -1}, {2147483647, -2147483647 - 1, 5}, {2, 1, 0}};
  a.Texture = 0xDEADBEEF;
  // The smallest subnormal, negated, tests the bottom of the range. 2^59 + 0.5 needs 61
  // significant bits, so a detour through double would lose the half.
  a.srx = 1.0L / 3;
  a.sry = -std::numeric_limits<long double>::denorm_min();
  a.srz = 576460752303423488.5L;
  TOBJGroup b;  // empty name, no faces
  m.Groups = {a, b};
  // The extents need not agree with the vertices: the smallest y above is -0.0, not 1e-30. A load
  // that recomputed them instead of reading them would fail the round trip.
  m.FExtMin = {-0.5f, 1e-30f, 3};
  m.FExtMax = {1, 2, 3.4e38f};
  return m;
}

void ExpectSameModel(const TOBJModel& a, const TOBJModel& b) {
  // Comparing raw bytes tells -0.0 from 0.0, which == would not.
  const auto same = [](const TVector& x, const TVector& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  ASSERT_EQ(a.Vertices.size(), b.Vertices.size());
  for (size_t i = 0; i < a.Vertices.size(); ++i) EXPECT_TRUE(same(a.Vertices[i], b.Vertices[i])) << i;
  ASSERT_EQ(a.Normals.size(), b.Normals.size());
  for (size_t i = 0; i < a.Normals.size(); ++i) EXPECT_TRUE(same(a.Normals[i], b.Normals[i])) << i;
  ASSERT_EQ(a.TexCoords.size(), b.TexCoords.size());
  for (size_t i = 0; i < a.TexCoords.size(); ++i) {
    EXPECT_EQ(std::memcmp(&a.TexCoords[i], &b.TexCoords[i], sizeof(TTexCoords)), 0) << i;
  }
  ASSERT_EQ(a.Groups.size(), b.Groups.size());
  for (size_t g = 0; g < a.Groups.size(); ++g) {
    const TOBJGroup& x = a.Groups[g];
    const TOBJGroup& y = b.Groups[g];
    EXPECT_EQ(x.Name, y.Name);
    ASSERT_EQ(x.Faces.size(), y.Faces.size());
    for (size_t f = 0; f < x.Faces.size(); ++f) {
      EXPECT_EQ(std::memcmp(&x.Faces[f], &y.Faces[f], sizeof(TOBJFace)), 0) << g << "/" << f;
    }
    EXPECT_EQ(x.Texture, y.Texture);
    // Comparing the encoded form covers the sign bit and avoids the padding bytes of a long
    // double.
    EXPECT_EQ(EncodeExtended80(x.srx), EncodeExtended80(y.srx));
    EXPECT_EQ(EncodeExtended80(x.sry), EncodeExtended80(y.sry));
    EXPECT_EQ(EncodeExtended80(x.srz), EncodeExtended80(y.srz));
  }
  EXPECT_TRUE(same(a.FExtMin, b.FExtMin));
  EXPECT_TRUE(same(a.FExtMax, b.FExtMax));
}

TEST(Extended80Test, EncodesTheX87Format) {
  struct Case {
    long double value;
    Bytes bytes;
  };
  // Eight mantissa bytes come first, low byte first, with the leading 1 stored in the top bit;
  // then two bytes of sign and exponent plus 16383. So 3 = 1.5 * 2^1 ends its mantissa in C0 and
  // has exponent 0x4000, while -2 has the same exponent with the sign bit added, 0xC000.
  const Case cases[] = {
      {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {-2.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
      {0.5L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F}},
      {0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
      {std::numeric_limits<long double>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
      {3.0L, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    const auto encoded = EncodeExtended80(c.value);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), c.bytes);
    const long double back = DecodeExtended80(encoded);
    EXPECT_EQ(back, c.value);
    EXPECT_EQ(std::signbit(back), std::signbit(c.value));
  }
  EXPECT_TRUE(std::isnan(DecodeExtended80(EncodeExtended80(std::numeric_limits<long double>::quiet_NaN()))));
}

TEST(Extended80Test, RoundTripsEveryKindOfFiniteValueExactly) {
  using L = std::numeric_limits<long double>;
  std::vector<long double> values = {L::max(),     -L::max(),         L::min(), L::denorm_min(),
                                     L::min() / 3, -L::min() * 0.75L, 1.0L / 3, -2.0L / 3,
                                     1e-4000L,     1e4000L,           0.1L,     123456789.123456789L};
  // Adds values of alternating sign, each about 1235 times the size of the last. A negative v
  // passes the test whatever its size, so the loop ends at the first positive one of 1e300 or
  // more.
  for (long double v = 1.0L / 7; v < 1e300L; v *= -1234.56789L) values.push_back(v);
  for (const long double v : values) {
    SCOPED_TRACE(static_cast<double>(v));
    const auto encoded = EncodeExtended80(v);
    if constexpr (kLongDoubleIsX87) {
      EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), X87Bytes(v));
    }
    EXPECT_EQ(DecodeExtended80(encoded), v);
  }
}

TEST(ObjBinTest, WritesTheDocumentedLayout) {
  TOBJModel m;
  m.Vertices = {{1, 2, 3}};
  m.TexCoords = {{0.5f, 0.25f, 0}};
  TOBJGroup g;
  g.Name = "ab";
  g.Faces = {TOBJFace{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
  g.Texture = 7;
  g.srx = 1;
  g.sry = -2;
  g.srz = 0.5L;
  m.Groups = {g};
  m.FExtMin = {0.5f, 0.25f, 1};
  m.FExtMax = {2, 3, 0};
  const Bytes f1 = {0, 0, 0x80, 0x3F}, f2 = {0, 0, 0, 0x40}, f3 = {0, 0, 0x40, 0x40}, fh = {0, 0, 0, 0x3F},
              fq = {0, 0, 0x80, 0x3E}, f0 = {0, 0, 0, 0};
  // Each count stands before its items. The name's count is in UTF-16 units, not bytes: two
  // letters give 2, followed by four bytes.
  const Bytes expected = Bytes{'O', 'B', 'J', 'B', 'I', 'N'} + I32(1) + f1 + f2 + f3  // vertices
                         + I32(0)                                                     // normals
                         + I32(1) + fh + fq + f0                                      // texture coordinates
                         + I32(1)                                                     // groups
                         + I32(2) + Bytes{'a', 0, 'b', 0}                             // name
                         + I32(1) + I32(1) + I32(2) + I32(3) + I32(4) + I32(5) + I32(6) + I32(7) + I32(8) +
                         I32(9)                                          // faces
                         + I32(7)                                        // texture
                         + Bytes{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}  // 1
                         + Bytes{0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}  // -2
                         + Bytes{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F}  // 0.5
                         + fh + fq + f1 + f2 + f3 + f0;                  // extents
  EXPECT_EQ(m.ToObjBin(), expected);
}

TEST(ObjBinTest, FileRoundTripIsExact) {
  TTempFolder folder;
  const TOBJModel model = SampleModel();
  const auto file = folder.Path() / "model.objbin";
  model.SaveToFileAsObjBin(file);
  model.SaveToFileAsObjBin(file);  // replaces the file

  TOBJModel back;
  back.Vertices = {{9, 9, 9}};  // replaced, not appended to
  back.LoadFromFileAsObjBin(file, 1);
  ExpectSameModel(back, model);
  // Nothing but the file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(ObjBinTest, ScaleAppliesToVerticesOnly) {
  TOBJModel model = SampleModel();
  model.Vertices[1].z = 1;  // keep every scaled vertex within single range
  TOBJModel scaled;
  scaled.LoadFromObjBin(model.ToObjBin(), 2);
  TOBJModel expected = model;
  // The extents stay as stored, so after loading with a scale of 2 they no longer match the
  // vertices.
  for (TVector& v : expected.Vertices) v = {v.x * 2, v.y * 2, v.z * 2};
  ExpectSameModel(scaled, expected);
  EXPECT_THROW(scaled.LoadFromObjBin(SampleModel().ToObjBin(), 2), TModelConvertError);  // 6.8e38
}

TEST(ObjBinTest, ShortOrDamagedFilesRaiseReadErrorsAndLeaveTheModel) {
  const Bytes good = SampleModel().ToObjBin();
  TOBJModel m = SampleModel();
  // n stops one byte short of the full size, so every proper prefix is tried, the empty one
  // included. All these loads share m, which lets one comparison afterwards cover them.
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_THROW(m.LoadFromObjBin(std::span(good.data(), n), 1), TModelReadError) << n << " bytes";
  }
  ExpectSameModel(m, SampleModel());

  // Every count of the file, made negative or larger than the rest of the file can hold.
  const size_t vertexCount = 6;
  // Each offset skips the previous four-byte count and its items, giving 6, 46, 74, 102, 106 and
  // 138. They follow from the contents of SampleModel and must change with it.
  const size_t normalCount = vertexCount + 4 + 3 * 12;
  const size_t texCount = normalCount + 4 + 2 * 12;
  const size_t groupCount = texCount + 4 + 2 * 12;
  const size_t nameLength = groupCount + 4;
  // The name is 12 letters and spaces of one unit each, plus a last character that takes a
  // surrogate pair.
  const size_t faceCount = nameLength + 4 + 2 * 14;  // 14 UTF-16 units
  for (const size_t at : {vertexCount, normalCount, texCount, groupCount, nameLength, faceCount}) {
    // Even at two bytes an item, 100000 items would need 200000 bytes, and this file holds only a
    // few hundred.
    for (const int32_t count : {-1, -2147483647 - 1, 2147483647, 100000}) {
      SCOPED_TRACE(testing::Message() << "offset " << at << ": " << count);
      Bytes bad = good;
      const Bytes c = I32(count);
      std::copy(c.begin(), c.end(), bad.begin() + static_cast<std::ptrdiff_t>(at));
      EXPECT_THROW(m.LoadFromObjBin(bad, 1), TModelReadError);
    }
  }
  // The offsets above are right: putting the true counts back gives the same file.
  Bytes same = good;
  for (const auto& [at, count] : {std::pair{vertexCount, 3},
                                  {normalCount, 2},
                                  {texCount, 2},
                                  {groupCount, 2},
                                  {nameLength, 14},
                                  {faceCount, 2}}) {
    const Bytes c = I32(count);
    std::copy(c.begin(), c.end(), same.begin() + static_cast<std::ptrdiff_t>(at));
  }
  EXPECT_EQ(same, good);
}

TEST(ObjBinTest, FileErrors) {
  TTempFolder folder;
  TOBJModel m;
  EXPECT_THROW(m.LoadFromFileAsObjBin(folder.Path() / "missing.objbin", 1), TModelReadError);
  EXPECT_THROW(SampleModel().SaveToFileAsObjBin(folder.Path() / "no" / "such.objbin"), TModelWriteError);
  // A folder in the way: the temporary file is removed again.
  std::filesystem::create_directory(folder.Path() / "taken.objbin");
  EXPECT_THROW(SampleModel().SaveToFileAsObjBin(folder.Path() / "taken.objbin"), TModelWriteError);
  // The one entry is the folder taken.objbin itself, so the earlier failed save must not have
  // created its missing parent folder either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
}  // namespace pelicarto
