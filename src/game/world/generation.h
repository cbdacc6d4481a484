#pragma once
// Building a random world: terrain, landing fields, turrets and survivors, sky, gravity, air and
// wind. The standard game rebuilds its generated missions from fixed seeds, so every draw happens
// in a fixed order.

#include <array>
#include <cstdint>

namespace pelicarto {

struct TGameContext;

// The sixteen base colours a world's ground palette is drawn from (R, G, B, 1).
extern const std::array<std::array<float, 4>, 16> baseGroundColours;

// Builds the world of mission game.planeta (0-based) for the current kind of game.
void GenerateWorld(TGameContext& ctx);
// Steps of GenerateWorld.
void SmoothTerrain(TGameContext& ctx);
void AddCraters(TGameContext& ctx);
void RaiseCone(TGameContext& ctx, int32_t cx, int32_t cz, int32_t r, int32_t h);
void HeightRange(const TGameContext& ctx, double& lowest, double& highest);

}  // namespace pelicarto
