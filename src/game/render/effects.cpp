/*
 * Draws blended sprites, spark streaks, smoke and ground shadows with fixed-function GL. Glows and
 * smoke puffs both end in DrawBillboard, but a glow takes its axes from the current modelview,
 * while smoke uses the camera axes kept in TRenderState, which must be up to date before the smoke
 * pass. Glow and smoke save and restore GL attributes; sparks and shadows set fixed values at
 * their end instead, and later drawing starts from those. Sparks also consume random numbers, so
 * the number of bright sparks decides how far the shared generator advances.
 */
#include "game/render/effects.h"

#include <GL/gl.h>

#include <cmath>

#include "game/render/textures.h"
#include "game/world/context.h"
#include "game/world/gamemath.h"
#include "game/world/ground.h"

namespace pelicarto {
namespace {

// The state every sprite pass draws in: unlit colour material, blended, no depth writes, back
// faces culled. The caller has pushed the attributes.
void SpriteState() {
  glEnable(GL_COLOR_MATERIAL);
  glDisable(GL_LIGHTING);
  glPolygonMode(GL_FRONT, GL_FILL);
  glEnable(GL_BLEND);
  // Without depth writes, overlapping sprites blend instead of cutting each other off. The blend
  // function is left alone here: smoke picks one for each puff, and glows inherit the caller's.
  glDepthMask(GL_FALSE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glMaterialf(GL_FRONT, GL_SHININESS, 1);
}

// Whether the billboard of half-side `size` at (x, y, z) spanned by the modelview's own right and up
// rows is drawn at least two pixels for every texel of the bound texture. Such a quad lies at one
// depth in front of the eye, so its texture is magnified everywhere and GL samples level 0 with
// the magnification filter whatever the minification filter says.
bool MagnifiedEverywhere(const GLfloat* m, double x, double y, double z, double size) {
  // Repeats GL's own transformation by hand with the matrices read back from it, which are stored
  // column by column: m[0], m[4], m[8] is the right row.
  GLfloat p[16];
  GLint viewport[4];
  GLint texWidth = 0, texHeight = 0;
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texWidth);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texHeight);
  // The corners (-1, -1), (1, -1), (-1, 1) of the quad in window pixels.
  double wx[3], wy[3], ww[3];
  const double corners[3][2] = {{-1, -1}, {1, -1}, {-1, 1}};
  for (int i = 0; i < 3; ++i) {
    const double cr = corners[i][0] * size, cu = corners[i][1] * size;
    const double v[3] = {x + cr * m[0] + cu * m[1], y + cr * m[4] + cu * m[5], z + cr * m[8] + cu * m[9]};
    double eye[4];
    for (int k = 0; k < 4; ++k) eye[k] = m[k] * v[0] + m[4 + k] * v[1] + m[8 + k] * v[2] + m[12 + k];
    double clip[4];
    for (int k = 0; k < 4; ++k) clip[k] = p[k] * eye[0] + p[4 + k] * eye[1] + p[8 + k] * eye[2] + p[12 + k] * eye[3];
    // A corner level with or behind the eye has no usable projection; the answer is then false and
    // the normal mipmap filter stays.
    if (!(clip[3] > 0)) return false;
    // Maps -1..1 to pixels: 0.5 in an 800 wide viewport gives 600. The viewport's origin is left
    // out because only differences between corners are used.
    wx[i] = (clip[0] / clip[3] + 1) * viewport[2] / 2;
    wy[i] = (clip[1] / clip[3] + 1) * viewport[3] / 2;
    ww[i] = clip[3];
  }
  // One depth: the same w at every corner (a basis with a scale or a shear would tilt the quad).
  if (std::fabs(ww[1] - ww[0]) > 1e-4 * ww[0] || std::fabs(ww[2] - ww[0]) > 1e-4 * ww[0]) return false;
  const double along = std::hypot(wx[1] - wx[0], wy[1] - wy[0]);
  const double across = std::hypot(wx[2] - wx[0], wy[2] - wy[0]);
  // A 256 texel image needs edges of at least 512 pixels. The size tests matter with no image
  // loaded, when both sizes are 0 and the comparisons would pass for any quad.
  return texWidth > 0 && texHeight > 0 && along >= 2.0 * texWidth && across >= 2.0 * texHeight;
}

// With a null angle the texture turns by m[2] taken as degrees, which is within -1 to 1 in a frame
// without scaling. A scale in the modelview counts twice, once in the axes read from it and once
// on the vertices: size 0.4 under a scale of 30 spans 0.4 * 30 * 30 = 360 units to each side.
void GlowWithAngle(const TRenderState& state, double x, double y, double z, double size, const double* angle,
                   float r, float g, float b, float a) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  SpriteState();
  BindTexture2D(state, texGlow);
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  const std::array<GLfloat, 3> right{m[0], m[4], m[8]};
  const std::array<GLfloat, 3> up{m[1], m[5], m[9]};
  glColor4f(r, g, b, a);
  // A glow far larger on the screen than its image (the menu's nebula, the planet's flash) never
  // reaches the mipmaps: sampling level 0 alone gives the same pixels for less work.
  GLint minFilter = GL_LINEAR_MIPMAP_LINEAR;
  const bool levelZero = state.cullHidden && MagnifiedEverywhere(m, x, y, z, size);
  if (levelZero) {
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  DrawBillboard(right, up, x, y, z, size, angle ? *angle : static_cast<double>(m[2]));
  // The filter belongs to the glow texture, and glPushAttrib saved the parameters of whatever was
  // bound before it. It is therefore put back by hand, while the glow texture is still bound.
  if (levelZero) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  DisableTexturing();
  glPopAttrib();
}

}  // namespace

void DrawBillboard(const std::array<GLfloat, 3>& right, const std::array<GLfloat, 3>& up, double x, double y,
                   double z, double size, double angle) {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  // The texture matrix turns the image about its middle (0.5, 0.5) while the quad itself stays
  // put.
  glTranslatef(0.5f, 0.5f, 0);
  glRotatef(static_cast<GLfloat>(angle), 0, 0, 1);
  glTranslatef(-0.5f, -0.5f, 0);
  // A turned image reaches outside 0..1: at 45 degrees the corner (0, 0) lands near (0.5, -0.21).
  // Clamping keeps it from tiling there.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  const double rx = right[0], ry = right[1], rz = right[2];
  const double ux = up[0], uy = up[1], uz = up[2];
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  // The corners run counterclockwise as seen by the camera, which keeps the quad visible under
  // SpriteState's back-face culling.
  glVertex3d(x - size * (rx + ux), y - size * (ry + uy), z - size * (rz + uz));
  glTexCoord2f(1, 0);
  glVertex3d(x + size * (rx - ux), y + size * (ry - uy), z + size * (rz - uz));
  glTexCoord2f(1, 1);
  glVertex3d(x + size * (rx + ux), y + size * (ry + uy), z + size * (rz + uz));
  glTexCoord2f(0, 1);
  glVertex3d(x + size * (ux - rx), y + size * (uy - ry), z + size * (uz - rz));
  glEnd();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // An identity texture matrix is left behind; otherwise the turn would carry over to the next
  // textured model.
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

void DrawGlow(const TRenderState& state, double x, double y, double z, double size, float r, float g, float b,
              float a) {
  GlowWithAngle(state, x, y, z, size, nullptr, r, g, b, a);
}

void DrawGlowRotated(const TRenderState& state, double x, double y, double z, double size, double angle, float r,
                     float g, float b, float a) {
  GlowWithAngle(state, x, y, z, size, &angle, r, g, b, a);
}

void DrawSparks(const TGameContext& ctx, TRandom& random, const TRenderState& state) {
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  for (const TSpark& s : ctx.sparks) {
    if (!s.jest) continue;
    glPushMatrix();
    glTranslatef(static_cast<GLfloat>(TGameMath::ToScreenX(ctx, s.x)), static_cast<GLfloat>(s.y),
                 static_cast<GLfloat>(TGameMath::ToScreenZ(ctx, s.z)));
    glBegin(GL_LINES);
    glColor4d(s.kolr, s.kolg, s.kolb, s.przezr);
    glVertex3d(0, 0, 0);
    glColor4d(s.kolr, s.kolg, s.kolb, 0);
    // The tail fades to zero alpha and its length follows the speed: dx = 2 puts its end 16 units
    // behind.
    glVertex3d(-8 * s.dx, -8 * s.dy, -8 * s.dz);
    glEnd();
    // The threshold keeps the glow's alpha of przezr - 0.4 above 0.1. At przezr = 1 the size lies
    // between 0.6 and 1.6 and the alpha is 0.6. DrawGlow inherits the additive blending set above.
    if (s.przezr > 0.5) {
      const double q = random.RandomReal();
      DrawGlow(state, 0, 0, 0, (0.3 + 0.5 * q) * 2 * s.przezr, static_cast<float>(s.kolr),
               static_cast<float>(s.kolg), static_cast<float>(s.kolb), static_cast<float>(s.przezr - 0.4));
    }
    glPopMatrix();
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glDisable(GL_COLOR_MATERIAL);
}

void DrawSmoke(const TGameContext& ctx, const TRenderState& state) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  SpriteState();
  const bool flight = ctx.game.etap == missionFlight;
  const double reach = static_cast<double>(state.ranges.viewRange) * ctx.ground.wlk;
  const double px = ctx.player.x, pz = ctx.player.z;
  for (const TSmoke& s : ctx.smokes) {
    if (!s.jest || s.rodz == 2) continue;
    double x = s.x, z = s.z;
    // Outside flight the stored positions are used unchanged and no puff is dropped for distance.
    if (flight) {
      x = static_cast<double>(TGameMath::ToScreenX(ctx, s.x));
      z = static_cast<double>(TGameMath::ToScreenZ(ctx, s.z));
      if (std::fabs(x - px) > reach || std::fabs(z - pz) > reach) continue;
    }
    // With GL_ONE the background is kept in full and fire only adds light, so the order of fire
    // puffs among themselves does not matter.
    glBlendFunc(GL_SRC_ALPHA, s.rodz == 0 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(s.kolr, s.kolg, s.kolb, s.przezr);
    // A slot past the table binds nothing. DisableTexturing at the end of each drawn puff keeps
    // such a puff from wearing the previous one's texture.
    if (s.tekstura < kTextureSlots) BindTexture2D(state, s.tekstura);
    glPushMatrix();
    DrawBillboard(state.cameraRight, state.cameraUp, x, s.y, z, s.rozmiar, s.obrot);
    glPopMatrix();
    DisableTexturing();
  }
  DisableTexturing();
  glPopAttrib();
}

void DrawGroundShadow(const TGameContext& ctx, double alpha, double maxHeight, double growth, double baseSize,
                      double x, double y, double z) {
  // Ground under the object at its own height: over the mothership's deck that is the deck.
  const auto height = [&](double hx, double hz) { return GroundHeightAt(ctx, hx, hz, y); };
  const double k = (y - height(x, z)) / maxHeight;
  // Written as a negation so that a NaN is rejected along with zero and negative heights; an
  // object exactly on the ground casts no shadow.
  if (!(k > 0) || k > 1) return;
  // With the lander's values (0.8, 400, 8, 5), a height of 100 gives k = 0.25, a half-side of 7
  // and an alpha of 0.6.
  const double s = baseSize + growth * k;
  glPushMatrix();
  // No shift in y, because the corners below carry absolute ground heights.
  glTranslated(x, 0, z);
  glColor4d(1, 1, 1, alpha - alpha * k);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  // Each corner samples the ground for itself, so the quad follows a slope; the 0.3 lifts it clear
  // of the surface it would otherwise flicker against.
  glVertex3d(-s, height(x - s, z + s) + 0.3, s);
  glTexCoord2f(1, 1);
  glVertex3d(s, height(x + s, z + s) + 0.3, s);
  glTexCoord2f(1, 0);
  glVertex3d(s, height(x + s, z - s) + 0.3, -s);
  glTexCoord2f(0, 0);
  glVertex3d(-s, height(x - s, z - s) + 0.3, -s);
  glEnd();
  glPopMatrix();
}

void DrawShadows(const TGameContext& ctx, const TRenderState& state) {
  // Each kind gets the full state set up again, since the end of a group switches blending and
  // texturing off.
  const auto group = [&](const auto& draw) {
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    BindTexture2D(state, texShadow);
    glEnable(GL_COLOR_MATERIAL);
    draw();
    glDisable(GL_BLEND);
    DisableTexturing();
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  };
  group([&] {
    for (const TTrash& t : ctx.trash)
      if (t.jest) DrawGroundShadow(ctx, 0.4, 70, 7, 2, t.x, t.y, t.z);
  });
  group([&] {
    for (const TFighter& f : ctx.fighters)
      if (f.jest) DrawGroundShadow(ctx, 0.6, 400, 12, 7, f.x, f.y, f.z);
  });
  group([&] {
    for (const TRocket& r : ctx.rockets)
      if (r.jest && r.rodzaj == 0) DrawGroundShadow(ctx, 0.4, 100, 4, 1, r.x, r.y, r.z);
  });
  // The lander has no presence test here; only its height decides whether a shadow appears.
  group([&] { DrawGroundShadow(ctx, 0.8, 400, 8, 5, ctx.player.x, ctx.player.y, ctx.player.z); });
}

}  // namespace pelicarto
