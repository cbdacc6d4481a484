#pragma once
// The player's lander: its record, the upgrade and part tables, and the helpers every Part
// shares (putting a fresh lander on the deck, bending parts after a hit, its orientation).

#include <array>
#include <cstdint>
#include <vector>

namespace pelicarto {

struct TGameContext;
class TMatrix4f;

// One deformable group of the lander model: bend angles in degrees.
struct TGraczElement {
  double obrx = 0, obry = 0, obrz = 0;
};

struct TPlayer {
  double x = 0, y = 0, z = 0;
  double cieny = 0;              // ground height under the lander
  double dx = 0, dy = 0, dz = 0;
  double nacisk = 0;             // landing-gear compression
  double kier = 0;               // heading, 0 <= kier < 360
  double szybkier = 0;           // turn rate
  double szyb = 0;               // forward thrust speed
  double wykrecsila = 0;         // horizontal speed, capped at 2
  double swiatlodol = 0, swiatlotyl = 0, swiatlogora = 0, swiatlolewo = 0, swiatloprawo = 0;
  double sila = 0;               // shield
  double maxsila = 0;
  double temp = 0;               // engine temperature
  double chlodz = 0;             // cooling per tick
  double paliwo = 0;             // fuel
  double maxpaliwa = 0;
  bool zyje = false;             // the lander exists
  bool stoi = false;             // stands on the ground or deck
  bool namatce = false;          // rests on the mothership's deck
  int32_t mothershipTime = 0;
  int32_t pilotow = 0;           // friendly survivors on board
  int32_t ladownosc = 0;         // seats
  int32_t zlychpilotow = 0;      // hostile survivors on board
  int32_t grlot = -1;            // landing field it stands on
  int32_t maxrakiet = 0, ilerakiet = 0;
  int32_t maxdzialko = 0, iledzialko = 0;
  int8_t stronastrzalu = 1;      // side of the next shot
  double oslonablysk = 0;        // shield flash
  int32_t namierzone = -1;       // locked target, -1 none
  int32_t conamierzone = 0;      // 0 turret, 1 fighter
  int32_t _namierzone = -1, _conamierzone = 0;
  double odlegloscnamierzonegodzialka = 0;
  bool zlywsrodku = false;       // a hostile survivor is on board
  int32_t alienSteerDirection = 0;
  bool alienSteerForward = false;
  int32_t alienSteerTime = 0;
  std::vector<TGraczElement> elementy;  // one per group of the lander model
  bool uszkodzenia = false;      // visibly damaged
  int32_t randuszkodzenia = 0;
  double silaskrzywien = 0;
};

// The six upgrades, in the order of `TGame::poziomupgrade`.
enum : int { upgradeFuel = 0, upgradeRockets = 1, upgradeGun = 2, upgradeShields = 3, upgradeCooling = 4,
             upgradeLoad = 5 };

struct TUpgradeLevel {
  double value;
  int32_t price;
};
extern const std::array<std::array<TUpgradeLevel, 10>, 6> upgradeTable;

// Which model groups bend when the lander is hit.
struct TPartLink {
  int part;           // model group
  int follows;        // group whose bend it copies, -1 for none
  double limit[3];    // maximum bend about x, y, z (0 = never)
  int hitMode;        // 1: ground impacts can bend it
};
extern const std::array<TPartLink, 13> partLinkTable;

// Puts a fresh lander on the mothership's deck.
void ResetLander(TGameContext& ctx);
// Bends parts after a hit: mode 1 only the parts of hit mode 1, mode 0 any part.
void DamageLander(TGameContext& ctx, uint8_t mode, double amount);
// Multiplies the lander's orientation onto m.
void LanderTransform(const TPlayer& player, TMatrix4f& m);

}  // namespace pelicarto
