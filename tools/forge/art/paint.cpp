/*
 * Paints surface detail straight into an image, either pixel by pixel or through its rectangle,
 * circle and line calls. Most painters take a swatch and measure noise or plate positions from its
 * corner, while Stripes and Vent take plain image coordinates. FillMaterial replaces the pixels
 * and the others change or cover what is there, so the fill has to come first on a swatch. Plates
 * and Rivets share no data: each computes the grid again, and they line up only when both get the
 * same cols, rows and stagger.
 */
#include "art/paint.h"

#include <algorithm>
#include <cmath>

#include "art/rng.h"

namespace pelicarto::forge {

void FillMaterial(TImage& img, const TSwatch& s, const TColor& base, double amount, int period, uint32_t seed) {
  for (int y = s.y; y < s.y + s.h; ++y) {
    for (int x = s.x; x < s.x + s.w; ++x) {
      // The 0.5 samples pixel centres, so u and v stay strictly between 0 and 1: a swatch 4 wide
      // gives 0.125, 0.375, 0.625 and 0.875.
      const double u = (x - s.x + 0.5) / s.w, v = (y - s.y + 0.5) / s.h;
      const double n = Fbm(u, v, period, 4, seed);
      img.At(x, y) = Scale(base, 1 + amount * n);
    }
  }
}

void Grain(TImage& img, const TSwatch& s, double amount, uint32_t seed) {
  for (int y = s.y; y < s.y + s.h; ++y) {
    for (int x = s.x; x < s.x + s.w; ++x) {
      // Centred on zero, so the mean brightness holds: amount 0.2 gives factors from 0.9 to just
      // under 1.1. The hash takes image coordinates, so swatches with the same seed still get
      // different grain.
      const double n = HashReal(x, y, seed) - 0.5;
      TColor& c = img.At(x, y);
      c = Scale(c, 1 + amount * n);
    }
  }
}

void Plates(TImage& img, const TSwatch& s, int cols, int rows, double seam, bool stagger, uint32_t seed,
            double toneAmount) {
  const double pw = static_cast<double>(s.w) / cols, ph = static_cast<double>(s.h) / rows;
  for (int r = 0; r < rows; ++r) {
    const double shift = stagger && (r % 2 == 1) ? pw / 2 : 0;
    // Starts one plate early because a staggered row is shifted right and needs half a plate at
    // its left end. With w 100 and cols 2 the shifted plates start at -25, 25, 75 and 125; the
    // first and third are cut to the swatch and the last is skipped by the width test.
    for (int c = -1; c <= cols; ++c) {
      const double x0 = s.x + c * pw + shift, y0 = s.y + r * ph;
      const double x1 = x0 + pw, y1 = y0 + ph;
      const double cx0 = std::max(x0, static_cast<double>(s.x)), cx1 = std::min(x1, static_cast<double>(s.x + s.w));
      if (cx1 <= cx0) continue;
      // The sign picks a white or black overlay and the size becomes its opacity: a hash of 0.75
      // with toneAmount 0.05 gives white at 0.025.
      const double tone = (HashReal(r, c, seed) - 0.5) * 2 * toneAmount;
      const TColor shade = tone > 0 ? TColor{1, 1, 1, static_cast<float>(tone)} : TColor{0, 0, 0, static_cast<float>(-tone)};
      img.Rect(cx0, y0, cx1, y1, shade);
      // Lit top and left edges, shaded bottom and right ones, then the seam.
      img.Rect(cx0, y0 + seam, cx1, y0 + seam + 1.5, {1, 1, 1, 0.22f});
      // A plate cut by the swatch border has its true side outside, so no vertical edge or seam is
      // drawn there.
      if (x0 >= s.x) img.Rect(x0 + seam, y0, x0 + seam + 1.5, y1, {1, 1, 1, 0.16f});
      img.Rect(cx0, y1 - seam - 1.5, cx1, y1 - seam, {0, 0, 0, 0.22f});
      if (x1 <= s.x + s.w) img.Rect(x1 - seam - 1.5, y0, x1 - seam, y1, {0, 0, 0, 0.18f});
      // Each plate draws only its top and left seams, centred on the boundary; the plates below
      // and to the right supply the others. They come last so that they cover the tone and edge
      // lines.
      img.Rect(cx0, y0 - seam / 2, cx1, y0 + seam / 2, {0.05f, 0.05f, 0.06f, 0.75f});
      if (x0 >= s.x) img.Rect(x0 - seam / 2, y0, x0 + seam / 2, y1, {0.05f, 0.05f, 0.06f, 0.75f});
    }
  }
}

void Rivets(TImage& img, const TSwatch& s, int cols, int rows, int perSide, double radius, bool stagger) {
  const double pw = static_cast<double>(s.w) / cols, ph = static_cast<double>(s.h) / rows;
  const double inset = radius * 2.5;
  for (int r = 0; r < rows; ++r) {
    const double shift = stagger && (r % 2 == 1) ? pw / 2 : 0;
    for (int c = -1; c <= cols; ++c) {
      const double x0 = s.x + c * pw + shift, y0 = s.y + r * ph;
      for (int k = 0; k < perSide; ++k) {
        // Centres the rivets in equal parts of the side: perSide 2 gives 0.25 and 0.75, which
        // keeps them off the corners. Each k adds one rivet to each of the four sides.
        const double t = (k + 0.5) / perSide;
        const TPoint2 pts[4] = {{x0 + pw * t, y0 + inset},
                                {x0 + pw * t, y0 + ph - inset},
                                {x0 + inset, y0 + ph * t},
                                {x0 + pw - inset, y0 + ph * t}};
        for (const TPoint2& p : pts) {
          // Drops a rivet whose disc would cross the swatch border, which also removes those of
          // the cut-off plate halves in staggered rows.
          if (p.x < s.x + radius || p.x > s.x + s.w - radius || p.y < s.y + radius || p.y > s.y + s.h - radius) continue;
          img.Circle({p.x + 0.6, p.y + 0.6}, radius, {0, 0, 0, 0.35f});
          img.Circle(p, radius, {0.85f, 0.85f, 0.85f, 0.35f});
          img.Circle({p.x - radius * 0.3, p.y - radius * 0.3}, radius * 0.4, {1, 1, 1, 0.4f});
        }
      }
    }
  }
}

void Stripes(TImage& img, double x0, double y0, double x1, double y1, double width, const TColor& a,
             const TColor& b) {
  for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
    for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
      // x + y is constant along a diagonal, and width covers one stripe of each colour. With width
      // 20, x + y = 25 gives f 0.25, colour a; 35 gives 0.75, colour b.
      const double t = (x + y) / width;
      const double f = t - std::floor(t);
      // Soft edges between the stripes.
      const double edge = std::min(std::abs(f - 0.5), std::min(f, 1 - f)) * width;
      const bool first = f < 0.5;
      const TColor c = first ? a : b;
      img.Blend(x, y, c, 1.0);
      // Within one step of a boundary the other colour is mixed in, up to half at the boundary
      // itself, so both sides meet at the same mix.
      if (edge < 1) img.Blend(x, y, first ? b : a, 0.5 * (1 - edge));
    }
  }
}

void Grime(TImage& img, const TSwatch& s, double amount, bool fromBelow, uint32_t seed) {
  for (int y = s.y; y < s.y + s.h; ++y) {
    for (int x = s.x; x < s.x + s.w; ++x) {
      const double u = (x - s.x + 0.5) / s.w, v = (y - s.y + 0.5) / s.h;
      double n = Fbm(u, v, 3, 5, seed) * 0.5 + 0.5;
      // Lowers the noise everywhere and adds up to 0.6 towards the bottom: 0.5 becomes about 0.3
      // at the top, below the 0.45 threshold, and about 0.9 at the bottom.
      if (fromBelow) n = n * 0.6 + 0.6 * v * v;
      const double k = SmoothStep(0.45, 0.95, n) * amount;
      if (k > 0) img.Blend(x, y, {0.12f, 0.1f, 0.08f, 1}, k);
    }
  }
}

void Scratches(TImage& img, const TSwatch& s, int count, double alpha, uint32_t seed) {
  TRng rng(seed);
  for (int i = 0; i < count; ++i) {
    const double x = s.x + rng.Range(4, s.w - 4), y = s.y + rng.Range(4, s.h - 4);
    const double a = rng.Range(0, 6.2831853), len = rng.Range(3, s.w / 6.0);
    TPoint2 p{x, y}, q{x + std::cos(a) * len, y + std::sin(a) * len};
    // Clamping keeps the end 2 pixels inside, which may shorten or turn the scratch. The swatch
    // must be at least 4 pixels in each direction, or the clamp bounds would cross.
    q.x = std::clamp(q.x, s.x + 2.0, s.x + s.w - 2.0);
    q.y = std::clamp(q.y, s.y + 2.0, s.y + s.h - 2.0);
    img.Line(p, q, 0.8, {1, 1, 1, static_cast<float>(alpha * rng.Range(0.4, 1))});
  }
}

void Vent(TImage& img, double x0, double y0, double x1, double y1, int slots) {
  img.Rect(x0, y0, x1, y1, {0.1f, 0.1f, 0.11f, 0.9f}, 2);
  const double h = (y1 - y0) / slots;
  for (int i = 0; i < slots; ++i) {
    // The slot takes the middle half of its share: with y0 0 and h 8 it spans 2 to 6, and the
    // light lip below it 6 to 7.
    const double a = y0 + i * h + h * 0.25, b = y0 + i * h + h * 0.75;
    img.Rect(x0 + 3, a, x1 - 3, b, {0.02f, 0.02f, 0.02f, 0.95f}, 1);
    img.Rect(x0 + 3, b, x1 - 3, b + 1, {0.8f, 0.8f, 0.8f, 0.3f});
  }
}

void Gradient(TImage& img, const TSwatch& s, double top, double bottom) {
  for (int y = s.y; y < s.y + s.h; ++y) {
    // Measured at row centres, so the end values are approached but not reached: height 4 from 1
    // to 0.6 gives 0.95 in the first row and 0.65 in the last.
    const double k = top + (bottom - top) * (y - s.y + 0.5) / s.h;
    for (int x = s.x; x < s.x + s.w; ++x) img.At(x, y) = Scale(img.At(x, y), k);
  }
}

}  // namespace pelicarto::forge
