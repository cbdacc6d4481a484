#include "game/render/terrain_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "game/render/frustum.h"
#include "game/render/terrain.h"
#include "game/world/context.h"
#include "game/world/gamemath.h"
#include "shared/math/vectors.h"

namespace pelicarto {

namespace {

// a mod m in 0..m-1 (m > 0).
int32_t Wrap(int32_t a, int32_t m) {
  // The remainder in C++ takes the sign of `a`, so a negative result is lifted by m: with m = 100,
  // -3 gives -3 and then 97, while 103 gives 3.
  const int32_t r = a % m;
  return r < 0 ? r + m : r;
}

// Rows not drawn for this many frames are given back (the camera has moved far away).
constexpr int64_t kRowLifetime = 240;

}  // namespace

// Distance is measured in cells from the window's centre, not in world units. With fadeStart 40, a
// vertex 45 cells away gets 1 - 5 / 10 = 0.5; the clamp holds nearer ones at 1 and those past 50
// at 0.
double TerrainFade(const TTerrainWindow& w, int32_t x, int32_t z) {
  const double dx = x - w.cx, dz = z - w.cz;
  return ClampValue(1 - (SafeSqrt(dx * dx + dz * dz) - w.fadeStart) / 10, 0.0, 1.0);
}

// (x, z) places the vertex and (u, g) picks the grid point, so a copy of the torus lies in its own
// place with the same heights. Texture coordinates also come from the unwrapped x and z, which
// lets the texture run on from one column to the next where the grid wraps.
TTerrainVertex TerrainVertexAt(const TGround& ground, int32_t x, int32_t z, int32_t u, int32_t g, double alpha) {
  const TZiemiaPunkt& p = ground.pk[u][g];
  TTerrainVertex v{};
  v.position[0] = static_cast<GLfloat>(static_cast<double>(x) * ground.wlk + ground.px);
  v.position[1] = static_cast<GLfloat>(p.p);
  v.position[2] = static_cast<GLfloat>(static_cast<double>(z) * ground.wlk + ground.pz);
  v.normal[0] = p.norm.x;
  v.normal[1] = p.norm.y;
  v.normal[2] = p.norm.z;
  v.texCoord[0] = static_cast<GLfloat>(x / ground.TexDiv);
  v.texCoord[1] = static_cast<GLfloat>(z / ground.TexDiv);
  v.texCoord[2] = static_cast<GLfloat>(p.tex);
  const bool edge = IsLandfieldEdge(ground, u, g);
  v.colour[0] = edge ? 1.0f : static_cast<GLfloat>(p.kr);
  v.colour[1] = edge ? 1.0f : static_cast<GLfloat>(p.kg);
  v.colour[2] = edge ? 1.0f : static_cast<GLfloat>(p.kb);
  v.colour[3] = static_cast<GLfloat>(alpha);
  return v;
}

// Must gather whatever TerrainVertexAt takes from the grid point, otherwise a change in a left-out
// value would not rebuild the row. The edge flag is folded into the colour, so a point whose
// neighbour leaves or joins a landing field shows up as changed too.
TTerrainMesh::TPointLook TTerrainMesh::LookOf(const TGround& ground, int32_t u, int32_t g) {
  const TZiemiaPunkt& p = ground.pk[u][g];
  const bool edge = p.rodzaj == 1 && IsLandfieldEdge(ground, u, g);
  return {static_cast<GLfloat>(p.p),
          {p.norm.x, p.norm.y, p.norm.z},
          static_cast<GLfloat>(p.tex),
          {edge ? 1.0f : static_cast<GLfloat>(p.kr), edge ? 1.0f : static_cast<GLfloat>(p.kg),
           edge ? 1.0f : static_cast<GLfloat>(p.kb)}};
}

// Records the world's key values and drops every kept row. The ranges cover any window whose
// centre lies on the grid: with wz 100 and range 30, z runs from -30 to 129, which makes 160 rows.
void TTerrainMesh::Reset(const TGround& ground, int32_t range) {
  grid_ = ground.pk.Points().data();
  wx_ = ground.wx;
  wz_ = ground.wz;
  wlk_ = ground.wlk;
  px_ = ground.px;
  pz_ = ground.pz;
  texDiv_ = ground.TexDiv;
  range_ = range;
  // Window centres on the grid: cells 0 .. wx - 1; a row z also uses the points of z + 1.
  xLo_ = -range;
  xHi_ = wx_ - 1 + range;
  zLo_ = -range;
  zHi_ = wz_ - 1 + range;
  // Clearing before the resize makes each row a fresh, invalid one; a resize alone would keep old
  // vertices.
  rows_.clear();
  rows_.resize(static_cast<size_t>(zHi_ - zLo_ + 1));
  looks_.assign(static_cast<size_t>(wx_) * static_cast<size_t>(wz_), TPointLook{});
  dirtyGridRows_.assign(static_cast<size_t>(wz_), 0);
  // The looks are filled here, so the FindChanges call that follows in the same frame finds no
  // difference on a new world.
  for (int32_t u = 0; u < wx_; ++u)
    for (int32_t g = 0; g < wz_; ++g)
      looks_[static_cast<size_t>(u) * static_cast<size_t>(wz_) + static_cast<size_t>(g)] = LookOf(ground, u, g);
}

// Compares the whole grid with the looks of the last frame, including points outside the window,
// so a change made far from the camera is not missed when the camera gets there later.
void TTerrainMesh::FindChanges(const TGround& ground) {
  bool any = false;
  for (int32_t u = 0; u < wx_; ++u) {
    TPointLook* looks = looks_.data() + static_cast<size_t>(u) * static_cast<size_t>(wz_);
    for (int32_t g = 0; g < wz_; ++g) {
      const TPointLook look = LookOf(ground, u, g);
      if (looks[g] == look) continue;
      looks[g] = look;
      dirtyGridRows_[static_cast<size_t>(g)] = 1;
      any = true;
    }
  }
  if (!any) return;
  // Row z uses the grid rows of z and z + 1.
  for (int32_t z = zLo_; z <= zHi_; ++z) {
    TRow& row = rows_[static_cast<size_t>(z - zLo_)];
    // Several unwrapped rows can share a grid row. With wz 100 and range 30, a change in grid row
    // 0 invalidates z = -1, 0, 99 and 100: rows 0 and 100 use it as their near edge, -1 and 99 as
    // their far edge.
    if (row.valid && (dirtyGridRows_[static_cast<size_t>(Wrap(z, wz_))] != 0 ||
                      dirtyGridRows_[static_cast<size_t>(Wrap(z + 1, wz_))] != 0))
      row.valid = false;
  }
  std::fill(dirtyGridRows_.begin(), dirtyGridRows_.end(), 0);
}

// Expects z within zLo_..zHi_. The returned row stays in place until the next Reset.
TTerrainMesh::TRow& TTerrainMesh::RowAt(const TGround& ground, int32_t z) {
  TRow& row = rows_[static_cast<size_t>(z - zLo_)];
  // Stamped before the early return, so a row that is merely reused also counts as drawn in this
  // frame.
  row.lastUsed = frame_;
  if (row.valid) return row;
  const int32_t g = Wrap(z, wz_), g1 = Wrap(z + 1, wz_);
  // Two vertices per column, (x, z) then (x, z + 1), which is the order GL_QUAD_STRIP reads them
  // in.
  row.vertices.resize(2 * static_cast<size_t>(xHi_ - xLo_ + 1));
  TTerrainVertex* v = row.vertices.data();
  for (int32_t x = xLo_; x <= xHi_; ++x) {
    const int32_t u = Wrap(x, wx_);
    *v++ = TerrainVertexAt(ground, x, z, u, g, 1);
    *v++ = TerrainVertexAt(ground, x, z + 1, u, g1, 1);
  }
  row.valid = true;
  ++rowsBuilt_;
  return row;
}

// A strip needs two columns to form a quad. The pointers lead straight into the caller's array,
// which glDrawArrays reads before it returns, so the scratch array can be refilled for the next
// strip.
void TTerrainMesh::DrawStrip(const TTerrainVertex* first, int32_t columns) {
  if (columns < 2) return;
  glVertexPointer(3, GL_FLOAT, sizeof(TTerrainVertex), first->position);
  glNormalPointer(GL_FLOAT, sizeof(TTerrainVertex), first->normal);
  glTexCoordPointer(3, GL_FLOAT, sizeof(TTerrainVertex), first->texCoord);
  glColorPointer(4, GL_FLOAT, sizeof(TTerrainVertex), first->colour);
  glDrawArrays(GL_QUAD_STRIP, 0, 2 * columns);
}

bool TTerrainMesh::Prepare(const TGround& ground, const TTerrainWindow& w) {
  if (w.cx < 0 || w.cx >= ground.wx || w.cz < 0 || w.cz >= ground.wz || w.range < 0) return false;
  if (grid_ != ground.pk.Points().data() || wx_ != ground.wx || wz_ != ground.wz || wlk_ != ground.wlk ||
      px_ != ground.px || pz_ != ground.pz || texDiv_ != ground.TexDiv || range_ != w.range)
    Reset(ground, w.range);
  ++frame_;
  FindChanges(ground);
  return true;
}

void TTerrainMesh::GiveBackOldRows() {
  for (TRow& row : rows_)
    if (!row.vertices.empty() && row.lastUsed + kRowLifetime < frame_) {
      row.vertices = {};
      row.valid = false;
    }
}

const TTerrainVertex& TTerrainMesh::VertexAt(const TGround& ground, int32_t x, int32_t z) {
  // Row z holds (x, z) and (x, z + 1); the window's last line is the upper edge of its last row.
  const bool upper = z > zHi_;
  const TRow& row = RowAt(ground, upper ? z - 1 : z);
  return row.vertices[2 * static_cast<size_t>(x - xLo_) + (upper ? 1 : 0)];
}

bool TTerrainMesh::Draw(const TGround& ground, const TTerrainWindow& w, const TFrustum& frustum,
                        int32_t segmentCells) {
  if (!Prepare(ground, w)) return false;

  const double wlk = ground.wlk;
  const int64_t outer2 = static_cast<int64_t>(w.outer) * w.outer;
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  for (int32_t z = w.cz - w.range; z <= w.cz + w.range; ++z) {
    const int64_t dz = z - w.cz;
    if (std::abs(dz) >= w.outer) continue;
    // The columns of this row inside the circle (sqrt(d2) >= R exactly when d2 >= R * R).
    int32_t first = w.cx - w.range, last = w.cx + w.range;
    while (first <= last && static_cast<int64_t>(first - w.cx) * (first - w.cx) + dz * dz >= outer2) ++first;
    while (last >= first && static_cast<int64_t>(last - w.cx) * (last - w.cx) + dz * dz >= outer2) --last;
    if (first > last) continue;
    // The columns at full opacity: one run around the centre (maybe none).
    int32_t solidFirst = first, solidLast = last;
    while (solidFirst <= last && static_cast<GLfloat>(TerrainFade(w, solidFirst, z)) != 1.0f) ++solidFirst;
    while (solidLast >= solidFirst && static_cast<GLfloat>(TerrainFade(w, solidLast, z)) != 1.0f) --solidLast;

    const TRow& row = RowAt(ground, z);
    const TTerrainVertex* rowAt = row.vertices.data() - 2 * static_cast<ptrdiff_t>(xLo_);  // rowAt[2 x]
    // Strips [s, e] of at most segmentCells cells (sharing their boundary columns); consecutive
    // ones that are not left out are sent together.
    int32_t runStart = 0, runEnd = -1;  // the run waiting to be sent, empty when runEnd < runStart
    const auto send = [&](int32_t s, int32_t e) {
      // Full opacity from the kept row, the fading ends from the scratch array.
      const int32_t a = std::max(s, solidFirst), b = std::min(e, solidLast);
      if (a > b || a == b) {
        // Nothing (or a single column) at full opacity: the whole run fades.
        scratch_.assign(rowAt + 2 * static_cast<ptrdiff_t>(s), rowAt + 2 * static_cast<ptrdiff_t>(e) + 2);
        for (int32_t x = s; x <= e; ++x) {
          const GLfloat alpha = static_cast<GLfloat>(TerrainFade(w, x, z));
          scratch_[2 * static_cast<size_t>(x - s)].colour[3] = alpha;
          scratch_[2 * static_cast<size_t>(x - s) + 1].colour[3] = alpha;
        }
        DrawStrip(scratch_.data(), e - s + 1);
        return;
      }
      const auto fading = [&](int32_t from, int32_t to) {
        if (to <= from) return;
        scratch_.assign(rowAt + 2 * static_cast<ptrdiff_t>(from), rowAt + 2 * static_cast<ptrdiff_t>(to) + 2);
        for (int32_t x = from; x <= to; ++x) {
          const GLfloat alpha = static_cast<GLfloat>(TerrainFade(w, x, z));
          scratch_[2 * static_cast<size_t>(x - from)].colour[3] = alpha;
          scratch_[2 * static_cast<size_t>(x - from) + 1].colour[3] = alpha;
        }
        DrawStrip(scratch_.data(), to - from + 1);
      };
      fading(s, a);
      DrawStrip(rowAt + 2 * static_cast<ptrdiff_t>(a), b - a + 1);
      fading(b, e);
    };
    for (int32_t s = first; s == first || s < last; s += segmentCells) {
      const int32_t e = std::min(s + segmentCells, last);
      GLfloat low = rowAt[2 * s].position[1], high = low;
      for (int32_t x = s; x <= e; ++x) {
        const GLfloat y0 = rowAt[2 * x].position[1], y1 = rowAt[2 * x + 1].position[1];
        low = std::min({low, y0, y1});
        high = std::max({high, y0, y1});
      }
      const bool hidden = frustum.BoxOutside(s * wlk + ground.px, low, z * wlk + ground.pz, e * wlk + ground.px,
                                             high, (z + 1) * wlk + ground.pz);
      if (hidden) {
        if (runEnd >= runStart) send(runStart, runEnd);
        runStart = 0;
        runEnd = -1;
        continue;
      }
      if (runEnd < runStart) runStart = s;
      runEnd = e;
    }
    if (runEnd >= runStart) send(runStart, runEnd);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);

  // Rows far behind give their memory back.
  GiveBackOldRows();
  return true;
}

namespace {

// The vertex lines of the coarse surface from `centre - range` to `centre + range + 1`: every
// line up to `fine` from the centre, then every second line up to 2 * fine, then every fourth,
// and both ends of the window.
void CoarseLines(std::vector<int32_t>& lines, int32_t centre, int32_t range, int32_t fine) {
  lines.clear();
  for (int32_t p = centre - range; p <= centre + range + 1; ++p) {
    const int32_t d = std::abs(p - centre);
    const int32_t step = d <= fine ? 1 : d <= 2 * fine ? 2 : 4;
    if (Wrap(p, step) == 0 || p == centre - range || p == centre + range + 1) lines.push_back(p);
  }
}

// Lines glide onto their neighbours over this many cells before they are left out.
constexpr double kGlideCells[2] = {6, 12};

// How far line p (seen from the camera at e, in cells) has glided onto the lines `step` either
// side of it: 0 not at all, 1 onto their straight edge. Lines that stay at every distance do not
// glide.
double Glide(int32_t p, double e, int32_t fine) {
  const double d = std::abs(p - e);
  // A line of step 1 (odd) is left out once more than `fine` cells from the centre, which lies
  // within a cell of the camera: it has glided all the way one cell before.
  if (Wrap(p, 2) != 0) return ClampValue((d - (fine - 1 - kGlideCells[0])) / kGlideCells[0], 0.0, 1.0);
  if (Wrap(p, 4) != 0) return ClampValue((d - (2 * fine - 1 - kGlideCells[1])) / kGlideCells[1], 0.0, 1.0);
  return 0;
}

// v moved the part t of the way to the mean of a and b.
void GlideVertex(TTerrainVertex& v, const TTerrainVertex& a, const TTerrainVertex& b, double t) {
  if (t <= 0) return;
  const auto towards = [t](GLfloat& value, GLfloat x, GLfloat y) {
    value = static_cast<GLfloat>(value + t * ((x + y) / 2.0 - value));
  };
  towards(v.position[1], a.position[1], b.position[1]);
  towards(v.texCoord[2], a.texCoord[2], b.texCoord[2]);
  for (int i = 0; i < 3; ++i) {
    towards(v.normal[i], a.normal[i], b.normal[i]);
    towards(v.colour[i], a.colour[i], b.colour[i]);
  }
  const double n = std::sqrt(static_cast<double>(v.normal[0]) * v.normal[0] +
                             static_cast<double>(v.normal[1]) * v.normal[1] +
                             static_cast<double>(v.normal[2]) * v.normal[2]);
  if (n > 1e-6)
    for (GLfloat& c : v.normal) c = static_cast<GLfloat>(c / n);
}

}  // namespace

TTerrainVertex TTerrainMesh::CoarseVertexAt(const TGround& ground, const TTerrainWindow& w, int32_t x, int32_t z,
                                            int32_t fineCells, int32_t fadeRow) {
  TTerrainVertex v = VertexAt(ground, x, z);
  const auto step = [](int32_t p) { return Wrap(p, 2) != 0 ? 1 : 2; };
  const double tx = Glide(x, w.eyeX, fineCells);
  if (tx > 0 && x - step(x) >= xLo_ && x + step(x) <= xHi_)
    GlideVertex(v, VertexAt(ground, x - step(x), z), VertexAt(ground, x + step(x), z), tx);
  const double tz = Glide(z, w.eyeZ, fineCells);
  if (tz > 0 && z - step(z) >= zLo_ && z + step(z) <= zHi_ + 1)
    GlideVertex(v, VertexAt(ground, x, z - step(z)), VertexAt(ground, x, z + step(z)), tz);
  v.colour[3] = static_cast<GLfloat>(TerrainFade(w, x, fadeRow));
  return v;
}

bool TTerrainMesh::DrawCoarse(const TGround& ground, const TTerrainWindow& w, const TFrustum& frustum,
                              int32_t segmentCells, int32_t fineCells) {
  if (!Prepare(ground, w)) return false;
  CoarseLines(columnLines_, w.cx, w.range, fineCells);
  CoarseLines(rowLines_, w.cz, w.range, fineCells);

  const double wlk = ground.wlk;
  const int64_t outer2 = static_cast<int64_t>(w.outer) * w.outer;
  const auto inside = [&](int32_t x, int64_t dz) {
    return static_cast<int64_t>(x - w.cx) * (x - w.cx) + dz * dz < outer2;
  };
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  for (size_t r = 0; r + 1 < rowLines_.size(); ++r) {
    const int32_t z0 = rowLines_[r], z1 = rowLines_[r + 1];
    // The rows z0 .. z1 - 1 merged into one: the columns any of them has inside the circle.
    const int64_t dz = z0 > w.cz ? z0 - w.cz : z1 - 1 < w.cz ? w.cz - (z1 - 1) : 0;
    if (dz >= w.outer) continue;
    int32_t first = w.cx - w.range, last = w.cx + w.range;
    while (first <= last && !inside(first, dz)) ++first;
    while (last >= first && !inside(last, dz)) --last;
    if (first > last) continue;
    // The lines around them (reaching further, where the fade has made the surface transparent).
    const auto lo = std::upper_bound(columnLines_.begin(), columnLines_.end(), first);
    const size_t c0 = lo == columnLines_.begin() ? 0 : static_cast<size_t>(lo - columnLines_.begin()) - 1;
    size_t c1 = static_cast<size_t>(std::lower_bound(columnLines_.begin(), columnLines_.end(), last) -
                                    columnLines_.begin());
    c1 = std::min(c1, columnLines_.size() - 1);
    while (c1 > c0 && columnLines_[c1] > w.cx + w.range) --c1;
    if (c1 <= c0) continue;

    // The strip's vertices, line by line: each row of the surface fades as its lower edge, so the
    // strip of rows z0 .. z1 - 1 fades from the first row's to the last row's.
    scratch_.clear();
    for (size_t c = c0; c <= c1; ++c) {
      scratch_.push_back(CoarseVertexAt(ground, w, columnLines_[c], z0, fineCells, z0));
      scratch_.push_back(CoarseVertexAt(ground, w, columnLines_[c], z1, fineCells, z1 - 1));
    }
    const auto vertex = [&](size_t c) { return scratch_.data() + 2 * (c - c0); };
    // Segments of whole lines, sent together while they are in view.
    size_t runStart = 0, runEnd = 0;  // the run of lines waiting to be sent, empty when equal
    const auto send = [&] {
      if (runEnd > runStart) DrawStrip(vertex(runStart), static_cast<int32_t>(runEnd - runStart + 1));
      runStart = runEnd = 0;
    };
    for (size_t s = c0; s < c1;) {
      size_t e = s + 1;
      while (e < c1 && columnLines_[e + 1] - columnLines_[s] <= segmentCells) ++e;
      GLfloat low = vertex(s)->position[1], high = low;
      for (const TTerrainVertex* v = vertex(s); v < vertex(e) + 2; ++v) {
        low = std::min(low, v->position[1]);
        high = std::max(high, v->position[1]);
      }
      if (frustum.BoxOutside(columnLines_[s] * wlk + ground.px, low, z0 * wlk + ground.pz,
                             columnLines_[e] * wlk + ground.px, high, z1 * wlk + ground.pz)) {
        send();
      } else {
        if (runEnd <= runStart) runStart = s;
        runEnd = e;
      }
      s = e;
    }
    send();
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  GiveBackOldRows();
  return true;
}

}  // namespace pelicarto
