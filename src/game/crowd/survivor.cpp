#include "game/crowd/survivor.h"

#include <cstddef>
#include <cstdint>

#include "game/world/context.h"

namespace pelicarto {

int32_t TSurvivorList::IndexOf(const TSurvivor* s) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == s) return static_cast<int32_t>(i);
  }
  return -1;
}

TSurvivor& AddSurvivor(TGameContext& ctx, bool zly, int32_t nalotnisku, int32_t uciekaodgracza, double x,
                       double y, double z, double sila) {
  TSurvivor& s = ctx.survivors.Add();
  s.jest = true;
  s.x = x;
  s.y = y;
  s.z = z;
  s.dy = 0;
  s.fallingHeightStart = y;
  s.kier = static_cast<long double>(ctx.random.RandomReal() * 360);
  s.palisie = false;
  s.sila = sila;
  s.przewroc = 0;
  s.ani = ctx.random.RandomInt(360);
  s.rodzani = 0;
  s.stoi = false;
  s.uciekaodgracza = uciekaodgracza;
  s.rescued = false;
  s.miejscenamatce = -9999;
  s.zly = zly;
  if (sila != 0) {
    s.dx = 0;
    s.dz = 0;
    s.zawszewidac = false;
    // Only bodies from a wreck are marked -2; anyone else without a field heads for the door.
    s.nalotnisku = nalotnisku == -2 ? -1 : nalotnisku;
  } else {
    // A body thrown out of the wreck: flies off with the lander's speed, burning.
    s.dx = ctx.random.RandomReal() - 0.5 + ctx.player.dx;
    s.dy = ctx.random.RandomReal() - 0.5 + ctx.player.dy;
    s.dz = ctx.random.RandomReal() - 0.5 + ctx.player.dz;
    s.zawszewidac = true;
    s.nalotnisku = -2;
    s.palisie = true;
  }
  s.headUpAngle = 0;
  s.headSideAngle = 0;
  s.headUpAngleDest = 0;
  s.headSideAngleDest = 0;
  s.watchingSurvivor = nullptr;
  s.watchingObject = 0;
  s.watchingSurvivorTime = 0;
  s.watchingFighterId = -1;
  return s;
}

void RemoveSurvivor(TGameContext& ctx, TSurvivor* s) {
  // No survivor: nothing to remove, and those who watch no one keep what they look at.
  if (s == nullptr) return;
  for (auto& owned : ctx.survivors) {
    if (owned->watchingSurvivor == s) {
      owned->watchingObject = 0;
      owned->watchingSurvivor = nullptr;
    }
  }
  const int32_t i = ctx.survivors.IndexOf(s);
  if (i >= 0) ctx.survivors.Delete(i);
}

}  // namespace pelicarto
