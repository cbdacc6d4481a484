// The camera of each stage (read back from the matrices a frame leaves), the billboard basis, the
// lights of a mission frame, and the fog and projection the flight passes leave behind.

#include <cmath>

#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

class CameraLightsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    PrepareRenderer(10);
    MakeFlatWorld(64, 40, {0.2, 0.6, 0.2});
    centre = GridPoint(32, 32);
    SetCamera({centre[0], 200, centre[2]}, {centre[0], 150, centre[2] - 200});
  }

  // The eye position of the modelview matrix in force.
  static std::array<double, 3> Eye() {
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    std::array<double, 3> e{};
    for (int j = 0; j < 3; ++j) e[static_cast<size_t>(j)] = -(m[j * 4] * m[12] + m[j * 4 + 1] * m[13] + m[j * 4 + 2] * m[14]);
    return e;
  }
  static void ExpectEye(const std::array<double, 3>& expected, const char* what) {
    const auto e = Eye();
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(e[i], expected[i], 0.05 + 2e-5 * std::abs(expected[i])) << what << " " << i;
  }
  // The far plane of the perspective projection in force.
  static double FarPlane() {
    GLdouble p[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    return p[14] / (p[10] + 1);
  }
  static std::array<GLfloat, 4> LightValue(GLenum light, GLenum what) {
    std::array<GLfloat, 4> v{};
    glGetLightfv(light, what, v.data());
    return v;
  }

  std::array<double, 3> centre{};
};

TEST_F(CameraLightsTest, FlightLooksThroughTheCurrentCameraWithTheFlightProjection) {
  Render();
  ExpectEye({centre[0], 200, centre[2]}, "flight");
  EXPECT_NEAR(FarPlane(), 24 * 50, 0.5);
  // The billboard basis is the camera's right and up vectors.
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  const TRenderState& s = renderer->State();
  EXPECT_EQ(s.cameraRight, (std::array<GLfloat, 3>{m[0], m[4], m[8]}));
  EXPECT_EQ(s.cameraUp, (std::array<GLfloat, 3>{m[1], m[5], m[9]}));
  EXPECT_NEAR(s.cameraRight[0], 1, 1e-6);  // looking along -z
}

TEST_F(CameraLightsTest, PauseCirclesTheLanderAndStaysAboveTheGround) {
  TPlayer& p = ctx->player;
  p.zyje = true;
  p.x = centre[0];
  p.y = 2;
  p.z = centre[2];
  ctx->game.pauza = true;
  for (int t : {378, 1134}) {  // the orbit at its highest and at its lowest
    ctx->tickCount = t;
    Render();
    const double ex = p.x + 100 * std::sin(t / 3.12 * kDegree), ez = p.z + 100 * std::cos(t / 3.12 * kDegree);
    const double ey = std::max(p.y + 30 * std::sin(t / 4.2 * kDegree), 0.0 + 1);
    ExpectEye({ex, ey, ez}, "pause");
  }
}

TEST_F(CameraLightsTest, SequencesFollowTheirCameraPathsWithTheirOwnProjection) {
  ctx->mothership = {100, 900, -50};
  ctx->game.etap = missionArrival;
  ctx->sequenceStep = 0;
  ctx->sequenceStepTicks = 100;
  Render();
  ExpectEye({100 - 1600 + 2000, 900 + 200 - 300, -50 - 300 - 100}, "arrival");
  EXPECT_NEAR(FarPlane(), 15000, 150);  // read back in single precision
  GLfloat density = 0;
  glGetFloatv(GL_FOG_DENSITY, &density);
  EXPECT_FLOAT_EQ(density, 0.0005f);  // set for the mothership after the camera's 0.00001

  ctx->game.etap = missionDeparture;
  ctx->sequenceStep = 1;
  ctx->sequenceStepTicks = 80;
  Render();
  ExpectEye({80 / 8.0 - 2000, 900 - 100 - 40, -50 + 300 + 40}, "departure");
}

TEST_F(CameraLightsTest, FlightLeavesTheFogOfTheAirBehind) {
  ctx->ground.koltla = {0.3f, 0.4f, 0.5f, 1};
  Render();
  GLfloat density = 0, colour[4] = {};
  GLint mode = 0;
  glGetFloatv(GL_FOG_DENSITY, &density);
  glGetFloatv(GL_FOG_COLOR, colour);
  glGetIntegerv(GL_FOG_MODE, &mode);
  EXPECT_FLOAT_EQ(density, 0.001f);
  EXPECT_EQ(mode, GL_EXP);
  EXPECT_FLOAT_EQ(colour[1], 0.4f);
  ctx->ground.widac = 0.5;
  Render();
  glGetFloatv(GL_FOG_DENSITY, &density);
  EXPECT_FLOAT_EQ(density, 0.0015f);
}

TEST_F(CameraLightsTest, LanderLightsAndFlashesFollowTheirState) {
  TPlayer& p = ctx->player;
  p.zyje = true;
  p.x = centre[0];
  p.y = 50;
  p.z = centre[2] - 100;
  p.swiatlodol = 0.5;
  ctx->lights[0] = {true, p.x, 20, p.z, 1.5, 0.01};
  ctx->lights[3] = {true, p.x, 20, p.z, 0.5, 0.01};
  Render();
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
  EXPECT_EQ(LightValue(GL_LIGHT2, GL_DIFFUSE), (std::array<GLfloat, 4>{0.5f, 0.15f, 0.035f, 1}));
  EXPECT_FLOAT_EQ(LightValue(GL_LIGHT1, GL_QUADRATIC_ATTENUATION)[0], 0.000002f);
  EXPECT_FLOAT_EQ(LightValue(GL_LIGHT1, GL_SPOT_CUTOFF)[0], 60);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT3));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT4));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT6));
  EXPECT_EQ(LightValue(GL_LIGHT3, GL_DIFFUSE), (std::array<GLfloat, 4>{1, 0.75f, 0.25f, 1}));
  EXPECT_EQ(LightValue(GL_LIGHT6, GL_SPECULAR), (std::array<GLfloat, 4>{0.5f, 0.25f, 0, 1}));
  EXPECT_FLOAT_EQ(LightValue(GL_LIGHT3, GL_SPOT_EXPONENT)[0], 18);
  EXPECT_FLOAT_EQ(LightValue(GL_LIGHT6, GL_SPOT_EXPONENT)[0], 46);
  EXPECT_EQ(renderer->State().lights.sunPosition[3], 0);  // the sun is directional from now on

  // A failed searchlight is off; no landing light without its brightness.
  p.uszkodzenia = true;
  p.swiatlodol = 0;
  Render();
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT2));

  // The sequences light no flashes.
  ctx->game.etap = missionArrival;
  ctx->sequenceStep = 0;
  Render();
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT6));
}

}  // namespace
}  // namespace pelicarto::test
