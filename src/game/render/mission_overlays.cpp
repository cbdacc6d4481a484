#include "game/render/mission_overlays.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/render/screen_space.h"
#include "game/render/text.h"
#include "game/world/context.h"

namespace pelicarto {

namespace {

const TTextColour kBriefingShadow{0, 0.1f, 0, 0.7f};
const TTextColour kBriefingColour{0.1f, 0.8f, 0.1f, 0.8f};

// The mission's number in the titles: its place in the episode, or the mission counter.
int32_t MissionNumber(const TGameContext& ctx) {
  return ctx.game.jakiemisje == episodeGame ? ctx.episodeMission : ctx.game.planeta;
}

// The overlay space, with the fixed state every overlay text is drawn in.
void BeginOverlay(const TRenderState& state, int32_t& w, int32_t& h) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  Begin2D(state.metrics, w, h);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_FOG);
  glEnable(GL_BLEND);
  // Lighting, depth test, colour material and polygon mode are left to the caller, which sets them
  // after this call.
  glDepthMask(GL_FALSE);
}

void SetPerspective(const TRenderState& state, double fieldOfView) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fieldOfView, state.metrics.aspect, 0.2, state.ranges.farPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Back to the state of a mission frame.
void EndOverlay(const TRenderState& state) {
  // These are fixed values, not saved ones, so a setting that an overlay changes and a mission
  // frame depends on has to be put back here.
  glEnable(GL_LIGHTING);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  SetPerspective(state, 70);
  glEnable(GL_FOG);
}

void SetMaterial(GLenum parameter, GLfloat r, GLfloat g, GLfloat b) {
  const GLfloat v[4] = {r, g, b, 1};
  glMaterialfv(GL_FRONT, parameter, v);
}

// Shifts the grid so that the map turns about its middle, to within half a cell: with wx = 4 the
// points run from x = -36 to 18. The height p.p is used unscaled.
void MapVertex(const TZiemiaPunkt& p, int32_t x, int32_t z, int32_t wx, int32_t wz) {
  glNormal3f(p.norm.x, p.norm.y, p.norm.z);
  glColor4d(p.kr, p.kg, p.kb, 0.3);
  glVertex3d(18.0 * x - 9.0 * wx, p.p, 18.0 * z - 9.0 * wz);
}

// The miniature in the straightforward way: every row one quad strip, vertex by vertex.
void DrawMapStraight(const TGrid& pk) {
  const int32_t wx = pk.SizeX(), wz = pk.SizeZ();
  for (int32_t z = 0; z + 1 < wz; ++z) {
    glBegin(GL_QUAD_STRIP);
    for (int32_t x = 0; x < wx; ++x) {
      MapVertex(pk[x][z], x, z, wx, wz);
      MapVertex(pk[x][z + 1], x, z + 1, wx, wz);
    }
    glEnd();
  }
}

// The miniature drawn on the processor into an image that is then blended over the frame in one
// piece. The wire frame is tens of thousands of smooth lines a pixel or two long, and a software
// rasterizer spends far more on setting up each of them than on its few pixels; here a line costs
// a handful of pixels' arithmetic. The picture is the one GL draws, within the rounding of its
// 8-bit blending:
// - every quad (s0, s1, s3, s2) of a row's strip is two triangles, (s2, s0, s3) and (s0, s1, s3),
//   whose outer edges are drawn, in that order, when the triangle faces the viewer; the diagonal
//   (s0, s3) never is;
// - a smooth line of width 1 covers a pixel by (1 - d) times its cover along, d the distance of
//   the pixel's centre from the line; along, the cover is 1 up to half a pixel inside an end and
//   falls to 0 half a pixel beyond it, and a line shorter than a pixel covers as much as its
//   length; the colour runs from one end's to the other's over that span, in the perspective of
//   the two ends;
// - each covered pixel is blended with opacity 0.3 times the cover, line after line.
// The lines are blended in that order into a layer that starts transparent, its colours
// multiplied by their opacity; blending the layer over the frame then gives what blending each
// line over the frame would. An edge between two triangles that both face the viewer is drawn by
// both; it is blended once here with what blending it twice in a row gives (the other lines drawn
// between the two in GL's order overlap it little).
class TMiniatureImage {
 public:
  // Draws the wire frame of the quads of `pk` under the current matrices and viewport. False,
  // with nothing drawn, when GL would not draw it as above (its line, face or blending state is
  // another, or a point lies outside the depth range or behind the eye): then GL must draw it.
  bool Draw(const TGrid& pk) {
    if (!StateIsKnown()) return false;
    const int32_t wx = pk.SizeX(), wz = pk.SizeZ();
    if (wx < 2 || wz < 2) return true;  // no quad, nothing to draw
    if (!Project(pk)) return false;
    if (w_ <= 0 || h_ <= 0) return true;  // entirely outside the window
    // What the frame has drawn so far goes to the rasterizer's threads now, so that they draw it
    // while the image is made here, instead of after it.
    glFlush();
    layer_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), TColour{0, 0, 0, 0});
    MarkFrontTriangles(wx, wz);
    const int32_t quads = wx - 1, rows = wz - 1;
    const auto at = [&](int32_t x, int32_t z) -> const TPoint& { return points_[static_cast<size_t>(z) * wx + x]; };
    const auto front = [&](int32_t x, int32_t z, uint8_t triangle) {
      return x >= 0 && z >= 0 && x < quads && z < rows && (front_[static_cast<size_t>(z) * quads + x] & triangle) != 0;
    };
    // A quad's first triangle (s2, s0, s3) draws (s3, s2) and (s2, s0), its second (s0, s1, s3)
    // draws (s0, s1) and (s1, s3). The edge (s3, s2) is drawn again by the quad to the right when
    // its second triangle faces the viewer, (s1, s3) by the quad above when its first does; (s2,
    // s0) was drawn already by the quad below, (s0, s1) by the quad to the left, when theirs did.
    for (int32_t z = 0; z < rows; ++z)
      for (int32_t x = 0; x < quads; ++x) {
        const TPoint &s0 = at(x, z), &s1 = at(x, z + 1), &s2 = at(x + 1, z), &s3 = at(x + 1, z + 1);
        if (front(x, z, kFirst)) {
          Line(s3, s2, front(x + 1, z, kSecond));
          if (!front(x, z - 1, kSecond)) Line(s2, s0, false);
        }
        if (front(x, z, kSecond)) {
          if (!front(x - 1, z, kFirst)) Line(s0, s1, false);
          Line(s1, s3, front(x, z + 1, kFirst));
        }
      }
    BlendOverFrame();
    return true;
  }

 private:
  struct TPoint {
    double x, y;     // window coordinates
    double w;        // clip w: the depth the interpolation divides by
    float r, g, b;   // the point's colour as GL receives it
  };
  // Red, green, blue multiplied by the opacity, and the opacity.
  typedef float TColour __attribute__((vector_size(16)));
  enum : uint8_t { kFirst = 1, kSecond = 2 };

  // The state the miniature is drawn in: smooth lines of width 1 without stipple, texture or
  // lighting, back faces culled, every fragment passing the depth test, the usual blending into
  // all four channels, no clip plane, drawing (not feedback or selection).
  bool StateIsKnown() {
    GLint mode = 0, cull = 0, src = 0, dst = 0, front = 0, depth = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetIntegerv(GL_FRONT_FACE, &front);
    glGetIntegerv(GL_DEPTH_FUNC, &depth);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    GLint polygon[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygon);
    GLboolean channels[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, channels);
    if (mode != GL_RENDER || width != 1 || polygon[0] != GL_LINE || !glIsEnabled(GL_LINE_SMOOTH) ||
        !glIsEnabled(GL_BLEND) || src != GL_SRC_ALPHA || dst != GL_ONE_MINUS_SRC_ALPHA ||
        !glIsEnabled(GL_CULL_FACE) || cull != GL_BACK || (glIsEnabled(GL_DEPTH_TEST) && depth != GL_ALWAYS) ||
        !channels[0] || !channels[1] || !channels[2] || !channels[3])
      return false;
    for (GLenum off : {GL_LINE_STIPPLE, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_ALPHA_TEST, GL_SCISSOR_TEST,
                       GL_LIGHTING, GL_FOG, GL_COLOR_LOGIC_OP, GL_STENCIL_TEST, GL_CLIP_PLANE0, GL_CLIP_PLANE1,
                       GL_CLIP_PLANE2, GL_CLIP_PLANE3, GL_CLIP_PLANE4, GL_CLIP_PLANE5})
      if (glIsEnabled(off)) return false;
    frontIsCounterClockwise_ = front == GL_CCW;
    return true;
  }

  // Window coordinates of every point, and the part of the window the lines can reach (they reach
  // less than two pixels beyond their ends).
  bool Project(const TGrid& pk) {
    GLdouble model[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    double m[16];  // projection x modelview, column-major as GL keeps them
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) {
        double sum = 0;
        for (int k = 0; k < 4; ++k) sum += projection[k * 4 + r] * model[c * 4 + k];
        m[c * 4 + r] = sum;
      }
    const int32_t wx = pk.SizeX(), wz = pk.SizeZ();
    points_.resize(static_cast<size_t>(wx) * static_cast<size_t>(wz));
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int32_t x = 0; x < wx; ++x)
      for (int32_t z = 0; z < wz; ++z) {
        const TZiemiaPunkt& p = pk[x][z];
        // The vertex as GL receives it, in single floats.
        const double vx = static_cast<GLfloat>(18.0 * x - 9.0 * wx), vy = static_cast<GLfloat>(p.p),
                     vz = static_cast<GLfloat>(18.0 * z - 9.0 * wz);
        const double cw = m[3] * vx + m[7] * vy + m[11] * vz + m[15];
        const double cz = m[2] * vx + m[6] * vy + m[10] * vz + m[14];
        if (!(cw > 1e-6) || cz < -cw || cz > cw) return false;
        const double cx = m[0] * vx + m[4] * vy + m[8] * vz + m[12];
        const double cy = m[1] * vx + m[5] * vy + m[9] * vz + m[13];
        TPoint& q = points_[static_cast<size_t>(z) * wx + x];
        q.x = viewport_[0] + (cx / cw + 1) * 0.5 * viewport_[2];
        q.y = viewport_[1] + (cy / cw + 1) * 0.5 * viewport_[3];
        q.w = cw;
        // GL holds a vertex's colour to 0..1.
        q.r = std::clamp(static_cast<GLfloat>(p.kr), 0.0f, 1.0f);
        q.g = std::clamp(static_cast<GLfloat>(p.kg), 0.0f, 1.0f);
        q.b = std::clamp(static_cast<GLfloat>(p.kb), 0.0f, 1.0f);
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
      }
    const double right = viewport_[0] + viewport_[2], top = viewport_[1] + viewport_[3];
    x0_ = static_cast<int>(std::clamp(std::floor(minX - 2), double(viewport_[0]), right));
    y0_ = static_cast<int>(std::clamp(std::floor(minY - 2), double(viewport_[1]), top));
    w_ = static_cast<int>(std::clamp(std::ceil(maxX + 2), double(viewport_[0]), right)) - x0_;
    h_ = static_cast<int>(std::clamp(std::ceil(maxY + 2), double(viewport_[1]), top)) - y0_;
    return true;
  }

  // Which triangles of each quad face the viewer (the back faces are culled).
  void MarkFrontTriangles(int32_t wx, int32_t wz) {
    const int32_t quads = wx - 1, rows = wz - 1;
    front_.resize(static_cast<size_t>(quads) * static_cast<size_t>(rows));
    const auto faces = [&](const TPoint& a, const TPoint& b, const TPoint& c) {
      const double area = (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
      return frontIsCounterClockwise_ ? area > 0 : area < 0;
    };
    for (int32_t z = 0; z < rows; ++z) {
      const TPoint* row = points_.data() + static_cast<size_t>(z) * wx;
      const TPoint* next = row + wx;
      // s0 = row[x], s1 = next[x], s2 = row[x + 1], s3 = next[x + 1]
      for (int32_t x = 0; x < quads; ++x)
        front_[static_cast<size_t>(z) * quads + x] = static_cast<uint8_t>(
            (faces(row[x + 1], row[x], next[x + 1]) ? kFirst : 0) | (faces(row[x], next[x], next[x + 1]) ? kSecond : 0));
    }
  }

  static int Floor(float v) {
    const int i = static_cast<int>(v);
    return i - (v < static_cast<float>(i) ? 1 : 0);
  }
  static int Ceil(float v) {
    const int i = static_cast<int>(v);
    return i + (v > static_cast<float>(i) ? 1 : 0);
  }
  // Holds [lo, hi] to the x for which |k x - offset| < limit, given 1 / k, with a little slack
  // (each pixel is tested after this).
  static void Narrow(float k, float inverse, float offset, float limit, float& lo, float& hi) {
    if (std::abs(k) < 1e-3f) return;
    float a = (offset - limit) * inverse, b = (offset + limit) * inverse;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a - 0.01f);
    hi = std::min(hi, b + 0.01f);
  }

  // One smooth line from a to b, blended twice in a row when `twice`. GL draws it as a quad of
  // two triangles around the line, (B+, A-, A+) and (B-, A-, B+), with A at a's end and B at b's
  // and + on the right of the line, and interpolates over it with the perspective of the two ends,
  // so the cover across bends a little where the ends lie at different depths.
  void Line(const TPoint& a, const TPoint& b, bool twice) {
    // Lines that cannot reach into the layer cost nothing more.
    if (std::max(a.x, b.x) < x0_ - 2 || std::min(a.x, b.x) > x0_ + w_ + 2 || std::max(a.y, b.y) < y0_ - 2 ||
        std::min(a.y, b.y) > y0_ + h_ + 2)
      return;
    const float dx = static_cast<float>(b.x - a.x), dy = static_cast<float>(b.y - a.y);
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0)) return;  // GL draws no line between two equal points
    const float inverseLength = 1 / length;
    const float ca = dx * inverseLength, sa = dy * inverseLength;
    const float half = 0.5f * length + 0.5f;         // from the middle to the quad's ends
    const float reach = length < 1 ? length : half;  // the cover along at the middle, before the cap at 1
    const float toAlong = 0.5f / half;               // from pixels along to the fraction of the quad
    const float mx = static_cast<float>(0.5 * (a.x + b.x)) - static_cast<float>(x0_) - 0.5f;
    const float my = static_cast<float>(0.5 * (a.y + b.y)) - static_cast<float>(y0_) - 0.5f;
    const float ia = static_cast<float>(1 / a.w), ib = static_cast<float>(1 / b.w);
    // Ends at nearly the same depth (most lines, a pixel or two long) are interpolated linearly:
    // the difference stays below a hundredth of the cover.
    const bool flat = std::abs(ia - ib) <= 0.01f * ia;
    // The box of the quad: half of it along, one pixel across.
    const float ex = std::abs(ca) * half + std::abs(sa), ey = std::abs(sa) * half + std::abs(ca);
    const int px0 = std::max(0, Ceil(mx - ex)), px1 = std::min(w_ - 1, Floor(mx + ex));
    const int py0 = std::max(0, Ceil(my - ey)), py1 = std::min(h_ - 1, Floor(my + ey));
    if (px0 > px1 || py0 > py1) return;
    // Short lines have their rows walked whole; on longer ones each row is held to the pixels
    // within a pixel of the line and within the quad along it.
    const bool narrow = px1 - px0 > 3;
    const float inverseSin = narrow && std::abs(sa) >= 1e-3f ? 1 / sa : 0;
    const float inverseCos = narrow && std::abs(ca) >= 1e-3f ? 1 / ca : 0;
    const TColour colourA{a.r, a.g, a.b, 1}, colourB{b.r, b.g, b.b, 1};
    for (int py = py0; py <= py1; ++py) {
      const float qy = static_cast<float>(py) - my;
      int first = px0, last = px1;
      if (narrow) {
        float lo = static_cast<float>(px0) - mx, hi = static_cast<float>(px1) - mx;
        Narrow(sa, inverseSin, qy * ca, 1, lo, hi);
        Narrow(ca, inverseCos, -qy * sa, half, lo, hi);
        first = std::max(px0, Ceil(lo + mx));
        last = std::min(px1, Floor(hi + mx));
      }
      TColour* pixel = layer_.data() + static_cast<size_t>(py) * w_ + first;
      const float qx = static_cast<float>(first) - mx;
      // Along from the middle and across (positive on the right) at the row's first pixel, one
      // pixel on at a time.
      float t = qx * ca + qy * sa, n = qx * sa - qy * ca;
      if (flat) {
        const TColour middle = (colourA + colourB) * 0.5f, slope = (colourB - colourA) * toAlong;
        const float fall = reach * 2 * toAlong;  // the cover along lost per pixel from the middle
        for (int px = first; px <= last; ++px, t += ca, n += sa, ++pixel) {
          const float across = std::abs(n), along = std::abs(t);
          if (across >= 1 || along >= half) continue;
          float alpha = 0.3f * (1 - across) * std::min(reach - along * fall, 1.0f);
          if (twice) alpha *= 2 - alpha;
          *pixel = (middle + slope * t) * alpha + *pixel * (1 - alpha);
        }
        continue;
      }
      const TColour depthA = colourA * ia, depthB = colourB * ib;
      for (int px = first; px <= last; ++px, t += ca, n += sa, ++pixel) {
        if (n <= -1 || n >= 1 || t <= -half || t >= half) continue;
        const float along = 0.5f + t * toAlong;  // 0 at A, 1 at B
        const float side = 0.5f + 0.5f * n;      // 0 at -, 1 at +
        const float wa = (1 - along) * ia, wb = along * ib, inverseDepth = 1 / (wa + wb);
        // A- and B- carry -1 across, A+ and B+ +1: (B+, A-, A+) holds side >= along.
        const float across = side >= along ? -(1 - side) * ia + (side - along) * ia + along * ib
                                           : -(1 - along) * ia + side * ib - (along - side) * ib;
        const float cross = std::abs(across * inverseDepth);
        const float lengthwise = std::abs((wb - wa) * inverseDepth);
        const float cover = (1 - cross) * std::min(reach * (1 - lengthwise), 1.0f);
        if (cover <= 0) continue;
        float alpha = 0.3f * cover;
        if (twice) alpha *= 2 - alpha;
        const TColour colour = (depthA * (1 - along) + depthB * along) * inverseDepth;
        *pixel = colour * alpha + *pixel * (1 - alpha);
      }
    }
  }

  // The layer over the frame: its colours are already multiplied by their opacity.
  void BlendOverFrame() {
    bytes_.resize(layer_.size() * 4);
    uint8_t* out = bytes_.data();
    for (const TColour& c : layer_)
      for (int i = 0; i < 4; ++i) *out++ = static_cast<uint8_t>(std::min(c[i], 1.0f) * 255 + 0.5f);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPixelZoom(1, 1);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport_[0], viewport_[0] + viewport_[2], viewport_[1], viewport_[1] + viewport_[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2i(x0_, y0_);
    glDrawPixels(w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, bytes_.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopClientAttrib();
    glPopAttrib();
  }

  bool frontIsCounterClockwise_ = true;
  GLint viewport_[4] = {};
  std::vector<TPoint> points_;  // row z after row z
  std::vector<uint8_t> front_;  // per quad: which of its triangles face the viewer
  int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;  // the part of the window in the layer
  std::vector<TColour> layer_;
  std::vector<uint8_t> bytes_;
};

// Kept between frames for their buffers (they hold no GL object, so they outlive any context).
// Everything draws on one thread.
TMiniatureImage& MiniatureImage() {
  static TMiniatureImage image;
  return image;
}
TMiniatureDrawing lastDrawing = TMiniatureDrawing::lines;

}  // namespace

// Steps by bytes but counts units: a character of four bytes moves i by 4 and adds 2, as it takes
// two UTF-16 units.
int32_t TextLength(std::string_view utf8) {
  int32_t units = 0;
  for (size_t i = 0; i < utf8.size();) {
    const TUtf8Character c = Utf8CharacterAt(utf8, i);
    units += c.Units();
    i += c.bytes;
  }
  return units;
}

// The result is a view into `utf8`, so the text must outlive it; the callers keep their strings in
// locals for that reason.
std::string_view TypedPrefix(std::string_view utf8, int32_t k) {
  int32_t units = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    const TUtf8Character c = Utf8CharacterAt(utf8, i);
    // A character of two units is never split: with k = 1 it is held back until k = 2. A negative
    // k stops at the first character and gives an empty text.
    if (units + c.Units() > k) break;
    units += c.Units();
    i += c.bytes;
  }
  return utf8.substr(0, i);
}

std::string MissionTitleLine(const TGameContext& ctx) {
  if (ctx.game.sandboxMode) return "SANDBOX MODE";
  return "MISSION " + std::to_string(MissionNumber(ctx)) + ", " + ctx.game.nazwaplanety;
}

std::string MissionResultLine(const TGameContext& ctx) {
  return "MISSION " + std::to_string(MissionNumber(ctx)) + " " +
         (ctx.game.misjawypelniona ? "ACCOMPLISHED!" : "FAILED...");
}

std::string ClosingText(const TGameContext& ctx) {
  if (!ctx.game.misjawypelniona) return ctx.game.tekstoutrolost;
  if (ctx.game.zycia < 1) return ctx.game.tekstoutrowin + "\rUNFORTUNATELY YOU DIED...";
  return ctx.game.tekstoutrowin;
}

void DrawMissionTitle(const TGameContext& ctx, TRenderState& state) {
  int32_t w = 0, h = 0;
  BeginOverlay(state, w, h);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glPolygonMode(GL_FRONT, GL_FILL);
  DrawLetterbox(state.metrics, w, h);

  SetPerspective(state, 40);
  DrawMissionMap(ctx, state);

  BeginOverlay(state, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glPolygonMode(GL_FRONT, GL_FILL);

  const int32_t ticks = ctx.sequenceTicks;
  if (ticks >= 30) {
    const std::string title = MissionTitleLine(ctx);
    const double y = ctx.game.pozycjaYtekstuintro;
    glColor4f(0.2f, 1, 0.3f, 0.7f);
    DrawText(state, TypedPrefix(title, (ticks - 30) / 2), alignLeft, 40, y, 7);
    // The briefing follows one character a tick, starting while the title is still being typed.
    const int32_t start = 2 * TextLength(title) + 20;
    if (ticks >= start && !ctx.game.tekstintro.empty())
      DrawTextShadowed(state, TypedPrefix(ctx.game.tekstintro, ticks - start), alignLeft, kBriefingShadow,
                       kBriefingColour, 40, y - 20, 5);
  }
  EndOverlay(state);
}

void DrawMissionMap(const TGameContext& ctx, TRenderState& state) {
  const TGround& g = ctx.ground;
  glClear(GL_DEPTH_BUFFER_BIT);
  glMaterialf(GL_FRONT, GL_SHININESS, 0);
  SetMaterial(GL_AMBIENT, 0.7f, 0.7f, 0.7f);
  SetMaterial(GL_DIFFUSE, 0.7f, 0.7f, 0.7f);
  SetMaterial(GL_SPECULAR, 1, 1, 1);
  glEnable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_ALWAYS);
  glEnable(GL_BLEND);
  // Wire frame of the front faces; the back faces stay culled, so only the top of the land shows.
  glPolygonMode(GL_FRONT, GL_LINE);
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(23, -18, -70);
  glScalef(0.005f, 0.005f, 0.005f);
  glRotatef(30, 1, 0, 0);
  glRotated(ctx.tickCount / 2.5, 0, 1, 0);
  // The grid spacing is 18 whatever the cells' size, so larger maps look larger. Every cell between
  // two rows and two columns of points is drawn, a map of 2 x 2 points being one quad; the cells
  // that join the last row and column to the first (the world wraps round) are left out.
  lastDrawing = TMiniatureDrawing::image;
  if (!state.cullHidden || !MiniatureImage().Draw(g.pk)) {
    lastDrawing = TMiniatureDrawing::lines;
    DrawMapStraight(g.pk);
  }
  glDisable(GL_COLOR_MATERIAL);
  glPopMatrix();
  glPopAttrib();
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
}

TMiniatureDrawing LastMiniatureDrawing() { return lastDrawing; }

void DrawMissionResult(const TGameContext& ctx, TRenderState& state) {
  const TGame& game = ctx.game;
  int32_t w = 0, h = 0;
  BeginOverlay(state, w, h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glPolygonMode(GL_FRONT, GL_FILL);
  DrawLetterbox(state.metrics, w, h);

  const int32_t ticks = ctx.sequenceTicks;
  if (ticks >= 30) {
    const std::string title = MissionResultLine(ctx);
    glColor4f(0.2f, 1, 0.3f, 0.7f);
    DrawText(state, TypedPrefix(title, (ticks - 30) / 2), alignLeft, 40, h - 40, 7);
    const int32_t start = 2 * TextLength(title) + 20;
    if (ticks >= start) {
      glColor4f(0.1f, 0.8f, 0.1f, 0.7f);
      if (game.misjawypelniona) {
        // The bonuses the mission's end has just paid out.
        std::array<char, 96> line{};
        std::snprintf(line.data(), line.size(), "BONUS FOR THE TIME LEFT:\r POINTS: %d, CASH: %d", 4 * game.czas,
                      game.czas);
        DrawText(state, std::string_view(line.data()), alignLeft, 40, 70, 5);
        const char* bonus = nullptr;
        int32_t surplus = 0;
        switch (game.rodzajmisji) {
          case rescueMission:
            bonus = "SURVIVORS RESCUED";
            surplus = game.zabranych - game.minimum;
            break;
          case turretMission:
            bonus = "TURRETS DESTROYED";
            surplus = game.dzialekzniszczonych - game.dzialekminimum;
            break;
          case fighterMission:
            bonus = "FIGHTERS DESTROYED";
            surplus = game.fightersDestroyed - game.fightersMinimum;
            break;
          default:
            break;
        }
        if (bonus != nullptr) {
          std::snprintf(line.data(), line.size(), "BONUS FOR ADDITIONAL %s:\r POINTS: %d, CASH: %d", bonus,
                        350 * surplus, 30 * surplus);
          DrawText(state, std::string_view(line.data()), alignLeft, 40, 50, 5);
        }
      }
      const std::string closing = ClosingText(ctx);
      DrawTextShadowed(state, TypedPrefix(closing, (ticks - start) / 2), alignLeft, kBriefingShadow, kBriefingColour,
                       40, h - 60, 5);
    }
  }
  EndOverlay(state);
}

}  // namespace pelicarto
