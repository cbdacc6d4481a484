#pragma once
// Survivors: the little people on the landing fields.

#include <cstdint>
#include <memory>
#include <vector>

namespace pelicarto {

struct TGameContext;

class TSurvivor {
 public:
  bool jest = false;          // exists
  bool zawszewidac = false;   // always drawn (thrown out of a wreck)
  double x = 0, y = 0, z = 0;
  double dy = 0, dx = 0, dz = 0;
  long double kier = 0;       // heading
  int32_t nalotnisku = 0;     // home field; -1 heading for the drop-off point; -2 thrown out of a wreck
  bool palisie = false;       // burning
  bool sleeps = false;        // dozing
  double sila = 0;            // health; <= 0 dead
  bool zly = false;           // hostile
  bool stoi = false;          // stood still in the last update
  int32_t ani = 0;            // animation phase, degrees
  uint8_t rodzani = 0;        // 0 walking/standing, 1 waving and jumping
  bool rescued = false;       // first-boarding reward paid
  int32_t uciekaodgracza = 0; // ticks left during which it will not board
  double miejscenamatce = -9999;  // sideways offset of its spot at the drop-off point
  bool runAway = false;
  long double runAwayDirection = 0;
  double przewroc = 0;        // fall-over angle, 0 upright .. 90 lying
  int32_t watchingObject = 0; // 0 nothing, 1 lander, 2 another survivor, 3 a fighter
  TSurvivor* watchingSurvivor = nullptr;  // not owned
  int32_t watchingSurvivorTime = 0;
  int32_t watchingFighterId = -1;
  long double fallingHeightStart = 0;
  long double headUpAngle = 0, headSideAngle = 0;
  long double headUpAngleDest = 0, headSideAngleDest = 0;

  // One tick of behaviour: counting, bleeding, burning, idling, fleeing, boarding, walking to the
  // drop-off point, falling, dying and sinking. Clears `jest` when the survivor boards, is saved
  // or has sunk away; the caller removes it.
  void Update(TGameContext& ctx);
  // A dozing survivor may wake up (more readily while it looks at the lander); true when awake.
  bool Awake(TGameContext& ctx);
  // Turns to look at an injured, fallen or burning neighbour now and then.
  void WatchOtherSurvivor(TGameContext& ctx, TSurvivor& other);

 private:
  // The phases of Update, in the order it runs them; dist is the distance to the lander after
  // this tick's motion. Each makes its random draws in the order Update always made them.
  void Count(TGameContext& ctx) const;
  void Bleed(TGameContext& ctx);
  double Move(TGameContext& ctx);
  void Burn(TGameContext& ctx);
  void Idle(TGameContext& ctx, double dist);
  void KnockedByLander(TGameContext& ctx, double dist);
  void WalkToDoor(TGameContext& ctx);
  void FleeOrWatch(TGameContext& ctx, double dist);
  void RunToLander(TGameContext& ctx, double dist);
  void FallOver(TGameContext& ctx);
  void RunInFlames(TGameContext& ctx);
  void TumbleAndSink(TGameContext& ctx);
  void Gravity(TGameContext& ctx);
  // d is the distance to the lander after this tick's motion.
  void UpdateHead(TGameContext& ctx, double d);
  void LookForFighters(TGameContext& ctx);
  bool WantsToBoard(const TGameContext& ctx, double d) const;
  bool IsScared(const TGameContext& ctx, double d) const;
  void SetWatch(TSurvivor& other, int32_t ticks);
  // Touching down: a fall of 20 or more hurts and bleeds. Starts the next fall here.
  void LandingImpact(TGameContext& ctx);

  friend void SeparatePair(TGameContext& ctx, TSurvivor& a, TSurvivor& b, double t);
};

// Owning list: removing an element frees it. Elements keep their addresses while they live, so
// a survivor may watch another one through a plain pointer.
class TSurvivorList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TSurvivor& operator[](int32_t i) { return *items_[static_cast<size_t>(i)]; }
  const TSurvivor& operator[](int32_t i) const { return *items_[static_cast<size_t>(i)]; }
  TSurvivor& Add() { return *items_.emplace_back(std::make_unique<TSurvivor>()); }
  // Removes and frees the element at index i; the next one moves into its index.
  void Delete(int32_t i) { items_.erase(items_.begin() + i); }
  int32_t IndexOf(const TSurvivor* s) const;
  void Clear() { items_.clear(); }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<TSurvivor>> items_;
};

// Creates a survivor and appends it. sila 0 makes a burning body thrown out of a wreck with the
// lander's velocity plus a random push.
TSurvivor& AddSurvivor(TGameContext& ctx, bool zly, int32_t nalotnisku, int32_t uciekaodgracza, double x,
                       double y, double z, double sila);
// Clears every reference to s and removes it from the list.
void RemoveSurvivor(TGameContext& ctx, TSurvivor* s);

// The per-tick entry point: recounts the survivors left to rescue and those walking to the door,
// updates everyone, removes those gone and lets neighbours interact.
void UpdateSurvivors(TGameContext& ctx);
// Neighbours near the lander (same field, or thrown out of a wreck) keep apart and look at each
// other when hurt.
void survivorsInteraction(TGameContext& ctx);
// Pushes a and b (t apart, t > 0) to 4 apart around their midpoint when closer than that; then
// each may turn to look at the other.
void SeparatePair(TGameContext& ctx, TSurvivor& a, TSurvivor& b, double t);

}  // namespace pelicarto
