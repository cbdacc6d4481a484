// The images and models the forge made into the game folder, read with the game's own readers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "art/catalog.h"
#include "art/font_glyphs.h"
#include "game/assets/obj_model.h"
#include "game/assets/tga.h"
#include "game/ports/messages.h"
#include "sound/effects.h"

namespace pelicarto::forge {
namespace {

const std::filesystem::path kData = PELICARTO_DATA_DIR;

struct TBox {
  double lo[3] = {1e30, 1e30, 1e30};
  double hi[3] = {-1e30, -1e30, -1e30};
  void Add(const TVector& v) {
    const double p[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], p[i]);
      hi[i] = std::max(hi[i], p[i]);
    }
  }
  bool Contains(double x, double y, double z, double slack) const {
    const double p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
      if (p[i] < lo[i] - slack || p[i] > hi[i] + slack) return false;
    return true;
  }
  double Size(int axis) const { return hi[axis] - lo[axis]; }
};

TTGAImage LoadImage(const std::string& file) {
  TTGAImage image;
  TRecordingMessages messages;
  EXPECT_TRUE(LoadTGA(image, kData / file, messages)) << file;
  EXPECT_TRUE(messages.shown.empty()) << file;
  return image;
}

TOBJModel LoadModel(const std::string& file, double scale) {
  TOBJModel model;
  TRecordingMessages messages;
  EXPECT_TRUE(model.LoadFromFile(kData / file, scale, messages)) << file;
  EXPECT_TRUE(messages.shown.empty()) << file;
  return model;
}

TBox GroupBox(const TOBJModel& m, size_t group) {
  TBox box;
  for (const TOBJFace& f : m.Groups.at(group).Faces)
    for (int k = 0; k < 3; ++k) box.Add(m.Vertices.at(static_cast<size_t>(f.XYZ[k])));
  return box;
}

TBox ModelBox(const TOBJModel& m) {
  TBox box;
  for (size_t g = 0; g < m.Groups.size(); ++g) {
    const TBox b = GroupBox(m, g);
    for (int i = 0; i < 3; ++i) {
      box.lo[i] = std::min(box.lo[i], b.lo[i]);
      box.hi[i] = std::max(box.hi[i], b.hi[i]);
    }
  }
  return box;
}

uint8_t Alpha(const TTGAImage& img, int x, int yFromTop) {
  const int row = static_cast<int>(img.height) - 1 - yFromTop;  // rows are stored bottom first
  return img.data[(static_cast<size_t>(row) * img.width + static_cast<size_t>(x)) * 4 + 3];
}

// Ink of one cell of an atlas: bounding box of the pixels with alpha above `threshold`,
// relative to the cell, rows from the top.
struct TInk {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  int count = 0;
  bool Empty() const { return count == 0; }
};

TInk CellInk(const TTGAImage& img, int cols, int cell, uint8_t threshold = 40) {
  const int size = static_cast<int>(img.width) / cols;
  const int cx = (cell % cols) * size, cy = (cell / cols) * size;
  TInk ink;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (Alpha(img, cx + x, cy + y) > threshold) {
        ink.x0 = std::min(ink.x0, x);
        ink.x1 = std::max(ink.x1, x);
        ink.y0 = std::min(ink.y0, y);
        ink.y1 = std::max(ink.y1, y);
        ++ink.count;
      }
    }
  }
  return ink;
}

// Every pixel on the border of every cell is fully transparent: nothing spills into a
// neighbour when a cell is drawn on its own.
void ExpectCellBordersClear(const TTGAImage& img, int cols) {
  const int size = static_cast<int>(img.width) / cols;
  for (int cell = 0; cell < cols * cols; ++cell) {
    const int cx = (cell % cols) * size, cy = (cell / cols) * size;
    for (int i = 0; i < size; ++i) {
      EXPECT_EQ(Alpha(img, cx + i, cy), 0) << "cell " << cell;
      EXPECT_EQ(Alpha(img, cx + i, cy + size - 1), 0) << "cell " << cell;
      EXPECT_EQ(Alpha(img, cx, cy + i), 0) << "cell " << cell;
      EXPECT_EQ(Alpha(img, cx + size - 1, cy + i), 0) << "cell " << cell;
    }
  }
}

bool PowerOfTwo(uint32_t n) {
  return n > 0 && (n & (n - 1)) == 0;
}

TEST(ForgeArt, EveryImageLoadsWithPowerOfTwoSizes) {
  ASSERT_FALSE(ImageAssets().empty());
  for (const TImageAsset& a : ImageAssets()) {
    const TTGAImage img = LoadImage(a.file);
    EXPECT_TRUE(PowerOfTwo(img.width)) << a.file;
    EXPECT_TRUE(PowerOfTwo(img.height)) << a.file;
    EXPECT_GE(std::min(img.width, img.height), 64u) << a.file;
    EXPECT_LE(std::max(img.width, img.height), 1024u) << a.file;
    EXPECT_EQ(img.bpp, a.alpha ? 32u : 24u) << a.file;
  }
}

TEST(ForgeArt, TheFourGroundLayersShareOneSize) {
  const TTGAImage first = LoadImage("ziemia0.tga");
  for (const char* f : {"ziemia1.tga", "ziemia2.tga", "ziemia3.tga"}) {
    const TTGAImage img = LoadImage(f);
    EXPECT_EQ(img.width, first.width) << f;
    EXPECT_EQ(img.height, first.height) << f;
    EXPECT_EQ(img.bpp, first.bpp) << f;
  }
}

TEST(ForgeArt, GroundLayersAreSeamless) {
  // The last column continues into the first and the last row into the first about as smoothly
  // as neighbouring columns do inside the picture.
  for (const char* f : {"ziemia0.tga", "ziemia1.tga", "ziemia2.tga", "ziemia3.tga"}) {
    const TTGAImage img = LoadImage(f);
    const size_t w = img.width, h = img.height;
    auto at = [&](size_t x, size_t y) { return static_cast<int>(img.data[(y * w + x) * 3 + 1]); };
    double seam = 0, inside = 0;
    for (size_t y = 0; y < h; ++y) {
      seam += std::abs(at(w - 1, y) - at(0, y));
      inside += std::abs(at(w / 2, y) - at(w / 2 + 1, y));
    }
    for (size_t x = 0; x < w; ++x) {
      seam += std::abs(at(x, h - 1) - at(x, 0));
      inside += std::abs(at(x, h / 2) - at(x, h / 2 + 1));
    }
    EXPECT_LT(seam, inside * 1.6 + 100) << f;
  }
}

TEST(ForgeArt, FontGlyphsSitInsideTheirCellsInOrder) {
  const TTGAImage font = LoadImage("font.tga");
  ASSERT_EQ(font.width, font.height);
  ExpectCellBordersClear(font, 8);
  const auto& glyphs = FontGlyphs();
  std::vector<TInk> ink(64);
  for (int g = 0; g < 64; ++g) {
    ink[static_cast<size_t>(g)] = CellInk(font, 8, g);
    EXPECT_EQ(ink[static_cast<size_t>(g)].Empty(), glyphs[static_cast<size_t>(g)] == 0) << "cell " << g;
  }
  auto of = [&](char32_t c) {
    const auto it = std::find(glyphs.begin(), glyphs.end(), c);
    EXPECT_NE(it, glyphs.end());
    return ink[static_cast<size_t>(it - glyphs.begin())];
  };
  // The cells hold what the text renderer expects: digits first, then letters.
  EXPECT_EQ(glyphs[0], U'0');
  EXPECT_EQ(glyphs[10], U'A');
  EXPECT_EQ(glyphs[35], U'Z');
  EXPECT_EQ(glyphs[36], U'.');
  EXPECT_EQ(glyphs[41], U'\u0104');
  EXPECT_EQ(glyphs[50], U'-');
  EXPECT_EQ(glyphs[62], U'`');
  // Shapes that only the right characters have.
  const TInk capital = of(U'E');
  const TInk dot = of(U'.'), dash = of(U'-'), one = of(U'1'), m = of(U'M');
  EXPECT_LT(dot.count * 6, capital.count);                    // a dot is small ...
  EXPECT_GE(dot.y0, capital.y1 - (capital.y1 - capital.y0) / 4);  // ... and sits on the baseline
  EXPECT_GT(dash.y0, capital.y0 + 4);                         // a dash floats in the middle
  EXPECT_LT(dash.y1, capital.y1 - 4);
  EXPECT_LT(one.x1 - one.x0, m.x1 - m.x0);                   // a 1 is narrower than an M
  for (char32_t c : {U'\u0106', U'\u0143', U'\u00D3', U'\u015A', U'\u0179', U'\u017B'}) {
    EXPECT_LT(of(c).y0, capital.y0 - 3) << "accent above the capital of glyph " << static_cast<int>(c);
  }
  for (char32_t c : {U'\u0104', U'\u0118', U','}) {
    EXPECT_GT(of(c).y1, capital.y1 + 2) << "tail below the baseline of glyph " << static_cast<int>(c);
  }
  // The slash leans right, the backslash left: compare the ink of their top rows.
  auto topCentre = [&](char32_t c) {
    const auto it = std::find(glyphs.begin(), glyphs.end(), c);
    const int cell = static_cast<int>(it - glyphs.begin());
    const int size = static_cast<int>(font.width) / 8;
    const TInk i = ink[static_cast<size_t>(cell)];
    double sum = 0, n = 0;
    for (int x = 0; x < size; ++x) {
      if (Alpha(font, (cell % 8) * size + x, (cell / 8) * size + i.y0 + 1) > 40) {
        sum += x;
        n += 1;
      }
    }
    return n > 0 ? sum / n - (i.x0 + i.x1) / 2.0 : 0.0;
  };
  EXPECT_GT(topCentre(U'/'), 2);
  EXPECT_LT(topCentre(U'\\'), -2);
  // Large enough for crisp text: a capital stands at least 32 pixels tall.
  EXPECT_GE(capital.y1 - capital.y0, 32);
}

TEST(ForgeArt, IconSheetHoldsTheSevenHudIcons) {
  const TTGAImage icons = LoadImage("ikony.tga");
  ASSERT_EQ(icons.width, icons.height);
  ExpectCellBordersClear(icons, 4);
  for (int i = 0; i < 16; ++i) {
    const TInk ink = CellInk(icons, 4, i);
    if (i <= 6) {
      EXPECT_GT(ink.count, 300) << "icon " << i;
    } else {
      EXPECT_TRUE(ink.Empty()) << "icon " << i;
    }
  }
}

TEST(ForgeArt, EveryModelLoadsWithValidFacesAndOutwardNormals) {
  ASSERT_FALSE(ModelAssets().empty());
  for (const TModelAsset& a : ModelAssets()) {
    std::ifstream in(kData / a.file);
    ASSERT_TRUE(in) << a.file;
    std::string line;
    size_t vertexLines = 0, faceLines = 0;
    while (std::getline(in, line)) {
      if (line.rfind("v ", 0) == 0) ++vertexLines;
      if (line.rfind("f ", 0) == 0) {
        ++faceLines;
        std::istringstream corners(line.substr(2));
        std::string corner;
        int n = 0;
        while (corners >> corner) {
          ++n;
          EXPECT_EQ(std::count(corner.begin(), corner.end(), '/'), 2) << a.file << ": " << line;
        }
        EXPECT_EQ(n, 3) << a.file << ": " << line;
      }
    }
    const TOBJModel m = LoadModel(a.file, a.loadScale);
    EXPECT_EQ(m.Vertices.size(), vertexLines) << a.file << ": every vertex record was read";
    size_t faces = 0;
    size_t inward = 0;
    for (const TOBJGroup& g : m.Groups) {
      EXPECT_FALSE(g.Faces.empty()) << a.file << " group " << g.Name;
      for (const TOBJFace& f : g.Faces) {
        ++faces;
        for (int k = 0; k < 3; ++k) {
          ASSERT_GE(f.XYZ[k], 0);
          ASSERT_LT(static_cast<size_t>(f.XYZ[k]), m.Vertices.size());
          ASSERT_GE(f.UV[k], 0);
          ASSERT_LT(static_cast<size_t>(f.UV[k]), m.TexCoords.size());
          ASSERT_GE(f.Normal[k], 0);
          ASSERT_LT(static_cast<size_t>(f.Normal[k]), m.Normals.size());
          const TVector& n = m.Normals[static_cast<size_t>(f.Normal[k])];
          EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 0.01) << a.file;
        }
        // The corners wind counter-clockwise seen from the side the normals point to, so that
        // back-face culling keeps the outside.
        const TVector &p0 = m.Vertices[static_cast<size_t>(f.XYZ[0])], &p1 = m.Vertices[static_cast<size_t>(f.XYZ[1])],
                      &p2 = m.Vertices[static_cast<size_t>(f.XYZ[2])];
        const double ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
        const double bx = p2.x - p0.x, by = p2.y - p0.y, bz = p2.z - p0.z;
        const double gx = ay * bz - az * by, gy = az * bx - ax * bz, gz = ax * by - ay * bx;
        double sx = 0, sy = 0, sz = 0;
        for (int k = 0; k < 3; ++k) {
          const TVector& n = m.Normals[static_cast<size_t>(f.Normal[k])];
          sx += n.x;
          sy += n.y;
          sz += n.z;
        }
        if (gx * sx + gy * sy + gz * sz < 0) ++inward;
      }
    }
    EXPECT_EQ(faces, faceLines) << a.file;
    EXPECT_EQ(inward, 0u) << a.file << ": faces wound against their normals";
  }
}

TEST(ForgeArt, LanderGroupsHaveTheirRoles) {
  const TOBJModel m = LoadModel("l3.obj", 1);  // file units
  ASSERT_GE(m.Groups.size(), 20u);
  const TBox all = ModelBox(m);
  // Three legs: strut then foot, below the centre; the feet stand at y = -1.
  for (size_t g = 2; g <= 7; ++g) {
    const TBox b = GroupBox(m, g);
    EXPECT_LT((b.lo[1] + b.hi[1]) / 2, -0.2) << "group " << g;
    if (g % 2 == 1) {
      EXPECT_NEAR(b.lo[1], -1.0, 0.02) << "foot " << g;
    } else {
      EXPECT_GT(b.hi[1], GroupBox(m, g + 1).hi[1]) << "strut above its foot " << g;
    }
  }
  EXPECT_NEAR(all.lo[1], -1.0, 0.02);
  // Three legs spread round the centre.
  double angles[3];
  for (int leg = 0; leg < 3; ++leg) {
    const TBox b = GroupBox(m, static_cast<size_t>(3 + 2 * leg));
    angles[leg] = std::atan2((b.lo[0] + b.hi[0]) / 2, (b.lo[2] + b.hi[2]) / 2);
    EXPECT_GT(std::hypot((b.lo[0] + b.hi[0]) / 2, (b.lo[2] + b.hi[2]) / 2), 0.6);
  }
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) {
      double d = std::abs(angles[i] - angles[j]);
      d = std::min(d, 2 * 3.14159265 - d);
      EXPECT_GT(d, 1.5) << "legs " << i << " and " << j;
    }
  // The status light's group is on top, reaching up to the light.
  const TBox beacon = GroupBox(m, 15);
  EXPECT_TRUE(beacon.Contains(0.01, 1.03, 0, 0.05));
  EXPECT_NEAR(beacon.hi[1], all.hi[1], 1e-6);
  // The searchlight sits at the front, under the arm that carries it.
  EXPECT_TRUE(GroupBox(m, 17).Contains(-0.38, -0.54, 0.56, 0.05));
  EXPECT_GT(GroupBox(m, 16).hi[1], GroupBox(m, 17).hi[1] - 0.02);
  // Flaps and fins that bend about x: small flat parts in mirrored pairs either side.
  for (size_t g : {8u, 18u}) {
    const TBox left = GroupBox(m, g), right = GroupBox(m, g + 1);
    EXPECT_LT(std::min({left.Size(0), left.Size(1), left.Size(2)}), 0.2) << "group " << g;
    EXPECT_LT(left.hi[0], 0) << "group " << g;
    EXPECT_NEAR(left.lo[0], -right.hi[0], 1e-4) << "group " << g;
    EXPECT_NEAR(left.lo[1], right.lo[1], 1e-4) << "group " << g;
  }
  // Nozzles where the thruster glows are drawn.
  EXPECT_TRUE(GroupBox(m, 14).Contains(0, -0.62, 0, 0.1));     // bottom
  EXPECT_TRUE(GroupBox(m, 12).Contains(0, 0, -0.88, 0.05));    // rear
  EXPECT_TRUE(GroupBox(m, 10).Contains(-0.7, 0, -0.28, 0.05));  // left side
  EXPECT_TRUE(GroupBox(m, 11).Contains(0.7, 0, -0.28, 0.05));   // right side
  EXPECT_TRUE(GroupBox(m, 13).Contains(0, 0.28, -0.7, 0.05));   // top
  // The front (+z) carries the canopy; the lander fits its shield (radius 7 at scale 5).
  EXPECT_GT((GroupBox(m, 1).lo[2] + GroupBox(m, 1).hi[2]) / 2, 0.2);
  for (int i = 0; i < 3; ++i) EXPECT_LT(std::max(-all.lo[i], all.hi[i]) * 5, 7.0);
}

TEST(ForgeArt, SurvivorGroupsMatchThePosePivots) {
  const TOBJModel m = LoadModel("pilot.obj", 0.4);
  ASSERT_EQ(m.Groups.size(), 15u);
  const TBox all = ModelBox(m);
  EXPECT_NEAR(all.lo[1], -2.0, 0.03);  // feet 2 below the hips
  // Legs: thighs hang from the hips to the knees 1.4 below, shins and boots below them.
  for (size_t g : {7u, 12u}) {
    const TBox b = GroupBox(m, g);
    EXPECT_NEAR(b.hi[1], 0.0, 0.1) << g;
    EXPECT_NEAR(b.lo[1], -1.4, 0.06) << g;
  }
  for (size_t g : {8u, 10u}) EXPECT_TRUE(GroupBox(m, g).Contains((g == 8 ? -0.2 : 0.2), -1.4, 0, 0.02)) << g;
  for (size_t g : {9u, 11u}) EXPECT_NEAR(GroupBox(m, g).lo[1], -2.0, 0.03) << g;
  // First leg and first arm on -x, the second ones on +x.
  for (size_t g : {3u, 4u, 7u, 8u, 9u}) EXPECT_LT(GroupBox(m, g).hi[0], 0.05) << g;
  for (size_t g : {5u, 6u, 10u, 11u, 12u}) EXPECT_GT(GroupBox(m, g).lo[0], -0.05) << g;
  // Arms: shoulder pivots near y 0.48 .. 0.56, elbows 0.2 below the origin.
  for (size_t g : {3u, 6u}) {
    const TBox b = GroupBox(m, g);
    EXPECT_LE(b.lo[1], -0.15) << g;
    EXPECT_GE(b.hi[1], 0.56) << g;
    EXPECT_LT(b.hi[1], 0.7) << g;
    EXPECT_NEAR(std::abs((b.lo[0] + b.hi[0]) / 2), 0.55, 0.12) << g;
  }
  for (size_t g : {4u, 5u}) {
    const TBox b = GroupBox(m, g);
    EXPECT_NEAR(b.hi[1], -0.2 + 0.09, 0.05) << g;
  }
  // Torso between the hips and the neck; the head round the neck point (0, 0.7, -0.1).
  const TBox chest = GroupBox(m, 0);
  EXPECT_LT(chest.lo[1], 0.05);
  EXPECT_NEAR(chest.hi[1], 0.7, 0.05);
  const TBox head = GroupBox(m, 2);
  EXPECT_TRUE(head.Contains(0, 0.7, -0.05, 0.01));
  EXPECT_GT(head.hi[1], 1.0);
  EXPECT_GT(GroupBox(m, 14).hi[1], head.hi[1]);  // the helmet on top
  EXPECT_LT(GroupBox(m, 13).hi[2], chest.lo[2] + 0.1);  // the backpack behind (front is +z)
}

// The mothership as the game places it: ×30, half turned about y, 8 above its point.
struct TWorldTri {
  double p[3][3];
};

std::vector<TWorldTri> MothershipInWorld() {
  const TOBJModel m = LoadModel("moth2.obj", 1);
  std::vector<TWorldTri> tris;
  for (const TOBJGroup& g : m.Groups) {
    for (const TOBJFace& f : g.Faces) {
      TWorldTri t;
      for (int k = 0; k < 3; ++k) {
        const TVector& v = m.Vertices[static_cast<size_t>(f.XYZ[k])];
        t.p[k][0] = -30.0 * v.x;
        t.p[k][1] = 30.0 * v.y + 8;
        t.p[k][2] = -30.0 * v.z;
      }
      tris.push_back(t);
    }
  }
  return tris;
}

// Distance along the ray from o in direction d to the nearest triangle, or -1.
double Cast(const std::vector<TWorldTri>& tris, const double o[3], const double d[3]) {
  double best = -1;
  for (const TWorldTri& t : tris) {
    double e1[3], e2[3], s[3];
    for (int i = 0; i < 3; ++i) {
      e1[i] = t.p[1][i] - t.p[0][i];
      e2[i] = t.p[2][i] - t.p[0][i];
      s[i] = o[i] - t.p[0][i];
    }
    const double h[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double a = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
    if (std::abs(a) < 1e-12) continue;
    const double u = (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]) / a;
    if (u < 0 || u > 1) continue;
    const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / a;
    if (v < 0 || u + v > 1) continue;
    const double dist = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / a;
    if (dist > 1e-6 && (best < 0 || dist < best)) best = dist;
  }
  return best;
}

TEST(ForgeArt, MothershipDeckDoorAndEnginesWhereTheGameExpectsThem) {
  const std::vector<TWorldTri> tris = MothershipInWorld();
  ASSERT_FALSE(tris.empty());
  // The deck is the wedge of the walkable area, at the mothership's height.
  const double down[3] = {0, -1, 0};
  for (double x = -500; x <= 320; x += 55) {
    const double w = (x + 530) / 2.52;
    for (double f : {-0.85, -0.4, 0.0, 0.45, 0.85}) {
      const double o[3] = {x, 200, f * w};
      const double d = Cast(tris, o, down);
      ASSERT_GT(d, 0) << "no deck at x " << x << ", z " << f * w;
      // Only the landing ring may stand a little proud of the deck.
      EXPECT_NEAR(200 - d, 0.0, 0.2) << "deck at x " << x << ", z " << f * w;
    }
  }
  // Nothing of the ship outside the wedge at deck level reaches above the deck.
  for (double x : {-520.0, -300.0, 0.0, 300.0}) {
    const double w = (x + 530) / 2.52;
    const double o[3] = {x, 200, w + 40};
    const double d = Cast(tris, o, down);
    if (d > 0) {
      EXPECT_LT(200 - d, 0.01) << "x " << x;
    }
  }
  // The way from the deck to the door is open up to x = 335 at survivor height.
  for (double y : {0.5, 2.0, 3.5}) {
    const double o[3] = {250, y, 0}, ahead[3] = {1, 0, 0};
    const double d = Cast(tris, o, ahead);
    ASSERT_GT(d, 0) << "the door leads nowhere";
    EXPECT_GT(250 + d, 335) << "height " << y;
  }
  // The main drives open backwards at the engine glows, the exhausts point down.
  for (double z : {195.0, -195.0}) {
    const double o[3] = {500, -19, z}, back[3] = {-1, 0, 0};
    const double d = Cast(tris, o, back);
    ASSERT_GT(d, 0);
    EXPECT_NEAR(500 - d, 427, 10) << z;
  }
  for (const auto& e : {std::array<double, 3>{-315, -70, 0}, {277, -70, 195}, {277, -70, -195}}) {
    const double o[3] = {e[0], -150, e[2]}, up[3] = {0, 1, 0};
    const double d = Cast(tris, o, up);
    ASSERT_GT(d, 0);
    EXPECT_GT(-150 + d, -82) << e[0];
    EXPECT_LT(-150 + d, -55) << e[0];
  }
  // Landing lights hang under the hull where their glows are drawn.
  for (const auto& l : {std::array<double, 3>{270, -76, 210}, {270, -76, -210}, {-312, -76, 0}}) {
    const double o[3] = {l[0] + 0.5, -150, l[2] + 0.5}, up[3] = {0, 1, 0};
    const double d = Cast(tris, o, up);
    ASSERT_GT(d, 0);
    EXPECT_NEAR(-150 + d, -77, 3) << l[0] << " " << l[2];
  }
}

TEST(ForgeArt, TurretPartsReachTheirMuzzlesAndLamps) {
  const TBox base = ModelBox(LoadModel("dzn0.obj", 2));
  EXPECT_LT(base.lo[1], -2.0);  // the pivot is 2 above the ground
  const TBox launcher = ModelBox(LoadModel("dzn2.obj", 2));
  EXPECT_NEAR(launcher.hi[2], 13.0, 0.3);  // muzzle 13 from the pivot, along +z before the half turn
  const TOBJModel gun = LoadModel("dzn22.obj", 2);
  const TBox guns = ModelBox(gun);
  EXPECT_NEAR(guns.hi[2], 13.0, 0.3);
  EXPECT_TRUE(guns.Contains(1.9, 0, 13, 0.01));
  EXPECT_TRUE(guns.Contains(-1.9, 0, 13, 0.01));
  // Lamps at the glow points of the heads (the game's points turned half round).
  EXPECT_TRUE(ModelBox(LoadModel("dzn1.obj", 2)).Contains(2.2, 7.6, -2.8, 0.01));
  EXPECT_NEAR(ModelBox(LoadModel("dzn1.obj", 2)).hi[1], 7.95, 0.5);
  EXPECT_TRUE(ModelBox(LoadModel("dzn12.obj", 2)).Contains(-2.0, 6.6, -5.5, 0.01));
  EXPECT_NEAR(ModelBox(LoadModel("dzn12.obj", 2)).hi[1], 6.95, 0.5);
  // Wreck pieces: several, each built round its own middle.
  const TOBJModel wreck = LoadModel("dzkaw.obj", 2);
  EXPECT_GE(wreck.Groups.size(), 4u);
  for (size_t g = 0; g < wreck.Groups.size(); ++g) {
    const TBox b = GroupBox(wreck, g);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((b.lo[i] + b.hi[i]) / 2, 0.0, 1.2) << "piece " << g;
  }
}

TEST(ForgeArt, FighterAndRocketFitTheirGunsNozzlesAndGlows) {
  const TBox fighter = ModelBox(LoadModel("lat.obj", 1.3));
  // Nose along +z before the quarter turn; guns at (±3.6, -1) reaching z = 9.
  EXPECT_NEAR(fighter.hi[2], 9.8, 0.4);
  EXPECT_LT(fighter.lo[2], -5.4);
  EXPECT_GT(fighter.lo[2], -7.2);  // the engine glows are drawn just behind the tail
  EXPECT_TRUE(fighter.Contains(3.6, -1, 9, 0.01));
  EXPECT_TRUE(fighter.Contains(-3.6, -1, 9, 0.01));
  EXPECT_TRUE(fighter.Contains(2.5, 0.5, -5.5, 0.01));
  const TBox rocket = ModelBox(LoadModel("rakieta.obj", 0.3));
  EXPECT_NEAR(rocket.lo[2], -2.35, 0.1);  // exhaust glow at -2.4, just behind the nozzle
  EXPECT_GT(rocket.hi[2], 2.0);
  EXPECT_LT(std::max(rocket.Size(0), rocket.Size(1)), 1.5);
}

TEST(ForgeArt, StonesAndSceneryHaveTheirSizes) {
  const TOBJModel stones = LoadModel("kamo.obj", 2.4);
  EXPECT_GE(stones.Groups.size(), 3u);
  for (size_t g = 0; g < stones.Groups.size(); ++g) {
    const TBox b = GroupBox(stones, g);
    EXPECT_LT(std::max({b.Size(0), b.Size(1), b.Size(2)}), 5.0) << g;
    EXPECT_GT(std::max({b.Size(0), b.Size(1), b.Size(2)}), 0.8) << g;
  }
  for (int k = 1; k <= 6; ++k) {
    const std::string file = "sc" + std::to_string(k) + ".obj";
    const TOBJModel model = LoadModel(file, 1);
    // Hundreds of them stand within sight: each stays light enough for a forest of them.
    size_t triangles = 0;
    for (const TOBJGroup& g : model.Groups) triangles += g.Faces.size();
    EXPECT_GE(triangles, 150u) << file << ": too crude to recognise";
    EXPECT_LE(triangles, 600u) << file;
    const TBox b = ModelBox(model);
    const double across = std::max(b.Size(0), b.Size(2));
    EXPECT_GT(across, 10.0) << file;
    EXPECT_LT(across, 20.0) << file;
    EXPECT_LE(b.hi[1], 13.5) << file;
    EXPECT_GT(b.hi[1], 5.0) << file;
    EXPECT_LT(b.lo[1], 0.0) << file << ": rooted below the ground";
  }
}

TEST(ForgeArt, CockpitStaysClearOfTheEye) {
  // The eye sits near (0, 3.58, -0.5); nothing may come closer than the near plane (0.2).
  const TOBJModel m = LoadModel("kokpit.obj", 1);
  for (const TVector& v : m.Vertices) {
    EXPECT_GT(std::hypot(v.x - 0.0, v.y - 3.58, v.z + 0.5), 0.35);
  }
  const TBox b = ModelBox(m);
  EXPECT_LT(b.lo[2], -1.2);  // the panel is ahead (-z) of the eye
  EXPECT_LT(b.lo[1], 3.0);   // and below it
}

TEST(ForgeArt, CockpitPanelStaysBelowTheGunSight) {
  // The model is pitched 10° up in flight; the gun sight's cross reaches down to 49.3° below the
  // eye's level in the model (39.3° below the horizon). Up to 25° either side of straight ahead,
  // nothing below the eye's level may come higher than 50° below it, so the whole cross shows.
  // The panel still spans the view's bottom: its top edge lies no lower than 55° (45° in flight,
  // inside the lower quarter of the picture).
  const TOBJModel m = LoadModel("kokpit.obj", 1);
  const double kDegrees = 180 / 3.14159265358979323846;
  double highestAhead = 90;
  for (const TVector& v : m.Vertices) {
    const double ahead = -0.5 - v.z, drop = 3.58 - v.y;
    if (ahead <= 0 || drop <= 0) continue;
    if (std::atan2(std::abs(v.x), ahead) * kDegrees > 25) continue;
    highestAhead = std::min(highestAhead, std::atan2(drop, ahead) * kDegrees);
  }
  const TBox panel = GroupBox(m, 0);
  const double panelTop = std::atan2(3.58 - panel.hi[1], -0.5 - panel.lo[2]) * kDegrees;
  EXPECT_GT(highestAhead, 50.0);
  EXPECT_LT(panelTop, 55.0);
  EXPECT_GT(panel.Size(0), 2.4);  // across the whole view ahead
}

std::vector<char> Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ForgeArt, TwoRunsGiveTheSameBytes) {
  const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                     ("pelicarto-forge-twice-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(base);
  const std::filesystem::path a = base / "a", b = base / "b";
  for (const auto& dir : {a, b}) {
    const std::string command = std::string("\"") + PELICARTO_FORGE + "\" build -q \"" + dir.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(a)) {
    const auto name = entry.path().filename();
    ++files;
    const std::vector<char> first = Bytes(a / name);
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_EQ(first, Bytes(b / name)) << name;
    EXPECT_EQ(first, Bytes(kData / name)) << name << " differs from the game folder's";
  }
  EXPECT_EQ(files, ImageAssets().size() + ModelAssets().size() + SoundEffectAssets().size());
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace pelicarto::forge
