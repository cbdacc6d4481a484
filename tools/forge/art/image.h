#pragma once
// Images of the forge: a float RGBA canvas with the painting tools the generators share
// (anti-aliased shapes, tileable noise, blurs) and the TGA and PNG encoders.
//
// Row 0 is the top of the picture. The TGA encoder writes the bottom row first, so texture
// coordinate v = 0 is the bottom of the canvas and v = 1 its top.

#include <cstdint>
#include <string>
#include <vector>

namespace pelicarto::forge {

struct TColor {
  float r = 0, g = 0, b = 0, a = 1;
};

TColor Mix(const TColor& a, const TColor& b, double t);
TColor Scale(const TColor& c, double k);  // rgb times k, alpha kept
TColor Rgb(int r, int g, int b, float a = 1);  // from 0..255

struct TPoint2 {
  double x = 0, y = 0;
};

class TImage {
 public:
  TImage() = default;
  TImage(int width, int height, TColor fill = {0, 0, 0, 0});

  int Width() const { return width_; }
  int Height() const { return height_; }

  TColor& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const TColor& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  // Wraps around both edges.
  const TColor& Wrapped(int x, int y) const;
  // Bilinear sample at pixel coordinates, wrapping.
  TColor Sample(double x, double y) const;

  void Fill(const TColor& c);
  // "Over" compositing of colour c with extra coverage `cover` (0..1) at pixel (x, y).
  void Blend(int x, int y, const TColor& c, double cover);
  // Copies `src` with its top-left corner at (x, y), replacing the pixels.
  void Paste(const TImage& src, int x, int y);
  // A part of this image as a new image.
  TImage Crop(int x, int y, int w, int h) const;
  // Nearest-sample / box-filter resize by an integer factor down.
  TImage Downsample(int factor) const;

  // Anti-aliased shapes, painted "over" with colour c. Coordinates in pixels (pixel centres at
  // +0.5). `wrap` repeats the shape across the edges (for tileable textures).
  void Circle(TPoint2 c, double radius, const TColor& col, bool wrap = false);
  void Ring(TPoint2 c, double radius, double width, const TColor& col);
  void Line(TPoint2 a, TPoint2 b, double width, const TColor& col, bool wrap = false);
  void Rect(double x0, double y0, double x1, double y1, const TColor& col, double round = 0);
  void Polygon(const std::vector<TPoint2>& points, const TColor& col, bool wrap = false);
  // Soft round spot: alpha falls from col.a at the centre to 0 at `radius` with exponent `power`.
  void Spot(TPoint2 c, double radius, const TColor& col, double power = 2, bool wrap = false);

  // Separable box blur repeated three times (close to a Gaussian); wraps when asked.
  void Blur(double radius, bool wrap);

 private:
  template <class Dist>
  void Shape(double x0, double y0, double x1, double y1, const TColor& col, bool wrap, Dist dist);

  int width_ = 0, height_ = 0;
  std::vector<TColor> pixels_;
};

// Tileable gradient noise: `period` lattice cells across the unit square, so Noise(x + 1, y) =
// Noise(x, y). Values about -1..1.
double PeriodicNoise(double x, double y, int period, uint32_t seed);
// Fractal sum of octaves (each doubling the period), normalised to about -1..1.
double Fbm(double x, double y, int period, int octaves, uint32_t seed, double gain = 0.5);
// Tileable cellular noise on a `period` × `period` grid of jittered points: distance to the
// nearest point (f1) and the second nearest (f2), in cell units, and the id of the nearest.
struct TCellular {
  double f1 = 0, f2 = 0;
  uint32_t id = 0;
};
TCellular Cellular(double x, double y, int period, uint32_t seed);

double Clamp01(double v);
double SmoothStep(double e0, double e1, double x);

// Encoders: 24-bit (alpha dropped) or 32-bit uncompressed TGA, bottom row first, no ID field.
std::vector<uint8_t> EncodeTGA(const TImage& image, bool alpha);
// 8-bit RGBA PNG (alpha kept) or RGB.
std::vector<uint8_t> EncodePNG(const TImage& image, bool alpha);
// Bytes of one channel value 0..1, rounded.
uint8_t ToByte(float v);

}  // namespace pelicarto::forge
