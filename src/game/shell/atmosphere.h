#pragma once
// The atmosphere below the mothership: the sky darkens, the ground fades and the stars come out
// as the camera rises towards the deck. The fog and clear colours go to ctx.renderRequests, which
// the next frame applies.

namespace pelicarto {

struct TGameContext;

// ground.jestkoltla from the camera's height: the world's sky colour up to 350 below the
// mothership, fading to black 100 below it. Sets the fog and clear colours to it.
void SkyColourUpdate(TGameContext& ctx);

// One flight tick: the wind direction drifts, the sky colour, ground.widac and starsVisibility
// follow the camera's height, the clouds scroll, and the fog and clear colours are set. (The
// fighter wave check comes after this, in the flight control.)
void AtmosphereTick(TGameContext& ctx);

// Black space for the arrival and departure: colour (0, 0, 0, 1), thin exponential fog.
void SpaceColours(TGameContext& ctx);

}  // namespace pelicarto
