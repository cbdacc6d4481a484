/*
 * Ages the short-lived effects by one tick per call and holds the spawners that start them.
 * Debris, sparks and lights sit in tables in the context, where jest marks a slot in use: a
 * spawner fills a slot, and the matching update moves or fades it until it clears jest. Debris
 * feeds the other effects, since scraping metal adds sparks and moving or burning pieces leave
 * smoke. Speeds are distances per tick, so no time step appears in the sums.
 */
#include "game/enemies/debris.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "game/crowd/smoke.h"
#include "game/ports/sound.h"
#include "game/world/context.h"
#include "game/world/ground.h"
#include "game/world/slots.h"
#include "shared/math/angles.h"
#include "shared/math/vectors.h"

namespace pelicarto {

namespace {


double Speed(double dx, double dy, double dz) { return SafeSqrt(dx * dx + dy * dy + dz * dz); }

// The piece hits the ground: a clatter, a bounce (this tick's move undone), sinking once it has
// come to rest, and sparks from metal scraping along.
void LandOnGround(TGameContext& ctx, TTrash& t) {
  TRandom& rnd = ctx.random;
  const bool metal = t.typ == 0;
  // The threshold keeps a piece that has almost come to rest from clattering on each contact.
  if (std::fabs(t.dy) > 0.16) ctx.sfx->graj_dzwiek(metal ? sndMetal : sndStone, t.x, t.y, t.z, true);

  const TPoint3 bounced = BounceOffTerrain(ctx, {t.x, t.y, t.z}, {t.dx, t.dy, t.dz});
  // The bounce was worked out at the point of contact. The old move is taken back before the new
  // speed is stored, so the piece starts its rebound from where it was before the hit.
  t.x -= t.dx;
  t.y -= t.dy;
  t.z -= t.dz;
  t.dx = 0.6 * bounced.x;
  t.dy = 0.6 * bounced.y;
  t.dz = 0.6 * bounced.z;

  // Tests the vertical speed after the bounce. A resting piece goes down 0.1 per contact and its
  // slot is freed once it lies more than 8 below the ground.
  if (std::fabs(t.dy) < 0.02) {
    t.y -= 0.1;
    if (t.y < GroundHeightAt(ctx, t.x, t.z, t.y) - 8) t.jest = false;  // sunk
  }

  if (metal && Speed(t.dx, t.dy, t.dz) > 0.2) {
    const int32_t count = rnd.RandomInt(10) + 6;
    for (int32_t n = 0; n < count; ++n) {
      const double sx = (rnd.RandomReal() - 0.5) * (2 * t.dx + 0.2);
      const double sy = rnd.RandomReal() * (std::fabs(t.dy) + 0.15);
      const double sz = (rnd.RandomReal() - 0.5) * (2 * t.dz + 0.2);
      AddSpark(ctx, t.x, t.y, t.z, sx, sy, sz);
    }
  }
}

void UpdatePiece(TGameContext& ctx, TTrash& t) {
  TRandom& rnd = ctx.random;
  t.x += t.dx;
  t.y += t.dy;
  t.z += t.dz;
  t.czas -= 1;
  if (t.czas <= 0) t.jest = false;  // this tick still runs to the end

  // Air drag acts on every eighth tick and only sideways; the fall is governed by gravity alone.
  if (ctx.tickCount % 8 == 0) {
    t.dx *= ctx.ground.gestoscpowietrza;
    t.dz *= ctx.ground.gestoscpowietrza;
  }
  t.dy -= 2 * ctx.ground.grawitacja;

  // Gravity has already been taken off dy, but y has not moved by it yet. A piece still rising is
  // left alone even below the surface, so debris thrown up from the ground can get clear.
  if (t.dy <= 0 && t.y <= GroundHeightAt(ctx, t.x, t.z, t.y)) {
    LandOnGround(ctx, t);
  } else {
    // Wind direction is in degrees: 0 pushes towards -z and 90 towards +x. Only pieces off the
    // ground feel it.
    const double w = ctx.windDirection * kRadPerDeg;
    t.dx += std::sin(w) * ctx.wind / 4;
    t.dz -= std::cos(w) * ctx.wind / 4;
  }

  t.obrx += 30 * t.dx;
  t.obry += 30 * t.dy;
  t.obrz += 30 * t.dz;

  // The random draw comes last, so it is made only for a smoking piece that still moves. Stone
  // stops with one chance in 50 per puff, and a puff comes in one tick of three, so it smokes for
  // about 150 moving ticks on average.
  if (t.dymisie && Speed(t.dx, t.dy, t.dz) > 0.1 && rnd.RandomInt(3) == 0) {
    const double vy = 0.07 * rnd.RandomReal() + 0.3;
    AddSmoke(ctx, smokeSmoke, t.x, t.y, t.z, 0, vy, 0, 1, 0.01, 1);
    if (t.typ == 1 && rnd.RandomInt(50) == 0) t.dymisie = false;  // stone dust settles
  }

  if (t.palisie && rnd.RandomInt(2) == 0) {
    const double vy = rnd.RandomReal() / 8 + 0.05;
    const double size = rnd.RandomReal() / 4 + 0.3;
    AddSmoke(ctx, smokeFlame, t.x, t.y, t.z, 0, vy, 0, size, 0.01, 1);
    if (rnd.RandomInt(70) == 0) t.palisie = false;
  }
}

void UpdateSpark(TGameContext& ctx, TSpark& s) {
  TRandom& rnd = ctx.random;
  const TGround& g = ctx.ground;
  s.x += s.dx;
  s.y += s.dy;
  s.z += s.dz;
  s.dx *= g.gestoscpowietrza;
  s.dz *= g.gestoscpowietrza;
  // px and pz are the negative edges of a world centred on zero, so leaving one side puts the
  // spark on the opposite edge.
  if (s.x < g.px) {
    s.x = -g.px;
  } else if (s.x > -g.px) {
    s.x = g.px;
  }
  if (s.z < g.pz) {
    s.z = -g.pz;
  } else if (s.z > -g.pz) {
    s.z = g.pz;
  }

  // White-yellow, then orange, then dark red.
  s.kolb -= 0.03;
  if (s.kolb < 0.05) s.kolb = 0.05;
  // Red waits until green has come down to 0.4. Green starts between 0.875 and 1 and loses 0.01 a
  // tick, so that takes roughly 48 to 60 ticks.
  if (s.kolg > 0.4) {
    s.kolg -= 0.01;
    if (s.kolg < 0.4) s.kolg = 0.4;
  } else if (s.kolr > 0.4) {
    s.kolr -= 0.01;
    if (s.kolr < 0.4) s.kolr = 0.4;
  }

  // The average loss is 0.005 a tick, so a spark starting at 0.9 lasts about 180 ticks unless it
  // slows to a halt first.
  s.przezr -= 0.01 * rnd.RandomReal();

  if (s.dy < 0 && s.y <= GroundHeightAt(ctx, s.x, s.z, s.y)) {
    // Half the fall speed comes back as a rise, and each sideways direction may flip. The loops
    // then cut sideways speed to 2 or less: 5 becomes 3, then 1.8.
    s.dy = std::fabs(s.dy) / 2;
    if (rnd.RandomInt(2) == 0) s.dx = -s.dx;
    if (rnd.RandomInt(2) == 0) s.dz = -s.dz;
    while (std::fabs(s.dx) > 2) s.dx *= 0.6;
    while (std::fabs(s.dz) > 2) s.dz *= 0.6;
  }

  s.dy -= 4 * g.grawitacja;

  if (s.przezr <= 0 || Speed(s.dx, s.dy, s.dz) <= 0.002) s.jest = false;
}

}  // namespace

void TrashUpdate(TGameContext& ctx) {
  for (TTrash& t : ctx.trash) {
    if (t.jest) UpdatePiece(ctx, t);
  }
}

void SparksUpdate(TGameContext& ctx) {
  for (TSpark& s : ctx.sparks) {
    if (s.jest) UpdateSpark(ctx, s);
  }
}

void LightsUpdate(TGameContext& ctx) {
  for (TLightsource& l : ctx.lights) {
    if (!l.jest) continue;
    // A flash of brightness 2 with a fade of 0.02 lasts about 100 ticks.
    l.jasnosc -= l.szybkosc;
    if (l.jasnosc < 0) l.jest = false;
  }
}

void MothershipExhaust(TGameContext& ctx) {
  const TPoint3& m = ctx.mothership;
  TRandom& rnd = ctx.random;
  if (ctx.game.etap == missionFlight) {
    // The hover jets only smoke while the lander is up near the ship.
    if (ctx.player.y <= m.y - 500) return;
    const TPoint3 engines[3] = {
        {m.x - 315, m.y - 70, m.z},
        {m.x + 277, m.y - 70, m.z + 195},
        {m.x + 277, m.y - 70, m.z - 195},
    };
    for (const TPoint3& e : engines) {
      // Each jet draws for itself, so the three puff independently, on average once in three
      // ticks.
      if (rnd.RandomInt(3) != 0) continue;
      const double vx = (rnd.RandomReal() - 0.5) / 20;
      const double vz = (rnd.RandomReal() - 0.5) / 20;
      const double size = 10 * rnd.RandomReal() + 24.1;
      AddSmoke(ctx, smokeFlame, e.x, e.y, e.z, vx, -0.9, vz, size, 0.06, 1);
    }
    return;
  }

  // Arriving and leaving: the main drive at the stern.
  const double sides[2] = {-205, 205};
  for (const double side : sides) {
    const double vx = 4 * rnd.RandomReal() + 10;
    const double vy = (rnd.RandomReal() - 0.5) / 20;
    const double vz = (rnd.RandomReal() - 0.5) / 20;
    const double size = 10 * rnd.RandomReal() + 60;
    AddSmoke(ctx, smokeFlame, m.x + 400, m.y - 20, m.z + side, vx, vy, vz, size, 0.01, 1);
  }
}

void AddSpark(TGameContext& ctx, double x, double y, double z, double dx, double dy, double dz) {
  const int32_t slot = FreeOrRandomSlot(ctx.random, ctx.sparks);
  // The slot must be checked before the cast, because a negative number would become a huge index.
  if (slot < 0) return;
  TSpark& s = ctx.sparks[static_cast<size_t>(slot)];
  s.jest = true;
  s.x = x;
  s.y = y;
  s.z = z;
  s.dx = dx;
  s.dy = dy;
  s.dz = dz;
  s.rozmiar = 2;
  s.przezr = 0.9 - ctx.random.RandomReal() / 8;
  s.kolr = 1 - ctx.random.RandomReal() / 9;
  s.kolg = 1 - ctx.random.RandomReal() / 8;
  s.kolb = 0.4 * ctx.random.RandomReal() + 0.6;
}

void AddLight(TGameContext& ctx, double x, double y, double z, double brightness, double fade) {
  const int32_t slot = FreeOrRandomSlot(ctx.random, ctx.lights);
  if (slot < 0) return;
  TLightsource& l = ctx.lights[static_cast<size_t>(slot)];
  l.jest = true;
  l.x = x;
  l.y = y + 20;
  l.z = z;
  l.jasnosc = brightness;
  l.szybkosc = fade;
}

void AddTrash(TGameContext& ctx, uint8_t element, uint8_t model, uint8_t kind, double x, double y, double z,
              double dx, double dy, double dz, int32_t randuszkodzenia, double silaskrzywien) {
  // Unlike sparks and lights, debris never replaces a live piece, so a burst into a nearly full
  // table loses its later pieces.
  const int32_t slot = FirstFreeSlot(ctx.trash);
  if (slot < 0) return;
  // The rotation is left as it was: a reused slot keeps its last tumble.
  TTrash& t = ctx.trash[static_cast<size_t>(slot)];
  t.jest = true;
  t.x = x;
  t.y = y;
  t.z = z;
  t.dx = dx;
  t.dy = dy;
  t.dz = dz;
  t.czas = 1500;
  t.randuszkodzenia = randuszkodzenia;
  t.silaskrzywien = silaskrzywien;
  t.element = element;
  t.nobiekt = model;
  t.typ = kind;
  t.dymisie = true;
  t.palisie = kind == 0;
}

}  // namespace pelicarto
