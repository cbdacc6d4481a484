/*
 * Two compile-time tables tie file names in Data to the functions that generate them, and two
 * accessors hand the tables out as read-only views. The rows hold function pointers, so nothing is
 * drawn or built until a caller invokes a row's make. Models refer to images by file name through
 * their texture field, which links the second table to the first.
 */
#include "art/catalog.h"

#include <array>

namespace pelicarto::forge {
namespace {

// The array length is deduced from the rows, so a new image needs only a new row, with the type
// spelled out for the deduction to work. Fields are positional: file, alpha, generator,
// description. The alpha flag must be true for an image whose transparency matters, since a 24-bit
// file has no room for it.
constexpr std::array kImages = {
    TImageAsset{"font.tga", true, MakeFont, "glyphs of the text, 8 x 8 cells"},
    TImageAsset{"ziemia0.tga", false, MakeGround0, "ground layer 0: gravel and dust"},
    TImageAsset{"ziemia1.tga", false, MakeGround1, "ground layer 1: rock grain (also planet, stones, scenery)"},
    TImageAsset{"ziemia2.tga", false, MakeGround2, "ground layer 2: grass and moss"},
    TImageAsset{"ziemia3.tga", false, MakeGround3, "ground layer 3: cracked rock and snow"},
    TImageAsset{"dym1.tga", true, MakeSmoke, "smoke puff"},
    TImageAsset{"lander.tga", false, MakeLanderSkin, "lander skin"},
    TImageAsset{"cien.tga", true, MakeShadow, "shadow blob"},
    TImageAsset{"pilot.tga", false, MakePilotSkin, "survivor (friendly) and rocket skin"},
    TImageAsset{"mothership.tga", false, MakeMothershipSkin, "mothership skin"},
    TImageAsset{"gwiazdy.tga", false, MakeStars, "star sky"},
    TImageAsset{"pilotzly.tga", false, MakeHostileSkin, "survivor (hostile), turret, wreck and fighter skin"},
    TImageAsset{"celownik.tga", true, MakeCrosshair, "target crosshair"},
    TImageAsset{"chmury.tga", true, MakeClouds, "clouds (also the lander's sheen)"},
    TImageAsset{"swiatlo.tga", true, MakeGlow, "light glow"},
    TImageAsset{"snop.tga", true, MakeBeam, "light beam"},
    TImageAsset{"ikony.tga", true, MakeIcons, "HUD icons, 4 x 4 cells"},
    TImageAsset{"kokpit.tga", false, MakeCockpitSkin, "cockpit skin"},
    TImageAsset{"oslona.tga", true, MakeShield, "shield shell"},
    TImageAsset{"krew.tga", true, MakeBlood, "blood splash"},
    TImageAsset{"krzaki.tga", true, MakeBushes, "four bushes side by side"},
};

// Here the generator comes second, unlike in the image table. Each texture must match a file name
// in kImages letter for letter, as nothing in this table checks it. Several models may share one
// skin: the turret parts, the wreck and the fighter all name pilotzly.tga.
constexpr std::array kModels = {
    TModelAsset{"l3.obj", MakeLander, 5.0, "lander.tga", "the lander"},
    TModelAsset{"pilot.obj", MakePilot, 0.4, "pilot.tga", "a survivor"},
    TModelAsset{"moth2.obj", MakeMothership, 1.0, "mothership.tga", "the mothership (drawn x30)"},
    TModelAsset{"dzn0.obj", MakeTurretBase, 2.0, "pilotzly.tga", "turret base"},
    TModelAsset{"dzn2.obj", MakeTurretBarrelRocket, 2.0, "pilotzly.tga", "rocket turret launcher tube"},
    TModelAsset{"rakieta.obj", MakeRocket, 0.3, "pilot.tga", "rocket"},
    TModelAsset{"dzkaw.obj", MakeWreck, 2.0, "pilotzly.tga", "wreck pieces"},
    TModelAsset{"dzn1.obj", MakeTurretHeadRocket, 2.0, "pilotzly.tga", "rocket turret head"},
    TModelAsset{"lat.obj", MakeFighter, 1.3, "pilotzly.tga", "the fighter"},
    TModelAsset{"dzn12.obj", MakeTurretHeadGun, 2.0, "pilotzly.tga", "gun turret head"},
    TModelAsset{"dzn22.obj", MakeTurretBarrelGun, 2.0, "pilotzly.tga", "gun turret twin barrels"},
    TModelAsset{"kokpit.obj", MakeCockpit, 1.0, "kokpit.tga", "the cockpit"},
    TModelAsset{"kamo.obj", MakeStones, 2.4, "ziemia1.tga", "stones"},
    TModelAsset{"sc1.obj", MakeScenery1, 1.0, "ziemia1.tga", "scenery 1: boulder pile"},
    TModelAsset{"sc2.obj", MakeScenery2, 1.0, "ziemia1.tga", "scenery 2: tree"},
    TModelAsset{"sc3.obj", MakeScenery3, 1.0, "ziemia1.tga", "scenery 3: crystals"},
    TModelAsset{"sc4.obj", MakeScenery4, 1.0, "ziemia1.tga", "scenery 4: ruined tower"},
    TModelAsset{"sc5.obj", MakeScenery5, 1.0, "ziemia1.tga", "scenery 5: rock spire"},
    TModelAsset{"sc6.obj", MakeScenery6, 1.0, "ziemia1.tga", "scenery 6: alien fern"},
};

}  // namespace

// The span points into static storage, so it stays valid for the whole run and copies no rows.
std::span<const TImageAsset> ImageAssets() {
  return kImages;
}

std::span<const TModelAsset> ModelAssets() {
  return kModels;
}

}  // namespace pelicarto::forge
