/*
 * Gives the render tests one shared window and, for each test, a new GL context, scene and
 * renderer. SetUp keeps a copy of the renderer's own pass functions before it empties most of
 * them, and the pass helpers put them back from that copy. After the preparation steps, Render
 * draws one event and reads the pixels, while the left-over functions flatten GL state into float
 * vectors so that two ways of drawing can be compared with a plain equality test.
 */
#include "render/render_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace pelicarto::test {

namespace {

// The window is declared after the server, so it is destroyed first, while its display still
// exists.
struct TSession {
  tools::TPrivateXServer server{kShotWidth, kShotHeight};
  std::unique_ptr<tools::TGlWindow> window;
};

}  // namespace

size_t DifferingPixels(const TFrame& a, const TFrame& b) {
  size_t n = 0;
  // The bound comes from `a` alone, so `b` must hold at least as many bytes. Two empty frames
  // count 0 differences.
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    n += (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ? 1 : 0;
  return n;
}

// The order of the values is fixed, so equal vectors mean equal state entry by entry. The
// front-only form gives 25 floats (11 current values, 13 of material, 1 texture name); the other
// gives 40, with 13 more for the back faces and 2 wrap modes.
std::vector<float> LeftOverState(TLeftOverState what) {
  const bool both = what == TLeftOverState::bothFacesAndWrap;
  std::vector<float> values;
  const auto read = [&](GLenum name, int n) {
    GLfloat v[4] = {};
    glGetFloatv(name, v);
    values.insert(values.end(), v, v + n);
  };
  read(GL_CURRENT_NORMAL, 3);
  read(GL_CURRENT_COLOR, 4);
  read(GL_CURRENT_TEXTURE_COORDS, 4);
  for (GLenum face : {GL_FRONT, GL_BACK}) {
    if (face == GL_BACK && !both) break;
    for (GLenum m : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_SHININESS}) {
      GLfloat v[4] = {};
      glGetMaterialfv(face, m, v);
      // Shininess is a single number, the other material parameters have four components.
      values.insert(values.end(), v, v + (m == GL_SHININESS ? 1 : 4));
    }
  }
  GLint texture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  values.push_back(static_cast<float>(texture));
  if (both) {
    GLint wrapS = 0, wrapT = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    values.push_back(static_cast<float>(wrapS));
    values.push_back(static_cast<float>(wrapT));
  }
  return values;
}

std::vector<float> FrameLeftOvers(GLuint texture) {
  std::vector<float> v = LeftOverState(TLeftOverState::bothFacesAndWrap);
  for (GLenum value : {GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH, GL_TEXTURE_STACK_DEPTH,
                       GL_ATTRIB_STACK_DEPTH, GL_MATRIX_MODE, GL_DEPTH_FUNC, GL_CULL_FACE_MODE, GL_BLEND_SRC,
                       GL_BLEND_DST}) {
    GLint n = 0;
    glGetIntegerv(value, &n);
    // GL enums and stack depths are small enough for a float to hold them exactly.
    v.push_back(static_cast<float>(n));
  }
  for (GLenum flag : {GL_BLEND, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST, GL_LIGHTING,
                      GL_COLOR_MATERIAL, GL_TEXTURE_2D, GL_ALPHA_TEST})
    v.push_back(glIsEnabled(flag) ? 1.0f : 0.0f);
  GLboolean depthMask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  v.push_back(depthMask ? 1.0f : 0.0f);
  if (texture != 0) {
    GLint bound = 0, filter = 0;
    // The filter can only be asked of the bound texture, so the binding is saved and put back,
    // leaving the state as the frame left it.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    v.push_back(static_cast<float>(filter));
  }
  // Read last, so that an error raised by the queries above shows too. Reading also clears the
  // flag, which keeps it out of the next frame's values.
  v.push_back(static_cast<float>(glGetError()));
  return v;
}

tools::TGlWindow* SharedWindow(std::string& error) {
  // Made on the first call and kept until the program ends. A window that failed is kept as well,
  // so later calls report its error without trying again.
  static TSession session;
  if (!session.server.Running()) {
    error = session.server.Error();
    return nullptr;
  }
  if (!session.window) session.window = std::make_unique<tools::TGlWindow>(kShotWidth, kShotHeight, "render test");
  if (!session.window->Ok()) {
    error = session.window->Error();
    return nullptr;
  }
  return session.window.get();
}

void RenderTest::SetUp() {
  std::string error;
  window = SharedWindow(error);
  ASSERT_NE(window, nullptr) << error;
  ASSERT_TRUE(window->NewContext()) << window->Error();
  rig = std::make_unique<tools::TSceneRig>(PELICARTO_GAME_FOLDER);
  ctx = &rig->ctx;
  renderer = std::make_unique<TRenderer>();
  for (size_t i = 0; i < kPassCount; ++i) {
    const auto pass = static_cast<TPass>(i);
    // Must be saved before SetPass below replaces it with an empty function.
    gamePasses_[i] = renderer->Pass(pass);
    const bool world = pass == TPass::SpaceStars || pass == TPass::FlightStars || pass == TPass::SkyAndClouds ||
                       pass == TPass::Terrain || pass == TPass::Bushes;
    if (!world) renderer->SetPass(pass, {});
  }
}

void RenderTest::UseGamePasses(std::initializer_list<TPass> passes) {
  // Passes not listed keep what they have, so successive calls add up.
  for (TPass pass : passes) renderer->SetPass(pass, GamePass(pass));
}

void RenderTest::UseEveryGamePass() {
  for (size_t i = 0; i < kPassCount; ++i) renderer->SetPass(static_cast<TPass>(i), gamePasses_[i]);
}

void RenderTest::PrepareRenderer(int32_t visibilityRange) {
  rig->Config().Display.VisibilityRange = visibilityRange;
  renderer->SetDataFolder(rig->GameFolder() / "Data");
  renderer->ConfigLoaded(rig->Config());
  renderer->InitGL(window->Width(), window->Height());
  renderer->ContextReady(SDL_GL_GetProcAddress);
  int steps = 0;
  ASSERT_TRUE(renderer->LoadTextures(rig->messages, [&] { ++steps; }));
  // The loader must report progress exactly 19 times; a change in its number of steps has to be
  // matched here.
  ASSERT_EQ(steps, 19);
  renderer->SetFixedRenderState();
  renderer->BuildDisplayLists(*ctx);
}

void RenderTest::PrepareGameFrame(int32_t visibilityRange) {
  UseEveryGamePass();
  ASSERT_TRUE(rig->LoadModels());
  PrepareRenderer(visibilityRange);
  renderer->CreateFont();
}

TFrame RenderTest::Render() {
  renderer->RenderEvent(*ctx, ctx->random, window->Width(), window->Height());
  // Read before the swap, since the back buffer's contents are undefined after it.
  TFrame f{window->Width(), window->Height(), window->ReadBackBuffer()};
  window->Swap();
  if (const char* folder = std::getenv("PELICARTO_RENDER_SHOTS")) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The counter belongs to the fixture object, so each test starts again at 1 and a rerun
    // overwrites its earlier pictures.
    const std::string name = std::string(info->test_suite_name()) + "." + info->name() + "-" +
                             std::to_string(++shots_) + ".ppm";
    // A file that can't be opened is skipped without failing the test.
    if (FILE* out = std::fopen((std::filesystem::path(folder) / name).c_str(), "wb")) {
      std::fprintf(out, "P6\n%d %d\n255\n", f.width, f.height);
      // PPM stores the top row first and the frame the bottom one, so a 360-row frame is written
      // from row 359 down to 0.
      for (int y = f.height - 1; y >= 0; --y)
        std::fwrite(f.rgb.data() + static_cast<size_t>(y) * f.width * 3, 1, static_cast<size_t>(f.width) * 3, out);
      std::fclose(out);
    }
  }
  return f;
}

void RenderTest::MakeFlatWorld(int32_t n, int32_t spacing, std::array<double, 3> colour) {
  TGround& g = ctx->ground;
  g.Resize(n, n, spacing);
  for (TZiemiaPunkt& p : g.pk.Points()) {
    p = TZiemiaPunkt{};
    p.norm = {0, 1, 0, 0};
    p.kr = colour[0];
    p.kg = colour[1];
    p.kb = colour[2];
    p.tex = 0.125;
  }
  g.koltla = {0, 0, 0, 1};
  g.jestkoltla = {0, 0, 0, 1};
  g.skyBrightness = 1;
  g.widac = 1;
  g.showStars = false;
  g.showClouds = false;
  ctx->starsVisibility = 0;
  ctx->mothership = {0, 900, 0};
  ctx->introActive = false;
  ctx->menuActive = false;
  ctx->game.etap = missionFlight;
  ctx->game.pauza = false;
  ctx->player.zyje = false;
  ctx->cameraMode = 2;
  ctx->renderRequests.SetSkyColour({0, 0, 0, 1});
  ctx->renderRequests.clearColor = {1, 0, 1, 1};
}

void RenderTest::SetCamera(std::array<double, 3> eye, std::array<double, 3> target, std::array<double, 3> up) {
  ctx->game.jestkamera = {eye[0], eye[1], eye[2], target[0], target[1], target[2], up[0], up[1], up[2]};
}

std::array<double, 3> RenderTest::GridPoint(int32_t i, int32_t j) const {
  const TGround& g = ctx->ground;
  // With a spacing of 40, point (32, 32) lies 1280 units from px and pz on each axis. The height
  // is a constant 0, not read from the ground.
  return {g.px + static_cast<double>(i) * g.wlk, 0, g.pz + static_cast<double>(j) * g.wlk};
}

}  // namespace pelicarto::test
