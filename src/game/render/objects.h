#pragma once
// How a model of the object table is drawn: whole (static models, usually compiled into display
// lists) or one group at a time, optionally centred on the group and randomly deformed (wrecks,
// a damaged lander). Also compiles the model display lists of the turrets, the rocket, the
// fighter and the survivor's body parts.

#include <cstdint>

#include "game/render/render_state.h"

namespace pelicarto {

struct TGameContext;
struct Tobiekt;
class TRandom;

// Texture arguments: kOwnTexture binds the object's own slot; kKeepTexture (groups only) leaves
// whatever is bound.
inline constexpr int32_t kOwnTexture = -1;
inline constexpr int32_t kKeepTexture = -2;

// Every group of the model. `texture` is a slot or kOwnTexture; with keepColorMaterial the
// material and GL_COLOR_MATERIAL are left as the caller set them. A missing model draws nothing.
void DrawObject(const TRenderState& state, const Tobiekt& obj, int32_t texture, bool keepColorMaterial);

// One group of the model. With deform > 0 the generator is reseeded per vertex from `seed` and
// the vertex position, so the same vertex gets the same offset in every frame and every face;
// three values are drawn per vertex in any case. With `centred` the group's centre is moved to
// the origin.
void DrawObjectGroup(TRandom& random, const TRenderState& state, const Tobiekt& obj, int32_t group, bool centred,
                     int32_t seed, double deform, bool keepColorMaterial, int32_t texture);

// Compiles state.turretLists, rocketList, fighterList and bodyPartLists from ctx.objects (after
// every model is loaded).
void BuildModelLists(const TGameContext& ctx, TRenderState& state);

}  // namespace pelicarto
