/*
 * Checks that a control held through the rig stays active across updates while Pressed reports it
 * in the first one, and that releasing everything ends it.
 */
#include <gtest/gtest.h>

#include "support/game_rig.h"

namespace pelicarto {
namespace {

TEST(GameRigTest, HeldControlsAreActiveAndPressedOnce) {
  test::TGameRig rig;
  const TGameControl& up = rig.Config().GameController.Control(kCtlGoUp);
  rig.HoldControls({kCtlGoUp});
  EXPECT_TRUE(up.Active(aatBoth));
  EXPECT_TRUE(up.Pressed());
  rig.HoldControls({kCtlGoUp});
  EXPECT_TRUE(up.Active(aatBoth));
  EXPECT_FALSE(up.Pressed()) << "pressed only in the update where the key went down";
  rig.ReleaseAll();
  EXPECT_FALSE(up.Active(aatBoth));
}

}  // namespace
}  // namespace pelicarto
