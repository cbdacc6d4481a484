#include "game/render/terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "game/assets/obj_model.h"
#include "game/render/frustum.h"
#include "game/render/terrain_mesh.h"
#include "game/render/textures.h"
#include "game/world/context.h"
#include "game/world/gamemath.h"
#include "shared/math/vectors.h"

namespace pelicarto {

namespace {

// a mod m in 0..m-1 (m > 0). For the window's indices it equals (a + 10 m) mod m; it stays in the
// grid even for a camera many worlds away.
int32_t Wrap(int32_t a, int32_t m) {
  const int32_t r = a % m;
  return r < 0 ? r + m : r;
}

// The cell of a world coordinate, truncated towards zero.
int32_t CellIndex(double world, double origin, int32_t spacing) {
  const double c = std::trunc((world - origin) / spacing);
  if (!(c > -1e9 && c < 1e9)) return 0;  // a camera far outside any sane world
  return static_cast<int32_t>(c);
}

void SetFrontMaterial(GLfloat shininess, const GLfloat ambient[4], const GLfloat diffuse[4],
                      const GLfloat specular[4]) {
  glMaterialf(GL_FRONT, GL_SHININESS, shininess);
  glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
}

// A model drawn whole with the colour material kept: its texture, back faces culled, every group's
// triangles; wrapped in a push and pop of the matrix.
void CompileSceneryModel(const TRenderState& state, const Tobiekt& object) {
  glPushMatrix();
  BindTexture2D(state, object.tex);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  if (object.o != nullptr) {
    const TOBJModel& m = *object.o;
    const auto below = [](int32_t index, size_t size) {
      return index >= 0 && static_cast<size_t>(index) < size;
    };
    for (const TOBJGroup& group : m.Groups) {
      glBegin(GL_TRIANGLES);
      for (const TOBJFace& face : group.Faces) {
        for (int c = 0; c < 3; ++c) {
          if (below(face.UV[c], m.TexCoords.size())) {
            const TTexCoords& t = m.TexCoords[static_cast<size_t>(face.UV[c])];
            glTexCoord2f(t.u, t.v);
          }
          if (below(face.Normal[c], m.Normals.size())) {
            const TVector& n = m.Normals[static_cast<size_t>(face.Normal[c])];
            glNormal3f(n.x, n.y, n.z);
          }
          if (below(face.XYZ[c], m.Vertices.size())) {
            const TVector& v = m.Vertices[static_cast<size_t>(face.XYZ[c])];
            glVertex3f(v.x, v.y, v.z);
          }
        }
      }
      glEnd();
    }
  }
  glPopMatrix();
}

// The same triangles as CompileSceneryModel, positions only, for filling the depth buffer.
void CompileSceneryModelPositions(const Tobiekt& object) {
  glPushMatrix();
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  if (object.o != nullptr) {
    const TOBJModel& m = *object.o;
    for (const TOBJGroup& group : m.Groups) {
      glBegin(GL_TRIANGLES);
      for (const TOBJFace& face : group.Faces)
        for (int c = 0; c < 3; ++c)
          if (face.XYZ[c] >= 0 && static_cast<size_t>(face.XYZ[c]) < m.Vertices.size()) {
            const TVector& v = m.Vertices[static_cast<size_t>(face.XYZ[c])];
            glVertex3f(v.x, v.y, v.z);
          }
      glEnd();
    }
  }
  glPopMatrix();
}

// The model's facets with its vertices gathered in a grid of `cell` units: every vertex moves to
// the mean of the vertices in its grid cell, facets whose corners meet vanish (and of facets that
// come to lie on the same corners, one is kept), a facet that would turn over is left out, and
// each remaining facet gets the normal of its new plane, keeping its texture coordinates. The
// same list frame as CompileSceneryModel. Returns the number of triangles sent.
int32_t CompileCoarseSceneryModel(const TRenderState& state, const Tobiekt& object, double cell) {
  glPushMatrix();
  BindTexture2D(state, object.tex);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  int32_t sent = 0;
  if (object.o != nullptr) {
    const TOBJModel& m = *object.o;
    const auto below = [](int32_t index, size_t size) {
      return index >= 0 && static_cast<size_t>(index) < size;
    };
    using TPoint = std::array<double, 3>;
    const auto minus = [](const TPoint& a, const TPoint& b) { return TPoint{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
    const auto cross = [](const TPoint& a, const TPoint& b) {
      return TPoint{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    const auto dot = [](const TPoint& a, const TPoint& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };

    // Every vertex to its grid cell; each cell's vertices to their mean.
    std::map<std::array<int64_t, 3>, int32_t> clusterOfCell;
    std::vector<int32_t> clusterOf(m.Vertices.size());
    std::vector<TPoint> sums;
    std::vector<int32_t> counts;
    for (size_t i = 0; i < m.Vertices.size(); ++i) {
      const TVector& v = m.Vertices[i];
      const std::array<int64_t, 3> key{static_cast<int64_t>(std::floor(v.x / cell)),
                                       static_cast<int64_t>(std::floor(v.y / cell)),
                                       static_cast<int64_t>(std::floor(v.z / cell))};
      const auto [it, added] = clusterOfCell.emplace(key, static_cast<int32_t>(sums.size()));
      if (added) {
        sums.push_back({0, 0, 0});
        counts.push_back(0);
      }
      clusterOf[i] = it->second;
      sums[static_cast<size_t>(it->second)][0] += v.x;
      sums[static_cast<size_t>(it->second)][1] += v.y;
      sums[static_cast<size_t>(it->second)][2] += v.z;
      ++counts[static_cast<size_t>(it->second)];
    }
    for (size_t c = 0; c < sums.size(); ++c)
      for (double& axis : sums[c]) axis /= counts[c];

    std::set<std::array<int32_t, 3>> kept;
    glBegin(GL_TRIANGLES);
    for (const TOBJGroup& group : m.Groups) {
      for (const TOBJFace& face : group.Faces) {
        if (!below(face.XYZ[0], m.Vertices.size()) || !below(face.XYZ[1], m.Vertices.size()) ||
            !below(face.XYZ[2], m.Vertices.size()))
          continue;
        std::array<int32_t, 3> corners{};
        std::array<TPoint, 3> was{};
        for (int c = 0; c < 3; ++c) {
          const TVector& v = m.Vertices[static_cast<size_t>(face.XYZ[c])];
          corners[static_cast<size_t>(c)] = clusterOf[static_cast<size_t>(face.XYZ[c])];
          was[static_cast<size_t>(c)] = {v.x, v.y, v.z};
        }
        if (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2]) continue;
        // The same triangle in the same turn is drawn once.
        std::array<int32_t, 3> turn = corners;
        std::rotate(turn.begin(), std::min_element(turn.begin(), turn.end()), turn.end());
        if (!kept.insert(turn).second) continue;
        const TPoint& p0 = sums[static_cast<size_t>(corners[0])];
        const TPoint& p1 = sums[static_cast<size_t>(corners[1])];
        const TPoint& p2 = sums[static_cast<size_t>(corners[2])];
        TPoint n = cross(minus(p1, p0), minus(p2, p0));
        const TPoint before = cross(minus(was[1], was[0]), minus(was[2], was[0]));
        const double length = std::sqrt(dot(n, n));
        if (!(length > 1e-12) || dot(n, before) <= 0) continue;
        // Facing the way the model's own normal of the facet faces.
        double sign = 1;
        if (below(face.Normal[0], m.Normals.size())) {
          const TVector& o = m.Normals[static_cast<size_t>(face.Normal[0])];
          if (dot(before, {o.x, o.y, o.z}) < 0) sign = -1;
        }
        glNormal3d(sign * n[0] / length, sign * n[1] / length, sign * n[2] / length);
        const std::array<const TPoint*, 3> at{&p0, &p1, &p2};
        for (int c = 0; c < 3; ++c) {
          if (below(face.UV[c], m.TexCoords.size())) {
            const TTexCoords& t = m.TexCoords[static_cast<size_t>(face.UV[c])];
            glTexCoord2f(t.u, t.v);
          }
          const TPoint& p = *at[static_cast<size_t>(c)];
          glVertex3d(p[0], p[1], p[2]);
        }
        ++sent;
      }
    }
    glEnd();
  }
  glPopMatrix();
  return sent;
}

// The grid of the coarse scenery models, in parts of the model's radius, for each level.
constexpr double kCoarseCell[3] = {1.0 / 6, 1.0 / 3, 2.0 / 3};

// Below these radii on the screen (pixels), a scenery model is drawn from the coarse lists of
// level 1, 2 and 3: there the full model's facets are a few pixels each, the coarse ones hardly
// larger, and the model is far enough to be mostly fog.
constexpr double kCoarsePixels[3] = {40, 15, 12};

// From this radius on the screen (pixels), a scenery model's depth goes before the ground's. Such
// a model must be drawn in full, with the same triangles as its depth.
constexpr double kNearPixels = 120;
static_assert(kNearPixels >= kCoarsePixels[0]);

// Cells per strip segment: each row of the window is sent as strips of at most this many cells,
// so that the segments outside the view volume can be left out.
constexpr int32_t kSegmentCells = 16;

void SendVertex(const TTerrainVertex& v) {
  glNormal3fv(v.normal);
  glTexCoord3fv(v.texCoord);
  glColor4fv(v.colour);
  glVertex3fv(v.position);
}

// Every row of the window as one quad strip, vertex by vertex.
void DrawSurfaceStraight(const TGround& ground, const TTerrainWindow& w) {
  for (int32_t z = w.cz - w.range; z <= w.cz + w.range; ++z) {
    if (std::abs(z - w.cz) >= w.outer) continue;
    const int32_t g = Wrap(z, ground.wz), g1 = Wrap(z + 1, ground.wz);
    glBegin(GL_QUAD_STRIP);
    for (int32_t x = w.cx - w.range; x <= w.cx + w.range; ++x) {
      const double dx = x - w.cx, dz = z - w.cz;
      if (SafeSqrt(dx * dx + dz * dz) >= w.outer) continue;
      const double alpha = TerrainFade(w, x, z);
      const int32_t u = Wrap(x, ground.wx);
      SendVertex(TerrainVertexAt(ground, x, z, u, g, alpha));
      SendVertex(TerrainVertexAt(ground, x, z + 1, u, g1, alpha));
    }
    glEnd();
  }
}

void DrawSurface(const TGround& ground, TRenderState& state, int32_t cx, int32_t cz, double eyeX, double eyeZ) {
  TTerrainWindow w;
  w.cx = cx;  // the midpoints of the window's ranges
  w.cz = cz;
  w.eyeX = (eyeX - ground.px) / ground.wlk;
  w.eyeZ = (eyeZ - ground.pz) / ground.wlk;
  w.range = state.ranges.viewRange;
  const int32_t d = state.ranges.farPlane / ground.wlk;
  w.outer = d + 2;      // R: nothing at or beyond this many cells
  w.fadeStart = d - 8;  // S: the fade to transparent runs over the last 10 cells

  glEnable(GL_BLEND);
  BindTexture3D(state, texTerrain3D);
  // What the benchmark leaves out of the surface to measure its cost (a different picture).
  const bool fogLeftOut = !state.Draws(TScreenPart::surfaceFog) && glIsEnabled(GL_FOG);
  if (!state.Draws(TScreenPart::surfaceTexture)) DisableTexturing();
  if (fogLeftOut) glDisable(GL_FOG);
  if (!state.Draws(TScreenPart::surfaceBlending)) glDisable(GL_BLEND);
  // The kept vertex arrays are the renderer's own (they hold no GL object, so they outlive any
  // context); made at the first frame that uses them.
  if (state.cullHidden && state.terrainMesh == nullptr) state.terrainMesh = std::make_shared<TTerrainMesh>();
  const TFrustum frustum = TFrustum::Current();
  const bool coarse = state.nearlyExact && state.fineTerrainCells > 0;
  const bool drawn =
      state.cullHidden && (coarse ? state.terrainMesh->DrawCoarse(ground, w, frustum, kSegmentCells, state.fineTerrainCells)
                                  : state.terrainMesh->Draw(ground, w, frustum, kSegmentCells));
  if (!drawn) {
    DrawSurfaceStraight(ground, w);
  } else {
    // The current normal, texture coordinates and colour are left as the last vertex of the
    // window set them, whether or not its strip was sent.
    int32_t lastZ = w.cz + w.range;
    while (lastZ >= w.cz - w.range && std::abs(lastZ - w.cz) >= w.outer) --lastZ;
    int32_t lastX = w.cx + w.range;
    const auto outside = [&](int32_t x, int32_t z) {
      const double dx = x - w.cx, dz = z - w.cz;
      return SafeSqrt(dx * dx + dz * dz) >= w.outer;
    };
    while (lastX >= w.cx - w.range && outside(lastX, lastZ)) --lastX;
    if (lastZ >= w.cz - w.range && lastX >= w.cx - w.range) {
      const TTerrainVertex v = TerrainVertexAt(ground, lastX, lastZ + 1, Wrap(lastX, ground.wx),
                                               Wrap(lastZ + 1, ground.wz), TerrainFade(w, lastX, lastZ));
      glNormal3fv(v.normal);
      glTexCoord3fv(v.texCoord);
      glColor4fv(v.colour);
    }
  }
  glDisable(GL_BLEND);
  DisableTexturing();
  if (fogLeftOut) glEnable(GL_FOG);
}

void DrawSceneryShadows(const TGround& ground, const TRenderState& state, int32_t cx, int32_t cz) {
  const int32_t range = state.ranges.terrainNearRange;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  BindTexture2D(state, texShadow);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glColor4f(1, 1, 1, 0.4f);
  for (int32_t z = cz - range; z <= cz + range; ++z) {
    const int32_t g = Wrap(z, ground.wz);
    for (int32_t x = cx - range; x <= cx + range; ++x) {
      const int32_t u = Wrap(x, ground.wx);
      const TZiemiaPunkt& p = ground.pk[u][g];
      if (!p.scen) continue;
      glPushMatrix();
      glTranslated(static_cast<double>(x) * ground.wlk + ground.px, p.p,
                   static_cast<double>(z) * ground.wlk + ground.pz);
      glScalef(p.scen_rozm, p.scen_rozm, p.scen_rozm);
      glCallList(state.shadowList);
      glPopMatrix();
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glPopAttrib();
  DisableTexturing();
}

// How large scenery models appear on the screen, and which list a model is drawn from: 0 the full
// model, 1 to 3 the coarser ones (only with the coarse distant scenery).
class TSceneryDetail {
 public:
  explicit TSceneryDetail(const TRenderState& state) {
    if (!state.cullHidden) return;
    std::array<GLdouble, 16> m{}, p{};
    GLint viewport[4] = {0, 0, 0, 0};
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    glGetDoublev(GL_PROJECTION_MATRIX, p.data());
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The eye: the modelview is a turn and a move, so it lies at -R^T t.
    for (int i = 0; i < 3; ++i) eye_[i] = -(m[4 * i] * m[12] + m[4 * i + 1] * m[13] + m[4 * i + 2] * m[14]);
    // Pixels one unit covers at a distance of one unit.
    pixelsPerUnit_ = p[5] * viewport[3] / 2;
    known_ = pixelsPerUnit_ > 0;
    coarse_ = known_ && state.nearlyExact && state.coarseSceneryLists[0][0] != 0;
  }

  // True when a sphere of `radius` around (x, y, z) is at least `pixels` in radius on the screen
  // (a sphere around the eye always is).
  bool AtLeast(double x, double y, double z, double radius, double pixels) const {
    if (!known_) return false;
    const double dx = x - eye_[0], dy = y - eye_[1], dz = z - eye_[2];
    return radius * pixelsPerUnit_ >= pixels * std::sqrt(dx * dx + dy * dy + dz * dz);
  }

  int LevelOf(double x, double y, double z, double radius) const {
    if (!coarse_ || AtLeast(x, y, z, radius, kCoarsePixels[0])) return 0;
    if (AtLeast(x, y, z, radius, kCoarsePixels[1])) return 1;
    return AtLeast(x, y, z, radius, kCoarsePixels[2]) ? 2 : 3;
  }

 private:
  bool known_ = false, coarse_ = false;
  std::array<double, 3> eye_{};
  double pixelsPerUnit_ = 0;
};

// One scenery model of the window: its unwrapped cell (x, z), its grid point (u, g) and where it
// stands.
struct TSceneryPlace {
  int32_t x, z, u, g;
  double wx, wz;
  const TZiemiaPunkt* point;
  bool last;  // the last model of the window
};

// Calls visit(place) for every scenery model of the window around (cx, cz) in drawing order,
// leaving out (with cullHidden) those outside the view volume, except the window's last model.
template <class TVisit>
void ForEachSceneryModel(const TGround& ground, const TRenderState& state, int32_t cx, int32_t cz,
                         const TVisit& visit) {
  const int32_t range = state.ranges.terrainDetailRange;
  int32_t lastX = cx - range - 1, lastZ = cz - range - 1;
  for (int32_t z = cz + range; z >= cz - range && lastX < cx - range; --z)
    for (int32_t x = cx + range; x >= cx - range; --x)
      if (ground.pk[Wrap(x, ground.wx)][Wrap(z, ground.wz)].scen) {
        lastX = x;
        lastZ = z;
        break;
      }
  const TFrustum frustum = TFrustum::Current();
  for (int32_t z = cz - range; z <= cz + range; ++z) {
    const int32_t g = Wrap(z, ground.wz);
    for (int32_t x = cx - range; x <= cx + range; ++x) {
      const int32_t u = Wrap(x, ground.wx);
      const TZiemiaPunkt& p = ground.pk[u][g];
      if (!p.scen) continue;
      const TSceneryPlace place{x, z, u, g, static_cast<double>(x) * ground.wlk + ground.px,
                                static_cast<double>(z) * ground.wlk + ground.pz, &p, x == lastX && z == lastZ};
      if (state.cullHidden && !place.last && p.scen_rodz < state.sceneryRadius.size() &&
          frustum.SphereOutside(place.wx, p.p, place.wz, state.sceneryRadius[p.scen_rodz] * std::abs(p.scen_rozm)))
        continue;
      visit(place);
    }
  }
}

// The model's matrix: moved onto its cell's point, scaled, turned (plants sway, each with its own
// phase).
void PlaceSceneryModel(const TSceneryPlace& place, int32_t ticks) {
  const TZiemiaPunkt& p = *place.point;
  glTranslated(place.wx, p.p, place.wz);
  glScalef(p.scen_rozm, p.scen_rozm, p.scen_rozm);
  double ax = p.scen_obrx, ay = p.scen_obry, az = p.scen_obrz;
  if (p.scen_rodz == 1 || p.scen_rodz == 5) {
    const double t = ticks, s = p.scen_rozm;
    const int32_t u = place.u, g = place.g;
    ax = p.scen_obrx + 10 * std::sin(t / (s * 153.5) + (g + u));
    az = p.scen_obrz - 10 * std::cos(t / (s * 156.3) + (u - g));
    ay = p.scen_obry + 90 * std::cos(t / (s * 244.3) + (-u - 3 * g));
  }
  glRotated(ay, 0, 1, 0);
  glRotated(ax, 1, 0, 0);
  glRotated(az, 0, 0, 1);
}

// The scenery models large on the screen cover much of the ground drawn before them. Their depth
// goes first, without colour, so that the surface and the shadows are not shaded where a model
// will cover them: the models are drawn later with the same depths and win the same pixels, so
// the picture is the same.
void FillNearSceneryDepth(const TGround& ground, const TRenderState& state, int32_t cx, int32_t cz, int32_t ticks) {
  if (!state.cullHidden || state.sceneryDepthLists[0] == 0) return;
  // A fragment at the depth already written must pass the test again.
  GLint depthFunc = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  if (depthFunc != GL_LEQUAL) return;
  const TSceneryDetail detail(state);
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT | GL_TEXTURE_BIT);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  DisableTexturing();
  ForEachSceneryModel(ground, state, cx, cz, [&](const TSceneryPlace& place) {
    const TZiemiaPunkt& p = *place.point;
    if (p.scen_rodz >= state.sceneryDepthLists.size() ||
        !detail.AtLeast(place.wx, p.p, place.wz, state.sceneryRadius[p.scen_rodz] * std::abs(p.scen_rozm),
                        kNearPixels))
      return;
    glPushMatrix();
    PlaceSceneryModel(place, ticks);
    glCallList(state.sceneryDepthLists[p.scen_rodz]);
    glPopMatrix();
  });
  glPopAttrib();
}

void DrawSceneryModels(const TGround& ground, const TRenderState& state, int32_t cx, int32_t cz, int32_t ticks) {
  glMaterialf(GL_FRONT, GL_SHININESS, 60);
  // The last model of the window is always drawn: the state it leaves (colour, material, the
  // current normal of its list) is what the following passes start from.
  const TSceneryDetail detail(state);
  ForEachSceneryModel(ground, state, cx, cz, [&](const TSceneryPlace& place) {
    const TZiemiaPunkt& p = *place.point;
    glPushMatrix();
    BindTexture2D(state, texSmoke);
    glColor3f(p.sckr, p.sckg, p.sckb);
    const GLfloat colour[4] = {p.sckr, p.sckg, p.sckb, 1};
    glMaterialfv(GL_FRONT, GL_AMBIENT, colour);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
    glMaterialfv(GL_FRONT, GL_SPECULAR, colour);
    PlaceSceneryModel(place, ticks);
    if (p.scen_rodz < state.sceneryLists.size()) {
      // The last model is drawn in full: the current normal it leaves is the full model's.
      const int level =
          place.last ? 0 : detail.LevelOf(place.wx, p.p, place.wz, state.sceneryRadius[p.scen_rodz] * std::abs(p.scen_rozm));
      glCallList(level == 0 ? state.sceneryLists[p.scen_rodz] : state.coarseSceneryLists[level - 1][p.scen_rodz]);
    }
    glPopMatrix();
  });
}

// How the bushes of one frame are drawn.
struct TBushDrawing {
  int32_t ticks = 0;
  bool cull = false;              // leave out bushes outside `frustum`
  TFrustum frustum;
  bool colourIsMaterial = false;  // the colour material tracks ambient and diffuse on both faces
};

// One bush with opacity `alpha` in wrapped column u: colour, matrix, material and its image.
void DrawBush(const TRenderState& state, const TBushDrawing& drawing, const TKrzak& bush, int32_t u, double alpha) {
  glColor4d(bush.kr, bush.kg, bush.kb, alpha);
  glPushMatrix();
  glTranslated(bush.x, bush.y, bush.z);
  const GLfloat colour[4] = {bush.kr, bush.kg, bush.kb, 1};
  if (!drawing.colourIsMaterial) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
  }
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, colour);
  glScalef(bush.rozm, bush.rozm, bush.rozm);
  glRotated(bush.obry, 0, 1, 0);
  glRotated(-15 * std::cos(drawing.ticks / (bush.rozm * 3.0) + u), 1, 0, 0);
  if (bush.rodzaj < state.bushLists.size()) glCallList(state.bushLists[bush.rodzaj]);
  glPopMatrix();
}

}  // namespace

bool IsLandfieldEdge(const TGround& ground, int32_t u, int32_t g) {
  if (ground.pk[u][g].rodzaj != 1) return false;
  const auto open = [&](int32_t x, int32_t z) {
    return x >= 0 && x < ground.wx && z >= 0 && z < ground.wz && ground.pk[x][z].rodzaj != 1;
  };
  return open(u - 1, g) || open(u + 1, g) || open(u, g - 1) || open(u, g + 1);
}

void BuildTerrainLists(const TGameContext& ctx, TRenderState& state) {
  state.shadowList = glGenLists(1);
  glNewList(state.shadowList, GL_COMPILE);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex3f(-11, 0.2f, 11);
  glTexCoord2f(1, 1);
  glVertex3f(11, 0.2f, 11);
  glTexCoord2f(1, 0);
  glVertex3f(11, 0.2f, -11);
  glTexCoord2f(0, 0);
  glVertex3f(-11, 0.2f, -11);
  glEnd();
  glEndList();

  for (size_t i = 0; i < state.sceneryLists.size(); ++i) {
    double radius = 0;
    if (const auto& model = ctx.objects[objScenery + i].o)
      for (const TVector& v : model->Vertices)
        radius = std::max(radius, std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                                            static_cast<double>(v.z) * v.z));
    state.sceneryRadius[i] = radius;
    state.sceneryLists[i] = glGenLists(1);
    glNewList(state.sceneryLists[i], GL_COMPILE);
    CompileSceneryModel(state, ctx.objects[objScenery + i]);
    glEndList();
    state.sceneryDepthLists[i] = glGenLists(1);
    glNewList(state.sceneryDepthLists[i], GL_COMPILE);
    CompileSceneryModelPositions(ctx.objects[objScenery + i]);
    glEndList();
    for (size_t level = 0; level < state.coarseSceneryLists.size(); ++level) {
      state.coarseSceneryLists[level][i] = glGenLists(1);
      glNewList(state.coarseSceneryLists[level][i], GL_COMPILE);
      state.coarseSceneryTriangles[level][i] =
          CompileCoarseSceneryModel(state, ctx.objects[objScenery + i], radius * kCoarseCell[level]);
      glEndList();
    }
  }

  // The bush texture holds four images side by side.
  for (size_t i = 0; i < state.bushLists.size(); ++i) {
    const float u0 = 0.25f * static_cast<float>(i), u1 = 0.25f * static_cast<float>(i + 1);
    state.bushLists[i] = glGenLists(1);
    glNewList(state.bushLists[i], GL_COMPILE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(u0, 0);
    glVertex3f(-1, 0, 0);
    glTexCoord2f(u1, 0);
    glVertex3f(1, 0, 0);
    glTexCoord2f(u1, 1);
    glVertex3f(1, 1, 0);
    glTexCoord2f(u0, 1);
    glVertex3f(-1, 1, 0);
    glEnd();
    glEndList();
  }
}

void DrawTerrain(const TGameContext& ctx, TRenderState& state) {
  const TGround& ground = ctx.ground;
  if (ground.widac <= 0 || ground.pk.Empty() || ground.wlk <= 0) return;

  glEnable(GL_RESCALE_NORMAL);
  const GLfloat grey[4] = {0.7f, 0.7f, 0.7f, 1};
  const GLfloat white[4] = {1, 1, 1, 1};
  SetFrontMaterial(120, grey, grey, white);
  glEnable(GL_COLOR_MATERIAL);
  glFogf(GL_FOG_DENSITY, static_cast<GLfloat>(ground.widac > 1 ? 0.001 : 0.006 - 0.005 * ground.widac));

  const auto& eye = ctx.game.jestkamera;
  const int32_t cx = CellIndex(eye[0], ground.px, ground.wlk);
  const int32_t cz = CellIndex(eye[2], ground.pz, ground.wlk);
  const bool models = state.Draws(TScreenPart::sceneryModels);
  if (models) FillNearSceneryDepth(ground, state, cx, cz, ctx.tickCount);
  if (state.Draws(TScreenPart::terrainSurface)) DrawSurface(ground, state, cx, cz, eye[0], eye[2]);
  // The rasterizer's threads start on the sky and the ground while this thread goes on with the
  // scenery (the driver otherwise rasterizes the whole frame only once it is complete).
  if (state.cullHidden) glFlush();
  if (state.Draws(TScreenPart::sceneryShadows)) DrawSceneryShadows(ground, state, cx, cz);
  if (models) DrawSceneryModels(ground, state, cx, cz, ctx.tickCount);

  glDisable(GL_COLOR_MATERIAL);
  DisableTexturing();
  if (ground.widac < 1) glFogf(GL_FOG_DENSITY, 0.0015f);
}

void DrawBushes(const TGameContext& ctx, TRenderState& state, bool showGrass) {
  const TGround& ground = ctx.ground;
  if (!showGrass || ground.widac <= 0 || ground.pk.Empty() || ground.wlk <= 0) return;

  if (ground.widac < 1) glFogf(GL_FOG_DENSITY, static_cast<GLfloat>(0.0065 - 0.005 * ground.widac));
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glMaterialf(GL_FRONT, GL_SHININESS, 20);
  glEnable(GL_BLEND);
  glEnable(GL_COLOR_MATERIAL);
  glDisable(GL_CULL_FACE);
  BindTexture2D(state, texBushes);

  // Thousands of bushes stand around the lander, each one its own small draw. Those entirely
  // outside the view volume are left out, and the ambient and diffuse material is not set when the
  // colour material already makes both the bush's colour (it tracks them on both faces): the
  // same pixels with far fewer state changes. The last bush in the window is always drawn, so the
  // state left for the passes after this one (colour, material, texture coordinates) is the same.
  TBushDrawing drawing;
  drawing.ticks = ctx.tickCount;
  if (state.cullHidden) {
    drawing.frustum = TFrustum::Current();
    drawing.cull = true;
    GLint face = 0, tracked = 0;
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &tracked);
    drawing.colourIsMaterial = face == GL_FRONT_AND_BACK && tracked == GL_AMBIENT_AND_DIFFUSE;
  }

  const TPlayer& lander = ctx.player;
  const int32_t lx = CellIndex(lander.x, ground.px, ground.wlk);
  const int32_t lz = CellIndex(lander.z, ground.pz, ground.wlk);
  const double px = ground.px, pz = ground.pz;
  const double wlk = ground.wlk;
  const TKrzak* held = nullptr;  // the last bush seen, when it was left out
  int32_t heldU = 0;
  double heldAlpha = 0;
  for (int32_t z = lz - 13; z <= lz + 13; ++z) {
    const int32_t g = Wrap(z, ground.wz);
    for (int32_t x = lx - 13; x <= lx + 13; ++x) {
      const int32_t u = Wrap(x, ground.wx);
      for (const TKrzak& bush : ground.pk[u][g].krzaki) {
        if (!bush.jest) continue;
        // The camera moved into the bush's copy of the wrapping world.
        double ex = ctx.game.jestkamera[0], ez = ctx.game.jestkamera[2];
        const double ey = ctx.game.jestkamera[1];
        if (bush.x > -px / 2 && ex < px / 2)
          ex -= 2 * px;
        else if (bush.x < px / 2 && ex > -px / 2)
          ex += 2 * px;
        if (bush.z > -pz / 2 && ez < pz / 2)
          ez -= 2 * pz;
        else if (bush.z < pz / 2 && ez > -pz / 2)
          ez += 2 * pz;
        const double dist =
            SafeSqrt((bush.x - ex) * (bush.x - ex) + (bush.y - ey) * (bush.y - ey) + (bush.z - ez) * (bush.z - ez));
        double a = (13 * wlk - dist) / (5 * wlk);
        if (a > 1) a = 1;
        if (a <= 0) continue;
        // The quad reaches at most sqrt(2) of its size from its foot, however it is turned.
        if (drawing.cull && drawing.frustum.SphereOutside(bush.x, bush.y, bush.z, 1.415 * std::abs(bush.rozm))) {
          held = &bush;
          heldU = u;
          heldAlpha = a;
          continue;
        }
        held = nullptr;
        DrawBush(state, drawing, bush, u, a);
      }
    }
  }
  if (held != nullptr) DrawBush(state, drawing, *held, heldU, heldAlpha);

  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_COLOR_MATERIAL);
  DisableTexturing();
  if (ground.widac < 1) glFogf(GL_FOG_DENSITY, 0.0015f);
}

}  // namespace pelicarto
