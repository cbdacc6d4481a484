#include "game/render/title_sequence.h"

#include <array>
#include <cmath>

#include "game/assets/obj_model.h"
#include "game/render/objects.h"
#include "game/render/screen_space.h"
#include "game/render/text.h"
#include "game/render/textures.h"
#include "game/world/context.h"

namespace pelicarto {

namespace {

// The texts of slides 1 to 4 (kept in step with data/texts/title_slides.txt, where they are
// written down for translators and the credits).
constexpr std::array<TTitleSlide, 4> kSlides{{
    {"PELICARTO TEAM", 3},
    {"PRESENTS", 2},
    {"A PELICARTO TEAM GAME", 2},
    {"PELICARTO", 4},
}};

// How lit the scene is: it fades in over the first 150 ticks and out from tick 1200 to 1600.
double LightLevel(int32_t n) {
  if (n <= 150) return n / 150.0;
  if (n < 1200) return 1;
  return (1600 - n) / 200.0;
}

// How visible a slide's text is: in over 40 ticks, out over the last 40 of its 300.
double SlideVisibility(int32_t m) {
  if (m <= 40) return m / 40.0;
  if (m < 260) return 1;
  return (300 - m) / 40.0;
}

void SetLight0(GLenum parameter, double r, double g, double b) {
  const GLfloat v[4] = {static_cast<GLfloat>(r), static_cast<GLfloat>(g), static_cast<GLfloat>(b), 1};
  glLightfv(GL_LIGHT0, parameter, v);
}

void DrawTurningStars(TRenderState& state, int32_t n, bool betweenTheBars) {
  const GLfloat white[4] = {1, 1, 1, 1};
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushMatrix();
  if (betweenTheBars) ScissorToLetterboxGap(state.metrics);
  // The sphere is the first thing drawn after the clear, so it passes the depth test everywhere,
  // and every stone lies in front of it: its depth would decide nothing.
  if (state.cullHidden) glDisable(GL_DEPTH_TEST);
  glDisable(GL_FOG);
  glMaterialf(GL_FRONT, GL_SHININESS, 0);
  glMaterialfv(GL_FRONT, GL_AMBIENT, white);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT, GL_SPECULAR, white);
  glDisable(GL_COLOR_MATERIAL);
  glEnable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  BindTexture2D(state, texStars);
  // The sphere is lit with an opaque material and the star image has no alpha of its own, so every
  // fragment is opaque and blending it gives the fragment itself.
  GLint alphaBits = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
  if (state.cullHidden && alphaBits == 0) glDisable(GL_BLEND);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glScalef(3, 3, 3);  // the star image repeats three times
  glMatrixMode(GL_MODELVIEW);
  GLUquadric* q = state.quadric;
  // The sphere stays lit, so it fades in and out with the light.
  glRotatef(90, 0, 0, 1);
  glRotated(n / 57.0 + 90, 0, 1, 0);
  glRotated(n / 177.0, 0, 0, 1);
  if (q != nullptr) {
    gluQuadricTexture(q, GL_TRUE);
    gluQuadricNormals(q, GLU_SMOOTH);
    gluQuadricOrientation(q, GLU_INSIDE);
    gluSphere(q, 5000, 40, 40);
    gluQuadricOrientation(q, GLU_OUTSIDE);
  }
  glDisable(GL_BLEND);
  DisableTexturing();
  glPopMatrix();
  glPopAttrib();
}

// Forty stones drift down and towards the camera and tumble ever faster. The generator is
// reseeded every frame, so each stone keeps its place, its start angles and its shape.
void DrawStones(const TGameContext& ctx, TRandom& random, TRenderState& state, int32_t n) {
  const Tobiekt& stone = ctx.objects[objStones];
  const int32_t groups = stone.o != nullptr ? stone.o->GroupCount() : 0;
  glPushMatrix();
  random.SetRandomSeed(561);
  for (int32_t i = 0; i < 40; ++i) {
    glPushMatrix();
    const double r1 = random.RandomReal();
    const double r2 = random.RandomReal();
    const double r3 = random.RandomReal();
    glTranslated(200 * r3 - 100, 250 * r2 - 50 - n / 13.0, -30 - 100 * r1 + n / 20.0);
    const int32_t angleX = random.RandomInt(360);
    glRotated(angleX + i / 45.0 * n, 1, 0, 0);
    const int32_t angleY = random.RandomInt(360);
    glRotated(angleY + (40 - i) / 45.0 * n, 0, 1, 0);
    glScalef(1.5f, 1.5f, 1.5f);
    const int32_t group = random.RandomInt(groups);
    DrawObjectGroup(random, state, stone, group, true, 0, 0, false, kOwnTexture);
    glPopMatrix();
  }
  glPopMatrix();
}

void Colour(double r, double g, double b, double a) {
  glColor4d(r, g, b, a);
}

// The slide's text: a faint copy that swells and fades early on, scattered large echoes that
// spread apart as the slide goes on, and the text itself.
void DrawSlideText(const TRenderState& state, const TTitleSlide& slide, int32_t m) {
  const double a = SlideVisibility(m);
  if (m >= 70 && m <= 90) {
    Colour(0.8, 0.8, 0.8, (90 - m) / 20.0 * 0.1);
    DrawText(state, slide.text, alignCentre, 320, 240, (m - 70) * 5 + 10);
  }
  const int32_t c = slide.echoes;
  for (int32_t e = 0; e <= c; ++e) {
    Colour(0.5, 1, 0.5, 0.15 * a / ((c + 1 - e) / 2.0));
    DrawText(state, slide.text, alignCentre, 320 - 130 * std::sin(56.0 * e) + std::cos(61.0 * e) * m / 5,
             240 - 20 * std::cos(61.0 * e), 30);
  }
  Colour(0.5, 1, 0.5, 0.8 * a);
  DrawText(state, slide.text, alignCentre, 320, 240, m / 220.0 + 10);
}

}  // namespace

TTitleSlide TitleSlide(int32_t slide) {
  if (slide < 1 || slide > 4) return {};
  return kSlides[static_cast<size_t>(slide - 1)];
}

void DrawTitleSequence(const TGameContext& ctx, TRandom& random, TRenderState& state) {
  const int32_t n = ctx.introTicks;
  const int32_t s = ctx.introSlide;
  const int32_t m = ctx.introSlideTicks;

  // The camera at the origin looking down -z.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(70, state.metrics.aspect, 0.2, 9000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 0, 0, 0, 0, -50, 0, 1, 0);
  StoreBillboardBasis(state);
  glEnable(GL_LIGHTING);
  glEnable(GL_FOG);
  glFogf(GL_FOG_DENSITY, 0.001f);
  const GLfloat black[4] = {0, 0, 0, 0};
  glFogfv(GL_FOG_COLOR, black);
  glClearColor(0, 0, 0, 0);

  const double k = LightLevel(n);
  SetLight0(GL_AMBIENT, k, 0.85 * k, 0.8 * k);
  SetLight0(GL_DIFFUSE, 0.9 * k, 0.9 * k, 0.85 * k);
  SetLight0(GL_SPECULAR, k, k, 0.91 * k);

  // The stars under the letterbox's bars are covered by them (nothing can come between: the bars
  // are opaque and lie in front of the sphere).
  const bool gap = state.cullHidden && state.Draws(TScreenPart::letterbox);
  if (state.Draws(TScreenPart::stars)) DrawTurningStars(state, n, gap);
  if (state.Draws(TScreenPart::stones)) DrawStones(ctx, random, state, n);

  // The slide over it all, in the overlay space.
  glPushMatrix();
  int32_t w = 0, h = 0;
  BeginTextOverlay(state, w, h);

  const TTitleSlide slide = TitleSlide(s);
  if (!slide.text.empty() && state.Draws(TScreenPart::slideText)) DrawSlideText(state, slide, m);

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  if (state.Draws(TScreenPart::letterbox)) DrawLetterbox(state.metrics, w, h);
  glPopMatrix();
}

}  // namespace pelicarto
