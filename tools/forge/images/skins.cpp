// The skins of the models: lander, survivors (friendly and hostile) with the rocket and the enemy
// machines, mothership and cockpit. Each is an atlas of swatches (art/atlas.h) painted as
// materials: plates, rivets, stripes, grime.

#include <cmath>
#include <string>

#include "art/atlas.h"
#include "art/catalog.h"
#include "art/paint.h"
#include "art/rng.h"

namespace pelicarto::forge {
namespace {

// Paints the texture images of the models, one function per image. Each function makes a square
// image and works through the swatches of its own layout namespace, opened inside the function
// because names such as kHull and kDark occur in more than one of them. A swatch gets its base
// first, then plates, markings, dirt or scratches; later calls paint over earlier ones, so their
// order decides what lies on top. PaintFigure does the swatches that the pilot and hostile skins
// have in common, with colours from a TFigureColors, and its caller adds the rest.
constexpr double kTau = 6.283185307179586;

// Builds the lamp from the outside in, each layer over the last: housing, dark ring, glass, glow,
// highlight. The radii follow the shorter side, so an oblong swatch still gets round glass. At 128
// by 128, r is 64 and the glass has a radius of 51.2.
void Lens(TImage& img, const TSwatch& s, const TColor& rim, const TColor& glass, const TColor& hot) {
  img.Rect(s.x, s.y, s.x + s.w, s.y + s.h, rim);
  const TPoint2 c{s.x + s.w / 2.0, s.y + s.h / 2.0};
  const double r = std::min(s.w, s.h) / 2.0;
  img.Circle(c, r * 0.92, Scale(rim, 0.6));
  img.Circle(c, r * 0.8, glass);
  img.Spot(c, r * 0.8, hot, 1.2);
  img.Circle({c.x - r * 0.3, c.y - r * 0.3}, r * 0.15, {1, 1, 1, 0.7f});
}

// Block letters of a hull marking, drawn with strokes (digits 0-9 and a few capitals).
void Stencil(TImage& img, const std::string& text, double x, double y, double h, const TColor& col) {
  const double w = h * 0.6, t = h * 0.16;
  for (const char ch : text) {
    // The arguments are fractions of the letter's box, with (0, 0) at the top left and y running
    // down. The lambda refers to x itself, so x may move on only after the letter's strokes are
    // drawn.
    auto seg = [&](double ax, double ay, double bx, double by) {
      img.Line({x + ax * w, y + ay * h}, {x + bx * w, y + by * h}, t, col);
    };
    switch (ch) {
      case 'P': seg(0, 0, 0, 1); seg(0, 0, 1, 0); seg(1, 0, 1, 0.5); seg(0, 0.5, 1, 0.5); break;
      case 'C': seg(0, 0, 0, 1); seg(0, 0, 1, 0); seg(0, 1, 1, 1); break;
      case 'X': seg(0, 0, 1, 1); seg(1, 0, 0, 1); break;
      case '-': seg(0.1, 0.5, 0.9, 0.5); break;
      case '0': seg(0, 0, 0, 1); seg(1, 0, 1, 1); seg(0, 0, 1, 0); seg(0, 1, 1, 1); break;
      case '1': seg(0.6, 0, 0.6, 1); seg(0.3, 0.2, 0.6, 0); break;
      case '2': seg(0, 0, 1, 0); seg(1, 0, 1, 0.5); seg(1, 0.5, 0, 0.5); seg(0, 0.5, 0, 1); seg(0, 1, 1, 1); break;
      case '3': seg(0, 0, 1, 0); seg(1, 0, 1, 1); seg(0, 1, 1, 1); seg(0.3, 0.5, 1, 0.5); break;
      case '4': seg(0, 0, 0, 0.6); seg(0, 0.6, 1, 0.6); seg(0.8, 0, 0.8, 1); break;
      case '7': seg(0, 0, 1, 0); seg(1, 0, 0.4, 1); break;
      case '9': seg(0, 0, 1, 0); seg(0, 0, 0, 0.5); seg(0, 0.5, 1, 0.5); seg(1, 0, 1, 1); seg(0, 1, 1, 1); break;
      default: break;
    }
    // Characters without a case take this step too, so they leave a gap. At h = 48 a letter is
    // 28.8 wide and the step 41.76, which makes "PC-7" 3 * 41.76 + 28.8 = 154 pixels wide.
    x += w * 1.45;
  }
}

}  // namespace

TImage MakeLanderSkin() {
  using namespace lander_skin;
  TImage img(kSize, kSize);
  const TColor white{0.86f, 0.87f, 0.86f, 1};
  const TColor orange{0.93f, 0.45f, 0.1f, 1};
  const TColor gunmetal{0.3f, 0.32f, 0.35f, 1};
  const TColor yellow{0.95f, 0.75f, 0.1f, 1};
  const TColor black{0.08f, 0.08f, 0.09f, 1};

  FillMaterial(img, kHull, white, 0.06, 3, 200);
  Plates(img, kHull, 4, 4, 1.6, true, 201);
  // Takes the same 4 by 4 grid and the same flag as Plates above, as the other pairs in these
  // skins do. Change both together, or the rivets no longer follow the plates.
  Rivets(img, kHull, 4, 4, 4, 1.4, true);
  // Goes over the plates and rivets but under the grime, so that the band weathers with the hull.
  img.Rect(kHull.x, kHull.y + 118, kHull.x + kHull.w, kHull.y + 138, orange);  // a band round the hull
  img.Rect(kHull.x, kHull.y + 138, kHull.x + kHull.w, kHull.y + 141, {0.1f, 0.1f, 0.1f, 0.6f});
  Grime(img, kHull, 0.35, true, 202);
  Scratches(img, kHull, 60, 0.25, 203);
  Grain(img, kHull, 0.05, 204);

  FillMaterial(img, kAccent, orange, 0.08, 3, 210);
  Plates(img, kAccent, 4, 2, 1.6, false, 211);
  // Painted before the rivets, so that their heads stay visible on the stripes.
  Stripes(img, kAccent.x, kAccent.y + 96, kAccent.x + kAccent.w, kAccent.y + 124, 22, yellow, black);
  Rivets(img, kAccent, 4, 2, 3, 1.3, false);
  Grime(img, kAccent, 0.3, true, 212);
  Grain(img, kAccent, 0.05, 213);

  FillMaterial(img, kDark, gunmetal, 0.1, 4, 220);
  Plates(img, kDark, 2, 2, 1.5, false, 221, 0.08);
  Vent(img, kDark.x + 14, kDark.y + 14, kDark.x + 58, kDark.y + 58, 5);
  Vent(img, kDark.x + 70, kDark.y + 70, kDark.x + 114, kDark.y + 114, 5);
  Scratches(img, kDark, 40, 0.2, 222);

  FillMaterial(img, kGlass, {0.12f, 0.2f, 0.3f, 1}, 0.15, 2, 230);
  Gradient(img, kGlass, 1.6, 0.7);
  // Two slanted, mostly transparent streaks serve as reflections, the wider one being the
  // stronger: alpha 0.25 against 0.18.
  img.Polygon({{kGlass.x + 20.0, kGlass.y + 10.0}, {kGlass.x + 50.0, kGlass.y + 10.0},
               {kGlass.x + 25.0, kGlass.y + 118.0}, {kGlass.x + 8.0, kGlass.y + 118.0}},
              {0.8f, 0.9f, 1, 0.25f});
  img.Polygon({{kGlass.x + 60.0, kGlass.y + 10.0}, {kGlass.x + 70.0, kGlass.y + 10.0},
               {kGlass.x + 45.0, kGlass.y + 118.0}, {kGlass.x + 37.0, kGlass.y + 118.0}},
              {0.8f, 0.9f, 1, 0.18f});

  // Nozzle metal: rings of heat colour along v (the nozzles' profiles run along v).
  for (int y = kNozzle.y; y < kNozzle.y + kNozzle.h; ++y) {
    // Without the cast this would be an integer division and give 0 on every row. t runs from 0 to
    // just under 1.
    const double t = (y - kNozzle.y) / static_cast<double>(kNozzle.h);
    TColor c = Mix(TColor{0.42f, 0.4f, 0.38f, 1}, TColor{0.35f, 0.28f, 0.45f, 1}, t);
    // The weight stays between 0 and 1, and 18 radians over the height make 18 / 6.28 = 2.9 waves
    // of the tan colour.
    c = Mix(c, TColor{0.6f, 0.45f, 0.25f, 1}, 0.5 + 0.5 * std::sin(t * 18));
    // Assigns the pixels directly, with no base fill beneath, so the loops must cover the whole
    // swatch. The sine over x moves the brightness between 0.75 and 0.95, about once every 9
    // pixels.
    for (int x = kNozzle.x; x < kNozzle.x + kNozzle.w; ++x) img.At(x, y) = Scale(c, 0.85 + 0.1 * std::sin(x * 0.7));
  }
  Grain(img, kNozzle, 0.08, 240);

  FillMaterial(img, kStrut, {0.62f, 0.63f, 0.66f, 1}, 0.08, 4, 250);
  for (int x = kStrut.x; x < kStrut.x + kStrut.w; x += 16) {
    img.Rect(x + 7, kStrut.y, x + 9, kStrut.y + kStrut.h, {1, 1, 1, 0.18f});
  }
  Scratches(img, kStrut, 50, 0.3, 251);
  Grime(img, kStrut, 0.3, true, 252);

  FillMaterial(img, kFoot, {0.25f, 0.25f, 0.27f, 1}, 0.1, 4, 260);
  Stripes(img, kFoot.x, kFoot.y, kFoot.x + kFoot.w, kFoot.y + 40, 20, yellow, black);
  Plates(img, kFoot, 2, 2, 1.5, false, 261, 0.05);
  Grime(img, kFoot, 0.5, true, 262);

  Lens(img, kLamp, {0.3f, 0.3f, 0.32f, 1}, {0.9f, 0.9f, 0.8f, 1}, {1, 1, 0.95f, 1});

  FillMaterial(img, kGrille, {0.22f, 0.23f, 0.25f, 1}, 0.08, 4, 270);
  // Eight vents, each 12 high at a pitch of 15, leave 3 pixels of the base between them and run
  // from row 6 to row 123.
  for (int i = 0; i < 8; ++i) Vent(img, kGrille.x + 6, kGrille.y + 6 + i * 15, kGrille.x + kGrille.w - 6, kGrille.y + 18 + i * 15, 1);

  FillMaterial(img, kDecal, white, 0.06, 3, 280);
  Plates(img, kDecal, 4, 2, 1.6, false, 281);
  img.Rect(kDecal.x, kDecal.y + 8, kDecal.x + kDecal.w, kDecal.y + 22, orange);
  // Rows 40 to 88 keep the marking clear of the orange band, which ends at 22. The grime comes
  // later and so dulls the letters too.
  Stencil(img, "PC-7", kDecal.x + 40, kDecal.y + 40, 48, {0.15f, 0.15f, 0.17f, 0.9f});
  Rivets(img, kDecal, 4, 2, 3, 1.3, false);
  Grime(img, kDecal, 0.3, true, 282);

  FillMaterial(img, kBeacon, {0.7f, 0.08f, 0.05f, 1}, 0.1, 3, 290);
  img.Spot({kBeacon.x + 64.0, kBeacon.y + 64.0}, 60, {1, 0.6f, 0.5f, 0.8f}, 1.5);
  return img;
}

namespace {

// Filled by position from a braced list. The eight colours share one type, so two of them swapped
// still compile and merely paint the wrong parts. hostile picks the chest badge and the shape of
// the eyes, besides the colours of mouth, cheeks and helmet stripe.
struct TFigureColors {
  TColor suit, suitDark, skin, helmet, visor, boots, pack, eye;
  bool hostile;
};

// Paints the figure's own swatches and leaves the rest of img to the caller. Seams, straps and
// face sit at the same pixels in both skins, so a change of position here moves them on pilot and
// enemy alike.
void PaintFigure(TImage& img, const TFigureColors& c) {
  using namespace figure_skin;
  // Suit: fabric with seams and knee and elbow pads (the limbs map v along their length).
  FillMaterial(img, kSuit, c.suit, 0.12, 6, 300);
  for (int x = kSuit.x; x < kSuit.x + kSuit.w; x += 32) img.Rect(x, kSuit.y, x + 2, kSuit.y + kSuit.h, Scale(c.suitDark, 1.0));
  img.Rect(kSuit.x, kSuit.y + 58, kSuit.x + kSuit.w, kSuit.y + 70, c.suitDark);
  Grain(img, kSuit, 0.12, 301);
  Grime(img, kSuit, 0.25, true, 302);

  // Chest: suit with a zip, straps and a shoulder patch.
  FillMaterial(img, kChest, c.suit, 0.12, 6, 310);
  img.Rect(kChest.x + 61, kChest.y, kChest.x + 67, kChest.y + kChest.h, c.suitDark);
  // The straps, 20 to 32 and 96 to 108, mirror each other about the zip's middle at 64. The belt
  // is drawn later and covers all three where they cross.
  img.Rect(kChest.x + 20, kChest.y, kChest.x + 32, kChest.y + kChest.h, Scale(c.pack, 0.8));
  img.Rect(kChest.x + 96, kChest.y, kChest.x + 108, kChest.y + kChest.h, Scale(c.pack, 0.8));
  img.Rect(kChest.x, kChest.y + 100, kChest.x + kChest.w, kChest.y + 116, {0.15f, 0.13f, 0.1f, 1});  // belt
  img.Rect(kChest.x + 56, kChest.y + 99, kChest.x + 72, kChest.y + 117, {0.75f, 0.7f, 0.5f, 1}, 2);  // buckle
  // Either badge fits between the strap's edge at 32 and the zip at 61. The friendly one is a red
  // cross on a white square, the hostile one a dark triangle on a red disc.
  if (c.hostile) {
    img.Circle({kChest.x + 44.0, kChest.y + 40.0}, 9, {0.9f, 0.1f, 0.1f, 1});
    img.Polygon({{kChest.x + 38.0, kChest.y + 34.0}, {kChest.x + 50.0, kChest.y + 40.0}, {kChest.x + 38.0, kChest.y + 46.0}},
                {0.1f, 0.1f, 0.1f, 1});
  } else {
    img.Rect(kChest.x + 36, kChest.y + 30, kChest.x + 54, kChest.y + 48, {0.95f, 0.95f, 0.95f, 1}, 2);
    img.Rect(kChest.x + 43, kChest.y + 32, kChest.x + 47, kChest.y + 46, {0.85f, 0.1f, 0.1f, 1});
    img.Rect(kChest.x + 38, kChest.y + 37, kChest.x + 52, kChest.y + 41, {0.85f, 0.1f, 0.1f, 1});
  }
  Grain(img, kChest, 0.1, 311);

  // Face: the head's texture runs once round the head with the face in the middle (u = 0.5).
  FillMaterial(img, kFace, c.skin, 0.06, 4, 320);
  const double fx = kFace.x + 64, fy = kFace.y + 64;
  // hair / helmet band at the top, the back of the head darker
  img.Rect(kFace.x, kFace.y, kFace.x + kFace.w, kFace.y + 40, c.helmet);
  // With the strip on the other side this leaves skin from 30 to 98, centred on fx.
  img.Rect(kFace.x, kFace.y, kFace.x + 30, kFace.y + kFace.h, Scale(c.helmet, 0.9));
  img.Rect(kFace.x + 98, kFace.y, kFace.x + kFace.w, kFace.y + kFace.h, Scale(c.helmet, 0.9));
  // eyes, brows, nose, mouth
  for (int s = -1; s <= 1; s += 2) {
    // Facial features are offsets from the face's centre. s puts the eyes 14 to either side, at 50
    // and 78 from the swatch's left edge, and 6 above the middle.
    const TPoint2 e{fx + s * 14, fy - 6};
    if (c.hostile) {
      img.Polygon({{e.x - 9, e.y - 3}, {e.x + 9, e.y - 3 + s * 3}, {e.x + 6, e.y + 5}, {e.x - 6, e.y + 4}}, {0.05f, 0.05f, 0.05f, 1});
      img.Circle(e, 3.5, c.eye);
      // The glow reaches past the iris, radius 8 against 3.5, and reuses the eye colour at a lower
      // alpha.
      img.Spot(e, 8, {c.eye.r, c.eye.g, c.eye.b, 0.6f}, 1.5);
    } else {
      img.Circle(e, 6, {1, 1, 1, 1});
      img.Circle({e.x, e.y + 0.5}, 3.5, c.eye);
      img.Circle({e.x, e.y + 0.5}, 1.6, {0.05f, 0.05f, 0.05f, 1});
      img.Line({e.x - 8, e.y - 10}, {e.x + 8, e.y - 11}, 3, Scale(c.helmet, 0.7));
    }
  }
  img.Line({fx, fy - 2}, {fx - 2, fy + 10}, 3, Scale(c.skin, 0.8));
  img.Line({fx - 8, fy + 20}, {fx + 8, fy + 20}, 3, c.hostile ? TColor{0.1f, 0.05f, 0.05f, 1} : TColor{0.6f, 0.3f, 0.28f, 1});
  // An alpha of 0 leaves the blush out on a hostile face without a separate branch.
  img.Spot({fx - 22, fy + 12}, 10, {0.9f, 0.4f, 0.4f, c.hostile ? 0.0f : 0.25f}, 1.5);
  img.Spot({fx + 22, fy + 12}, 10, {0.9f, 0.4f, 0.4f, c.hostile ? 0.0f : 0.25f}, 1.5);
  // Drawn after the helmet-coloured side strips, so that the collar runs unbroken across the full
  // width.
  img.Rect(kFace.x, kFace.y + 110, kFace.x + kFace.w, kFace.y + kFace.h, Scale(c.suit, 0.8));  // collar

  // Helmet: shell with a stripe and a lamp.
  FillMaterial(img, kHelmet, c.helmet, 0.08, 4, 330);
  // Comes before the scratches and the gradient, so that the stripe is worn and shaded together
  // with the shell.
  img.Rect(kHelmet.x + 56, kHelmet.y, kHelmet.x + 72, kHelmet.y + kHelmet.h, c.hostile ? TColor{0.7f, 0.05f, 0.05f, 1} : TColor{0.95f, 0.5f, 0.1f, 1});
  Scratches(img, kHelmet, 25, 0.3, 331);
  Gradient(img, kHelmet, 1.1, 0.8);

  FillMaterial(img, kBoots, c.boots, 0.12, 5, 340);
  img.Rect(kBoots.x, kBoots.y + 100, kBoots.x + kBoots.w, kBoots.y + kBoots.h, Scale(c.boots, 0.5));  // soles
  img.Rect(kBoots.x, kBoots.y + 20, kBoots.x + kBoots.w, kBoots.y + 26, Scale(c.boots, 1.3));
  Grime(img, kBoots, 0.4, true, 341);

  // The gloves have no colour of their own: they follow the boots at 1.3 times the brightness.
  FillMaterial(img, kGloves, Scale(c.boots, 1.3), 0.12, 5, 350);
  Grain(img, kGloves, 0.1, 351);

  FillMaterial(img, kPack, c.pack, 0.1, 5, 360);
  Plates(img, kPack, 2, 3, 2, false, 361, 0.06);
  img.Rect(kPack.x + 10, kPack.y + 50, kPack.x + 118, kPack.y + 58, Scale(c.pack, 0.6));
  Grime(img, kPack, 0.35, true, 362);

  FillMaterial(img, kVisor, c.visor, 0.1, 2, 370);
  Gradient(img, kVisor, 1.5, 0.6);
  img.Line({kVisor.x + 20.0, kVisor.y + 30.0}, {kVisor.x + 100.0, kVisor.y + 20.0}, 6, {1, 1, 1, 0.35f});
}

}  // namespace

// Figure first, then the rocket's swatches. The final fill is placed by plain numbers, x 128 to
// 512 and y 384 to 512, and not by a named swatch, so anything newly placed in that area must be
// painted after it or it disappears.
TImage MakePilotSkin() {
  using namespace figure_skin;
  TImage img(kSize, kSize);
  PaintFigure(img, {{0.95f, 0.5f, 0.12f, 1},
                    {0.55f, 0.27f, 0.08f, 1},
                    {0.93f, 0.74f, 0.6f, 1},
                    {0.92f, 0.92f, 0.9f, 1},
                    {0.25f, 0.45f, 0.7f, 1},
                    {0.3f, 0.24f, 0.18f, 1},
                    {0.45f, 0.48f, 0.35f, 1},
                    {0.25f, 0.45f, 0.7f, 1},
                    false});
  // The rocket: white body with red bands and a stencil, red nose, dark fins, sooty nozzle.
  const TColor white{0.9f, 0.9f, 0.88f, 1}, red{0.8f, 0.1f, 0.08f, 1};
  FillMaterial(img, kRocketBody, white, 0.06, 4, 380);
  img.Rect(kRocketBody.x, kRocketBody.y + 10, kRocketBody.x + kRocketBody.w, kRocketBody.y + 26, red);
  img.Rect(kRocketBody.x, kRocketBody.y + 100, kRocketBody.x + kRocketBody.w, kRocketBody.y + 112, red);
  // At h = 22 one marking is 2 * 19.14 + 13.2 = 51.5 wide, so copies 64 apart leave about 12.5
  // between them. Rows 50 to 72 lie between the two red bands.
  for (int i = 0; i < 4; ++i) Stencil(img, "X-9", kRocketBody.x + 12 + i * 64, kRocketBody.y + 50, 22, {0.1f, 0.1f, 0.1f, 0.8f});
  Grime(img, kRocketBody, 0.2, true, 381);
  FillMaterial(img, kRocketNose, red, 0.08, 3, 382);
  Gradient(img, kRocketNose, 1.2, 0.8);
  FillMaterial(img, kRocketFin, {0.25f, 0.26f, 0.28f, 1}, 0.08, 3, 383);
  Stripes(img, kRocketFin.x, kRocketFin.y, kRocketFin.x + kRocketFin.w, kRocketFin.y + 30, 16, {0.95f, 0.75f, 0.1f, 1},
          {0.1f, 0.1f, 0.1f, 1});
  FillMaterial(img, kRocketNozzle, {0.3f, 0.28f, 0.27f, 1}, 0.15, 4, 384);
  Gradient(img, kRocketNozzle, 1.1, 0.4);
  // The unused rest of the bottom half: plain suit cloth, so that filtering finds calm colours.
  FillMaterial(img, {128, 384, 384, 128}, {0.5f, 0.5f, 0.5f, 1}, 0.05, 4, 385);
  return img;
}

// Uses the same PaintFigure as the pilot, with other colours and hostile set, then paints the
// enemy machines' swatches where the pilot skin has its rocket parts.
TImage MakeHostileSkin() {
  using namespace figure_skin;
  TImage img(kSize, kSize);
  PaintFigure(img, {{0.3f, 0.2f, 0.38f, 1},
                    {0.12f, 0.08f, 0.15f, 1},
                    {0.55f, 0.72f, 0.45f, 1},
                    {0.12f, 0.12f, 0.14f, 1},
                    {0.7f, 0.1f, 0.1f, 1},
                    {0.12f, 0.12f, 0.12f, 1},
                    {0.25f, 0.22f, 0.2f, 1},
                    {1, 0.15f, 0.1f, 1},
                    true});
  // Enemy armour: dark olive plates with rivets, hazard edges and soot.
  const TColor armour{0.36f, 0.38f, 0.3f, 1};
  FillMaterial(img, kArmour, armour, 0.1, 4, 400);
  Plates(img, kArmour, 4, 4, 2, true, 401, 0.07);
  Rivets(img, kArmour, 4, 4, 4, 1.8, true);
  // The number goes on before grime, scratches and grain, so that it ages with the plates.
  Stencil(img, "0-3", kArmour.x + 150, kArmour.y + 80, 30, {0.85f, 0.85f, 0.8f, 0.7f});
  Grime(img, kArmour, 0.45, true, 402);
  Scratches(img, kArmour, 90, 0.22, 403);
  Grain(img, kArmour, 0.06, 404);

  FillMaterial(img, kEnemyDark, {0.18f, 0.18f, 0.2f, 1}, 0.12, 4, 410);
  Plates(img, kEnemyDark, 2, 2, 1.5, false, 411, 0.06);
  Vent(img, kEnemyDark.x + 16, kEnemyDark.y + 20, kEnemyDark.x + 112, kEnemyDark.y + 60, 5);
  Scratches(img, kEnemyDark, 40, 0.2, 412);

  FillMaterial(img, kHazard, {0.1f, 0.1f, 0.1f, 1}, 0.05, 4, 420);
  Stripes(img, kHazard.x, kHazard.y, kHazard.x + kHazard.w, kHazard.y + kHazard.h, 26, {0.75f, 0.1f, 0.06f, 1},
          {0.1f, 0.1f, 0.1f, 1});
  Grime(img, kHazard, 0.35, false, 421);

  Lens(img, kLens, {0.15f, 0.15f, 0.16f, 1}, {0.6f, 0.05f, 0.05f, 1}, {1, 0.3f, 0.2f, 1});
  FillMaterial(img, kCanopy, {0.35f, 0.08f, 0.06f, 1}, 0.1, 2, 430);
  Gradient(img, kCanopy, 1.6, 0.6);
  img.Line({kCanopy.x + 10.0, kCanopy.y + 15.0}, {kCanopy.x + 110.0, kCanopy.y + 10.0}, 4, {1, 0.8f, 0.7f, 0.35f});

  FillMaterial(img, kMarking, armour, 0.1, 4, 440);
  for (int i = 0; i < 3; ++i) {
    // Each chevron is 12 thick and its point hangs 22 below its arms, so it is 34 high in all. The
    // pitch is 34 as well: the first point ends at 54, where the second one's arms begin, and the
    // last ends at 122.
    const double y = kMarking.y + 20 + i * 34;
    img.Polygon({{kMarking.x + 14.0, y}, {kMarking.x + 64.0, y + 22}, {kMarking.x + 114.0, y}, {kMarking.x + 114.0, y + 12},
                 {kMarking.x + 64.0, y + 34}, {kMarking.x + 14.0, y + 12}},
                {0.75f, 0.1f, 0.06f, 1});
  }
  Grime(img, kMarking, 0.3, true, 441);
  return img;
}

TImage MakeMothershipSkin() {
  using namespace mothership_skin;
  TImage img(kSize, kSize);
  const TColor steel{0.55f, 0.58f, 0.62f, 1};
  const TColor yellow{0.95f, 0.72f, 0.1f, 1}, black{0.08f, 0.08f, 0.08f, 1};

  // Deck: one tile of non-slip plates; the tile repeats across the whole deck.
  FillMaterial(img, kDeck, {0.42f, 0.43f, 0.45f, 1}, 0.08, 4, 500);
  Plates(img, kDeck, 4, 4, 2, false, 501, 0.06);
  // The studs repeat every 8 pixels, and odd rows shift by 4, half that step, to give the
  // staggered pattern. 32 of them span 256 pixels, so a deck swatch of another size needs other
  // counts.
  for (int j = 0; j < 32; ++j) {
    for (int i = 0; i < 32; ++i) {
      // diamond tread
      const double x = kDeck.x + 4 + i * 8 + (j % 2) * 4, y = kDeck.y + 4 + j * 8;
      img.Line({x - 2, y - 1}, {x + 2, y + 1}, 1.2, {0.75f, 0.75f, 0.78f, 0.25f});
    }
  }
  // Only the left edge gets a line; as the tile repeats, that makes one line per tile and not a
  // double one at the joins.
  img.Rect(kDeck.x, kDeck.y, kDeck.x + 6, kDeck.y + kDeck.h, {0.95f, 0.72f, 0.1f, 0.55f});  // painted edge line
  Grime(img, kDeck, 0.4, false, 502);
  Scratches(img, kDeck, 80, 0.2, 503);

  FillMaterial(img, kHull, steel, 0.08, 3, 510);
  Plates(img, kHull, 4, 8, 2, true, 511, 0.07);
  Rivets(img, kHull, 4, 8, 3, 1.3, true);
  Grime(img, kHull, 0.3, true, 512);
  Grain(img, kHull, 0.04, 513);

  FillMaterial(img, kWindows, {0.25f, 0.27f, 0.3f, 1}, 0.08, 4, 520);
  // Starting from a constant keeps the pattern of lit windows the same on every run.
  TRng rng(521);
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 16; ++i) {
      const double x = kWindows.x + 4 + i * 16, y = kWindows.y + 16 + row * 40;
      // One draw per window, lit or not, so adding a window or reordering the loops changes those
      // that follow. About three in four are lit.
      const bool lit = rng.Real() < 0.75;
      const TColor glass = lit ? TColor{1, 0.9f, 0.6f, 1} : TColor{0.1f, 0.12f, 0.16f, 1};
      img.Rect(x, y, x + 10, y + 16, glass, 2);
      // The glow is wider than its 10 pixel pane and spills onto the wall and the pane to the
      // left. The pane to the right is painted later and hides its share.
      if (lit) img.Spot({x + 5, y + 8}, 14, {1, 0.85f, 0.5f, 0.3f}, 2);
    }
  }

  for (int y = kEngine.y; y < kEngine.y + kEngine.h; ++y) {
    const double t = (y - kEngine.y) / static_cast<double>(kEngine.h);
    // Plain grey down to t = 0.4, then an eased change towards orange at the lower end; at t = 0.7
    // the mix is half and half.
    const TColor c = Mix(TColor{0.3f, 0.3f, 0.32f, 1}, TColor{1, 0.7f, 0.3f, 1}, SmoothStep(0.4, 1.0, t));
    // The sine depends on y alone, so each row has one brightness, between 0.8 and 1.0, and the
    // result is rings about 8 pixels apart.
    for (int x = kEngine.x; x < kEngine.x + kEngine.w; ++x) img.At(x, y) = Scale(c, 0.9 + 0.1 * std::sin(y * 0.8));
  }

  FillMaterial(img, kDoor, {0.3f, 0.32f, 0.35f, 1}, 0.08, 3, 530);
  // The three stripe calls frame the top and both sides with 14 pixels; the bottom stays open, as
  // the lit doorway below runs down to row 128.
  Stripes(img, kDoor.x, kDoor.y, kDoor.x + kDoor.w, kDoor.y + 14, 16, yellow, black);
  Stripes(img, kDoor.x, kDoor.y, kDoor.x + 14, kDoor.y + kDoor.h, 16, yellow, black);
  Stripes(img, kDoor.x + kDoor.w - 14, kDoor.y, kDoor.x + kDoor.w, kDoor.y + kDoor.h, 16, yellow, black);
  img.Rect(kDoor.x + 20, kDoor.y + 20, kDoor.x + 108, kDoor.y + 128, {0.95f, 0.9f, 0.7f, 1});  // lit doorway
  img.Spot({kDoor.x + 64.0, kDoor.y + 90.0}, 50, {1, 1, 0.9f, 0.8f}, 1.2);

  FillMaterial(img, kDark, {0.2f, 0.21f, 0.23f, 1}, 0.15, 5, 540);
  Plates(img, kDark, 3, 3, 2, true, 541, 0.1);
  Vent(img, kDark.x + 10, kDark.y + 10, kDark.x + 60, kDark.y + 50, 4);
  Vent(img, kDark.x + 70, kDark.y + 76, kDark.x + 118, kDark.y + 118, 4);
  // Six thin pipes at rows 60 to 75, in the gap between the upper vent, which ends at 50, and the
  // lower one, which starts at 76.
  for (int i = 0; i < 6; ++i) img.Line({kDark.x + 8.0, kDark.y + 60.0 + i * 3}, {kDark.x + 120.0, kDark.y + 60.0 + i * 3}, 1.5, {0.4f, 0.4f, 0.42f, 0.8f});

  FillMaterial(img, kHazard, yellow, 0.05, 3, 550);
  Stripes(img, kHazard.x, kHazard.y, kHazard.x + kHazard.w, kHazard.y + kHazard.h, 24, yellow, black);
  Grime(img, kHazard, 0.3, false, 551);

  FillMaterial(img, kLight, {1, 0.97f, 0.85f, 1}, 0.03, 3, 560);
  img.Rect(kLight.x, kLight.y, kLight.x + kLight.w, kLight.y + kLight.h, {0, 0, 0, 0}, 0);
  // Dark dividers of 3 pixels every 32 rows split the light into four bright strips, 29 rows each.
  for (int i = 0; i < 4; ++i) img.Rect(kLight.x, kLight.y + i * 32, kLight.x + kLight.w, kLight.y + i * 32 + 3, {0.5f, 0.5f, 0.45f, 1});

  FillMaterial(img, kMetal, {0.62f, 0.63f, 0.65f, 1}, 0.08, 4, 570);
  Scratches(img, kMetal, 60, 0.3, 571);
  Grain(img, kMetal, 0.05, 572);
  return img;
}

// Paints the panel, its frame and bare metal. Screens, gauges and buttons are placed in atlas
// coordinates without adding kPanel.x or kPanel.y, so moving that swatch in the layout means
// moving them by hand.
TImage MakeCockpitSkin() {
  using namespace cockpit_skin;
  TImage img(kSize, kSize);
  // The instrument panel: dark grey with screens, gauges and buttons.
  FillMaterial(img, kPanel, {0.2f, 0.21f, 0.23f, 1}, 0.08, 6, 600);
  Plates(img, kPanel, 6, 2, 2, false, 601, 0.04);
  const TColor screenGreen{0.1f, 0.35f, 0.2f, 1};
  for (int i = 0; i < 3; ++i) {
    const double x = 40 + i * 160, y = 40;
    // The dark surround sticks out 4 pixels on every side of the 112 by 92 screen painted over it.
    img.Rect(x - 4, y - 4, x + 116, y + 96, {0.05f, 0.05f, 0.05f, 1}, 6);
    img.Rect(x, y, x + 112, y + 92, screenGreen, 4);
    // The remainder makes line ends look irregular without random numbers: for k = 0 to 5 it gives
    // 0, 37, 14, 51, 28 and 5, so the longest line ends at x + 91, inside the screen.
    for (int k = 0; k < 6; ++k) img.Line({x + 6, y + 12 + k * 14.0}, {x + 40 + (k * 37) % 60, y + 12 + k * 14.0}, 2.5, {0.4f, 1, 0.6f, 0.8f});
    img.Spot({x + 56, y + 46}, 60, {0.4f, 1, 0.6f, 0.15f}, 1);
  }
  for (int i = 0; i < 5; ++i) {
    const TPoint2 c{60.0 + i * 98, 188};
    img.Circle(c, 26, {0.05f, 0.05f, 0.05f, 1});
    img.Circle(c, 22, {0.85f, 0.85f, 0.8f, 1});
    for (int k = 0; k < 9; ++k) {
      // Nine ticks from 2.4 to 6.8 radians. With y running down, the scale goes from the lower
      // left over the top to the lower right and leaves its gap at the bottom.
      const double a = 2.4 + k * 0.55;
      img.Line({c.x + std::cos(a) * 16, c.y + std::sin(a) * 16}, {c.x + std::cos(a) * 20, c.y + std::sin(a) * 20}, 1.5, {0.1f, 0.1f, 0.1f, 1});
    }
    // The five needles stand between 2.6 and 6.2 radians, within the scale, and each shows a
    // different reading.
    const double a = 2.6 + i * 0.9;
    img.Line(c, {c.x + std::cos(a) * 17, c.y + std::sin(a) * 17}, 2.5, {0.85f, 0.1f, 0.05f, 1});
  }
  TRng rng(602);
  for (int i = 0; i < 24; ++i) {
    const double x = 20 + i * 20.5, y = 232;
    // The second draw happens only if the first one misses red, which gives about 30% red, 35%
    // green and 35% yellow. A changed threshold therefore also shifts the colours of later
    // buttons.
    const TColor col = rng.Real() < 0.3 ? TColor{0.9f, 0.2f, 0.1f, 1} : rng.Real() < 0.5 ? TColor{0.2f, 0.8f, 0.3f, 1} : TColor{0.9f, 0.75f, 0.2f, 1};
    img.Rect(x, y, x + 12, y + 10, col, 2);
  }
  Scratches(img, kPanel, 60, 0.12, 603);

  // The frame: padded grey with stitched seams.
  FillMaterial(img, kFrame, {0.3f, 0.3f, 0.32f, 1}, 0.1, 5, 610);
  for (int i = 0; i < 4; ++i) {
    const double x = kFrame.x + 32 + i * 64;
    img.Rect(x - 2, kFrame.y, x + 2, kFrame.y + kFrame.h, {0.12f, 0.12f, 0.13f, 1});
    // Stitches of 4 pixels with gaps of 4, running 3 pixels to the right of the seam's edge.
    for (int y = kFrame.y; y < kFrame.y + kFrame.h; y += 8) img.Rect(x + 5, y, x + 7, y + 4, {0.55f, 0.55f, 0.5f, 0.7f});
  }
  Grain(img, kFrame, 0.1, 611);

  FillMaterial(img, kMetal, {0.45f, 0.46f, 0.48f, 1}, 0.08, 4, 620);
  Plates(img, kMetal, 2, 2, 2, false, 621, 0.05);
  Rivets(img, kMetal, 2, 2, 6, 2, false);
  Scratches(img, kMetal, 60, 0.25, 622);
  return img;
}

}  // namespace pelicarto::forge
