#pragma once
// The terrain surface sent from vertex arrays that are kept between frames. The vertices of the
// surface depend only on the grid and on where a copy of the torus lies (its unwrapped row and
// column), except for the opacity of the circular fade before the far plane, which follows the
// camera. So every unwrapped row of the drawing window is built once, with full opacity, and the
// few vertices inside the fade get their opacity each frame in a small scratch array.
//
// The game changes the ground in place (craters lower points, hits darken them, a landing field's
// outline may change), so each frame compares what every grid point would send to GL with what it
// sent before, and rebuilds only the rows that use a changed point. A new world (another size,
// spacing, origin or texture repeat) drops everything.
//
// The rows are drawn in the order of the straightforward drawing, each as quad strips that share
// their boundary columns, so the triangles, their order and every vertex value are the same: the
// picture does not change.

#include <GL/gl.h>

#include <cstdint>
#include <vector>

namespace pelicarto {

struct TGround;
class TFrustum;

// One vertex of the surface as GL receives it (all single floats, interleaved).
struct TTerrainVertex {
  GLfloat position[3];
  GLfloat normal[3];
  GLfloat texCoord[3];
  GLfloat colour[4];
};

// The drawing window of one frame, in unwrapped cells.
struct TTerrainWindow {
  int32_t cx = 0, cz = 0;  // the camera's cell: the window's centre
  int32_t range = 0;       // cells either side of the centre
  int32_t outer = 0;       // R: nothing at or beyond this distance from the centre
  int32_t fadeStart = 0;   // S: the fade to transparent runs from here over 10 cells
  double eyeX = 0, eyeZ = 0;  // the camera, in the window's cells (within a cell of the centre)
};

// Opacity of the terrain vertex (x, z) of the window: 1 up to the fade's start, 0 ten cells later.
double TerrainFade(const TTerrainWindow& w, int32_t x, int32_t z);

// The vertex the straightforward drawing sends for window position (x, z), grid point (u, g),
// with opacity `alpha` (landing-field edges white).
TTerrainVertex TerrainVertexAt(const TGround& ground, int32_t x, int32_t z, int32_t u, int32_t g, double alpha);

class TTerrainMesh {
 public:
  // Draws the surface of `ground` in the window (blending and the terrain texture are set up by
  // the caller). Strips of `segmentCells` cells whose box lies outside `frustum` are left out.
  // False, with nothing drawn, when the window lies outside the copies kept (a camera far off the
  // world): the caller then draws it the straightforward way.
  bool Draw(const TGround& ground, const TTerrainWindow& window, const TFrustum& frustum, int32_t segmentCells);

  // The same surface with fewer, larger cells away from the camera (a slightly different picture,
  // for much less work): the window's vertex lines, across and along, are every line up to
  // `fineCells` from its centre, every second one up to twice that, every fourth beyond. Each
  // line runs through the whole window, so neighbouring strips share all their corners and the
  // surface has no cracks. Before a line is left out, as the camera moves away from it, its
  // vertices glide onto the straight edge between the lines either side, so that no hill jumps
  // when a line goes or comes back. Segments of about `segmentCells` cells outside `frustum` are
  // left out. False, with nothing drawn, as Draw.
  bool DrawCoarse(const TGround& ground, const TTerrainWindow& window, const TFrustum& frustum,
                  int32_t segmentCells, int32_t fineCells);

  // Rows built since the mesh was made (for tests: what a change of the ground costs).
  int64_t RowsBuilt() const { return rowsBuilt_; }

 private:
  // What one grid point sends to GL, apart from its place: compared frame to frame.
  struct TPointLook {
    GLfloat height, normal[3], layer, colour[3];
    bool operator==(const TPointLook&) const = default;
  };
  struct TRow {
    std::vector<TTerrainVertex> vertices;  // (x, z) and (x, z + 1) for x = xLo_ .. xHi_
    int64_t lastUsed = -1;                 // the frame that last drew it
    bool valid = false;
  };

  static TPointLook LookOf(const TGround& ground, int32_t u, int32_t g);
  bool Prepare(const TGround& ground, const TTerrainWindow& window);
  void GiveBackOldRows();
  // The kept vertex of window point (x, z), at full opacity (z up to zHi_ + 1).
  const TTerrainVertex& VertexAt(const TGround& ground, int32_t x, int32_t z);
  // The vertex (x, z) of the coarse surface: glided towards its neighbours, with the opacity of
  // window point (x, fadeRow).
  TTerrainVertex CoarseVertexAt(const TGround& ground, const TTerrainWindow& w, int32_t x, int32_t z,
                                int32_t fineCells, int32_t fadeRow);
  void Reset(const TGround& ground, int32_t range);
  void FindChanges(const TGround& ground);
  TRow& RowAt(const TGround& ground, int32_t z);
  void DrawStrip(const TTerrainVertex* first, int32_t columns);

  // The world the rows were built for.
  const void* grid_ = nullptr;
  int32_t wx_ = 0, wz_ = 0, wlk_ = 0, range_ = -1;
  double px_ = 0, pz_ = 0, texDiv_ = 0;
  // Unwrapped columns and rows kept: every window whose centre lies on the grid.
  int32_t xLo_ = 0, xHi_ = -1, zLo_ = 0, zHi_ = -1;

  std::vector<TPointLook> looks_;  // [u * wz + g]
  std::vector<TRow> rows_;         // [z - zLo_]
  std::vector<uint8_t> dirtyGridRows_;
  std::vector<TTerrainVertex> scratch_;  // the fading part of a strip, or a coarse strip
  std::vector<int32_t> columnLines_, rowLines_;  // of the coarse surface
  int64_t frame_ = 0;
  int64_t rowsBuilt_ = 0;
};

}  // namespace pelicarto
