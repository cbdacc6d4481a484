// Texture loading into GL (2D with mipmaps, the layered 3D terrain texture), the state switches,
// and display lists compiled from models.

#include <GL/glu.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/assets/obj_model.h"
#include "game/render/display_list.h"
#include "game/render/textures.h"
#include "render/render_fixture.h"

namespace pelicarto::test {
namespace {

namespace fs = std::filesystem;

// An uncompressed true-colour TGA of one colour.
void WriteTga(const fs::path& file, int width, int height, int bpp, uint8_t r, uint8_t g, uint8_t b) {
  // Binary mode matters because colour values are raw bytes: the red value 10 used below is also a
  // line feed, which a text stream may expand into two bytes on some platforms and so shift the
  // pixels after it.
  std::ofstream out(file, std::ios::binary);
  // Sizes are stored low byte first, so a width of 64 becomes the bytes 64 and 0.
  const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                              static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8),
                              static_cast<uint8_t>(bpp), 0};
  out.write(reinterpret_cast<const char*>(header), 18);
  for (int i = 0; i < width * height; ++i) {
    // TGA keeps pixels in blue, green, red order. The colour (200, 100, 50) at 32 bits is written
    // as 50, 100, 200, 255.
    out.put(static_cast<char>(b)).put(static_cast<char>(g)).put(static_cast<char>(r));
    if (bpp == 32) out.put(static_cast<char>(255));
  }
}

class TexturesTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    // One folder a test: the tests of this program run side by side.
    folder = fs::path(::testing::TempDir()) /
             ("render-textures-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    renderer->ContextReady(SDL_GL_GetProcAddress);
  }
  static GLint Level3D(GLenum what) {
    GLint v = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, what, &v);
    return v;
  }

  fs::path folder;
};

TEST_F(TexturesTest, FourLayersMakeOneThreeDimensionalTexture) {
  std::vector<fs::path> layers;
  for (int i = 0; i < 4; ++i) {
    layers.push_back(folder / ("layer" + std::to_string(i) + ".tga"));
    // The reds are 0, 60, 120 and 180, all within a byte and far enough apart to tell the layers
    // from one another.
    WriteTga(layers.back(), 64, 64, 24, static_cast<uint8_t>(60 * i), 0, 0);
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  ASSERT_TRUE(LoadTexture3D(name, layers, rig->messages, renderer->State().texImage3D));
  EXPECT_TRUE(rig->messages.shown.empty());
  glBindTexture(GL_TEXTURE_3D, name);
  EXPECT_EQ(Level3D(GL_TEXTURE_WIDTH), 64);
  EXPECT_EQ(Level3D(GL_TEXTURE_HEIGHT), 64);
  EXPECT_EQ(Level3D(GL_TEXTURE_DEPTH), 4);
  // Layer i holds image i.
  std::vector<uint8_t> texels(64 * 64 * 4 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_3D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  // A layer takes 64 * 64 * 3 = 12288 bytes, so layer 2 starts at byte 24576 and its first red
  // must be 120. Swapped or repeated layers would fail here.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(texels[static_cast<size_t>(i) * 64 * 64 * 3], 60 * i) << i;
}

TEST_F(TexturesTest, ALayerOfAnotherSizeOrDepthIsRejectedWithItsName) {
  const fs::path a = folder / "a.tga", wide = folder / "wide.tga", deep = folder / "deep.tga";
  WriteTga(a, 32, 32, 24, 10, 20, 30);
  WriteTga(wide, 64, 32, 24, 10, 20, 30);
  WriteTga(deep, 32, 32, 32, 10, 20, 30);
  // The odd image sits between two good ones, so the loader must compare a later layer with the
  // first and stop there: one message, naming the odd file. One file differs only in width, the
  // other only in bits per pixel.
  for (const fs::path& odd : {wide, deep}) {
    rig->messages.shown.clear();
    GLuint name = 0;
    glGenTextures(1, &name);
    EXPECT_FALSE(LoadTexture3D(name, {a, odd, a}, rig->messages, renderer->State().texImage3D));
    ASSERT_EQ(rig->messages.shown.size(), 1u);
    EXPECT_EQ(rig->messages.shown[0].title, "ERROR");
    EXPECT_EQ(rig->messages.shown[0].text, "Nie wczytano textury\r\n" + odd.string());
    glBindTexture(GL_TEXTURE_3D, name);
    EXPECT_EQ(Level3D(GL_TEXTURE_WIDTH), 0);  // left without an image
  }
  // A missing layer: the reader's message, then the texture's.
  rig->messages.shown.clear();
  GLuint name = 0;
  glGenTextures(1, &name);
  EXPECT_FALSE(LoadTexture3D(name, {a, folder / "missing.tga"}, rig->messages, renderer->State().texImage3D));
  ASSERT_EQ(rig->messages.shown.size(), 2u);
  EXPECT_EQ(rig->messages.shown[1].text, "Nie wczytano textury\r\n" + (folder / "missing.tga").string());
}

TEST_F(TexturesTest, TwoDimensionalTexturesGetTheirFiltersAndFullMipmaps) {
  const fs::path file = folder / "t.tga";
  WriteTga(file, 64, 16, 32, 200, 100, 50);
  GLuint names[2] = {};
  glGenTextures(2, names);
  // GL_REPLACE is not the GL default, so it shows whether a load touches the texture environment:
  // the first load must keep it, the second must change it to GL_MODULATE.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  ASSERT_TRUE(LoadTexture2D(names[0], file, texModeMipmapped, rig->messages));
  GLint v = 0;
  // Nothing is bound here by the test, so this and the following queries rely on LoadTexture2D
  // leaving its texture bound.
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
  EXPECT_EQ(v, GL_LINEAR_MIPMAP_LINEAR);
  // Level 6 is the last one for a width of 64, since 64 / 2^6 = 1. The height of 16 reaches 1 at
  // level 4 and stays there.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH, &v);
  EXPECT_EQ(v, 1);  // the chain goes down to 1 x 1
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
  EXPECT_EQ(v, 4);  // the mipmap builder gives level 0 again, as four components
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
  EXPECT_EQ(v, GL_REPLACE);  // mode 0 leaves the environment alone

  // Mode 1: linear, and the sphere map and GL_MODULATE stay set for what follows.
  ASSERT_TRUE(LoadTexture2D(names[1], file, texModeSphereMapped, rig->messages));
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
  EXPECT_EQ(v, GL_LINEAR);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
  EXPECT_EQ(v, GL_MODULATE);
  glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &v);
  EXPECT_EQ(v, GL_SPHERE_MAP);

  // An unreadable image: false, and only the reader's own message.
  EXPECT_FALSE(LoadTexture2D(names[0], folder / "none.tga", texModeMipmapped, rig->messages));
  // The list is not cleared in this test, so a count of one also proves that both successful loads
  // showed no message.
  EXPECT_EQ(rig->messages.shown.size(), 1u);
}

// The switches run in sequence on one context, so each check covers what a switch turns off or
// leaves on from the one before it. Reordering the calls changes what is tested.
TEST_F(TexturesTest, StateSwitchesSelectOneTarget) {
  TRenderState& s = renderer->State();
  // Gives the slots distinct nonzero names without loading images, so that the binding check can
  // tell which slot was bound.
  glGenTextures(kTextureSlots, s.textures.data());
  BindTextureSphereMapped(s, texFont);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  BindTexture3D(s, texTerrain3D);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_3D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  BindTexture2D(s, texStars);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_3D));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));  // generation is left on, in object-linear mode
  GLint v = 0;
  // The sphere-mapped bind came first, so finding object-linear mode here shows that a later
  // switch rewrote it.
  glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &v);
  EXPECT_EQ(v, GL_OBJECT_LINEAR);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
  EXPECT_EQ(static_cast<GLuint>(v), s.textures[texStars]);
  DisableTexturing();
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_3D));
}

TEST_F(RenderTest, ADisplayListDrawsEveryGroupAndSkipsIndicesOutsideTheArrays) {
  TOBJModel model;
  // Two groups: the left and the right half of the view, as triangles facing the camera. The
  // second group's first corner names a normal and texture coordinates that do not exist.
  model.LoadFromText("# two halves\n"
                     "v -1 -1 0\nv 0 -1 0\nv 0 1 0\nv -1 1 0\nv 1 -1 0\nv 1 1 0\n"
                     "vn 0 0 1\n"
                     "g left\n"
                     "f 1//1 2//1 3//1\nf 1//1 3//1 4//1\n"
                     "g right\n"
                     "f 2/9/7 5//1 6//1\nf 2//1 6//1 3//1\n",
                     1);
  ASSERT_EQ(model.Groups.size(), 2u);
  const GLuint list = ToDisplayList(model);
  // GL reserves 0 as the value for a list that could not be created.
  ASSERT_NE(list, 0u);
  glViewport(0, 0, kShotWidth, kShotHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  // With both matrices at identity, model coordinates are clip coordinates: x from -1 to 0 covers
  // the left half of the picture and 0 to 1 the right half.
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(0.2f, 0.8f, 0.4f);
  glCallList(list);
  const TFrame f{kShotWidth, kShotHeight, window->ReadBackBuffer()};
  // The colour (0.2, 0.8, 0.4) times 255 gives 51, 204, 102. Any other value means the background
  // shows through or the list altered the colour.
  EXPECT_EQ(f.At(kShotWidth / 4, kShotHeight / 2), (std::array<int, 3>{51, 204, 102}));
  EXPECT_EQ(f.At(3 * kShotWidth / 4, kShotHeight / 2), (std::array<int, 3>{51, 204, 102}));
  // This pixel lies at about (0.5, -0.6), below the diagonal from (0, -1) to (1, 1), and so inside
  // the triangle whose first corner has the indices out of range. It must be filled like the
  // others.
  EXPECT_EQ(f.At(3 * kShotWidth / 4, kShotHeight / 5), (std::array<int, 3>{51, 204, 102}));
  glDeleteLists(list, 1);
}

}  // namespace
}  // namespace pelicarto::test
