#pragma once
// Enemy fighters: they arrive in waves, circle in on the lander with guns or by ramming it, break
// off and come back, and crash in flames when shot down.

namespace pelicarto {

struct TGameContext;
struct TFighter;
class TMatrix4f;

// The wave check of one flight tick: true when a wave starts now. In the sandbox and in fighter
// missions any tick may bring one; otherwise only while the lander flies at least 150 below the
// mothership and a turret still stands. The flight tick follows a true result with
// SpawnFighterWave.
bool FighterSpawnCheck(TGameContext& ctx);
// Puts a wave of fighters in a loose line on a circle around the lander, heading for it. A table
// of one slot takes one fighter at a time; fighters that find no free slot are not added.
void SpawnFighterWave(TGameContext& ctx);

// One flight tick of every fighter, in table order. Also lets a fighter straight ahead of the
// lander take over the lander's target lock left by the turrets.
void FightersUpdate(TGameContext& ctx);

// A fighter in a free slot (none free: not added) at (x, y, z), heading for the lander.
void AddFighter(TGameContext& ctx, double x, double y, double z);

// Multiplies a fighter's orientation onto m: a vector of the fighter's own frame (x forward, y up,
// z to the right) is banked by `obrot` about x, pitched down by `kierdol` and turned to the
// heading `kier`. Used for its nozzles and guns, and by the renderer.
void FighterTransform(const TFighter& fighter, TMatrix4f& m);

}  // namespace pelicarto
