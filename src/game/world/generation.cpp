/*
 * Builds a whole world from the planet number or the sandbox settings. GenerateWorld picks size,
 * seed and physics, shapes and colours the height grid, then adds landing fields, turrets,
 * survivors and the sky, each stage reading what the earlier ones left in the context. All stages
 * draw from the one shared generator, so the number and order of draws decide the world: an extra
 * draw anywhere changes everything after it. In a standard game the seed comes from the planet
 * number, which makes a planet look the same each time it is built at the same size.
 */
#include "game/world/generation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/crowd/survivor.h"
#include "game/world/context.h"
#include "game/world/gamemath.h"
#include "shared/config/config.h"
#include "shared/math/numbers.h"

namespace pelicarto {

// DrawPalette picks a row by RandomInt(16) and reads its first three values, so the row count is
// tied to that call, and reordering rows recolours every world built from a given seed.
const std::array<std::array<float, 4>, 16> baseGroundColours = {{
    {0.78f, 0.54f, 0.38f, 1},
    {0.89f, 0.84f, 0.60f, 1},
    {0.22f, 0.77f, 0.15f, 1},
    {0.27f, 0.58f, 0.29f, 1},
    {0.49f, 0.84f, 0.12f, 1},
    {0.62f, 0.74f, 0.81f, 1},
    {0.77f, 0.77f, 0.77f, 1},
    {0.82f, 0.80f, 0.69f, 1},
    {0.39f, 0.45f, 0.31f, 1},
    {0.84f, 0.24f, 0.14f, 1},
    {0.29f, 0.28f, 0.25f, 1},
    {0.81f, 0.81f, 0.74f, 1},
    {0.55f, 0.58f, 0.62f, 1},
    {0.84f, 0.68f, 0.51f, 1},
    {0.64f, 0.52f, 0.22f, 1},
    {0.60f, 0.68f, 0.40f, 1},
}};

namespace {

// A turret gives up after this many candidate spots; ordinary worlds need a handful.
constexpr int32_t kTurretAttempts = 100000;

using TPalette = std::array<std::array<double, 3>, 6>;

bool HasGrid(const TGround& g) {
  // Callers rely on this before wrapping an index, since a period of 0 would divide by zero, and
  // before reading point [0][0].
  return g.wx > 0 && g.wz > 0 && !g.pk.Empty();
}

// Index i taken around a period of n (n > 0).
int32_t Wrapped(int64_t i, int32_t n) {
  int64_t m = i % n;
  if (m < 0) m += n;
  return static_cast<int32_t>(m);
}

// The sandbox values the generator reads, kept to the ranges the set-up screen can produce: the
// configuration file is not range-checked, and a hand-edited value must not size the world
// negatively or overflow the counts.
TSandboxSettings SandboxValues(const TGameContext& ctx) {
  // Works on a copy, so the stored configuration keeps the values it was given.
  TSandboxSettings s = ctx.config->SandboxSettings;
  s.mapSize = std::clamp(s.mapSize, 0, 3);
  s.terrainHeight = std::clamp(s.terrainHeight, 0, 4);
  s.windStrength = std::clamp(s.windStrength, 0, 3);
  s.gravity = std::clamp(s.gravity, 0, 3);
  s.airDensity = std::clamp(s.airDensity, 0, 3);
  s.landfieldsCount = std::clamp(s.landfieldsCount, 0, 3);
  s.survivorsCount = std::clamp(s.survivorsCount, 0, 3);
  s.turretsCount = std::clamp(s.turretsCount, 0, 3);
  return s;
}

TPalette DrawPalette(TRandom& random) {
  TPalette palette{};
  for (auto& entry : palette) {
    const int32_t k = random.RandomInt(16);
    const double f = 0.4 * random.RandomReal() + 0.7;
    for (size_t c = 0; c < 3; ++c) {
      // The factor lies between 0.7 and 1.1, and the cap at 0.7 leaves room for slope shading to
      // brighten the ground later: 0.89 * 1.0 is cut to 0.7. Rows are drawn independently, so two
      // bands may share a colour.
      entry[c] = ClampValue(static_cast<double>(baseGroundColours[static_cast<size_t>(k)][c]) * f, 0.05, 0.7);
    }
  }
  return palette;
}

// Long wandering bands raised or lowered by a random amount.
void DrawStrokes(TGameContext& ctx, double amplitude, int32_t floor, int32_t ceiling) {
  TGround& g = ctx.ground;
  TRandom& random = ctx.random;
  const int32_t strokes = random.RandomInt(135) + 31;
  for (int32_t n = 0; n < strokes; ++n) {
    // A stroke may start and end off the grid: with wx = 119, s runs from -118 to 117 and e from s
    // to 235. Many strokes therefore enter or leave at an edge.
    const int32_t s = random.RandomInt(2 * (g.wx - 1)) - (g.wx - 1);
    const int32_t e = random.RandomInt(2 * (g.wx - 1) - s) + s;
    double a = random.RandomInt(g.wz - 1);
    double b = random.RandomInt(g.wz - 1);
    double da = 10 * random.RandomReal() - 5;
    double db = 10 * random.RandomReal() - 5;
    const double h = (random.RandomReal() - 0.5) * amplitude;
    // Columns off the grid still move the band and use up draws, so skipping them would change
    // both its shape and every later draw.
    for (int32_t x = s; x <= e; ++x) {
      if (x >= 0 && x < g.wx) {
        // Rows beyond the grid are skipped, not wrapped.
        const int64_t lo = std::max<int64_t>(Round(std::min(a, b)), 0);
        const int64_t hi = std::min<int64_t>(Round(std::max(a, b)), g.wz - 1);
        for (int64_t z = lo; z <= hi; ++z) {
          double& p = g.pk[x][static_cast<int32_t>(z)].p;
          // Limited at each write, so overlapping strokes cannot pile up beyond the height limits.
          p = ClampValue<double>(p + h, floor, ceiling);
        }
      }
      a += da;
      b += db;
      // The slopes drift by up to 0.35 a column, which makes the band bend and change width.
      da += 0.7 * (random.RandomReal() - 0.5);
      db += 0.7 * (random.RandomReal() - 0.5);
    }
  }
}

// Six height bands, each with its palette colour; a point near a band edge may take the colour
// of the neighbouring band.
void ColourByHeight(TGameContext& ctx, const TPalette& palette) {
  TGround& g = ctx.ground;
  TRandom& random = ctx.random;
  double lowest = 0, highest = 0;
  HeightRange(ctx, lowest, highest);
  // Five steps give levels 0 to 5, so the sixth colour goes to the very top and to points nudged
  // up to it. With heights from -200 to 300 a step is 100: a point at 296 has level 4.96 and may
  // be pushed past 5.
  const double step = (highest - lowest) / 5;
  for (int32_t x = 0; x < g.wx; ++x) {
    for (int32_t z = 0; z < g.wz; ++z) {
      TZiemiaPunkt& pt = g.pk[x][z];
      // Flat ground has a single band.
      double level = step != 0 ? (pt.p - lowest) / step : 0.0;
      const long double f = Frac(level);
      if (f < 0.05) {
        level -= 0.1 * random.RandomReal();
      } else if (f > 0.95) {
        level += 0.1 * random.RandomReal();
      }
      // The nudge can leave the range at both ends; this keeps the palette index within 0 to 5.
      level = ClampValue(level, 0.0, 5.0);
      // One draw serves all three channels, so it changes brightness and hardly the hue.
      const double j = 0.03 * (random.RandomReal() - 0.5);
      const auto& c = palette[static_cast<size_t>(Trunc(level))];
      pt.kr = ClampValue(c[0] + j, 0.0, 1.0);
      pt.kg = ClampValue(c[1] + j, 0.0, 1.0);
      pt.kb = ClampValue(c[2] + j, 0.0, 1.0);
    }
  }
}

void AddNoise(TGameContext& ctx, int32_t floor, int32_t ceiling) {
  TGround& g = ctx.ground;
  // Zero to two passes, each moving a point by up to 10 either way.
  const int32_t passes = ctx.random.RandomInt(3);
  for (int32_t pass = 0; pass < passes; ++pass) {
    for (int32_t z = 0; z < g.wz; ++z) {
      for (int32_t x = 0; x < g.wx; ++x) {
        double& p = g.pk[x][z].p;
        p = ClampValue<double>(p + 20 * (ctx.random.RandomReal() - 0.5), floor, ceiling);
      }
    }
  }
}

void MakeLandfields(TGameContext& ctx, bool sandbox, const TSandboxSettings& settings) {
  TGround& g = ctx.ground;
  TRandom& random = ctx.random;
  int32_t count = 0;
  if (!sandbox) {
    count = random.RandomInt(5) + 1;
  } else if (settings.landfieldsCount > 0) {
    // Setting 2 gives 10 or 11 fields; setting 0 leaves the world without any.
    count = random.RandomInt(2) + 5 * settings.landfieldsCount;
  }
  ctx.landfields.assign(static_cast<size_t>(count), TLandfield{});
  for (int32_t i = 0; i < count; ++i) {
    TLandfield& f = ctx.landfields[static_cast<size_t>(i)];
    f.rx = random.RandomInt(4) + 1;
    f.rz = random.RandomInt(4) + 1;
    // Keeps the whole rectangle on the grid, so the loops below need no wrapping: wx = 105 with rx
    // = 4 gives x from 4 to 100, reaching columns 0 to 104.
    f.x = random.RandomInt(g.wx - 2 * f.rx) + f.rx;
    f.z = random.RandomInt(g.wz - 2 * f.rz) + f.rz;

    double lowest = g.pk[f.x][f.z].p, highest = lowest;
    for (int32_t x = f.x - f.rx; x <= f.x + f.rx; ++x) {
      for (int32_t z = f.z - f.rz; z <= f.z + f.rz; ++z) {
        lowest = std::min(lowest, g.pk[x][z].p);
        highest = std::max(highest, g.pk[x][z].p);
      }
    }
    // Halfway between the extremes, not the average: a patch from 100 to 300 is levelled at 200.
    const double level = (highest - lowest) / 2 + lowest;
    for (int32_t x = f.x - f.rx; x <= f.x + f.rx; ++x) {
      for (int32_t z = f.z - f.rz; z <= f.z + f.rz; ++z) {
        TZiemiaPunkt& pt = g.pk[x][z];
        pt.p = level;
        pt.kr = pt.kg = pt.kb = 0.8;
        // This mark keeps turrets away through NearLandfield and later keeps scenery and bushes
        // off the field.
        pt.rodzaj = 1;
      }
    }

    f.pilotow = static_cast<uint8_t>(random.RandomInt(4));
    // Turret and fighter missions have only hostile survivors; otherwise the first field is
    // always friendly.
    if (ctx.game.rodzajmisji == rescueMission || sandbox) {
      // Drawn for the first field too, although its result is then ignored; two of the three
      // values mean friendly.
      const int32_t r = random.RandomInt(3);
      f.dobre = r <= 1 || i == 0;
    } else {
      f.dobre = false;
    }
  }
}

// Checks a block of 5 by 5 points without wrapping, so the centre must lie at least 2 points
// inside each edge, as the draws in PlaceTurrets ensure.
bool NearLandfield(const TGround& g, int32_t cx, int32_t cz) {
  for (int32_t x = cx - 2; x <= cx + 2; ++x) {
    for (int32_t z = cz - 2; z <= cz + 2; ++z) {
      if (g.pk[x][z].rodzaj != 0) return true;
    }
  }
  return false;
}

// Some other turret of the table (unplaced ones still stand at the origin) lies 1.5 to 3 cells
// from (x, z).
bool NextToAnotherTurret(const TGameContext& ctx, size_t self, double x, double z) {
  const double w = ctx.ground.wlk;
  for (size_t j = 0; j < ctx.turrets.size(); ++j) {
    if (j == self) continue;
    const double dx = ctx.turrets[j].x - x;
    const double dz = ctx.turrets[j].z - z;
    const double d = std::sqrt(dx * dx + dz * dz);
    // The lower limit of 1.5 leaves out the eight adjoining cells, the farthest being about 1.41
    // away, which OnEarlierTurret would refuse anyway.
    if (d >= 1.5 * w && d <= 3 * w) return true;
  }
  return false;
}

bool OnEarlierTurret(const TGameContext& ctx, size_t self, double x, double z) {
  const double w = ctx.ground.wlk;
  // Later entries have no position yet, so only those before self are compared.
  for (size_t j = 0; j < self; ++j) {
    if (std::fabs(ctx.turrets[j].x - x) <= w && std::fabs(ctx.turrets[j].z - z) <= w) return true;
  }
  return false;
}

// Turrets stand away from the landing fields and from each other; at higher difficulty they
// tend to gather in groups. A turret that finds no spot within the attempt limit is left out.
void PlaceTurrets(TGameContext& ctx, bool sandbox, const TSandboxSettings& settings) {
  TGround& g = ctx.ground;
  TRandom& random = ctx.random;
  const int32_t difficulty = ctx.game.difficultyLevel;
  int32_t count = 0;
  if (!sandbox) {
    // A turret mission at difficulty 30 gets 3 + 15 plus a draw of 0 to 9, so 18 to 27 turrets.
    count = random.RandomInt(10) + (ctx.game.rodzajmisji == turretMission ? 3 : 0) + difficulty / 2;
  } else if (settings.turretsCount != 0) {
    count = random.RandomInt(10) + 13 * settings.turretsCount * settings.turretsCount + 4;
  }
  ctx.turrets.assign(static_cast<size_t>(std::max(count, 0)), TTurretGun{});

  const double half = g.wlk / 2.0;
  // Gives the middle of the cell between columns cx - 1 and cx, the cell whose corners
  // SetupTurrets later raises.
  const auto cellX = [&](int32_t cx) { return static_cast<double>(cx) * g.wlk + g.px - half; };
  const auto cellZ = [&](int32_t cz) { return static_cast<double>(cz) * g.wlk + g.pz - half; };

  size_t i = 0;
  while (i < ctx.turrets.size()) {
    ctx.turrets[i].rodzaj = static_cast<uint8_t>(random.RandomInt(2));
    bool placed = false;
    int32_t attempts = 0;
    while (!placed && attempts < kTurretAttempts) {
      int32_t cx = 0, cz = 0;
      // The chance of grouping grows with difficulty: at 30 the limit is 50.1, so 51 of the 100
      // values pass. The first turret has nothing to join and makes no draw here.
      if (i > 0 && 0.67 * difficulty + 30 > random.RandomInt(100)) {
        bool grouped = false;
        do {
          cx = random.RandomInt(g.wx - 4) + 2;
          cz = random.RandomInt(g.wz - 4) + 2;
          ++attempts;
          // attempts is shared with the outer loop, so the limit holds for the turret as a whole,
          // whichever way its spots are drawn.
          grouped = NextToAnotherTurret(ctx, i, cellX(cx), cellZ(cz));
        } while (!grouped && attempts < kTurretAttempts);
        if (!grouped) break;
      } else {
        cx = random.RandomInt(g.wx - 4) + 2;
        cz = random.RandomInt(g.wz - 4) + 2;
        ++attempts;
      }
      // A refused spot starts over completely, including the choice between a grouped and a free
      // spot.
      if (NearLandfield(g, cx, cz)) continue;
      ctx.turrets[i].x = cellX(cx);
      ctx.turrets[i].z = cellZ(cz);
      if (OnEarlierTurret(ctx, i, ctx.turrets[i].x, ctx.turrets[i].z)) continue;
      placed = true;
    }
    if (placed) {
      ++i;
    } else {
      // Erasing moves the next entry to index i, so i stays put; the shorter table still brings
      // the loop to its end.
      ctx.turrets.erase(ctx.turrets.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void MakeSurvivors(TGameContext& ctx, bool sandbox, const TSandboxSettings& settings) {
  TRandom& random = ctx.random;
  int32_t count = 0;
  if (!sandbox) {
    // Difficulty 30 gives 19 to 38 survivors; the cap of 50 takes effect at higher levels.
    count = std::min(50, random.RandomInt(20) + 4 + ctx.game.difficultyLevel / 2);
  } else if (settings.survivorsCount != 0) {
    count = random.RandomInt(10) + 15 * settings.survivorsCount * settings.survivorsCount + 5;
  }
  const int32_t fields = static_cast<int32_t>(ctx.landfields.size());
  // Each survivor needs a field. An empty list also means that the field draw below is never made
  // with a range of 0.
  if (fields == 0) count = 0;
  ctx.survivors.Clear();
  // The coordinates are placeholders; PlaceSurvivors sets the real ones from the field number.
  for (int32_t k = 0; k < count; ++k) AddSurvivor(ctx, false, -2, 0, 0, 0, 0, 1);
  for (auto& s : ctx.survivors) s->nalotnisku = random.RandomInt(fields);
}

void MakeSky(TGameContext& ctx) {
  TGround& g = ctx.ground;
  TRandom& random = ctx.random;
  // About one world in twelve has a starry sky, which is then black; clouds are drawn separately
  // and can appear with either kind.
  g.showStars = random.RandomInt(12) == 0;
  g.showClouds = random.RandomInt(12) > 0;
  if (!g.showStars) {
    const double base = 0.9 * random.RandomReal();
    g.skyBrightness = 0.5 * random.RandomReal() + 1.5;
    for (size_t c = 0; c < 3; ++c) {
      // The shared base sets the brightness and each channel strays by at most 0.1, so the sky
      // stays close to grey with a slight tint.
      g.koltla[c] = static_cast<float>(ClampValue(0.2 * (random.RandomReal() - 0.5) + base, 0.0, 1.0));
    }
  } else {
    g.koltla[0] = g.koltla[1] = g.koltla[2] = 0;
    g.skyBrightness = 1;
  }
}

}  // namespace

void HeightRange(const TGameContext& ctx, double& lowest, double& highest) {
  const TGround& g = ctx.ground;
  lowest = highest = 0;
  if (!HasGrid(g)) return;
  lowest = highest = g.pk[0][0].p;
  for (const TZiemiaPunkt& pt : g.pk.Points()) {
    lowest = std::min(lowest, pt.p);
    highest = std::max(highest, pt.p);
  }
}

void SmoothTerrain(TGameContext& ctx) {
  TGround& g = ctx.ground;
  if (!HasGrid(g)) return;
  TRandom& random = ctx.random;
  const int32_t rectangles = random.RandomInt(30);
  for (int32_t n = 0; n < rectangles; ++n) {
    const int32_t z0 = random.RandomInt(g.wz - 1);
    // The far edge z0 + nz is at most wz - 1, so a rectangle never leaves the grid.
    const int32_t nz = random.RandomInt(g.wz - z0);
    const int32_t x0 = random.RandomInt(g.wx - 1);
    const int32_t nx = random.RandomInt(g.wx - x0);
    // In place: later points already see their smoothed neighbours.
    for (int32_t z = z0; z <= z0 + nz; ++z) {
      // Neighbours are taken around the world, so opposite edges are smoothed towards each other.
      const int32_t zPrev = z == 0 ? g.wz - 1 : z - 1;
      const int32_t zNext = z == g.wz - 1 ? 0 : z + 1;
      for (int32_t x = x0; x <= x0 + nx; ++x) {
        const int32_t xPrev = x == 0 ? g.wx - 1 : x - 1;
        const int32_t xNext = x == g.wx - 1 ? 0 : x + 1;
        g.pk[x][z].p =
            (g.pk[x][z].p + g.pk[xNext][z].p + g.pk[x][zNext].p + g.pk[xPrev][z].p + g.pk[x][zPrev].p) / 5;
      }
    }
  }
}

void RaiseCone(TGameContext& ctx, int32_t cx, int32_t cz, int32_t r, int32_t h) {
  TGround& g = ctx.ground;
  if (!HasGrid(g) || r <= 0) return;  // a cone of no radius has no weight anywhere
  // Widened to 64 bits so that centre plus or minus radius cannot overflow.
  const int64_t r64 = r;
  for (int64_t z = cz - r64; z <= cz + r64; ++z) {
    for (int64_t x = cx - r64; x <= cx + r64; ++x) {
      const double ddx = static_cast<double>(x - cx);
      const double ddz = static_cast<double>(z - cz);
      const double d = (x == cx && z == cz) ? 1.0 : std::sqrt(ddx * ddx + ddz * ddz);
      // The centre counts as distance 1, so the weight peaks at exactly 1. With r = 10 it is 0.5
      // at distance 6 and 0 from 11 on, which trims the square to a round cone.
      const double weight = std::max(0.0, (r + 1 - d) / r);
      // A negative h digs instead of raising. Nothing is limited here; GenerateWorld clamps the
      // heights after the last crater.
      g.pk[Wrapped(x, g.wx)][Wrapped(z, g.wz)].p += h * weight;
    }
  }
}

void AddCraters(TGameContext& ctx) {
  TGround& g = ctx.ground;
  if (!HasGrid(g)) return;
  TRandom& random = ctx.random;
  const int32_t craters = random.RandomInt(50) + 2;
  for (int32_t n = 0; n < craters; ++n) {
    const int32_t cx = random.RandomInt(2 * g.wx - 2);
    // Centres beyond the grid wrap; taking z around the world first keeps the sum in range on a
    // grid that is not square.
    const int32_t cz = Wrapped(static_cast<int64_t>(cx) + random.RandomInt(2 * g.wz - 2 - cx), g.wz);
    const int32_t r = random.RandomInt(40) + 5;
    const int32_t h = random.RandomInt(300) + 50;
    RaiseCone(ctx, cx, cz, r, h);
    // The pit is one to two times as deep as the hill is high, so the middle sinks below the old
    // ground while a rim remains. With r = 30, h = 100, h2 = 150 and r2 = 20 the centre drops by
    // 50, but 20 points out the ground is still about 29 higher.
    const int32_t h2 = CheckedToInt<int32_t>(Round((random.RandomReal() + 1) * h));
    // Can be zero or negative for a small r; RaiseCone then does nothing and a plain hill is left.
    const int32_t r2 = r - 5 - random.RandomInt(10);
    RaiseCone(ctx, cx, cz, r2, -h2);
  }
}

void GenerateWorld(TGameContext& ctx) {
  TGame& game = ctx.game;
  TGround& g = ctx.ground;
  TRandom& random = ctx.random;
  const bool sandbox = game.sandboxMode;
  const TSandboxSettings settings = SandboxValues(ctx);
  const int32_t planeta = game.planeta;

  g.TexDiv = 7.0 / 3.0;
  game.difficultyLevel = CheckedToInt<int32_t>(3.0L * planeta);
  // The kind of mission repeats every three planets.
  game.rodzajmisji = static_cast<uint8_t>(Mod(planeta, 3));

  // Size and spacing come from the seed the mission set-up chose.
  int32_t size = 0, spacing = 0;
  // Every size is a multiple of 7, so size divided by TexDiv is a whole number: 119 gives 51.
  if (sandbox) {
    size = 70 * settings.mapSize + 105;
    spacing = settings.mapSize + 30;
  } else if (planeta > 9) {
    size = 147 + 7 * random.RandomInt(10);
    spacing = 30 + random.RandomInt(25);
  } else {
    size = 119 + 7 * random.RandomInt(4);
    spacing = 30 + random.RandomInt(5);
  }

  if (game.jakiemisje == standardGame) {
    // Seeded again only after the size draws, so everything from gravity onwards follows from the
    // planet number and the chosen size.
    random.SetRandomSeed(static_cast<uint32_t>(planeta) + 9000u);
  } else {
    SeedFromClock(ctx);
  }

  // Gravity, air and wind.
  if (!sandbox) {
    // The spread widens with the planet number: planet 8 has m = 18, which puts gravity between
    // 0.0018 and 0.0026.
    const double m = planeta + 10;
    g.grawitacja = static_cast<double>(Round((2 * random.RandomReal() - 0.6) * m / 4.5 + 20)) / 10000;
    g.gestoscpowietrza =
        static_cast<double>(1000 - Round((1.7 * random.RandomReal() - 0.6) * m / 4.5 + 20)) / 1000;
    ctx.wind = 3 * random.RandomReal() / 1000 + 0.001;
  } else {
    g.grawitacja = static_cast<double>(Round(3 * random.RandomReal() + 8 * settings.gravity + 6)) / 10000;
    g.gestoscpowietrza =
        static_cast<double>(1000 - Round(3 * random.RandomReal() + 5 * settings.airDensity + 12)) / 1000;
    ctx.wind = settings.windStrength == 0 ? 0.0 : random.RandomReal() / 1000 + 0.001 * settings.windStrength;
  }

  // Must be set before the height limits, which are measured down from it.
  ctx.mothership.y = 900;
  g.Resize(size, size, spacing);

  const TPalette palette = DrawPalette(random);

  // Height limits: the ceiling stays well below the mothership.
  double amplitude = 0;
  int32_t ceiling = 0, floor = 0;
  if (!sandbox) {
    amplitude = 500 * random.RandomReal() + 100;
    ceiling = CheckedToInt<int32_t>(Round(ctx.mothership.y - 400));
    // The ceiling is 500 here, so the floor lies between -200 and -1699.
    floor = ceiling - 700 - random.RandomInt(1500);
  } else {
    amplitude = settings.terrainHeight == 0 ? 50 * random.RandomReal() + 10 : 500 * random.RandomReal() + 100;
    ceiling = CheckedToInt<int32_t>(
        Round(random.RandomInt(200) + (ctx.mothership.y - 400) - 80.0 * (4 - settings.terrainHeight)));
    // Terrain setting 0 leaves only 100 between floor and ceiling, setting 4 leaves 2500.
    floor = ceiling - 100 - 600 * settings.terrainHeight;
  }

  // Starting halfway gives the strokes equal room up and down: limits of 500 and -200 start at
  // 150.
  const double middle = static_cast<double>(Round((ceiling - floor) / 2.0 + floor));
  for (TZiemiaPunkt& pt : g.pk.Points()) {
    pt.p = middle;
    pt.rodzaj = 0;
  }

  DrawStrokes(ctx, amplitude, floor, ceiling);
  // Colours are taken before noise, smoothing and craters, so they follow the broad strokes and a
  // crater keeps the colours of the ground it was dug into.
  ColourByHeight(ctx, palette);
  AddNoise(ctx, floor, ceiling);
  SmoothTerrain(ctx);
  AddCraters(ctx);
  // Smoothing only averages, but craters can break the limits; clamping has to come before the
  // fields are levelled.
  for (TZiemiaPunkt& pt : g.pk.Points()) pt.p = ClampValue<double>(pt.p, floor, ceiling);

  // The fields come first because turrets avoid their marks and survivors are shared out among
  // them.
  MakeLandfields(ctx, sandbox, settings);
  PlaceTurrets(ctx, sandbox, settings);
  MakeSurvivors(ctx, sandbox, settings);
  MakeSky(ctx);

  // The integer division makes the time grow in steps: difficulty 27 gives 5 * 30 + 420 = 570.
  game.czas = (game.difficultyLevel / 5) * 30 + 420;
}

}  // namespace pelicarto
