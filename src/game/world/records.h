#pragma once
// The records of one game run and of the current mission's world, and the tables that hold
// them. Every table entry is in use while its `jest` ("exists") flag is set; spawners reuse free
// slots in index order.
//
// Conventions: world units, y up. Grid point (i, j) lies at (px + i*wlk, pz + j*wlk); the world is
// a torus of period wx*wlk by wz*wlk. A heading h points along (sin h, -cos h) in (x, z); pitch is
// positive nose-down. Velocities are per tick (60 ticks a second).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/world/vectors.h"

namespace pelicarto {

class TOBJModel;

// Kinds of game (`TGame::jakiemisje`).
enum : uint8_t { standardGame = 0, randomGame = 1, episodeGame = 2 };
// Kinds of mission (`TGame::rodzajmisji`).
enum : uint8_t { rescueMission = 0, turretMission = 1, fighterMission = 2 };
// Mission stages (`TGame::etap`).
enum : int32_t { missionArrival = 0, missionFlight = 1, missionDeparture = 2 };

// Capacities of the fixed tables.
inline constexpr int kRocketSlots = 400;
inline constexpr int kTrashSlots = 250;
inline constexpr int kSparkSlots = 500;
inline constexpr int kLightSlots = 5;
inline constexpr int kObjectSlots = 25;
inline constexpr int kSaveSlots = 10;
inline constexpr int kUpgradeKinds = 6;

// Entries of `objects` that the game logic names.
enum : uint8_t {
  objLander = 0,
  objSurvivor = 1,
  objMothership = 2,
  objRocket = 5,
  objWreck = 6,
  objFighter = 8,
  objStones = 12,
  objScenery = 13,  // 13..18: the six scenery models
};

// The run and the current mission. Texts are held as UTF-8.
struct TGame {
  uint8_t jakiemisje = 0;          // kind of game
  uint8_t rodzajmisji = 0;         // kind of mission
  int32_t ilepilotow = 0;          // friendly survivors that can still be rescued
  int32_t zginelo = 0;             // survivors killed this mission
  int32_t zabranych = 0;           // survivors delivered to the mothership
  int32_t minimum = 0;             // survivors required (rescue)
  int32_t pilotowbiegniedomatki = 0;  // survivors on the deck running to the door
  bool sandboxMode = false;
  int32_t iledzialek = 0;            // turrets still standing
  int32_t dzialekzniszczonych = 0;   // turrets destroyed
  int32_t dzialekminimum = 0;        // turrets required
  int32_t fightersDestroyed = 0;
  int32_t fightersMinimum = 0;
  std::array<uint8_t, kUpgradeKinds> poziomupgrade{};  // upgrade levels 0..9
  int32_t czas = 0;                  // seconds left
  int32_t etap = missionArrival;     // mission stage
  std::array<double, 9> kamera{};    // camera goal: eye, target, up
  std::array<double, 9> jestkamera{};  // current camera, same layout
  double katkamera = 0;              // camera angle, degrees
  int32_t planeta = 0;               // mission counter
  int32_t difficultyLevel = 0;
  int32_t zycia = 0;                 // landers left
  int64_t kasa = 0;                  // cash
  int64_t pkt = 0;                   // points
  int32_t czasdorozpoczecia = 0;     // countdown to the next lander, -1 when idle
  bool koniecgry = false;            // no game in progress
  bool misjawypelniona = false;      // objective achieved
  bool moznakonczyc = false;         // the mission may be ended
  bool returnToMothership = false;
  bool pauza = false;
  std::string nazwaplanety;          // briefing title
  std::string tekstintro;            // briefing text
  std::string tekstoutrowin;         // debriefing after success
  std::string tekstoutrolost;        // debriefing after failure
  int32_t pozycjaYtekstuintro = 0;   // start height of the briefing text
  std::string nazwamp3;              // music file of the mission, empty for the default
};

// One bush (decoration).
struct TKrzak {
  bool jest = false;
  double x = 0, y = 0, z = 0;
  int32_t obrx = 0, obry = 0, obrz = 0;
  float rozm = 0;
  float kr = 0, kg = 0, kb = 0;
  uint8_t rodzaj = 0;  // bush image 0..3
};

// One grid point of the terrain.
struct TZiemiaPunkt {
  double p = 0;                 // height
  TWektor norm;                 // unit normal, fourth value 0
  double kr = 0, kg = 0, kb = 0;  // vertex colour
  double tex = 0;               // layer of the 3-D terrain texture
  uint8_t rodzaj = 0;           // 0 open ground, 1 landing field
  bool scen = false;            // a scenery object stands here
  uint8_t scen_rodz = 0;        // scenery model 0..5 (objects 13..18)
  float sckr = 0, sckg = 0, sckb = 0;
  int32_t scen_obrx = 0, scen_obry = 0, scen_obrz = 0;
  float scen_rozm = 0;          // scale, also the collision size
  std::vector<TKrzak> krzaki;   // bushes of the cell whose lower corner is this point
};

// The terrain grid, indexed [x][z], stored in one block.
class TGrid {
 public:
  TGrid() = default;
  TGrid(int32_t wx, int32_t wz) { Resize(wx, wz); }

  void Resize(int32_t wx, int32_t wz) {
    wx_ = wx > 0 ? wx : 0;
    wz_ = wz > 0 ? wz : 0;
    points_.assign(static_cast<size_t>(wx_) * static_cast<size_t>(wz_), TZiemiaPunkt{});
  }
  TZiemiaPunkt* operator[](int32_t i) noexcept { return points_.data() + static_cast<size_t>(i) * wz_; }
  const TZiemiaPunkt* operator[](int32_t i) const noexcept {
    return points_.data() + static_cast<size_t>(i) * wz_;
  }
  int32_t SizeX() const noexcept { return wx_; }
  int32_t SizeZ() const noexcept { return wz_; }
  bool Empty() const noexcept { return points_.empty(); }
  std::vector<TZiemiaPunkt>& Points() noexcept { return points_; }
  const std::vector<TZiemiaPunkt>& Points() const noexcept { return points_; }

 private:
  int32_t wx_ = 0, wz_ = 0;
  std::vector<TZiemiaPunkt> points_;
};

// Terrain, physics and sky of the current world.
struct TGround {
  double px = 0, pz = 0;       // world x, z of grid point (0, 0)
  int32_t wx = 0, wz = 0;      // grid size in points
  TGrid pk;                    // the grid [x][z]
  int32_t wlk = 1;             // grid spacing
  double TexDiv = 7.0 / 3.0;   // grid cells per repeat of the terrain texture
  double grawitacja = 0;       // gravity, units per tick^2
  double gestoscpowietrza = 1; // horizontal velocity factor per tick
  std::array<float, 4> koltla{};     // sky and fog colour of this world
  std::array<float, 4> jestkoltla{}; // sky and fog colour in use
  long double skyBrightness = 0;
  double widac = 0;            // how much of the atmosphere is seen, 0..1
  double chmuryx = 0, chmuryz = 0;  // cloud scroll offsets
  bool showStars = false;
  bool showClouds = false;

  // Sets the grid size and spacing and centres the world on the origin.
  void Resize(int32_t sizeX, int32_t sizeZ, int32_t spacing) {
    wx = sizeX;
    wz = sizeZ;
    wlk = spacing;
    pk.Resize(wx, wz);
    px = -static_cast<double>(wx) * wlk / 2.0;
    pz = -static_cast<double>(wz) * wlk / 2.0;
  }
  double Width() const noexcept { return static_cast<double>(wx) * wlk; }
  double Depth() const noexcept { return static_cast<double>(wz) * wlk; }
};

// One flat landing field, in grid units.
struct TLandfield {
  int32_t x = 0, z = 0;    // centre grid point
  int32_t rx = 0, rz = 0;  // half-extent in grid points
  bool dobre = false;      // survivors here are friendly
  uint8_t pilotow = 0;     // survivors created here by a mission file
};

// One ground turret.
struct TTurretGun {
  bool jest = false;
  bool namierza = false;   // locked on the lander
  double x = 0, y = 0, z = 0;
  double kier = 0;         // barrel heading
  double kat = 0;          // barrel elevation, [10, 89] while aiming
  double kier_ = 0;        // heading it turns to
  double kat_ = 0;         // elevation it turns to
  double sila = 0;         // strength, 1 when new
  uint8_t rodzaj = 0;      // 0 rocket launcher, 1 gun
  bool rozwalone = false;  // wrecked
  uint8_t swiatlo = 0;     // muzzle glow phase
  int32_t shootSide = 1;   // barrel that fires next
};

// Kinds of projectile (`TRocket::rodzaj`).
enum : uint8_t { projectileRocket = 0, projectileBullet = 1, projectileFlare = 2 };

// One projectile of the lander or of the enemy.
struct TRocket {
  bool jest = false;
  double x = 0, y = 0, z = 0;
  double _x = 0, _y = 0, _z = 0;  // position one tick earlier
  double dx = 0, dy = 0, dz = 0;
  double kier = 0;      // heading of the velocity
  double kierdol = 0;   // pitch of the velocity, nose-down positive
  uint8_t czyja = 0;    // 0 the player's side, 1 the enemy
  int32_t obrot = 0;    // spin angle
  int32_t paliwo = 0;   // ticks of thrust or life left
  uint8_t rodzaj = 0;   // 0 rocket, 1 bullet, 2 flare
  int32_t dzw_kanal = -1;  // sound channel of its flight sound
  bool dzw_slychac = false;
};

// One enemy aircraft.
struct TFighter {
  bool jest = false;
  double x = 0, y = 0, z = 0;
  double _x = 0, _y = 0, _z = 0;
  double kier = 0;
  double kierdol = 0;
  double obrot = 0;     // bank angle
  double szybkosc = 0;  // speed per tick
  double sila = 0;
  bool zniszczony = false;  // shot down, falling
  bool atakuje = false;     // attacking (else flying away)
  int32_t shootSide = 1;
  int32_t dzw_kanal = -1;
  bool dzw_slychac = false;
};

// One flying piece of debris.
struct TTrash {
  bool jest = false;
  double x = 0, y = 0, z = 0;
  double dx = 0, dy = 0, dz = 0;
  uint8_t nobiekt = 0;   // model of `objects` it comes from
  uint8_t element = 0;   // group of that model
  double obrx = 0, obry = 0, obrz = 0;
  bool palisie = false;  // burning
  bool dymisie = false;  // smoking
  uint8_t typ = 0;       // 0 metal, 1 stone
  int32_t randuszkodzenia = 0;
  double silaskrzywien = 0;
  int32_t czas = 0;      // ticks left
};

// One spark.
struct TSpark {
  bool jest = false;
  double x = 0, y = 0, z = 0;
  double dx = 0, dy = 0, dz = 0;
  double rozmiar = 0;
  double kolr = 0, kolg = 0, kolb = 0;
  double przezr = 0;  // opacity
};

// One short light flash.
struct TLightsource {
  bool jest = false;
  double x = 0, y = 0, z = 0;
  double jasnosc = 0;   // brightness; ends below 0
  double szybkosc = 0;  // brightness lost per tick
};

// One model of the `objects` table with its texture slot and material.
struct Tobiekt {
  std::shared_ptr<TOBJModel> o;
  uint8_t tex = 0;
  std::array<float, 4> mat_a{}, mat_d{}, mat_s{};
  int32_t mat_shin = 0;
};

// One extra-mission episode.
struct TEpisode {
  std::string tytul;               // title
  std::vector<std::string> misje;  // mission file names in play order
};

// One save slot.
struct TSaveGame {
  bool jest = false;
  uint8_t rodzajgry = 0;        // kind of game
  double data = 0;              // days since 30 December 1899, fraction = time of day
  std::array<int32_t, kUpgradeKinds> poziomupgrade{};
  int64_t pkt = 0;
  int64_t kasa = 0;
  int32_t planeta = 0;          // 1-based number of the next mission
  int32_t zycia = 0;
  std::string epizod;           // episode title for an episode game
};

}  // namespace pelicarto
