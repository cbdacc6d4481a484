/*
 * Turns image files into OpenGL texture objects and switches the fixed-function texturing state
 * between them. Loading generates all names into the shared render state first, then fills them
 * slot by slot, and last measures the font's glyphs from the finished texture. Each image is
 * decoded in memory, uploaded with tight row packing, and its pixels are then dropped. Drawing
 * code later picks a texture by slot number through the bind functions and ends with
 * DisableTexturing. The loaders leave their texture bound, and nothing here restores an earlier
 * binding.
 */
#include "game/render/textures.h"

#include <GL/glu.h>

#include <cstring>
#include <string>

#include "game/assets/tga.h"
#include "game/render/text.h"

namespace pelicarto {

namespace {

// The slots loaded from one 2D image, in loading order, with their modes.
struct TSlotFile {
  int slot;
  const char* file;
  int mode;
};
constexpr TSlotFile kSlotFiles[] = {
    {0, "font.tga", texModeSphereMapped},   {1, "ziemia1.tga", texModeMipmapped},
    {2, "dym1.tga", texModeMipmapped},      {3, "lander.tga", texModeMipmapped},
    {4, "cien.tga", texModeMipmapped},      {5, "pilot.tga", texModeMipmapped},
    {6, "mothership.tga", texModeMipmapped}, {7, "gwiazdy.tga", texModeSphereMapped},
    {8, "pilotzly.tga", texModeMipmapped},  {9, "celownik.tga", texModeMipmapped},
    {10, "chmury.tga", texModeMipmapped},   {11, "swiatlo.tga", texModeMipmapped},
    {12, "snop.tga", texModeMipmapped},     {13, "ikony.tga", texModeMipmapped},
    {14, "kokpit.tga", texModeMipmapped},   {15, "oslona.tga", texModeMipmapped},
    {16, "krew.tga", texModeMipmapped},
};
// The order is the depth order in the 3D texture: entry i becomes layer i. The second image is
// also loaded on its own as slot 1.
constexpr const char* kTerrainLayers[] = {"ziemia0.tga", "ziemia1.tga", "ziemia2.tga", "ziemia3.tga"};
constexpr const char* kBushFile = "krzaki.tga";

// A slot outside the array gives name 0, OpenGL's default texture, instead of an index past the
// end.
GLuint SlotName(const TRenderState& state, int slot) {
  return slot >= 0 && slot < kTextureSlots ? state.textures[static_cast<size_t>(slot)] : 0;
}

// Rows of any width are read tightly packed (the reader packs them so).
class TTightUnpack {
 public:
  TTightUnpack() {
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved_);
    // With OpenGL's default alignment of 4, a 24-bit row 5 pixels wide (15 bytes) would be read as
    // 16, so each later row would start a byte further off.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  }
  ~TTightUnpack() { glPixelStorei(GL_UNPACK_ALIGNMENT, saved_); }
  TTightUnpack(const TTightUnpack&) = delete;
  TTightUnpack& operator=(const TTightUnpack&) = delete;

 private:
  GLint saved_ = 4;
};

}  // namespace

bool LoadTexture2D(GLuint name, const std::filesystem::path& fileName, int mode, TMessageBoxes& messages) {
  TTGAImage image;
  if (!LoadTGA(image, fileName, messages)) return false;

  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mode == texModeMipmapped) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  if (mode == texModeSphereMapped) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The environment mode and the two generation modes belong to the context, not to the texture
    // object, so they outlast this call and affect later draws until something sets them again.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  }

  const auto format = static_cast<GLenum>(image.format);
  const auto width = static_cast<GLsizei>(image.width);
  const auto height = static_cast<GLsizei>(image.height);
  {
    TTightUnpack unpack;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 image.data.data());
    // This writes level 0 again along with the smaller levels, and GLU may rescale an image whose
    // sides are not powers of two. The internal format is given as a component count: 24 bits give
    // 3, 32 bits give 4.
    const GLint result = gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(image.bpp / 8), width, height, format,
                                           GL_UNSIGNED_BYTE, image.data.data());
    if (result != 0) messages.ShowMessage("ERROR", "Nie utworzono mipmap");
  }
  // The pixels live on in the texture object only.
  image.data.clear();
  image.data.shrink_to_fit();
  return true;
}

bool LoadTexture3D(GLuint name, const std::vector<std::filesystem::path>& fileNames, TMessageBoxes& messages,
                   PFNGLTEXIMAGE3DPROC texImage3D) {
  const auto fail = [&](const std::filesystem::path& file) {
    messages.ShowMessage("ERROR", "Nie wczytano textury\r\n" + file.string());
    return false;
  };
  if (fileNames.empty()) return false;

  std::vector<uint8_t> buffer;
  TTGAImage first;
  size_t layerSize = 0;
  for (size_t i = 0; i < fileNames.size(); ++i) {
    TTGAImage image;
    if (!LoadTGA(image, fileNames[i], messages)) return fail(fileNames[i]);
    if (i == 0) {
      first.width = image.width;
      first.height = image.height;
      first.bpp = image.bpp;
      first.format = image.format;
      // The first layer fixes the size for all: 256 x 256 at 24 bits is 196608 bytes, so four
      // layers take 786432 and layer 2 starts at 393216.
      layerSize = static_cast<size_t>(image.width) * image.height * (image.bpp / 8);
      buffer.resize(layerSize * fileNames.size());
    } else if (image.width != first.width || image.height != first.height || image.bpp != first.bpp) {
      // A layer of another size or depth would not fit its place in the buffer.
      return fail(fileNames[i]);
    }
    // The copy below reads exactly layerSize bytes, so a pixel array of any other length must be
    // refused first.
    if (image.data.size() != layerSize) return fail(fileNames[i]);
    std::memcpy(buffer.data() + i * layerSize, image.data.data(), layerSize);
  }

  glBindTexture(GL_TEXTURE_3D, name);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Only level 0 is uploaded. OpenGL's default minifying filter expects mipmaps, and without them
  // the texture would count as incomplete.
  glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  // Without the entry point the texture gets its parameters but no image, and the result is still
  // true.
  if (texImage3D != nullptr) {
    TTightUnpack unpack;
    const auto format = static_cast<GLenum>(first.format);
    texImage3D(GL_TEXTURE_3D, 0, static_cast<GLint>(format), static_cast<GLsizei>(first.width),
               static_cast<GLsizei>(first.height), static_cast<GLsizei>(fileNames.size()), 0, format,
               GL_UNSIGNED_BYTE, buffer.data());
  }
  return true;
}

bool LoadGameTextures(TRenderState& state, const std::filesystem::path& dataFolder, TMessageBoxes& messages,
                      const std::function<void()>& step) {
  glGenTextures(kTextureSlots, state.textures.data());
  for (const TSlotFile& s : kSlotFiles) {
    if (!LoadTexture2D(state.textures[static_cast<size_t>(s.slot)], dataFolder / s.file, s.mode, messages))
      return false;
    step();
  }
  std::vector<std::filesystem::path> layers;
  for (const char* file : kTerrainLayers) layers.push_back(dataFolder / file);
  // The result is not used: a terrain layer that fails does not stop the loading, and its step is
  // still reported.
  LoadTexture3D(state.textures[texTerrain3D], layers, messages, state.texImage3D);
  step();
  if (!LoadTexture2D(state.textures[texBushes], dataFolder / kBushFile, texModeMipmapped, messages)) return false;
  step();
  // This must come after slot 0 is loaded, since it reads the font's alpha back from level 0 of
  // that texture.
  FindGlyphInk(state);
  return true;
}

void BindTextureSphereMapped(const TRenderState& state, int slot) {
  glBindTexture(GL_TEXTURE_2D, SlotName(state, slot));
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glEnable(GL_TEXTURE_2D);
  // OpenGL lets an enabled 3D target win over a 2D one, so leaving it on would hide the texture
  // bound here.
  glDisable(GL_TEXTURE_3D);
}

void BindTexture2D(const TRenderState& state, int slot) {
  glBindTexture(GL_TEXTURE_2D, SlotName(state, slot));
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_3D);
}

void BindTexture3D(const TRenderState& state, int slot) {
  glBindTexture(GL_TEXTURE_3D, SlotName(state, slot));
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glEnable(GL_TEXTURE_3D);
  glDisable(GL_TEXTURE_2D);
}

void DisableTexturing() {
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_3D);
}

}  // namespace pelicarto
