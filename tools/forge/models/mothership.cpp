// moth2.obj: the mothership. The game draws it ×30, half turned about y, 8 above the mothership's
// point; here it is laid out in the game's world units around that point (deck at y = 0, the
// bow towards -x) and written through the inverse of that placement.
//
//   deck      the walkable wedge: bow tip at x = -530, wide end at x = +410, half width
//             (x + 530) / 2.52; the rear block stands on its wide end
//   door      the survivors' door in the rear block's face at x = 330 (they run to x = 335), an
//             opening 60 wide and 7 high with the bay light above it
//   engines   two main drives under the deck edges at z = ±200, y = -19, nozzles at x = 432;
//             three downward exhausts at (-315, -70, 0) and (277, -70, ±195)
//   lights    landing lights under the hull at (270, -76, ±210) and (-312, -76, 0)

#include <cmath>

#include "art/atlas.h"
#include "art/catalog.h"
#include "models/shapes.h"

namespace pelicarto::forge {
namespace {

using namespace mothership_skin;

TUvRect U(const TSwatch& s) {
  return Uv(s, kSize);
}

const TMat4 kFile = TMat4::Scale(1.0 / 30) * TMat4::Translate(0, -8, 0) * TMat4::RotateY(180);

double DeckHalfWidth(double x) {
  return (x + 530) / 2.52;
}

void Block(TMesh& mesh, double x0, double y0, double z0, double x1, double y1, double z1, const TUvRect& uv,
           double tile) {
  // A box with every face tiled by `tile` world units.
  auto cells = [&](double len) { return std::max(1, static_cast<int>(std::lround(len / tile))); };
  const double dx = x1 - x0, dy = y1 - y0, dz = z1 - z0;
  TiledQuad(mesh, kFile, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, cells(dx), cells(dy), uv);  // +z
  TiledQuad(mesh, kFile, {x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, cells(dx), cells(dy), uv);  // -z
  TiledQuad(mesh, kFile, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, cells(dz), cells(dy), uv);  // +x
  TiledQuad(mesh, kFile, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, cells(dz), cells(dy), uv);  // -x
  TiledQuad(mesh, kFile, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}, cells(dx), cells(dz), uv);  // top
  TiledQuad(mesh, kFile, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, cells(dx), cells(dz), uv);  // bottom
}

}  // namespace

TMesh MakeMothership() {
  TMesh mesh;
  const double kBow = -530, kStern = 410, kDoorX = 330;

  // The deck, up to the rear block.
  mesh.Group("deck");
  {
    const double w = DeckHalfWidth(kStern);
    TiledPolygon(mesh, kFile, {{kBow, 0}, {kStern, w}, {kStern, -w}}, 0, 40, true, U(kDeck));
    // Landing ring round the centre.
    TLatheOptions o;
    o.segments = 32;
    mesh.Lathe(kFile, {{36.5, 0.15}, {33.5, 0.15}}, U(kHazard), o);
    // Painted lines from the landing ring to the survivors' door.
    for (int side = -1; side <= 1; side += 2) {
      TiledQuad(mesh, kFile, {40, 0.12, side * 13.0}, {325, 0.12, side * 13.0}, {325, 0.12, side * 15.5},
                {40, 0.12, side * 15.5}, 57, 1, U(kHazard), {0, 1, 0});
    }
  }

  // The hull below the deck: a chamfered rim, sloping sides, a flat keel.
  mesh.Group("hull");
  {
    const double bottom = -72;
    const double bw = DeckHalfWidth(kStern) - 70;
    const TVec3 top[3] = {{kBow, 0, 0}, {kStern, 0, DeckHalfWidth(kStern)}, {kStern, 0, -DeckHalfWidth(kStern)}};
    const TVec3 rim[3] = {{kBow - 10, -8, 0}, {kStern + 8, -8, DeckHalfWidth(kStern) + 8},
                          {kStern + 8, -8, -DeckHalfWidth(kStern) - 8}};
    const TVec3 keel[3] = {{kBow + 60, bottom, 0}, {kStern - 10, bottom, bw}, {kStern - 10, bottom, -bw}};
    for (int e = 0; e < 3; ++e) {
      const int n = (e + 1) % 3;
      const double len = Length(top[n] - top[e]);
      const int cols = std::max(1, static_cast<int>(len / 60));
      const TVec3 mid = (top[e] + top[n]) * 0.5;
      const TVec3 outward{mid.x - 97, 0, mid.z};
      TiledQuad(mesh, kFile, top[e], top[n], rim[n], rim[e], static_cast<int>(len / 30), 1, U(kHazard), outward);
      TiledQuad(mesh, kFile, rim[e], rim[n], keel[n], keel[e], cols, 2, U(kHull), outward);
    }
    std::vector<TPoint2> keelOutline = {{keel[0].x, 0}, {keel[1].x, bw}, {keel[2].x, -bw}};
    TiledPolygon(mesh, kFile, keelOutline, bottom, 60, false, U(kDark));
    // Window rows along both sides, just below the rim.
    for (int s = -1; s <= 1; s += 2) {
      const TVec3 a{kBow + 140, -16, s * (DeckHalfWidth(kBow + 140) + 3)};
      const TVec3 b{kStern - 40, -16, s * (DeckHalfWidth(kStern - 40) + 3)};
      const TVec3 c{kStern - 40, -26, s * (DeckHalfWidth(kStern - 40) - 1)};
      const TVec3 d{kBow + 140, -26, s * (DeckHalfWidth(kBow + 140) - 1)};
      TiledQuad(mesh, kFile, a, b, c, d, 14, 1, U(kWindows), {0, 0, static_cast<double>(s)});
    }
    // A prow spar.
    mesh.Tube(kFile, {kBow - 5, -10, 0}, {kBow - 110, -6, 0}, 6, 2, 8, U(kMetal));
    // Machinery pods on the keel.
    for (int i = 0; i < 4; ++i) {
      const double x = -250 + i * 150;
      Block(mesh, x, bottom - 10, -30, x + 70, bottom + 1, 30, U(kDark), 35);
    }
  }

  // The rear block with the survivors' door and the bridge.
  mesh.Group("tower");
  {
    const double z = 150, top = 42, back = 432, low = -64;
    const double doorZ = 30, doorH = 7.5;
    // Face at x = 330 round the door opening.
    const TUvRect hull = U(kHull);
    TiledQuad(mesh, kFile, {kDoorX, low, z}, {kDoorX, low, doorZ}, {kDoorX, top, doorZ}, {kDoorX, top, z}, 3, 3, hull, {-1, 0, 0});
    TiledQuad(mesh, kFile, {kDoorX, low, -doorZ}, {kDoorX, low, -z}, {kDoorX, top, -z}, {kDoorX, top, -doorZ}, 3, 3, hull, {-1, 0, 0});
    TiledQuad(mesh, kFile, {kDoorX, doorH, doorZ}, {kDoorX, doorH, -doorZ}, {kDoorX, top, -doorZ}, {kDoorX, top, doorZ}, 2, 1, hull, {-1, 0, 0});
    TiledQuad(mesh, kFile, {kDoorX, low, doorZ}, {kDoorX, low, -doorZ}, {kDoorX, 0, -doorZ}, {kDoorX, 0, doorZ}, 2, 1, hull, {-1, 0, 0});
    // The bay behind the door: lit back wall, floor, sides and ceiling.
    const double bay = kDoorX + 14;
    TiledQuad(mesh, kFile, {bay, 0, doorZ}, {bay, 0, -doorZ}, {bay, doorH, -doorZ}, {bay, doorH, doorZ}, 1, 1, U(kDoor),
              {-1, 0, 0});
    TiledQuad(mesh, kFile, {kDoorX, 0, doorZ}, {bay, 0, doorZ}, {bay, 0, -doorZ}, {kDoorX, 0, -doorZ}, 1, 4, U(kDeck), {0, 1, 0});
    TiledQuad(mesh, kFile, {kDoorX, doorH, -doorZ}, {bay, doorH, -doorZ}, {bay, doorH, doorZ}, {kDoorX, doorH, doorZ}, 1, 4, U(kLight), {0, -1, 0});
    TiledQuad(mesh, kFile, {kDoorX, 0, -doorZ}, {bay, 0, -doorZ}, {bay, doorH, -doorZ}, {kDoorX, doorH, -doorZ}, 1, 1,
              U(kHazard), {0, 0, 1});
    TiledQuad(mesh, kFile, {bay, 0, doorZ}, {kDoorX, 0, doorZ}, {kDoorX, doorH, doorZ}, {bay, doorH, doorZ}, 1, 1,
              U(kHazard), {0, 0, -1});
    // Hazard frame and the bay light above the door.
    Block(mesh, kDoorX - 2, doorH, -doorZ - 3, kDoorX, doorH + 2.5, doorZ + 3, U(kHazard), 10);
    Block(mesh, kDoorX - 3, 14, -22, kDoorX, 19, 22, U(kLight), 11);
    // Sides, back and roof.
    TiledQuad(mesh, kFile, {kDoorX, low, z}, {back, low, z}, {back, top, z}, {kDoorX, top, z}, 2, 2, hull, {0, 0, 1});
    TiledQuad(mesh, kFile, {back, low, -z}, {kDoorX, low, -z}, {kDoorX, top, -z}, {back, top, -z}, 2, 2, hull, {0, 0, -1});
    TiledQuad(mesh, kFile, {back, low, z}, {back, low, -z}, {back, top, -z}, {back, top, z}, 6, 2, hull, {1, 0, 0});
    TiledQuad(mesh, kFile, {kDoorX, top, z}, {back, top, z}, {back, top, -z}, {kDoorX, top, -z}, 2, 6, U(kDeck), {0, 1, 0});
    // Window band across the face.
    TiledQuad(mesh, kFile, {kDoorX - 0.5, 24, z - 10}, {kDoorX - 0.5, 24, doorZ + 5}, {kDoorX - 0.5, 36, doorZ + 5},
              {kDoorX - 0.5, 36, z - 10}, 4, 1, U(kWindows), {-1, 0, 0});
    TiledQuad(mesh, kFile, {kDoorX - 0.5, 24, -doorZ - 5}, {kDoorX - 0.5, 24, -z + 10}, {kDoorX - 0.5, 36, -z + 10},
              {kDoorX - 0.5, 36, -doorZ - 5}, 4, 1, U(kWindows), {-1, 0, 0});
    // The bridge on the roof, with its windows looking forwards.
    Block(mesh, 360, top, -70, 425, top + 28, 70, hull, 30);
    TiledQuad(mesh, kFile, {359.5, top + 12, 65}, {359.5, top + 12, -65}, {359.5, top + 24, -65}, {359.5, top + 24, 65},
              5, 1, U(kWindows), {-1, 0, 0});
    // Masts and dishes.
    mesh.Tube(kFile, {400, top + 28, 30}, {400, top + 90, 30}, 2.5, 1.2, 8, U(kMetal));
    mesh.Tube(kFile, {410, top + 28, -40}, {410, top + 70, -40}, 2, 1, 8, U(kMetal));
    TLatheOptions dish;
    dish.segments = 14;
    mesh.Lathe(kFile * TMat4::Translate(385, top + 40, -20) * TMat4::RotateZ(60),
               {{0, -2}, {14, 4, true}, {16, 7}, {13, 6}, {0, 1}}, U(kMetal), dish);
  }

  // Main drives under the deck edges and the downward exhausts.
  mesh.Group("engines");
  {
    for (int s = -1; s <= 1; s += 2) {
      const double z = s * 197;
      TLatheOptions o;
      o.segments = 16;
      const TMat4 along = kFile * TMat4::Translate(0, -19, z) * TMat4::RotateZ(-90);  // local +y = +x
      mesh.Lathe(along, {{0, 180}, {10, 186, true}, {16, 200, true}, {17, 260}, {17, 410}, {15, 426}}, U(kHull), o);
      mesh.Lathe(along, {{15, 426}, {18, 428}, {19, 434}, {15, 434}, {11, 424}, {0, 420}}, U(kEngine), o);
      // Pylon up to the deck.
      Block(mesh, 250, -10, z - 4, 390, 0, z + 4, U(kDark), 35);
    }
    const TVec3 exhausts[3] = {{-315, -70, 0}, {277, -70, 195}, {277, -70, -195}};
    for (const TVec3& e : exhausts) {
      TLatheOptions o;
      o.segments = 14;
      mesh.Lathe(kFile * TMat4::Translate(e.x, e.y + 10, e.z) * TMat4::RotateX(180),
                 {{14, -4}, {12, 0}, {16, 8, true}, {20, 14}, {17, 14}, {10, 6}, {0, 4}}, U(kEngine), o);
    }
  }

  // Landing lights under the hull.
  mesh.Group("lights");
  {
    const TVec3 lamps[3] = {{270, -76, 210}, {270, -76, -210}, {-312, -76, 0}};
    for (const TVec3& l : lamps) {
      TLatheOptions o;
      o.segments = 10;
      mesh.Tube(kFile, {l.x, -60, l.z}, {l.x, l.y + 3, l.z}, 2, 2, 8, U(kMetal));
      mesh.Lathe(kFile * TMat4::Translate(l.x, l.y + 3, l.z), {{0, -4}, {4, -2.5, true}, {5, 0}, {0, 0}}, U(kLight), o);
    }
  }
  return mesh;
}

}  // namespace pelicarto::forge
