#pragma once
// What every drawing pass shares during a frame: the 2D overlay metrics, the visibility ranges,
// the billboard basis, the light parameter arrays, the texture slots, the display lists and kept
// vertex arrays of the terrain pass, the quadric and the OpenGL 1.2 entry points. One
// TRenderState belongs to the renderer (TRenderer); the passes receive it by reference.

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <array>
#include <cstdint>
#include <memory>

namespace pelicarto {

class TTerrainMesh;

// The 2D overlay space: a virtual 640 x 480 screen widened to the window's aspect ratio.
struct TOverlaySpace {
  double aspect = 4.0 / 3.0;                     // window width / height
  double screenWidth = 640, screenHeight = 480;  // client size in pixels, each at least 1
  double virtualWidth = 640, virtualHeight = 480;
  double baseWidth = 640, baseHeight = 480;      // the nominal overlay screen
  double baseHalfWidth = 320;
  double offsetX = 0;  // how far the overlay space reaches left of x = 0 and right of x = 640
};
// The metrics of a window of w x h pixels (each raised to 1 first).
TOverlaySpace OverlaySpaceFor(int32_t w, int32_t h);

// Drawing distances in grid cells derived from the configuration's VisibilityRange. The initial
// values hold until the configuration has been read.
struct TViewRanges {
  int32_t viewRange = 80;           // terrain window, smoke, debris, fighters
  int32_t survivorViewRange = 20;
  int32_t terrainDetailRange = 90;  // scenery models
  int32_t terrainNearRange = 25;    // scenery shadows
  int32_t turretViewRange = 80;
  int32_t farPlane = 2000;          // far clipping distance in flight (world units)
};
TViewRanges ViewRangesFor(int32_t visibilityRange);

// Light parameters that keep their values between frames (the renderer writes some of them).
struct TLightArrays {
  std::array<GLfloat, 4> sunPosition{200, 200, 100, 1};
  std::array<GLfloat, 4> menuLightPosition{-4200, 2700, -3000, 1};
  std::array<GLfloat, 4> sunAmbient{0.3f, 0.3f, 0.25f, 1};
  std::array<GLfloat, 4> sunDiffuse{0.3f, 0.3f, 0.25f, 1};
  std::array<GLfloat, 4> sunSpecular{0.3f, 0.3f, 0.25f, 1};
  std::array<GLfloat, 4> headlightAmbient{0.8f, 0.8f, 0.75f, 1};  // also the mothership's lights
  std::array<GLfloat, 4> headlightDiffuse{0.8f, 0.8f, 0.75f, 1};
  std::array<GLfloat, 4> headlightSpecular{1, 1, 0.95f, 1};
};

// Texture slots of the game (slot = index into TRenderState::textures).
enum : int {
  texFont = 0,
  texStones = 1,      // ziemia1.tga: stones and scenery
  texSmoke = 2,       // dym1.tga
  texLander = 3,
  texShadow = 4,      // cien.tga
  texPilot = 5,
  texMothership = 6,
  texStars = 7,       // gwiazdy.tga
  texBadPilot = 8,
  texCrosshair = 9,
  texClouds = 10,     // chmury.tga
  texGlow = 11,
  texBeam = 12,
  texIcons = 13,
  texCockpit = 14,
  texShield = 15,
  texBlood = 16,
  texTerrain3D = 17,  // the four terrain layers as one 3-D texture
  texBushes = 18,     // krzaki.tga
};
inline constexpr int kTextureSlots = 19;

// Parts of a frame that can be left out: of the menu's space scene and its contents, of the title
// sequence, and of the flight's sky and terrain (there also the terrain surface's texture, fog and
// blending, which then draws without them). A frame can be told to leave some out
// (TRenderState::skippedScreenParts), which only the render benchmark does, to measure what each
// part costs.
enum class TScreenPart : uint8_t {
  stars,         // the star sphere (menu and title sequence)
  planet,        // the menu's planet and its moon
  nebula,        // the menu's three nebula glows
  title,         // the title menu's bobbing title and its two ghosts
  credits,       // the title menu's credits scroller
  menuContents,  // everything else on a menu screen: items, headings, bars, gauges
  stones,        // the title sequence's tumbling stones
  slideText,     // the title sequence's slide text and its echoes
  letterbox,     // the title sequence's black bars
  // In flight. Left out, the sky still leaves the projection, fog and lighting it sets up for the
  // terrain, so that the passes after it cost what they cost in the whole frame.
  sky,              // the star sphere seen through the sky, the sky's ceiling and both cloud layers
  terrainSurface,   // the terrain's surface
  sceneryShadows,   // the shadows under the scenery models
  sceneryModels,    // the scenery models (their depth drawn first included)
  surfaceTexture,   // the surface drawn without its 3-D texture
  surfaceFog,       // the surface drawn without fog
  surfaceBlending,  // the surface drawn without blending (the fade before the far plane becomes opaque)
};

// Where a glyph's image can colour a pixel: the texels of its cell (and of the texels around the
// cell that filtering reaches) whose alpha is not 0 lie in columns x0..x1 and rows y0..y1 of the
// cell, counted from its lower left corner (-1 and the cell's size are the texels just outside).
// x0 > x1 when there are none.
struct TGlyphInk {
  int16_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
};

struct TRenderState {
  TOverlaySpace metrics;
  TViewRanges ranges;

  // Billboard basis: right and up vectors of the camera, read back from the modelview matrix right
  // after the camera is set. Valid from SetupCamera to the end of the frame.
  std::array<GLfloat, 3> cameraRight{1, 0, 0};
  std::array<GLfloat, 3> cameraUp{0, 1, 0};

  TLightArrays lights;

  // OpenGL texture names of the 19 slots (0 until LoadTextures has generated them).
  std::array<GLuint, kTextureSlots> textures{};

  // Display lists the terrain pass calls; built by TRenderer::BuildDisplayLists.
  GLuint shadowList = 0;                  // the textured shadow quad under scenery
  std::array<GLuint, 6> sceneryLists{};   // the six scenery models (objects 13..18)
  // The same models with fewer, larger facets, for those far from the camera: [level - 1][model].
  std::array<std::array<GLuint, 6>, 3> coarseSceneryLists{};
  std::array<std::array<int32_t, 6>, 3> coarseSceneryTriangles{};
  // The same six models' triangles as positions only (for filling the depth buffer).
  std::array<GLuint, 6> sceneryDepthLists{};
  std::array<GLuint, 4> bushLists{};      // the four bush images

  // Model display lists (BuildModelLists): turret base, the two heads, the two barrels; rocket;
  // fighter; one list per group of the survivor model (at most 15).
  std::array<GLuint, 5> turretLists{};
  GLuint rocketList = 0;
  GLuint fighterList = 0;
  std::array<GLuint, 15> bodyPartLists{};
  int32_t bodyPartCount = 0;

  // Radius of each scenery model around its origin (before its scale), for leaving out models
  // outside the view volume.
  std::array<double, 6> sceneryRadius{};
  // Geometry that cannot change a pixel is not sent to GL: what lies entirely outside the view
  // volume, and a star sphere blended in with no opacity; nor work that cannot change one (hidden
  // faces, tests that always pass, blending of opaque fragments, mipmaps never reached, rows the
  // letterbox covers). The picture is the same; tests switch this off to compare.
  bool cullHidden = true;
  // Drawing that comes out a little different from the exact picture here and there, for much less
  // work (each such change and its difference are in docs/performance.md): the menu's planet
  // sampled from its full-size image, not from its mipmaps, the scenery models far from the
  // camera drawn with fewer facets, and the terrain surface far from the camera with fewer, larger
  // cells. Only with cullHidden; tests of exactness switch it off.
  bool nearlyExact = true;
  // With nearlyExact, the terrain surface keeps every cell up to this many cells from the camera
  // and takes every second line beyond, every fourth beyond twice as far (0: every cell
  // everywhere). Tests of the other nearly exact drawing set it to 0.
  int32_t fineTerrainCells = 32;
  // Parts of the frame left out: bit n leaves out TScreenPart n. Always 0 in the game.
  uint32_t skippedScreenParts = 0;
  bool Draws(TScreenPart part) const {
    return ((skippedScreenParts >> static_cast<unsigned>(part)) & 1u) == 0;
  }
  // The terrain surface's vertex arrays kept between frames (made by the first frame that draws
  // the terrain; they hold no GL object). One per renderer.
  std::shared_ptr<TTerrainMesh> terrainMesh;

  // The ink of the 64 glyphs of the font (slot texFont) and the size of a cell in texels, found
  // from the font image once the textures are loaded (cell size 0 until then).
  std::array<TGlyphInk, 64> glyphInk{};
  int32_t glyphCellWidth = 0, glyphCellHeight = 0;

  // The one quadric for spheres (owned by whoever created it; see TRenderer::Initialize).
  GLUquadric* quadric = nullptr;
  // glTexImage3D, fetched from the context when the renderer is initialised.
  PFNGLTEXIMAGE3DPROC texImage3D = nullptr;
};

}  // namespace pelicarto
