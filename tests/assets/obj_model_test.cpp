#include "game/assets/obj_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/temp_folder.h"
#include "game/ports/messages.h"

namespace pelicarto {
namespace {

using Index3 = std::array<int32_t, 3>;

TOBJModel FromText(std::string_view text, long double scale = 1) {
  TOBJModel m;
  m.LoadFromText(text, scale);
  return m;
}

std::vector<std::array<float, 3>> Coords(const std::vector<TVector>& vs) {
  std::vector<std::array<float, 3>> out;
  for (const TVector& v : vs) out.push_back({v.x, v.y, v.z});
  return out;
}

Index3 I3(const int32_t (&a)[3]) {
  return {a[0], a[1], a[2]};
}

// Every record line is read, also the first line of a file and lines right after comments.
TEST(OBJModelTest, EveryRecordLineIsRead) {
  const std::vector<std::array<float, 3>> both = {{1, 2, 3}, {4, 5, 6}};
  for (const char* text : {"v 1 2 3\nv 4 5 6\n", "# comment\nv 1 2 3\nv 4 5 6\n", "o body\nv 1 2 3\nv 4 5 6",
                           "v 1 2 3\nl 1 2\nv 4 5 6\n", "#\n\nv 1 2 3\n#x\nusemtl a\nmtllib b\nv 4 5 6"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Coords(FromText(text).Vertices), both);
  }
}

TEST(OBJModelTest, FaceRecordForms) {
  struct Case {
    const char* line;
    Index3 xyz, uv, normal;
  };
  const Case cases[] = {
      {"f 1 2 3", {0, 1, 2}, {-1, -1, -1}, {0, 1, 2}},
      {"f 1/4 2/5 3/6", {0, 1, 2}, {3, 4, 5}, {0, 1, 2}},
      {"f 1//7 2//8 3//9", {0, 1, 2}, {-1, -1, -1}, {6, 7, 8}},
      {"f 1/4/7 2/5/8 3/6/9", {0, 1, 2}, {3, 4, 5}, {6, 7, 8}},
      {"f 1 2 3 4", {0, 1, 2}, {-1, -1, -1}, {0, 1, 2}},            // first three corners only
      {"f 1/2/3/4 5 6", {0, 4, 5}, {1, -1, -1}, {2, 4, 5}},         // a fourth part is not used
      {"f a/b/c 0 x//", {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}},  // not integers; 0 is "before the first"
      {"f +3 -2 99999999999", {2, -3, -1}, {-1, -1, -1}, {2, -3, -1}},
      {"f -2147483648 2147483647 1.5", {-1, 2147483646, -1}, {-1, -1, -1}, {-1, 2147483646, -1}},
      {"f 1 2", {0, 1, -1}, {-1, -1, -1}, {0, 1, -1}},       // a missing corner has nothing
      {"F 3  2\t 1", {2, -1, 0}, {-1, -1, -1}, {2, -1, 0}},  // runs of spaces are one cut; tabs are not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TOBJModel m = FromText(c.line);
    ASSERT_EQ(m.Groups.size(), 1u);
    ASSERT_EQ(m.Groups[0].Faces.size(), 1u);
    const TOBJFace& f = m.Groups[0].Faces[0];
    EXPECT_EQ(I3(f.XYZ), c.xyz);
    EXPECT_EQ(I3(f.UV), c.uv);
    EXPECT_EQ(I3(f.Normal), c.normal);
  }
}

TEST(OBJModelTest, RecordsOfVerticesNormalsAndTextureCoordinates) {
  const TOBJModel m = FromText(
      "v +1 -2.5e1 .5\n"
      "V 4. 1E2 -0\n"
      "vt 0.25 0.75 9 x\n"
      "VT 1 0\n"
      "vn 0 1 0 7\n"
      "vN -1 0 0\n",
      2);
  EXPECT_EQ(Coords(m.Vertices), (std::vector<std::array<float, 3>>{{2, -50, 1}, {8, 200, -0.0f}}));
  EXPECT_EQ(Coords(m.Normals), (std::vector<std::array<float, 3>>{{0, 1, 0}, {-1, 0, 0}}));  // not scaled
  ASSERT_EQ(m.TexCoords.size(), 2u);
  EXPECT_EQ(m.TexCoords[0].u, 0.25f);
  EXPECT_EQ(m.TexCoords[0].v, 0.75f);
  EXPECT_EQ(m.TexCoords[0].w, 0.0f);
  EXPECT_EQ(m.TexCoords[1].u, 1.0f);
}

TEST(OBJModelTest, FirstNumberOfTheFileChoosesTheDecimalSeparator) {
  const TOBJModel comma = FromText("v 1,5 2 3\nvn 0,25 -1,5e1 1\nvt 0,5 1", 2);
  EXPECT_EQ(Coords(comma.Vertices), (std::vector<std::array<float, 3>>{{3, 4, 6}}));
  EXPECT_EQ(Coords(comma.Normals), (std::vector<std::array<float, 3>>{{0.25f, -15, 1}}));
  EXPECT_EQ(comma.TexCoords[0].u, 0.5f);

  // The other separator later in the file cannot be converted. A first number without a comma
  // chooses the point.
  for (const char* text :
       {"v 1,5 2 3\nv 1.5 2 3", "v 1.5 2 3\nv 1,5 2 3", "v 1 2 3\nv 1,5 2 3", "vt 0,5 0.5"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(FromText(text), TModelConvertError);
  }
}

TEST(OBJModelTest, MalformedNumbersRaiseConversionErrors) {
  for (const char* text :
       {"v 1 2", "v a 2 3", "v 1\t2 3", "v 1e 2 3", "v . 1 2", "v -- 1 2", "v 1 2 3x", "v 0x10 1 2",
        "v inf 1 2", "v nan 1 2", "v 1e39 0 0", "v 1e99999 0 0", "vt 1", "vn 1 2 x", "vn 1 2 \t3"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(FromText(text), TModelConvertError);
  }
  // The product with the scale must fit a single too.
  EXPECT_THROW(FromText("v 3e38 0 0", 2), TModelConvertError);
  // The message names the line.
  try {
    FromText("# a model\nv 1 2 3\r\nvn 1 2,5 3\n");
    ADD_FAILURE() << "no error";
  } catch (const TModelConvertError& e) {
    EXPECT_STREQ(e.what(), "line 3: '2,5' is not a valid number");
  }
}

TEST(OBJModelTest, KeywordCaseAndLineEndings) {
  // "g" and "l" count only in lower case; a byte-order mark and CR LF / CR line ends are no part
  // of the text.
  const TOBJModel m = FromText("\xEF\xBB\xBFv 1 2 3\r\nv 4 5 6\rG shouted\r\nL 1 2\nv 7 8 9\r\nf 1 2 3\r\n");
  EXPECT_EQ(m.Vertices.size(), 3u);
  ASSERT_EQ(m.Groups.size(), 1u);
  EXPECT_EQ(m.Groups[0].Name, "Unnamed group");
  ASSERT_EQ(m.Groups[0].Faces.size(), 1u);
  EXPECT_EQ(I3(m.Groups[0].Faces[0].Normal), (Index3{0, 1, 2}));
}

TEST(OBJModelTest, GroupsAndTheirCentres) {
  const TOBJModel m = FromText(
      "v 0 0 0\nv 2 4 -6\nv 1 1 1\nv 10 10 10\nv 11 13 10\n"
      "f 1 2 3\n"          // before the first group line: belongs to the group it names
      "g   wing left  \n"  // surrounding spaces are not part of the name
      "f 3 2 1\n"
      "g empty\n"
      "g bad \xC3 name\n"  // a byte that is no UTF-8 becomes '?'
      "f 0 99 -3\n"
      "g b\n"
      "f 4 5 4\n");
  ASSERT_EQ(m.Groups.size(), 4u);
  EXPECT_EQ(m.Groups[0].Name, "wing left");
  EXPECT_EQ(m.Groups[0].Faces.size(), 2u);
  EXPECT_EQ(m.Groups[0].srx, 1.0L);
  EXPECT_EQ(m.Groups[0].sry, 2.0L);
  EXPECT_EQ(m.Groups[0].srz, -2.5L);
  EXPECT_EQ(m.Groups[1].Name, "empty");
  EXPECT_TRUE(m.Groups[1].Faces.empty());
  EXPECT_EQ(m.Groups[1].srx, 0.0L);
  // Corners without a vertex take no part in a centre.
  EXPECT_EQ(m.Groups[2].Name, "bad ? name");
  EXPECT_EQ(m.Groups[2].Faces.size(), 1u);
  EXPECT_EQ(m.Groups[2].srx, 0.0L);
  // The last group gets its centre as well.
  EXPECT_EQ(m.Groups[3].Name, "b");
  EXPECT_EQ(m.Groups[3].srx, 10.5L);
  EXPECT_EQ(m.Groups[3].sry, 11.5L);
  EXPECT_EQ(m.Groups[3].srz, 10.0L);
  for (const TOBJGroup& g : m.Groups) EXPECT_EQ(g.Texture, 0u);

  // Without any group line the one unnamed group is finished too; the centre is taken in
  // extended precision (2^59 + 0.5 needs 60 significant bits).
  const TOBJModel single = FromText("v 1 0 0\nv 1152921504606846976 0 0\nv 1 0 0\nf 1 2 3\nf 1 3 99");
  ASSERT_EQ(single.Groups.size(), 1u);
  EXPECT_EQ(single.Groups[0].srx, 576460752303423488.5L);
}

TEST(OBJModelTest, LoadingAppends) {
  TOBJModel m;
  m.LoadFromText("v 0,5 0 0\nv 1 1 1\nv 2 2 2\ng first\nf 1 2 3", 1);
  m.LoadFromText("v 1.5 0 0\nf 1 2 3\ng second\ng third\nf 2 3 4", 1);  // a separator of its own
  EXPECT_EQ(Coords(m.Vertices),
            (std::vector<std::array<float, 3>>{{0.5f, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1.5f, 0, 0}}));
  ASSERT_EQ(m.GroupCount(), 3);
  EXPECT_EQ(m.Groups[0].Name, "first");
  EXPECT_EQ(m.Groups[1].Name, "second");  // the second file's first group line names its own group
  EXPECT_EQ(m.Groups[1].Faces.size(), 1u);
  EXPECT_EQ(m.Groups[2].Name, "third");
  EXPECT_EQ(m.Groups[2].srx, 1.5L);  // indices are the file's numbers, over all vertices
  EXPECT_EQ(m.Groups[2].srz, 1.0L);
}

TEST(OBJModelTest, LoadFromFileReadsOrNamesTheFile) {
  TTempFolder folder;
  const auto file = folder.Write("tri.obj", "v 1 2 3\nv 4 5 6\nv 7 8 9\ng tri\nf 1 2 3\n");
  TOBJModel m;
  TRecordingMessages messages;
  ASSERT_TRUE(m.LoadFromFile(file, 2, messages));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(m.Vertices.size(), 3u);
  EXPECT_EQ(m.Vertices[2].z, 18.0f);
  EXPECT_EQ(m.Groups[0].sry, 10.0L);

  const auto missing = folder.Path() / "missing.obj";
  TOBJModel empty;
  EXPECT_FALSE(empty.LoadFromFile(missing, 1, messages));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "ERROR");
  EXPECT_EQ(messages.shown[0].text, "Nie wczytano obiektu! " + missing.string());
  EXPECT_TRUE(empty.Groups.empty());
}

TEST(OBJModelTest, CalculateBounds) {
  TOBJModel m = FromText("v 1 -2 3\nv -4 5 0\nv 2 2 -7");
  m.CalculateBounds();
  EXPECT_EQ((std::array<float, 3>{m.ExtentsMin().x, m.ExtentsMin().y, m.ExtentsMin().z}),
            (std::array<float, 3>{-4, -2, -7}));
  EXPECT_EQ((std::array<float, 3>{m.ExtentsMax().x, m.ExtentsMax().y, m.ExtentsMax().z}),
            (std::array<float, 3>{2, 5, 3}));
  TOBJModel none;
  none.FExtMin = {1, 1, 1};
  none.CalculateBounds();
  EXPECT_EQ(none.FExtMin.x, 0.0f);
  EXPECT_EQ(none.FExtMax.z, 0.0f);
}

}  // namespace
}  // namespace pelicarto
