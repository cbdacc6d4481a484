/*
 * Draws a mission's grid onto an in-memory canvas and encodes the pixels as a PNG with zlib.
 * MissionPreviewPng paints in layers, and later ones cover earlier ones: ground with scenery,
 * field frames, turrets, then the cross. Ground heights are looked up with wrapping at the edges,
 * whereas shapes that reach past the canvas are cut off there. EncodePng then packs the finished
 * canvas into the file's chunks.
 */
#include "preview.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace pelicarto::campaign {
namespace {

using TRgb = std::array<uint8_t, 3>;

class TCanvas {
 public:
  TCanvas(int32_t w, int32_t h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h)) {}
  void Set(int64_t x, int64_t y, TRgb c) {
    // Pixels outside the canvas are dropped, so callers may draw shapes that hang over an edge. At
    // has no such test and needs valid coordinates.
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<size_t>(y * w_ + x)] = c;
  }
  // Both corners are included, so x0 = x1 draws a column one pixel wide; Frame builds its four
  // sides from this.
  void Box(int64_t x0, int64_t y0, int64_t x1, int64_t y1, TRgb c) {
    for (int64_t y = y0; y <= y1; ++y) {
      for (int64_t x = x0; x <= x1; ++x) Set(x, y, c);
    }
  }
  void Frame(int64_t x0, int64_t y0, int64_t x1, int64_t y1, TRgb c) {
    Box(x0, y0, x1, y0, c);
    Box(x0, y1, x1, y1, c);
    Box(x0, y0, x0, y1, c);
    Box(x1, y0, x1, y1, c);
  }
  int32_t Width() const { return w_; }
  int32_t Height() const { return h_; }
  const TRgb& At(int32_t x, int32_t y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

 private:
  int32_t w_, h_;
  std::vector<TRgb> px_;
};

// The length counts the data alone, while the checksum also covers the type: the 13-byte header is
// stored with length 13 and a CRC over 17 bytes. `type` must have four characters.
void Chunk(std::string& out, const char* type, const std::string& data) {
  const auto be32 = [&](uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  be32(static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

std::string EncodePng(const TCanvas& c) {
  std::string raw;
  raw.reserve(static_cast<size_t>(c.Height()) * (static_cast<size_t>(c.Width()) * 3 + 1));
  for (int32_t y = 0; y < c.Height(); ++y) {
    raw.push_back(0);  // no filter
    for (int32_t x = 0; x < c.Width(); ++x) {
      for (const uint8_t v : c.At(x, y)) raw.push_back(static_cast<char>(v));
    }
  }
  // compress2 takes the buffer's capacity in `size` and replaces it with the bytes used, so the
  // buffer starts at the worst case and is cut down afterwards.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 6) != Z_OK) {
    throw std::runtime_error("cannot compress the picture");
  }
  packed.resize(size);
  std::string header;
  for (const int32_t v : {c.Width(), c.Height()}) {
    for (int i = 3; i >= 0; --i) header.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  }
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace

std::string MissionPreviewPng(const TMissionFile& m, int32_t scale) {
  scale = std::clamp(scale, 1, 16);
  TCanvas c(m.wx * scale, m.wz * scale);
  // The world wraps around, so points on an edge take their slope from the opposite side: with wx
  // = 8, x = -1 reads column 7.
  const auto at = [&](int64_t x, int64_t z) -> const TMissionPoint& {
    x = (x % m.wx + m.wx) % m.wx;
    z = (z % m.wz + m.wz) % m.wz;
    return m.grid[static_cast<size_t>(z * m.wx + x)];
  };
  for (int32_t z = 0; z < m.wz; ++z) {
    for (int32_t x = 0; x < m.wx; ++x) {
      const TMissionPoint& p = at(x, z);
      // Light from the north-west.
      const double dx = at(x + 1, z).height - at(x - 1, z).height;
      const double dz = at(x, z + 1).height - at(x, z - 1).height;
      const double shade = std::clamp(1 - (dx + dz) / (4.0 * m.wlk), 0.35, 1.6);
      // Clamped before the cast because a bright slope can exceed a byte: 200 * 1.6 is 320.
      const auto lit = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * shade, 0.0, 255.0)); };
      TRgb col{lit(p.r), lit(p.g), lit(p.b)};
      c.Box(int64_t{x} * scale, int64_t{z} * scale, int64_t{x} * scale + scale - 1, int64_t{z} * scale + scale - 1, col);
      if (p.scenery != 0) {
        const int64_t cx = int64_t{x} * scale + scale / 2, cz = int64_t{z} * scale + scale / 2;
        // The mark stays within its own point's square, so ground painted later doesn't cover it:
        // at scale 4 it fills pixels 1 to 3 of 0 to 3.
        c.Box(cx - scale / 4, cz - scale / 4, cx + scale / 4, cz + scale / 4, TRgb{20, 50, 20});
      }
    }
  }
  for (const TMissionField& f : m.fields) {
    const TRgb col = f.friendly != 0 ? TRgb{40, 220, 60} : TRgb{230, 40, 40};
    // The frame encloses 2 * rx + 1 points. For x = 10, rx = 2 and scale 4 it runs from pixel 32
    // to 51, which is five points of four pixels.
    c.Frame(int64_t{f.x - f.rx} * scale, int64_t{f.z - f.rz} * scale, int64_t{f.x + f.rx + 1} * scale - 1,
            int64_t{f.z + f.rz + 1} * scale - 1, col);
  }
  for (const TMissionTurret& t : m.turrets) {
    // The turret stands in the middle of its cell: between points x and x + 1.
    const int64_t cx = int64_t{t.cellX} * scale + scale, cz = int64_t{t.cellZ} * scale + scale;
    // At least 1, so a turret still shows as a 2 by 2 square at scale 1. At scale 4, r is 2 and
    // the square is four pixels wide.
    const int64_t r = std::max(1, scale * 2 / 3);
    c.Box(cx - r, cz - r, cx + r - 1, cz + r - 1, t.kind == 0 ? TRgb{255, 0, 0} : TRgb{255, 150, 0});
  }
  const int64_t mx = int64_t{m.wx / 2} * scale + scale / 2, mz = int64_t{m.wz / 2} * scale + scale / 2;
  c.Box(mx - 3 * scale, mz, mx + 3 * scale, mz, TRgb{255, 255, 255});
  c.Box(mx, mz - 3 * scale, mx, mz + 3 * scale, TRgb{255, 255, 255});
  return EncodePng(c);
}

}  // namespace pelicarto::campaign
