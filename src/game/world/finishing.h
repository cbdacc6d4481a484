#pragma once
// Finishing a world after it was generated or loaded from a mission file: turrets on the ground,
// survivors on their fields, slope shading and normals, scenery, bushes and the texture seams.
// The mission set-up runs these in a fixed order with fixed seeds between them.

#include <cstdint>
#include <vector>

namespace pelicarto {

struct TGameContext;

// Every turret standing and aimed at random; a generated world raises a platform under each.
void SetupTurrets(TGameContext& ctx, bool generated);
// Puts every survivor at a random spot of its landing field; counts the friendly ones.
void PlaceSurvivors(TGameContext& ctx);
// Shades the terrain by its slope and computes the normals.
void ShadeTerrain(TGameContext& ctx);
// Texture layers and scenery objects; `generated` is false for a world read from a file.
void PlaceScenery(TGameContext& ctx, bool generated);
void PaintSceneryRegions(TGameContext& ctx);
std::vector<int32_t> PickSceneryKinds(TGameContext& ctx);
// Plants the bushes when grass is shown; otherwise leaves every bush list alone.
void PlantBushes(TGameContext& ctx, bool showGrass);
// The last column and row take the texture layers of the first ones.
void CloseTextureSeams(TGameContext& ctx);

}  // namespace pelicarto
