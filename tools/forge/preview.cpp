// pelicarto-forge preview: renders the art to PNG files so that it can be looked at without the
// game: every model (read back from its OBJ text with the game's reader, at its load scale,
// with its texture), the cockpit from the pilot's eye, and contact sheets of images and models.
// Rendering is off-screen OpenGL (OSMesa), fixed-function like the game.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "art/catalog.h"
#include "art/font_glyphs.h"
#include "commands.h"
#include "forge_output.h"
#include "game/assets/obj_model.h"
#include "game/assets/tga.h"

#if PELICARTO_FORGE_PREVIEW
#include <GL/osmesa.h>
#include <GL/gl.h>
#include <GL/glu.h>
#endif

namespace pelicarto::forge {

#if PELICARTO_FORGE_PREVIEW
namespace {

// Side of a finished picture in pixels. The renderer works at kShot * kSuper = 1024 a side, and
// Downsample(kSuper) averages the jagged edges away afterwards, so any size given in buffer pixels
// must be multiplied by kSuper too.
constexpr int kShot = 512;
constexpr int kSuper = 2;

// Replaces an existing file. One check is enough for both steps, because writing to a stream that
// failed to open leaves it in the failed state.
void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Captions drawn with the game's own glyph atlas.
class TCaptions {
 public:
  explicit TCaptions(TImage font) : font_(std::move(font)) {}

  // Takes x and y as the top left corner of the first letter. Only the glyph's alpha is used, as
  // coverage for `col`, so the colours stored in the atlas do not matter.
  void Draw(TImage& img, const std::string& text, double x, double y, double size, const TColor& col) const {
    const auto& glyphs = FontGlyphs();
    const int cell = font_.Width() / 8;
    for (const char raw : text) {
      // Lower case is folded to upper case, 'a' (97) becoming 'A' (65), before the glyph is looked
      // up.
      const char c = static_cast<char>(raw >= 'a' && raw <= 'z' ? raw - 32 : raw);
      // Stays -1 for a character the atlas lacks. Nothing is drawn for it, but x still advances,
      // which leaves a gap the width of a letter.
      int g = -1;
      for (size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i] == static_cast<char32_t>(c)) g = static_cast<int>(i);
      if (g >= 0) {
        const int gx = (g % 8) * cell, gy = (g / 8) * cell;
        const int n = static_cast<int>(size);
        for (int j = 0; j < n; ++j) {
          for (int i = 0; i < n; ++i) {
            // The half puts the sample at the middle of the target pixel: with a cell of 32 and a
            // size of 16, i = 0 reads 1 pixel into the cell and i = 15 reads 31, so neighbouring
            // glyphs are not hit.
            const TColor s = font_.Sample(gx + (i + 0.5) * cell / size, gy + (j + 0.5) * cell / size);
            img.Blend(static_cast<int>(x) + i, static_cast<int>(y) + j, col, s.a);
          }
        }
      }
      // x stays fractional and is cut to a whole pixel only when drawing, so rounding does not
      // build up along a line: at size 16 each step is 9.92.
      x += size * 0.62;
    }
  }

 private:
  TImage font_;
};

struct TMarker {
  TVec3 p;  // in the model's loaded units
  TColor color;
};

// Owns one OSMesa context that draws straight into buffer_. Textures go in first through
// AddTexture; each picture is then Begin, Camera, Model (and Markers) and finally Picture, since
// each step relies on matrices or state set by the one before.
class TRenderer {
 public:
  // The buffer holds 4 bytes a pixel and must keep its address and size while the context is
  // current, because OSMesa keeps the bare pointer. The context has 24 bits of depth and no
  // stencil or accumulation buffer.
  TRenderer(int w, int h) : w_(w), h_(h), buffer_(static_cast<size_t>(w) * h * 4) {
    ctx_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (!ctx_ || !OSMesaMakeCurrent(ctx_, buffer_.data(), GL_UNSIGNED_BYTE, w, h))
      throw std::runtime_error("off-screen OpenGL (OSMesa) cannot start");
  }
  // Textures have to go while their context still exists. buffer_ is freed only after this body,
  // so the context never outlives its memory.
  ~TRenderer() {
    for (auto& [name, id] : textures_) glDeleteTextures(1, &id);
    OSMesaDestroyContext(ctx_);
  }
  // A copy would share the context and the texture ids, and both destructors would free them.
  TRenderer(const TRenderer&) = delete;
  TRenderer& operator=(const TRenderer&) = delete;

  // The name is the key that Model looks up later, so it must match the texture name given there
  // exactly.
  void AddTexture(const std::string& name, const std::vector<uint8_t>& tgaFile) {
    TTGAImage image;
    if (!LoadTGAFromMemory(image, tgaFile, NullMessages())) throw std::runtime_error("unreadable image " + name);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // The minifying filter above needs a full chain of mipmaps, or OpenGL treats the texture as
    // incomplete and draws without it. The component count comes from the depth: 24 bits give 3,
    // 32 bits give 4.
    gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(image.bpp / 8), static_cast<GLsizei>(image.width),
                      static_cast<GLsizei>(image.height), image.format, GL_UNSIGNED_BYTE, image.data.data());
    textures_[name] = id;
  }

  // Clears to a studio backdrop.
  void Begin(const TColor& top, const TColor& bottom) {
    glViewport(0, 0, w_, h_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With the depth test off the quad writes no depth either, so whatever is drawn next lies in
    // front of it. Lighting and texturing are switched off as well, or they would alter the
    // gradient's colours.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Both matrices are the identity here, so corners at -1 and 1 fill the whole view. The corners
    // run counter-clockwise, which keeps the quad visible even when an earlier Model call left
    // back-face culling on.
    glBegin(GL_QUADS);
    glColor3f(bottom.r, bottom.g, bottom.b);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glColor3f(top.r, top.g, top.b);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
  }

  // Up is fixed at +Y, so the view must not point straight up or down, where gluLookAt has no
  // valid result.
  void Camera(TVec3 eye, TVec3 at, double fov, double nearPlane, double farPlane) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov, static_cast<double>(w_) / h_, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, at.x, at.y, at.z, 0, 1, 0);
    // Light from the upper left, over the camera's shoulder, fixed in the world.
    const GLfloat dir[4] = {-0.45f, 0.8f, 0.55f, 0};
    const GLfloat diffuse[4] = {0.95f, 0.93f, 0.88f, 1}, ambient[4] = {0.28f, 0.3f, 0.34f, 1};
    const GLfloat specular[4] = {0.6f, 0.6f, 0.6f, 1};
    // OpenGL transforms a light's position by the modelview matrix current at this call. It must
    // therefore follow gluLookAt; set earlier, the light would turn with the camera. A fourth
    // component of 0 makes it a direction rather than a point.
    glLightfv(GL_LIGHT0, GL_POSITION, dir);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    // A weak bluish light from behind and the right, to lift the faces the main light misses. It
    // adds diffuse light only, so it makes no second highlight.
    const GLfloat fill[4] = {0.5f, 0.3f, -0.8f, 0}, fillColor[4] = {0.25f, 0.28f, 0.35f, 1};
    const GLfloat none[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT1, GL_POSITION, fill);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, fillColor);
    glLightfv(GL_LIGHT1, GL_AMBIENT, none);
    glLightfv(GL_LIGHT1, GL_SPECULAR, none);
  }

  // Draws at the camera set last. `transform` is a column-major 4x4 matrix from model to world;
  // null leaves the model in its own loaded units, which is what Markers expects.
  void Model(const TOBJModel& model, const std::string& texture, const TColor& tint, const float* transform = nullptr) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    // A scaling matrix also changes the length of normals: the mothership's factor of 30 would
    // shrink them to 1/30 and leave it almost black. Normalising restores unit length.
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    const GLfloat diffuse[4] = {tint.r, tint.g, tint.b, 1};
    const GLfloat ambient[4] = {tint.r, tint.g, tint.b, 1};
    const GLfloat specular[4] = {0.35f, 0.35f, 0.35f, 1};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 40);
    // An unknown name is no error: the model is then drawn in its plain tint, as texturing is off
    // at this point.
    auto it = textures_.find(texture);
    if (it != textures_.end()) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, it->second);
      // Multiplies the lit colour by the texture, which is how the tint reaches a textured model.
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    glPushMatrix();
    if (transform) glMultMatrixf(transform);
    glBegin(GL_TRIANGLES);
    for (const TOBJGroup& g : model.Groups) {
      for (const TOBJFace& f : g.Faces) {
        for (int k = 0; k < 3; ++k) {
          // A missing or out-of-range index sends nothing, so the UV or normal sent last stays in
          // force for this corner.
          if (f.UV[k] >= 0 && static_cast<size_t>(f.UV[k]) < model.TexCoords.size())
            glTexCoord2f(model.TexCoords[static_cast<size_t>(f.UV[k])].u, model.TexCoords[static_cast<size_t>(f.UV[k])].v);
          if (f.Normal[k] >= 0 && static_cast<size_t>(f.Normal[k]) < model.Normals.size()) {
            const TVector& n = model.Normals[static_cast<size_t>(f.Normal[k])];
            glNormal3f(n.x, n.y, n.z);
          }
          if (f.XYZ[k] >= 0 && static_cast<size_t>(f.XYZ[k]) < model.Vertices.size()) {
            const TVector& v = model.Vertices[static_cast<size_t>(f.XYZ[k])];
            glVertex3f(v.x, v.y, v.z);
          }
        }
      }
    }
    glEnd();
    // Restores the camera's matrix, so several models can be placed in one scene without their
    // transforms piling up.
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
  }

  // Must follow Model under the same camera. The depth test is off so that points inside or behind
  // the hull still show. `size` is in pixels of the large buffer, before downsampling.
  void Markers(const std::vector<TMarker>& markers, double size) {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glPointSize(static_cast<float>(size));
    // Smooth points carry their edge coverage in alpha, so they look round only with blending on.
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_POINTS);
    for (const TMarker& m : markers) {
      glColor4f(m.color.r, m.color.g, m.color.b, m.color.a);
      glVertex3d(m.p.x, m.p.y, m.p.z);
    }
    glEnd();
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
  }

  TImage Picture() {
    // Makes sure all drawing has reached buffer_ before it is read.
    glFinish();
    TImage img(w_, h_);
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        // OpenGL's first row is the bottom one while TImage's is the top, so rows are read in
        // reverse: in a buffer 1024 high, y = 0 reads row 1023.
        const uint8_t* p = &buffer_[(static_cast<size_t>(h_ - 1 - y) * w_ + x) * 4];
        img.At(x, y) = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
      }
    }
    return img;
  }

 private:
  int w_, h_;
  std::vector<uint8_t> buffer_;
  OSMesaContext ctx_ = nullptr;
  std::map<std::string, GLuint> textures_;
};

// Glow and hook points of the models, in loaded units, shown as dots on the previews.
std::vector<TMarker> MarkersOf(const std::string& file) {
  const TColor glow{1, 0.9f, 0.3f, 0.9f}, red{1, 0.2f, 0.1f, 0.95f}, green{0.3f, 1, 0.4f, 0.9f};
  if (file == "l3.obj") {
    return {{{0.05, 5.3, 0}, red},        {{-1.9, -2.7, 2.9}, green}, {{0, -3.5, 0}, glow},
            {{0, 0, -4.5}, glow},         {{-3.5, 0, -1.5}, glow},    {{3.5, 0, -1.5}, glow},
            {{0, 1.5, -3.5}, glow}};
  }
  if (file == "dzn1.obj") return {{{2.2, 7.6, -2.8}, green}};
  if (file == "dzn12.obj") return {{{-2.0, 6.6, -5.5}, green}};
  if (file == "dzn2.obj") return {{{0, 0, 13}, red}};
  if (file == "dzn22.obj") return {{{1.9, 0, 13}, red}, {{-1.9, 0, 13}, red}};
  if (file == "lat.obj") {
    return {{{3.6, -1, 9}, red}, {{-3.6, -1, 9}, red}, {{3, 0.7, -7.2}, glow}, {{-3, 0.7, -7.2}, glow}};
  }
  if (file == "rakieta.obj") return {{{0, 0, -2.4}, glow}};
  if (file == "moth2.obj") {
    // The door, engine glows, landing lights and exhausts, turned into the model's frame.
    auto m = [](double x, double y, double z) { return TVec3{-x / 30, (y - 8) / 30, -z / 30}; };
    // The lambda undoes the placement used in the scenes (scale by -30, 30, -30, then 8 up): y = 2
    // becomes (2 - 8) / 30 = -0.2, and -0.2 * 30 + 8 gives 2 again.
    return {{m(335, 2, 0), green},       {m(435, -19, 195), glow},  {m(435, -19, -195), glow},
            {m(270, -76, 210), red},     {m(270, -76, -210), red},  {m(-312, -76, 0), red},
            {m(-315, -70, 0), glow},     {m(277, -70, 195), glow},  {m(277, -70, -195), glow}};
  }
  return {};
}

// White leaves the texture's colours alone. The rfind call with position 0 tests whether the name
// begins with "sc".
TColor TintOf(const std::string& file) {
  if (file == "dzn1.obj" || file == "dzn12.obj") return {0.75f, 0.95f, 0.75f, 1};
  if (file.rfind("sc", 0) == 0 || file == "kamo.obj") return {0.62f, 0.55f, 0.45f, 1};
  return {1, 1, 1, 1};
}

// Lays the tiles out in rows of five under a title, each with its caption below. Six tiles need (6
// + 4) / 5 = 2 rows, giving a sheet of 1376 by 656; with no tiles only the title strip remains.
TImage ContactSheet(const std::vector<std::pair<std::string, TImage>>& tiles, const TCaptions& captions,
                    const std::string& title, bool checker) {
  const int cols = 5, tile = 256, pad = 16, label = 26;
  const int rows = static_cast<int>((tiles.size() + cols - 1) / cols);
  TImage sheet(cols * (tile + pad) + pad, rows * (tile + pad + label) + pad + 44, {0.11f, 0.12f, 0.14f, 1});
  captions.Draw(sheet, title, pad, 12, 24, {1, 1, 1, 1});
  for (size_t i = 0; i < tiles.size(); ++i) {
    const int x0 = pad + static_cast<int>(i % cols) * (tile + pad);
    const int y0 = 44 + static_cast<int>(i / cols) * (tile + pad + label);
    const TImage& img = tiles[i].second;
    // The smaller ratio fits the whole image into the tile without distorting it, enlarging small
    // ones: 512 by 256 gives k = 0.5, so 256 by 128, centred with 64 pixels above.
    const double k = std::min(static_cast<double>(tile) / img.Width(), static_cast<double>(tile) / img.Height());
    const int w = static_cast<int>(img.Width() * k), h = static_cast<int>(img.Height() * k);
    const int ox = x0 + (tile - w) / 2, oy = y0 + (tile - h) / 2;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // box-filtered sample of the source area
        const double sx0 = x / k, sy0 = y / k, step = std::max(1.0, 1 / k);
        TColor acc{0, 0, 0, 0};
        int n = 0;
        // Each target pixel covers `step` source pixels a side, read in about four strides at
        // most: at k = 0.125, step is 8 and the stride 2, so 16 samples. At least one is always
        // taken, so n is never 0 in the division below.
        for (double sy = sy0; sy < sy0 + step && n < 64; sy += std::max(1.0, step / 4)) {
          for (double sx = sx0; sx < sx0 + step; sx += std::max(1.0, step / 4)) {
            const TColor& c = img.At(std::min(static_cast<int>(sx), img.Width() - 1), std::min(static_cast<int>(sy), img.Height() - 1));
            // Colours are weighted by alpha so that hidden colours do not bleed in: opaque red
            // beside fully transparent white averages to pure red at alpha 0.5.
            acc = {acc.r + c.r * c.a, acc.g + c.g * c.a, acc.b + c.b * c.a, acc.a + c.a};
            ++n;
          }
        }
        const float a = acc.a / static_cast<float>(n);
        TColor c = a > 0 ? TColor{acc.r / acc.a, acc.g / acc.a, acc.b / acc.a, a} : TColor{0, 0, 0, 0};
        TColor back = ((x / 16 + y / 16) % 2 == 0) ? TColor{0.35f, 0.36f, 0.4f, 1} : TColor{0.22f, 0.23f, 0.27f, 1};
        if (!checker) back = {0, 0, 0, 1};
        sheet.At(ox + x, oy + y) = Mix(back, TColor{c.r, c.g, c.b, 1}, a);
      }
    }
    captions.Draw(sheet, tiles[i].first, x0, y0 + tile + 4, 16, {0.85f, 0.88f, 0.95f, 1});
  }
  return sheet;
}

}  // namespace

int RunPreview(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  // A lone "-" is accepted as a folder name; anything longer that starts with a dash is taken for
  // an option and refused.
  if (args.size() != 1 || (args[0].size() > 1 && args[0].front() == '-')) {
    err << "pelicarto-forge preview: give one output folder (see 'pelicarto-forge preview --help')\n";
    return kExitUsage;
  }
  try {
    const std::filesystem::path dir(args[0]);
    std::filesystem::create_directories(dir);
    TRenderer gl(kShot * kSuper, kShot * kSuper);

    // The images, as the game would read them.
    std::vector<std::pair<std::string, TImage>> images;
    std::unique_ptr<TCaptions> captions;
    // Each image is used twice: its encoded bytes become the texture, and a fresh copy from make()
    // goes on the contact sheet.
    for (const TImageAsset& a : ImageAssets()) {
      const std::vector<uint8_t> bytes = ImageFileBytes(a);
      gl.AddTexture(a.file, bytes);
      TImage img = a.make();
      // Images without an alpha channel are made opaque, or the checkerboard would show through
      // them on the sheet.
      if (!a.alpha) {
        for (int y = 0; y < img.Height(); ++y)
          for (int x = 0; x < img.Width(); ++x) img.At(x, y).a = 1;
      }
      // Copies the image, so it has to come before the move below. Both sheets dereference
      // `captions`, so the catalogue must contain font.tga.
      if (std::string(a.file) == "font.tga") captions = std::make_unique<TCaptions>(img);
      images.emplace_back(std::string(a.file) + "  " + std::to_string(img.Width()) + "X" + std::to_string(img.Height()),
                          std::move(img));
    }
    WriteFile(dir / "art-textures.png", EncodePNG(ContactSheet(images, *captions, "PELICARTO TEXTURES", true), false));

    std::vector<std::pair<std::string, TImage>> shots;
    // Keeps every model after its own picture, because the scenes at the end draw some of them
    // again.
    std::map<std::string, TOBJModel> loaded;
    for (const TModelAsset& a : ModelAssets()) {
      const std::vector<uint8_t> bytes = ModelFileBytes(a);
      TOBJModel& model = loaded[a.file];
      model.LoadFromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), a.loadScale);
      model.CalculateBounds();
      const TVector lo = model.ExtentsMin(), hi = model.ExtentsMax();
      const TVec3 centre{(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0, (lo.z + hi.z) / 2.0};
      // Half the diagonal of the bounding box, the radius of a sphere round the whole model: a box
      // of 6 by 2 by 3 has a diagonal of 7, so 3.5.
      const double radius = Length(TVec3{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) / 2;
      const std::string file = a.file;
      TVec3 dir3 = Normalized({0.62, 0.42, 0.66});
      if (file == "moth2.obj") dir3 = Normalized({-0.55, 0.5, 0.62});
      if (file == "kokpit.obj") dir3 = Normalized({0.3, 0.5, 0.8});
      // At this distance the sphere just touches the edges of the 32 degree view: radius / sin(16
      // degrees) is about 3.63 radii. The sphere then lies between 0.72 and 1.28 times dist, well
      // inside the near and far planes set below.
      const double dist = radius / std::sin(0.5 * 32 * 3.14159265 / 180);
      gl.Begin({0.36f, 0.42f, 0.5f, 1}, {0.12f, 0.13f, 0.16f, 1});
      gl.Camera(centre + dir3 * dist, centre, 32, dist * 0.05, dist * 3);
      gl.Model(model, a.texture, TintOf(file));
      gl.Markers(MarkersOf(file), 7 * kSuper);
      TImage shot = gl.Picture().Downsample(kSuper);
      const std::string name = file.substr(0, file.find('.'));
      WriteFile(dir / ("art-model-" + name + ".png"), EncodePNG(shot, false));
      shots.emplace_back(file + "  " + std::to_string(model.Groups.size()) + " GROUPS", std::move(shot));

      if (file == "kokpit.obj") {
        // From the pilot's eye, looking about 33 degrees down, at 4:3.
        gl.Begin({0.45f, 0.62f, 0.85f, 1}, {0.55f, 0.45f, 0.35f, 1});
        const double pitch = 33 * 3.14159265 / 180;
        const TVec3 eye{0, 3.58, -0.5};
        // The target is one unit from the eye along -Z and down, about (0, -0.54, -0.84); only its
        // direction matters.
        gl.Camera(eye, eye + TVec3{0, -std::sin(pitch), -std::cos(pitch)}, 70, 0.2, 100);
        gl.Model(model, a.texture, {1, 1, 1, 1});
        TImage view = gl.Picture().Downsample(kSuper);
        WriteFile(dir / "art-model-kokpit-view.png", EncodePNG(view, false));
      }
    }
    WriteFile(dir / "art-models.png", EncodePNG(ContactSheet(shots, *captions, "PELICARTO MODELS", false), false));

    // Scenes placed as the game places the models: the mothership (×30, half turned, 8 above its
    // point), the lander landed on its deck (centre 5 above it, half turned), survivors walking to
    // the door (origin 2 above their feet), a turret and scenery for scale on the ground.
    const float mothership[16] = {-30, 0, 0, 0, 0, 30, 0, 0, 0, 0, -30, 0, 0, 8, 0, 1};
    // Builds a column-major matrix that turns the model by `yaw` degrees about Y and then moves it
    // to x, y, z. At 90 degrees the model's +Z axis points along the world's +X.
    auto place = [](double x, double y, double z, double yaw) {
      const double c = std::cos(yaw * 3.14159265 / 180), s = std::sin(yaw * 3.14159265 / 180);
      std::vector<float> m = {static_cast<float>(c), 0, static_cast<float>(-s), 0, 0, 1, 0, 0,
                              static_cast<float>(s), 0, static_cast<float>(c), 0,
                              static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 1};
      return m;
    };
    auto scene = [&](TVec3 eye, TVec3 at, double fov, const std::string& name) {
      gl.Begin({0.02f, 0.02f, 0.06f, 1}, {0.1f, 0.1f, 0.16f, 1});
      gl.Camera(eye, at, fov, 1, 5000);
      // Two of the three scales are negative, which amounts to a half turn and not a mirror image,
      // so the faces keep their winding and culling still works. A model missing from `loaded`
      // makes at() throw, which ends the command with kExitFailed.
      gl.Model(loaded.at("moth2.obj"), "mothership.tga", {1, 1, 1, 1}, mothership);
      // The vector returned by place() lives until the end of this statement, so its data() stays
      // valid throughout the call.
      gl.Model(loaded.at("l3.obj"), "lander.tga", {1, 1, 1, 1}, place(8, 5, -6, 200).data());
      // Stands them at x = 60, 82, 104 and 126, on alternating sides of the centre line; the last
      // one wears the other texture.
      for (int i = 0; i < 4; ++i) {
        gl.Model(loaded.at("pilot.obj"), i == 3 ? "pilotzly.tga" : "pilot.tga", {1, 1, 1, 1},
                 place(60 + 22 * i, 2, (i % 2 == 0 ? 5 : -4) - i, 90).data());
      }
      WriteFile(dir / name, EncodePNG(gl.Picture().Downsample(kSuper), false));
    };
    scene({-60, 18, 42}, {40, 4, -4}, 50, "art-scene-deck.png");
    scene({-900, -260, 620}, {0, -20, 0}, 45, "art-scene-mothership.png");
    out << dir.string() << ": previews written\n";
  } catch (const std::exception& e) {
    err << "pelicarto-forge preview: " << e.what() << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

#else

// Keeps the command present in builds without OSMesa, where it reports the reason and fails
// whatever the arguments.
int RunPreview(std::span<const std::string_view>, std::ostream&, std::ostream& err) {
  err << "pelicarto-forge preview: this build has no off-screen OpenGL (install libosmesa6-dev and reconfigure)\n";
  return kExitFailed;
}

#endif

}  // namespace pelicarto::forge
