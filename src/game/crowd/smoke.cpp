#include "game/crowd/smoke.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/ground.h"

namespace pelicarto {

namespace {

// Kinds 0 and 2 start as a bright yellow-orange flame.
void StartAsFlame(TSmoke& s, TRandom& random) {
  s.przezr = 0.9 - random.RandomReal() / 8;
  s.kolr = 1 - random.RandomReal() / 9;
  s.kolg = 0.9 - random.RandomReal() / 2;
  s.kolb = random.RandomReal() / 5 + 0.3;
}

// Kinds 1 and 4 start grey: opacity first, then the one shade l in [0, lmax].
void StartAsGrey(TSmoke& s, TRandom& random, double lmax) {
  s.przezr = 0.7 - random.RandomReal() / 8;
  const double l = lmax - random.RandomReal() * lmax;
  s.kolr = l;
  s.kolg = l;
  s.kolb = l;
}

// Surface under the particle: the deck or the terrain.
bool TouchesSurface(const TGameContext& ctx, const TSmoke& s) {
  return GroundHeightAt(ctx, s.x, s.z, s.y) >= s.y;
}

// Flames set fire to every survivor standing inside them.
void IgniteSurvivors(TGameContext& ctx, const TSmoke& s) {
  for (auto& owned : ctx.survivors) {
    TSurvivor& v = *owned;
    if (!v.jest || v.palisie) continue;
    const double ddx = v.x - s.x, ddy = v.y - s.y, ddz = v.z - s.z;
    if (std::sqrt(ddx * ddx + ddy * ddy + ddz * ddz) > s.rozmiar) continue;
    const int slot = (v.zly ? sndBadScream : sndScream) + ctx.random.RandomInt(4);
    ctx.sfx->graj_dzwiek(slot, v.x, v.y, v.z, true);
    v.palisie = true;
  }
}

// One tick of the particle at index `at` of `items`. A kind-2 particle may append new flames,
// which can move the storage, so the particle is looked up again after that.
void UpdateSmoke(TGameContext& ctx, std::vector<TSmoke>& items, size_t at) {
  if (!items[at].jest) return;
  const bool flight = ctx.game.etap == missionFlight;
  const TGround& g = ctx.ground;
  {
    TSmoke& s = items[at];
    s.x += s.dx;
    s.y += s.dy;
    s.z += s.dz;
    const double speed = std::sqrt(s.dx * s.dx + s.dy * s.dy + s.dz * s.dz);
    s.obrot += (ctx.random.RandomReal() / 2 + speed) * s.szybobr;

    if (flight) {
      if (s.x < g.px) s.x = std::fabs(g.px);
      if (s.x > -g.px) s.x = -std::fabs(g.px);
      if (s.z < g.pz) s.z = std::fabs(g.pz);
      if (s.z > -g.pz) s.z = -std::fabs(g.pz);
    }

    if (s.rodz == smokeFlame) {
      // A flame darkens toward a dull red.
      s.kolb -= 0.03;
      if (s.kolb < 0.05) s.kolb = 0.05;
      if (s.kolg > 0) {
        s.kolg -= 0.031;
        if (s.kolg < 0.07) s.kolg = 0.07;
      }
      if (s.kolr > 0.2) {
        s.kolr -= 0.02;
        if (s.kolr < 0.13) s.kolr = 0.13;
      }
    }
  }

  switch (items[at].rodz) {
    case smokeBurning: {
      items[at].przezr -= items[at].szybprzezr;
      if (ctx.random.RandomInt(3) == 0) {
        const double x = items[at].x, y = items[at].y, z = items[at].z;
        const double dx = ctx.random.RandomReal() - 0.5;
        const double dy = ctx.random.RandomReal() - 0.5;
        const double dz = ctx.random.RandomReal() - 0.5;
        const double size = ctx.random.RandomInt(10) + 30;
        AddSmoke(ctx, smokeFlame, x, y, z, dx, dy, dz, size, 0.005, 1);
      }
      break;
    }
    case smokeBlood: {
      TSmoke& s = items[at];
      if (!flight) {
        s.jest = false;
        break;
      }
      s.przezr -= s.szybprzezr;
      s.rozmiar += 0.01;
      s.dy -= g.grawitacja;
      if (s.dy < 0 && TouchesSurface(ctx, s)) s.jest = false;
      break;
    }
    case smokeFlame:
    case smokeSmoke:
    case smokeDirt: {
      TSmoke& s = items[at];
      s.przezr -= s.szybprzezr;
      s.rozmiar += 0.06;
      if (flight && s.dy < 0 && TouchesSurface(ctx, s)) {
        // Spread out along the ground.
        s.dy = std::fabs(s.dy) / 5;
        s.dx *= 3;
        s.dz *= 3;
        while (std::fabs(s.dx) > 2) s.dx *= 0.6;
        while (std::fabs(s.dz) > 2) s.dz *= 0.6;
      }
      if (s.rodz == smokeDirt) s.dy -= 2 * g.grawitacja;
      break;
    }
    default:
      break;
  }

  TSmoke& s = items[at];
  if (s.rodz == smokeFlame && s.przezr > 0.4 && ctx.random.RandomInt(20) == 0) IgniteSurvivors(ctx, s);
  if (s.przezr <= 0) s.jest = false;
}

}  // namespace

void AddSmoke(TGameContext& ctx, uint8_t kind, double x, double y, double z, double dx, double dy, double dz,
              double rozmiar, double szybprzezr, double szybobr) {
  TSmokeList& list = ctx.smokes;
  std::vector<TSmoke>& items = list.items_;
  // While an update is compacting the list, the particles it holds are the finished ones in
  // [0, kept_) followed by the waiting ones from cursor_ on.
  const size_t count = list.updating_ ? list.kept_ + (items.size() - list.cursor_) : items.size();
  if (count >= static_cast<size_t>(kSmokeCap)) {
    const auto k = static_cast<size_t>(ctx.random.RandomInt(static_cast<int32_t>(count)));
    const size_t at = (!list.updating_ || k < list.kept_) ? k : list.cursor_ + (k - list.kept_);
    items[at].jest = false;
  }

  TSmoke s;
  s.jest = true;
  s.x = x;
  s.y = y;
  s.z = z;
  s.dx = dx;
  s.dy = dy;
  s.dz = dz;
  s.rozmiar = rozmiar;
  s.szybprzezr = szybprzezr;
  s.szybobr = szybobr;
  s.rodz = kind;
  // Start look by kind. The random opacity is drawn first, then the tint (r, g, b, or the one
  // grey shade), and the start rotation last.
  switch (kind) {
    case smokeFlame:
    case smokeBurning:
      s.tekstura = 2;
      StartAsFlame(s, ctx.random);
      break;
    case smokeSmoke:
      s.tekstura = 2;
      StartAsGrey(s, ctx.random, 0.1);
      break;
    case smokeBlood:
      s.tekstura = 16;
      s.przezr = 1;
      s.kolr = 0.6;
      s.kolg = 0;
      s.kolb = 0;
      break;
    case smokeDirt:
      s.tekstura = 16;
      StartAsGrey(s, ctx.random, 0.4);
      break;
    default:
      break;
  }
  s.obrot = ctx.random.RandomReal() * 360;
  items.push_back(s);
}

void UpdateSmokes(TGameContext& ctx) {
  TSmokeList& list = ctx.smokes;
  std::vector<TSmoke>& items = list.items_;
  // One pass in order: surviving particles slide down to close the gaps. Particles appended
  // during the pass are reached and updated in the same pass.
  list.updating_ = true;
  list.kept_ = 0;
  list.cursor_ = 0;
  while (list.cursor_ < items.size()) {
    UpdateSmoke(ctx, items, list.cursor_);
    if (items[list.cursor_].jest) {
      if (list.kept_ != list.cursor_) items[list.kept_] = items[list.cursor_];
      ++list.kept_;
    }
    ++list.cursor_;
  }
  items.resize(list.kept_);
  list.updating_ = false;
  list.kept_ = 0;
  list.cursor_ = 0;
}

void ClearSmokes(TGameContext& ctx) { ctx.smokes.Clear(); }

}  // namespace pelicarto
