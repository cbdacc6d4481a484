// ikony.tga: the HUD icons, 4 × 4 cells of 64 pixels, light grey on transparent with a dark
// rim, so that the HUD's colours tint them. 0 lander, 1 rocket, 2 machine gun, 3 gravity,
// 4 air density, 5 cash, 6 points; the other cells stay empty.

#include <cmath>

#include "art/catalog.h"

namespace pelicarto::forge {
namespace {

// Paints small pictures on one large transparent canvas and returns them as a sheet of 4 × 4
// cells. The painters think in the 64 pixel units of a cell, and P turns those into canvas
// coordinates. MakeIcons runs the painters, averages the canvas down by kScale, then resamples
// each cell into a slightly smaller square with a clear border round it.
constexpr int kCell = 64;
constexpr int kScale = 4;  // painted at four times the size, then averaged down
constexpr double kS = kScale;

const TColor kInk{1, 1, 1, 1};
const TColor kShade{0.72f, 0.72f, 0.75f, 1};
const TColor kRim{0.1f, 0.1f, 0.12f, 0.85f};

// Columns come from cell % 4 and rows from cell / 4, so P(6, 32, 34) is (2 * 64 + 32) * 4 = 640
// across and (64 + 34) * 4 = 392 down. Whatever is added to the result, such as grow, must be in
// canvas pixels too.
TPoint2 P(int cell, double x, double y) {
  return {((cell % 4) * kCell + x) * kS, ((cell / 4) * kCell + y) * kS};
}

// A shape drawn twice: a dark rim, then the light fill.
void Outlined(auto&& draw) {
  // The rim has to come first: the ungrown fill then covers its middle and leaves 2.5 cell pixels
  // showing round the edge.
  draw(kRim, 2.5 * kS);
  draw(kInk, 0.0);
}

void Lander(TImage& img) {
  const int c = 0;
  Outlined([&](const TColor& col, double grow) {
    img.Circle(P(c, 32, 24), 13 * kS + grow, col);                          // cabin
    img.Rect(P(c, 15, 26).x - grow, P(c, 15, 26).y - grow, P(c, 49, 38).x + grow, P(c, 49, 38).y + grow, col,
             4 * kS);                                                       // body
    // grow counts for one side of a shape, so a line's width takes it twice, while the cabin's
    // radius takes it once.
    img.Line(P(c, 20, 36), P(c, 9, 54), 4 * kS + 2 * grow, col);            // legs
    img.Line(P(c, 44, 36), P(c, 55, 54), 4 * kS + 2 * grow, col);
    img.Line(P(c, 32, 38), P(c, 32, 52), 4 * kS + 2 * grow, col);
    img.Rect(P(c, 4, 52).x - grow, P(c, 4, 52).y - grow, P(c, 15, 57).x + grow, P(c, 15, 57).y + grow, col, kS);
    img.Rect(P(c, 49, 52).x - grow, P(c, 49, 52).y - grow, P(c, 60, 57).x + grow, P(c, 60, 57).y + grow, col, kS);
  });
  img.Circle(P(c, 32, 21), 7 * kS, {0.25f, 0.3f, 0.4f, 0.9f});  // window
  img.Circle(P(c, 29.5, 18.5), 2.5 * kS, {1, 1, 1, 0.8f});
  img.Rect(P(c, 17, 30).x, P(c, 17, 30).y, P(c, 47, 33).x, P(c, 47, 33).y, kShade);
}

void Rocket(TImage& img) {
  const int c = 1;
  const double a = -0.785398;  // pointing up and to the right
  // Turns a point measured from the cell's centre, with x along the rocket. Canvas y runs down, so
  // the negative angle lifts the nose: R(27, 0) lands near (51.1, 12.9).
  auto R = [&](double x, double y) {
    const double cx = 32, cy = 32;
    return P(c, cx + x * std::cos(a) - y * std::sin(a), cy + x * std::sin(a) + y * std::cos(a));
  };
  Outlined([&](const TColor& col, double grow) {
    // R wants cell pixels, so grow is divided by kS again: 10 / 4 = 2.5.
    img.Polygon({R(-20, -6 - grow / kS), R(14, -6 - grow / kS), R(27 + grow / kS, 0), R(14, 6 + grow / kS),
                 R(-20, 6 + grow / kS)},
                col);
    img.Polygon({R(-22 - grow / kS, -15 - grow / kS), R(-10 + grow / kS, -6), R(-10 + grow / kS, 6),
                 R(-22 - grow / kS, 15 + grow / kS)},
                col);
  });
  img.Polygon({R(8, -6), R(14, -6), R(27, 0), R(14, 6), R(8, 6)}, kShade);
  img.Polygon({R(-6, -6), R(-2, -6), R(-2, 6), R(-6, 6)}, kShade);
}

void Gun(TImage& img) {
  const int c = 2;
  Outlined([&](const TColor& col, double grow) {
    auto rect = [&](double x0, double y0, double x1, double y1, double round) {
      img.Rect(P(c, x0, y0).x - grow, P(c, x0, y0).y - grow, P(c, x1, y1).x + grow, P(c, x1, y1).y + grow, col,
               round * kS);
    };
    rect(6, 22, 46, 34, 2);   // receiver
    rect(44, 24, 60, 29, 1);  // barrel
    rect(10, 32, 20, 52, 2);  // grip
    rect(26, 32, 33, 46, 1);  // magazine
    rect(2, 24, 10, 32, 1);   // stock
  });
  for (int i = 0; i < 4; ++i) {
    const double x = 14 + i * 7;
    img.Rect(P(c, x, 25).x, P(c, x, 25).y, P(c, x + 3, 31).x, P(c, x + 3, 31).y, kShade);
  }
}

void Gravity(TImage& img) {
  const int c = 3;
  Outlined([&](const TColor& col, double grow) {
    img.Circle(P(c, 32, 18), 11 * kS + grow, col);  // a weight falling
    img.Line(P(c, 32, 30), P(c, 32, 50), 5 * kS + 2 * grow, col);
    img.Polygon({P(c, 22 - grow / kS, 44 - grow / kS), P(c, 42 + grow / kS, 44 - grow / kS),
                 P(c, 32, 58 + grow / kS)},
                col);
  });
  img.Circle(P(c, 28, 14), 3.5 * kS, kShade);
  img.Rect(P(c, 10, 59).x, P(c, 10, 59).y, P(c, 54, 62).x, P(c, 54, 62).y, kInk, kS);
}

void Air(TImage& img) {
  const int c = 4;
  // Wind lines curling at their ends.
  for (int pass = 0; pass < 2; ++pass) {
    const TColor col = pass == 0 ? kRim : kInk;
    // The rim pass finishes all three lines before the fill pass starts, so no rim darkens a
    // finished line. These widths leave (8.5 - 4) / 2 = 2.25 cell pixels of rim on each side.
    const double w = (pass == 0 ? 8.5 : 4) * kS;
    const double ys[3] = {18, 32, 46};
    const double ends[3] = {48, 56, 42};
    for (int i = 0; i < 3; ++i) {
      img.Line(P(c, 6, ys[i]), P(c, ends[i], ys[i]), w, col);
      // the curl: a few segments of a circle above the line's end
      const double r = 6;
      TPoint2 last = P(c, ends[i], ys[i]);
      for (int k = 1; k <= 8; ++k) {
        // Starts at a quarter turn, which is the line's own end, and falls by 0.5 a step. Eight
        // steps make 4 radians, so the curl runs out to the right, over the top and back to the
        // left.
        const double t = 1.5708 - k * 0.5;
        const TPoint2 q = P(c, ends[i] + r * std::cos(t), ys[i] - r + r * std::sin(t));
        img.Line(last, q, w, col);
        last = q;
      }
    }
  }
}

void Cash(TImage& img) {
  const int c = 5;
  Outlined([&](const TColor& col, double grow) { img.Circle(P(c, 32, 32), 25 * kS + grow, col); });
  img.Ring(P(c, 32, 32), 20 * kS, 2.5 * kS, kShade);
  // A "$": two arcs and a bar.
  const TColor dark{0.25f, 0.25f, 0.28f, 1};
  TPoint2 last = P(c, 39, 25);
  for (int k = 1; k <= 40; ++k) {
    const double t = k / 40.0;
    double x, y;
    if (t <= 0.5) {
      const double a = -t / 0.5 * 4.712389;
      x = 32 + 7 * std::cos(a);
      y = 25 + 7 * std::sin(a);
    } else {
      // The upper arc ends at (32, 32) after three quarters of a turn. This one starts at -90
      // degrees about (32, 39), which is the same point, and turns the other way to (25, 39), so
      // the two join without a gap.
      const double a = -1.5707963 + (t - 0.5) / 0.5 * 4.712389;
      x = 32 + 7 * std::cos(a);
      y = 39 + 7 * std::sin(a);
    }
    const TPoint2 q = P(c, x, y);
    img.Line(last, q, 4 * kS, dark);
    last = q;
  }
  img.Line(P(c, 32, 14), P(c, 32, 50), 3 * kS, dark);
}

void Points(TImage& img) {
  const int c = 6;
  std::vector<TPoint2> star, rim;
  for (int k = 0; k < 10; ++k) {
    const double a = -1.5708 + k * 3.14159265 / 5;
    // Even corners lie on the outer radius, odd ones on the inner. The centre is at y = 34 because
    // a five-pointed star reaches less far down than up: this one spans about 7 to 56.
    const double r = k % 2 == 0 ? 27 : 11.5;
    star.push_back(P(c, 32 + r * std::cos(a), 34 + r * std::sin(a)));
    rim.push_back(P(c, 32 + (r + 3) * std::cos(a), 34 + (r + 3) * std::sin(a)));
  }
  img.Polygon(rim, kRim);
  img.Polygon(star, kInk);
  std::vector<TPoint2> inner;
  for (int k = 0; k < 10; ++k) {
    const double a = -1.5708 + k * 3.14159265 / 5;
    const double r = k % 2 == 0 ? 13 : 6;
    inner.push_back(P(c, 32 + r * std::cos(a), 34 + r * std::sin(a)));
  }
  img.Polygon(inner, kShade);
}

}  // namespace

TImage MakeIcons() {
  TImage img(4 * kCell * kScale, 4 * kCell * kScale, {1, 1, 1, 0});
  Lander(img);
  Rocket(img);
  Gun(img);
  Gravity(img);
  Air(img);
  Cash(img);
  Points(img);
  // Shrink every icon into its cell with a clear margin, so that filtering never reaches
  // the neighbouring icon.
  const TImage full = img.Downsample(kScale);
  TImage out(full.Width(), full.Height(), {1, 1, 1, 0});
  constexpr int kMargin = 4;
  constexpr double kInner = kCell - 2 * kMargin;
  for (int cell = 0; cell < 16; ++cell) {
    const int cx = (cell % 4) * kCell, cy = (cell / 4) * kCell;
    for (int y = 0; y < kInner; ++y) {
      for (int x = 0; x < kInner; ++x) {
        // Maps 56 output pixels onto 64 source pixels through the pixel centres: x = 0 reads 0.5 *
        // 64 / 56 = 0.57 and x = 55 reads 63.43.
        const double sx = cx + (x + 0.5) * kCell / kInner, sy = cy + (y + 0.5) * kCell / kInner;
        TColor c = full.Sample(sx, sy);
        // Drops x = 0 and x = 55 but keeps x = 1, which reads 1.71. This also trims the rim of the
        // gun's stock, which starts at 2 - 2.5 = -0.5, inside the rocket's cell.
        if (sx < cx + 1 || sy < cy + 1 || sx > cx + kCell - 1 || sy > cy + kCell - 1) c.a = 0;
        out.At(cx + kMargin + x, cy + kMargin + y) = c;
      }
    }
  }
  return out;
}

}  // namespace pelicarto::forge
