#pragma once
// Billboard particles: flames, smoke, burning sources, blood and dirt.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelicarto {

struct TGameContext;

enum : uint8_t { smokeFlame = 0, smokeSmoke = 1, smokeBurning = 2, smokeBlood = 3, smokeDirt = 4 };

inline constexpr int kSmokeCap = 800;

struct TSmoke {
  bool jest = false;
  double x = 0, y = 0, z = 0;
  double dx = 0, dy = 0, dz = 0;
  double rozmiar = 0;           // edge of the square; ignition radius of flames
  double kolr = 0, kolg = 0, kolb = 0;
  double przezr = 0;            // opacity
  double szybprzezr = 0;        // opacity lost per tick
  uint8_t rodz = 0;             // kind
  uint8_t tekstura = 0;         // texture slot: 2 smoke, 16 blood
  double obrot = 0;             // rotation, degrees
  double szybobr = 0;           // rotation speed factor
};

// The owning list of particles, kept in order. Particles are stored by value: no allocation per
// particle beyond the list's own growth.
class TSmokeList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TSmoke& operator[](int32_t i) { return items_[static_cast<size_t>(i)]; }
  const TSmoke& operator[](int32_t i) const { return items_[static_cast<size_t>(i)]; }
  void Clear() { items_.clear(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  friend void AddSmoke(TGameContext&, uint8_t, double, double, double, double, double, double, double, double,
                       double);
  friend void UpdateSmokes(TGameContext&);
  std::vector<TSmoke> items_;
  // While UpdateSmokes compacts the list: particles [0, kept_) are done, [cursor_, size) are
  // waiting; the hole between them is not part of the list.
  bool updating_ = false;
  size_t kept_ = 0, cursor_ = 0;
};

void AddSmoke(TGameContext& ctx, uint8_t kind, double x, double y, double z, double dx, double dy, double dz,
              double rozmiar, double szybprzezr, double szybobr);
void UpdateSmokes(TGameContext& ctx);
void ClearSmokes(TGameContext& ctx);

}  // namespace pelicarto
