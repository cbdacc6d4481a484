#pragma once
// The lander's rockets and machine gun: fired at the locked target when there is one, through the
// world's seam if it is nearer that way, else ahead and downwards.

namespace pelicarto {

struct TGameContext;

// A rocket for each press of "Shoot a rocket", else a round every 7th tick while "Shoot from the
// machine guns" is held; shots leave from the left and right of the lander in turn. Part of the
// lander tick; does nothing while the lander does not exist.
void WeaponsStep(TGameContext& ctx);

}  // namespace pelicarto
