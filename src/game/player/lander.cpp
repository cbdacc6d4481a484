#include "game/player/lander.h"

#include <algorithm>
#include <cmath>

#include "game/world/context.h"
#include "shared/math/matrix.h"
#include "shared/math/numbers.h"

namespace pelicarto {

// Value / shop price of each upgrade level, one row per upgrade kind.
const std::array<std::array<TUpgradeLevel, 10>, 6> upgradeTable = {{
    // Fuel tank
    {{{150, 0}, {180, 450}, {200, 900}, {250, 1395}, {300, 2070},
      {350, 2430}, {380, 3150}, {420, 3630}, {490, 4380}, {550, 5100}}},
    // Rockets
    {{{10, 0}, {20, 270}, {30, 450}, {40, 630}, {55, 810},
      {65, 960}, {80, 1140}, {100, 1500}, {120, 2250}, {140, 4140}}},
    // Machine gun
    {{{100, 0}, {150, 240}, {200, 440}, {280, 600}, {350, 720},
      {450, 890}, {530, 1100}, {600, 1400}, {650, 2100}, {700, 3950}}},
    // Shields
    {{{0.8, 0}, {1.2, 360}, {1.5, 510}, {2.0, 750}, {2.5, 1140},
      {3.0, 1560}, {3.5, 2340}, {4.0, 2700}, {4.5, 3450}, {5.0, 4820}}},
    // Cooling
    {{{0.3, 0}, {0.5, 270}, {0.6, 510}, {0.7, 690}, {0.8, 972},
      {1.0, 1110}, {1.5, 1537}, {2.0, 1975}, {2.5, 2360}, {3.0, 2998}}},
    // Load capacity
    {{{8, 0}, {9, 600}, {10, 930}, {11, 1240}, {12, 1620},
      {14, 1980}, {16, 2375}, {18, 2827}, {20, 4080}, {24, 6250}}},
}};

// Bendable groups of the lander model. Groups 2..7 are the landing legs; a group that follows
// another (3, 5, 7 and the searchlight 17) copies that group's bend instead of bending itself.
const std::array<TPartLink, 13> partLinkTable = {{
    {2, -1, {10, 10, 10}, 1},
    {3, 2, {0, 0, 0}, 0},
    {4, -1, {10, 10, 10}, 1},
    {5, 4, {0, 0, 0}, 0},
    {6, -1, {10, 10, 10}, 1},
    {7, 6, {0, 0, 0}, 0},
    {8, -1, {10, 0, 0}, 0},
    {9, -1, {10, 0, 0}, 0},
    {15, -1, {16, 16, 16}, 0},
    {16, -1, {40, 40, 40}, 1},
    {17, 16, {0, 0, 0}, 0},
    {18, -1, {10, 0, 0}, 0},
    {19, -1, {10, 0, 0}, 0},
}};

namespace {

// The value of upgrade `kind` at the level the player has bought (a level beyond the table counts
// as the top one).
double UpgradeValue(const TGameContext& ctx, int kind) {
  const size_t level = std::min<size_t>(ctx.game.poziomupgrade[static_cast<size_t>(kind)], 9);
  return upgradeTable[static_cast<size_t>(kind)][level].value;
}

int32_t RoundedUpgrade(const TGameContext& ctx, int kind) {
  return CheckedToInt<int32_t>(Round(UpgradeValue(ctx, kind)));
}

double& BendAngle(TGraczElement& e, int axis) {
  return axis == 0 ? e.obrx : axis == 1 ? e.obry : e.obrz;
}

}  // namespace

void ResetLander(TGameContext& ctx) {
  TPlayer& p = ctx.player;
  p.dx = p.dy = p.dz = 0;
  p.kier = 90;
  p.szybkier = 0;
  p.wykrecsila = 0;

  p.maxsila = p.sila = UpgradeValue(ctx, upgradeShields);
  p.maxpaliwa = p.paliwo = UpgradeValue(ctx, upgradeFuel);
  p.maxrakiet = p.ilerakiet = RoundedUpgrade(ctx, upgradeRockets);
  p.maxdzialko = p.iledzialko = RoundedUpgrade(ctx, upgradeGun);
  p.chlodz = UpgradeValue(ctx, upgradeCooling);
  p.ladownosc = RoundedUpgrade(ctx, upgradeLoad);

  p.zyje = true;
  p.pilotow = 0;
  p.zlychpilotow = 0;
  p.temp = 0;
  p.x = ctx.mothership.x;
  p.y = ctx.mothership.y + 5;
  p.z = ctx.mothership.z;
  p.stronastrzalu = 1;
  p.zlywsrodku = false;
  p.oslonablysk = 0;
  p.alienSteerTime = 0;
  p.alienSteerDirection = 0;
  p.alienSteerForward = false;

  for (TGraczElement& e : p.elementy) e = TGraczElement{};
  p.uszkodzenia = false;
  p.randuszkodzenia = ctx.random.RandomInt(99999);
  p.silaskrzywien = 0;
}

void DamageLander(TGameContext& ctx, uint8_t mode, double amount) {
  if (ctx.cheatCodes.god) return;
  TPlayer& p = ctx.player;

  if (amount > 1.7) p.randuszkodzenia = ctx.random.RandomInt(99999);
  p.silaskrzywien = std::min(1.0, p.silaskrzywien + amount / 90);
  const double a = std::fabs(amount) * 10;
  if (ctx.random.RandomInt(15) == 0 && a >= 3) p.uszkodzenia = true;

  const auto groups = static_cast<int>(p.elementy.size());
  for (const TPartLink& link : partLinkTable) {
    // Every row takes its draw, whether or not it bends.
    const bool hit = ctx.random.RandomInt(4) > 0;
    if (!hit || link.follows >= 0 || (mode != 0 && mode != link.hitMode)) continue;
    for (int axis = 0; axis < 3; ++axis) {
      const double limit = link.limit[axis];
      if (limit == 0) continue;
      const double bend = a * (ctx.random.RandomReal() - 0.5);
      // A model with fewer groups than the table names still takes the same draws.
      if (link.part >= groups) continue;
      double& angle = BendAngle(p.elementy[static_cast<size_t>(link.part)], axis);
      angle = std::clamp(angle + bend, -limit, limit);
    }
  }

  for (const TPartLink& link : partLinkTable) {
    if (link.follows < 0 || link.part >= groups || link.follows >= groups) continue;
    p.elementy[static_cast<size_t>(link.part)] = p.elementy[static_cast<size_t>(link.follows)];
  }
}

void LanderTransform(const TPlayer& player, TMatrix4f& m) {
  // Tilt with the horizontal speed, then the heading, then turn the model to face forward.
  m.Rotate(static_cast<float>(player.dz * 4 * player.wykrecsila), 1, 0, 0);
  m.Rotate(static_cast<float>(-player.dx * 4 * player.wykrecsila), 0, 0, 1);
  m.Rotate(static_cast<float>(player.kier), 0, -1, 0);
  m.Rotate(180, 0, 1, 0);
}

}  // namespace pelicarto
