#pragma once
// The frame of every render test: one private Xvfb and one window for the test program, a fresh
// GL context per test, a renderer set up as the loading sequence does, and helpers that build
// worlds, place the camera, draw a frame and read it back.
//
// With PELICARTO_RENDER_SHOTS=<folder> in the environment each frame read back is also written
// there as <test>-<n>.ppm, to be looked at.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "flight_scene.h"
#include "game/render/renderer.h"
#include "gl_session.h"

namespace pelicarto::test {

inline constexpr int kShotWidth = 640;
inline constexpr int kShotHeight = 360;

// A frame read back: RGB, rows counted from the bottom as OpenGL counts them.
struct TFrame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;

  std::array<int, 3> At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  int Red(int x, int y) const { return At(x, y)[0]; }
};

// Pixels whose colour differs between two frames of the same size.
size_t DifferingPixels(const TFrame& a, const TFrame& b);

// The state a frame leaves for the passes after it, read back from GL: the current normal, colour
// and texture coordinates, the material of the front faces (or of both faces), and the bound 2D
// texture (with its wrap modes in the second form).
enum class TLeftOverState { frontMaterial, bothFacesAndWrap };
std::vector<float> LeftOverState(TLeftOverState what);

// LeftOverState(bothFacesAndWrap) and besides what a whole frame may leave changed: the depths of
// the matrix and attribute stacks, the matrix mode, the depth function, the face culled, the blend
// factors, the switches the passes touch, the depth writes, the minification filter of the 2D
// texture `texture` (when not 0) and any GL error.
std::vector<float> FrameLeftOvers(GLuint texture = 0);

// The window shared by all tests of the program (created on first use), or nullptr with `error` set.
tools::TGlWindow* SharedWindow(std::string& error);

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // The renderer as the program sets it up: configuration, InitGL, ContextReady, textures, fixed
  // state, display lists.
  void PrepareRenderer(int32_t visibilityRange);
  // A test's renderer draws the world passes (the star spheres, the sky and clouds, the terrain
  // and the bushes); the others stay empty until a test brings back the game's own.
  void UseGamePasses(std::initializer_list<TPass> passes);
  // The whole frame as the game draws it.
  void UseEveryGamePass();
  // The game's own function of `pass` (to be wrapped by a test).
  const TPassFunction& GamePass(TPass pass) const { return gamePasses_[static_cast<size_t>(pass)]; }
  // The game's whole frame: every game pass, the models loaded, the renderer prepared as above
  // and the font made.
  void PrepareGameFrame(int32_t visibilityRange);
  // One render event, then the frame read back.
  TFrame Render();

  // A flat world of n x n points `spacing` apart, every point of height 0 and colour `colour`,
  // the sky and fog black, the atmosphere fully seen, no stars, no clouds, the flight stage, no
  // lander. The clear colour becomes magenta, so that what the terrain does not cover shows.
  void MakeFlatWorld(int32_t n, int32_t spacing, std::array<double, 3> colour);
  // The camera (game.jestkamera) at eye looking at target with the up vector (0, 1, 0) or `up`.
  void SetCamera(std::array<double, 3> eye, std::array<double, 3> target, std::array<double, 3> up = {0, 1, 0});
  // World position of grid point (i, j) at height 0.
  std::array<double, 3> GridPoint(int32_t i, int32_t j) const;

  tools::TGlWindow* window = nullptr;
  std::unique_ptr<tools::TSceneRig> rig;
  std::unique_ptr<TRenderer> renderer;
  TGameContext* ctx = nullptr;

 private:
  int shots_ = 0;
  std::array<TPassFunction, kPassCount> gamePasses_;
};

}  // namespace pelicarto::test
