#pragma once
// Every image and model the forge makes for the game's Data folder, with the generator of each.

#include <span>
#include <string>
#include <vector>

#include "art/image.h"
#include "art/mesh.h"

namespace pelicarto::forge {

struct TImageAsset {
  const char* file;      // name in Data/
  bool alpha;            // written as 32-bit RGBA, else 24-bit RGB
  TImage (*make)();
  const char* about;     // one line for the contact sheet and the listing
};

struct TModelAsset {
  const char* file;
  TMesh (*make)();
  double loadScale;      // the factor the game loads it with
  const char* texture;   // the image it is drawn with
  const char* about;
};

std::span<const TImageAsset> ImageAssets();
std::span<const TModelAsset> ModelAssets();

// Generators of the images (images/*.cpp).
TImage MakeFont();
TImage MakeIcons();
TImage MakeGround0();
TImage MakeGround1();
TImage MakeGround2();
TImage MakeGround3();
TImage MakeSmoke();
TImage MakeShadow();
TImage MakeGlow();
TImage MakeBeam();
TImage MakeCrosshair();
TImage MakeClouds();
TImage MakeStars();
TImage MakeShield();
TImage MakeBlood();
TImage MakeBushes();
TImage MakeCockpitSkin();
TImage MakeMothershipSkin();
TImage MakeLanderSkin();
TImage MakePilotSkin();
TImage MakeHostileSkin();

// Generators of the models (models/*.cpp).
TMesh MakeLander();
TMesh MakePilot();
TMesh MakeMothership();
TMesh MakeTurretBase();
TMesh MakeTurretHeadRocket();
TMesh MakeTurretHeadGun();
TMesh MakeTurretBarrelRocket();
TMesh MakeTurretBarrelGun();
TMesh MakeWreck();
TMesh MakeFighter();
TMesh MakeRocket();
TMesh MakeCockpit();
TMesh MakeStones();
TMesh MakeScenery1();
TMesh MakeScenery2();
TMesh MakeScenery3();
TMesh MakeScenery4();
TMesh MakeScenery5();
TMesh MakeScenery6();

}  // namespace pelicarto::forge
