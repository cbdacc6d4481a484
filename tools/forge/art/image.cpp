/*
 * Draws on floating-point RGBA images with straight alpha, computes tileable noise, and packs
 * finished images as TGA or PNG bytes. The outlined shapes each give Shape a signed distance
 * function; Shape turns distance into pixel coverage and passes it to Blend, while Spot computes
 * its own falloff and calls Blend directly. WrapIndex underlies everything that must tile, from
 * wrapped drawing and sampling to the noise lattices. Channels are not clamped while painting,
 * apart from the opacity in Blend; ToByte limits them when the encoders run.
 */
#include "art/image.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "art/rng.h"

namespace pelicarto::forge {
namespace {

// The % operator keeps the sign of the dividend, so a negative remainder is lifted by n: for n =
// 8, index -1 gives 7 and -9 also gives 7. n must be positive.
int WrapIndex(int i, int n) {
  const int m = i % n;
  return m < 0 ? m + n : m;
}

// Quintic ease whose first and second derivatives are zero at 0 and 1, so neighbouring noise cells
// join without a visible crease.
double Fade(double t) {
  return t * t * t * (t * (t * 6 - 15) + 10);
}

// The hash picks an angle (6.283... is a full turn), and the result is the dot product of that
// unit vector with the offset from the lattice point. It is therefore zero at the lattice point
// itself.
double Gradient(int32_t ix, int32_t iy, uint32_t seed, double dx, double dy) {
  const double a = HashReal(ix, iy, seed) * 6.283185307179586;
  return std::cos(a) * dx + std::sin(a) * dy;
}

// Most significant byte first, the order PNG requires for its integers.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The length field counts the data alone, but the checksum also covers the four type letters, so
// `start` is taken after the length is written. The 13-byte header chunk, for instance, stores
// length 13 and a CRC over 17 bytes.
void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<uint32_t>(crc));
}

// Projects p onto the line and clamps the position to the segment's ends. With a = (0,0), b =
// (10,0) and p = (13,4), t is 1.3, clamped to 1, and the distance is 5. A segment of zero length
// is treated as the point a.
double SegmentDistance(TPoint2 p, TPoint2 a, TPoint2 b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double wx = p.x - a.x, wy = p.y - a.y;
  const double len2 = vx * vx + vy * vy;
  const double t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0, 1.0) : 0.0;
  const double dx = wx - t * vx, dy = wy - t * vy;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// t is not clamped, so values outside 0 to 1 extrapolate. Alpha is interpolated like the colours
// and does not weight them.
TColor Mix(const TColor& a, const TColor& b, double t) {
  const float k = static_cast<float>(t);
  return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

TColor Scale(const TColor& c, double k) {
  const float f = static_cast<float>(k);
  return {c.r * f, c.g * f, c.b * f, c.a};
}

TColor Rgb(int r, int g, int b, float a) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

double Clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

// The edges must differ, but e0 may be the larger one, which gives a falling ramp: with e0 = 1, e1
// = 0 and x = 0.25, t is 0.75 and the result about 0.84.
double SmoothStep(double e0, double e1, double x) {
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Clamping comes before the cast so that overbright or negative values saturate instead of
// wrapping round; 0.5 becomes 128.
uint8_t ToByte(float v) {
  const double c = Clamp01(static_cast<double>(v));
  return static_cast<uint8_t>(std::lround(c * 255.0));
}

TImage::TImage(int width, int height, TColor fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

const TColor& TImage::Wrapped(int x, int y) const {
  return At(WrapIndex(x, width_), WrapIndex(y, height_));
}

// Pixel centres lie at half coordinates, hence the shift: x = 0.5 returns column 0 unmixed, while
// x = 0 averages the last and first columns, because the neighbours wrap.
TColor TImage::Sample(double x, double y) const {
  x -= 0.5;
  y -= 0.5;
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const double tx = x - fx, ty = y - fy;
  const TColor top = Mix(Wrapped(ix, iy), Wrapped(ix + 1, iy), tx);
  const TColor bottom = Mix(Wrapped(ix, iy + 1), Wrapped(ix + 1, iy + 1), tx);
  return Mix(top, bottom, ty);
}

void TImage::Fill(const TColor& c) {
  std::fill(pixels_.begin(), pixels_.end(), c);
}

// Source-over compositing for straight alpha. The colours are weighted by their share of the
// resulting opacity and divided by it, so paint on a fully transparent pixel keeps its own colour
// instead of darkening. White at 0.25 over opaque black gives grey 0.25 with alpha still 1. Points
// outside the image are ignored.
void TImage::Blend(int x, int y, const TColor& c, double cover) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const double a = Clamp01(c.a * cover);
  if (a <= 0) return;
  TColor& d = At(x, y);
  const double da = d.a * (1 - a);
  const double oa = a + da;
  if (oa <= 1e-9) {
    d = {c.r, c.g, c.b, 0};
    return;
  }
  d.r = static_cast<float>((c.r * a + d.r * da) / oa);
  d.g = static_cast<float>((c.g * a + d.g * da) / oa);
  d.b = static_cast<float>((c.b * a + d.b * da) / oa);
  d.a = static_cast<float>(oa);
}

// Overwrites alpha as well as colour, without blending; parts that fall outside the target are
// dropped.
void TImage::Paste(const TImage& src, int x, int y) {
  for (int j = 0; j < src.height_; ++j) {
    for (int i = 0; i < src.width_; ++i) {
      const int tx = x + i, ty = y + j;
      if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_) At(tx, ty) = src.At(i, j);
    }
  }
}

// Reads through Wrapped, so a rectangle crossing an edge continues on the opposite side.
TImage TImage::Crop(int x, int y, int w, int h) const {
  TImage out(w, h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.At(i, j) = Wrapped(x + i, y + j);
  return out;
}

// Box-averages factor × factor blocks, with colours weighted by alpha so that transparent pixels
// do not tint the edges. Integer division drops leftover columns and rows: a width of 10 with
// factor 4 gives 2, using 8 columns. factor must be positive and no larger than either side if the
// result is to have pixels.
TImage TImage::Downsample(int factor) const {
  TImage out(width_ / factor, height_ / factor);
  const double n = static_cast<double>(factor) * factor;
  for (int j = 0; j < out.height_; ++j) {
    for (int i = 0; i < out.width_; ++i) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int v = 0; v < factor; ++v) {
        for (int u = 0; u < factor; ++u) {
          const TColor& c = At(i * factor + u, j * factor + v);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      TColor& o = out.At(i, j);
      o.a = static_cast<float>(a / n);
      if (a > 1e-9) {
        o.r = static_cast<float>(r / a);
        o.g = static_cast<float>(g / a);
        o.b = static_cast<float>(b / a);
      } else {
        // A fully transparent block has no weights to divide by, so it takes the colour of its
        // top-left pixel.
        const TColor& c = At(i * factor, j * factor);
        o.r = c.r;
        o.g = c.g;
        o.b = c.b;
      }
    }
  }
  return out;
}

// `dist` is negative inside the shape and positive outside, in pixels. Bounds are widened by a
// pixel to leave room for the soft edge.
template <class Dist>
void TImage::Shape(double x0, double y0, double x1, double y1, const TColor& col, bool wrap, Dist dist) {
  const int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
  const int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
  for (int y = iy0; y <= iy1; ++y) {
    for (int x = ix0; x <= ix1; ++x) {
      int tx = x, ty = y;
      if (wrap) {
        tx = WrapIndex(x, width_);
        ty = WrapIndex(y, height_);
      } else if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        continue;
      }
      // Distance is measured at the unwrapped pixel centre, while the paint goes to the wrapped
      // one; this lets a shape cross a border unbroken. Coverage is 1 from half a pixel inside,
      // 0.5 on the outline and 0 from half a pixel outside.
      const double d = dist(TPoint2{x + 0.5, y + 0.5});
      const double cover = Clamp01(0.5 - d);
      if (cover > 0) Blend(tx, ty, col, cover);
    }
  }
}

void TImage::Circle(TPoint2 c, double radius, const TColor& col, bool wrap) {
  Shape(c.x - radius, c.y - radius, c.x + radius, c.y + radius, col, wrap, [&](TPoint2 p) {
    return std::hypot(p.x - c.x, p.y - c.y) - radius;
  });
}

// `radius` is the middle of the band: radius 10 and width 4 paint from 8 to 12.
void TImage::Ring(TPoint2 c, double radius, double width, const TColor& col) {
  const double r = radius + width;
  Shape(c.x - r, c.y - r, c.x + r, c.y + r, col, false, [&](TPoint2 p) {
    return std::abs(std::hypot(p.x - c.x, p.y - c.y) - radius) - width / 2;
  });
}

// Thickening a segment by distance gives round ends, and equal end points give a dot of diameter
// `width`.
void TImage::Line(TPoint2 a, TPoint2 b, double width, const TColor& col, bool wrap) {
  const double h = width / 2;
  Shape(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h, col,
        wrap, [&](TPoint2 p) { return SegmentDistance(p, a, b) - h; });
}

void TImage::Rect(double x0, double y0, double x1, double y1, const TColor& col, double round) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double hx = (x1 - x0) / 2 - round, hy = (y1 - y0) / 2 - round;
  Shape(x0, y0, x1, y1, col, false, [&](TPoint2 p) {
    const double qx = std::abs(p.x - cx) - hx, qy = std::abs(p.y - cy) - hy;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0) - round;
  });
}

void TImage::Polygon(const std::vector<TPoint2>& points, const TColor& col, bool wrap) {
  if (points.size() < 3) return;
  double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const TPoint2& p : points) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  Shape(x0, y0, x1, y1, col, wrap, [&](TPoint2 p) {
    double best = 1e30;
    bool inside = false;
    // j starts at the last point, which closes the outline. The distance to the nearest edge gives
    // the size, and an even-odd crossing count gives the sign, so doubly enclosed areas count as
    // outside.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const TPoint2 a = points[i], b = points[j];
      best = std::min(best, SegmentDistance(p, a, b));
      // The two comparisons differ only for edges that straddle p.y, which rules out horizontal
      // edges and so keeps the divisor from being zero.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -best : best;
  });
}

// Opacity falls from the centre as (1 - d) to `power`: at half the radius, power 2 leaves a
// quarter. The radius must be positive.
void TImage::Spot(TPoint2 c, double radius, const TColor& col, double power, bool wrap) {
  const int ix0 = static_cast<int>(std::floor(c.x - radius)), iy0 = static_cast<int>(std::floor(c.y - radius));
  const int ix1 = static_cast<int>(std::ceil(c.x + radius)), iy1 = static_cast<int>(std::ceil(c.y + radius));
  for (int y = iy0; y <= iy1; ++y) {
    for (int x = ix0; x <= ix1; ++x) {
      int tx = x, ty = y;
      if (wrap) {
        tx = WrapIndex(x, width_);
        ty = WrapIndex(y, height_);
      } else if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        continue;
      }
      const double d = std::hypot(x + 0.5 - c.x, y + 0.5 - c.y) / radius;
      if (d >= 1) continue;
      Blend(tx, ty, col, std::pow(1 - d, power));
    }
  }
}

// Three rounds of a box average in each direction approximate a Gaussian. A radius of 5 gives r =
// 3, a window of 7 pixels; r is at least 1, so even radius 0 softens the image.
void TImage::Blur(double radius, bool wrap) {
  const int r = std::max(1, static_cast<int>(std::lround(radius / 1.7)));
  std::vector<TColor> line;
  auto pass = [&](bool horizontal) {
    const int n = horizontal ? width_ : height_;
    const int lines = horizontal ? height_ : width_;
    line.resize(static_cast<size_t>(n));
    for (int l = 0; l < lines; ++l) {
      // Each row or column is copied first, since the averages must read unblurred values while
      // the results overwrite the image.
      for (int i = 0; i < n; ++i) line[static_cast<size_t>(i)] = horizontal ? At(i, l) : At(l, i);
      for (int i = 0; i < n; ++i) {
        double s[4] = {0, 0, 0, 0};
        int count = 0;
        for (int k = -r; k <= r; ++k) {
          int j = i + k;
          if (wrap) {
            j = WrapIndex(j, n);
          } else if (j < 0 || j >= n) {
            continue;
          }
          const TColor& c = line[static_cast<size_t>(j)];
          s[0] += c.r * c.a;
          s[1] += c.g * c.a;
          s[2] += c.b * c.a;
          s[3] += c.a;
          // Without wrapping, the window shrinks at the borders, and dividing by the pixels
          // actually read avoids a fade towards the edge.
          ++count;
        }
        TColor& o = horizontal ? At(i, l) : At(l, i);
        const TColor& keep = line[static_cast<size_t>(i)];
        o.a = static_cast<float>(s[3] / count);
        if (s[3] > 1e-9) {
          o.r = static_cast<float>(s[0] / s[3]);
          o.g = static_cast<float>(s[1] / s[3]);
          o.b = static_cast<float>(s[2] / s[3]);
        } else {
          o.r = keep.r;
          o.g = keep.g;
          o.b = keep.b;
        }
      }
    }
  };
  for (int k = 0; k < 3; ++k) {
    pass(true);
    pass(false);
  }
}

// x and y are in tiles, with `period` cells across each. Lattice indices wrap but the offsets dx
// and dy do not, so the value at x = 0 equals that at x = 1.
double PeriodicNoise(double x, double y, int period, uint32_t seed) {
  x *= period;
  y *= period;
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const double dx = x - fx, dy = y - fy;
  const int x0 = WrapIndex(ix, period), x1 = WrapIndex(ix + 1, period);
  const int y0 = WrapIndex(iy, period), y1 = WrapIndex(iy + 1, period);
  const double n00 = Gradient(x0, y0, seed, dx, dy);
  const double n10 = Gradient(x1, y0, seed, dx - 1, dy);
  const double n01 = Gradient(x0, y1, seed, dx, dy - 1);
  const double n11 = Gradient(x1, y1, seed, dx - 1, dy - 1);
  const double u = Fade(dx), v = Fade(dy);
  const double a = n00 + u * (n10 - n00), b = n01 + u * (n11 - n01);
  // Unit gradients in two dimensions peak at about 0.707, at a cell's centre; the square root of 2
  // stretches the range to about -1 to 1.
  return (a + v * (b - a)) * 1.41421356;
}

// Each octave doubles the whole-number period, so the sum still tiles. Dividing by the total
// amplitude keeps the range of a single octave: three octaves at gain 0.5 divide by 1.75. At least
// one octave is needed, or the division is 0 by 0.
double Fbm(double x, double y, int period, int octaves, uint32_t seed, double gain) {
  double sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * PeriodicNoise(x, y, period << o, seed + static_cast<uint32_t>(o) * 7919u);
    norm += amp;
    amp *= gain;
  }
  return sum / norm;
}

TCellular Cellular(double x, double y, int period, uint32_t seed) {
  x *= period;
  y *= period;
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  TCellular out{1e9, 1e9, 0};
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      const int gx = cx + i, gy = cy + j;
      const int wx = WrapIndex(gx, period), wy = WrapIndex(gy, period);
      // The hash uses the wrapped cell, so both sides of a seam see the same points; the position
      // uses the unwrapped cell, so distances across the seam stay short.
      const double px = gx + HashReal(wx, wy, seed), py = gy + HashReal(wx, wy, seed + 101u);
      const double d = std::hypot(px - x, py - y);
      if (d < out.f1) {
        // The former nearest point becomes the second nearest before being replaced. f2 - f1
        // therefore approaches zero midway between two points.
        out.f2 = out.f1;
        out.f1 = d;
        out.id = static_cast<uint32_t>(wy * period + wx);
      } else if (d < out.f2) {
        out.f2 = d;
      }
    }
  }
  return out;
}

std::vector<uint8_t> EncodeTGA(const TImage& image, bool alpha) {
  const int w = image.Width(), h = image.Height();
  // TGA stores each side in 16 bits.
  if (w <= 0 || h <= 0 || w > 65535 || h > 65535) throw std::runtime_error("image size out of range for TGA");
  // Type 2 means uncompressed true colour. The last byte gives the number of alpha bits and leaves
  // the origin at the bottom left, which is why rows are written from the bottom up, with blue
  // first.
  std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              static_cast<uint8_t>(w & 255), static_cast<uint8_t>(w >> 8),
                              static_cast<uint8_t>(h & 255), static_cast<uint8_t>(h >> 8),
                              static_cast<uint8_t>(alpha ? 32 : 24), static_cast<uint8_t>(alpha ? 8 : 0)};
  out.reserve(out.size() + static_cast<size_t>(w) * h * (alpha ? 4 : 3));
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const TColor& c = image.At(x, y);
      out.push_back(ToByte(c.b));
      out.push_back(ToByte(c.g));
      out.push_back(ToByte(c.r));
      if (alpha) out.push_back(ToByte(c.a));
    }
  }
  return out;
}

std::vector<uint8_t> EncodePNG(const TImage& image, bool alpha) {
  const int w = image.Width(), h = image.Height();
  const int channels = alpha ? 4 : 3;
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(h) * (1 + static_cast<size_t>(w) * channels));
  for (int y = 0; y < h; ++y) {
    // Every PNG row begins with a filter byte; 0 means the pixels are stored unfiltered.
    raw.push_back(0);
    for (int x = 0; x < w; ++x) {
      const TColor& c = image.At(x, y);
      raw.push_back(ToByte(c.r));
      raw.push_back(ToByte(c.g));
      raw.push_back(ToByte(c.b));
      if (alpha) raw.push_back(ToByte(c.a));
    }
  }
  // `size` goes in as the buffer's capacity and comes back as the packed length, so the buffer is
  // trimmed afterwards.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    throw std::runtime_error("PNG compression failed");
  packed.resize(size);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(w));
  Put32(header, static_cast<uint32_t>(h));
  // Eight bits per channel, then colour type 6 for RGBA or 2 for RGB; the three zeros select the
  // standard compression and filter methods and no interlacing.
  header.push_back(8);
  header.push_back(static_cast<uint8_t>(alpha ? 6 : 2));
  header.push_back(0);
  header.push_back(0);
  header.push_back(0);
  PngChunk(out, "IHDR", header);
  PngChunk(out, "IDAT", packed);
  PngChunk(out, "IEND", {});
  return out;
}

}  // namespace pelicarto::forge
