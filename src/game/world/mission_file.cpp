/*
 * Converts missions and episodes between their binary files and the structures the game works
 * with, and puts a loaded mission into the running world. Loading goes from the whole file's bytes
 * through a bounds-checked reader into a temporary structure, then through the mission checks, and
 * only then into the game context. Saving runs the other way: the world is captured as a mission,
 * checked, formatted and written in one go. The formatting and parsing functions mirror each other
 * field by field, so a change to one needs the same change in the other. Failures travel back as
 * result values with a readable reason, and a failed read leaves the caller's structure as it was.
 */
#include "game/world/mission_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <utility>

#include "game/crowd/survivor.h"
#include "game/world/codepage.h"
#include "game/world/context.h"
#include "shared/config/atomic_file.h"
#include "shared/math/numbers.h"

namespace pelicarto {
namespace fs = std::filesystem;
namespace {

// The stored form of an empty text.
constexpr std::string_view kEmptyTextMarker = "\x01\x02";

// Bytes of one grid point, one turret and one landing field in a mission file.
constexpr size_t kPointBytes = 12;
// Two 4-byte cell numbers and a kind byte. These sizes must follow the fields ParseMissionFile
// reads, because its count checks divide by them.
constexpr size_t kTurretBytes = 9;
// Four 4-byte numbers (centre and extents) and two single bytes.
constexpr size_t kFieldBytes = 18;

std::string Describe(const fs::filesystem_error& e) {
  return e.code().message() + ": " + e.path1().string();
}

// Reads a whole file within `limit` bytes.
TFileResult ReadWholeFile(const fs::path& file, size_t limit, std::string& bytes) {
  // Turns exceptions into a failed result, so callers need no try block. The filesystem error
  // derives from std::exception and must be caught first, or its path would be missing from the
  // message.
  try {
    bytes = ReadSmallFile(file, limit);
  } catch (const fs::filesystem_error& e) {
    return TFileResult::Fail("cannot read the file (" + Describe(e) + ")");
  } catch (const std::exception& e) {
    return TFileResult::Fail(std::string("cannot read the file (") + e.what() + ")");
  }
  return {};
}

TFileResult WriteWholeFile(const fs::path& file, std::string_view bytes) {
  try {
    WriteFileAtomically(file, bytes);
  } catch (const fs::filesystem_error& e) {
    return TFileResult::Fail("cannot write the file (" + Describe(e) + ")");
  } catch (const std::exception& e) {
    return TFileResult::Fail(std::string("cannot write the file (") + e.what() + ")");
  }
  return {};
}

// Reads `count` records of `size` bytes each, refusing counts the rest of the file cannot hold.
bool CountFits(const TByteReader& in, int32_t count, size_t size) {
  // Dividing the remaining bytes avoids the overflow that count * size could have. With 100 bytes
  // left and 9-byte turrets, a count of 11 passes and 12 is refused.
  return count >= 0 && static_cast<size_t>(count) <= in.Remaining() / size;
}

// Maps 0..1 to a byte in steps of 1/256, the scale ApplyMissionFile divides by. 0.5 gives 128 and
// comes back exactly; 1.0 gives 256, is clamped to 255 and comes back as about 0.996.
uint8_t ColourByte(double c) {
  return static_cast<uint8_t>(std::clamp<int64_t>(Round(static_cast<long double>(c) * 256), 0, 255));
}

// Saturates instead of wrapping: 300 becomes 255, where a bare cast would give 44.
uint8_t ClampByte(int64_t v) {
  return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

bool InRange(int32_t v, int32_t lo, int32_t hi) {
  return v >= lo && v <= hi;
}

// Kept apart from CheckMission because the parser needs these limits before it allocates the grid.
// The spacing must be at least 1 since world positions are divided by it.
TFileResult CheckGridSize(int32_t wx, int32_t wz, int32_t wlk) {
  if (!InRange(wx, 1, kMaxGridSide) || !InRange(wz, 1, kMaxGridSide)) {
    return TFileResult::Fail("grid of " + std::to_string(wx) + " x " + std::to_string(wz) +
                             " points; each side must be 1 to " + std::to_string(kMaxGridSide));
  }
  if (!InRange(wlk, 1, kMaxGridSpacing)) {
    return TFileResult::Fail("grid spacing " + std::to_string(wlk) + "; it must be 1 to " +
                             std::to_string(kMaxGridSpacing));
  }
  return {};
}

}  // namespace

// All or nothing: when fewer than n bytes remain, the position stays put and p is not set.
// Comparing with Remaining() rather than adding n to the position keeps a huge n from overflowing.
// The pointer refers to the reader's own data, so it is good only as long as that data lives.
bool TByteReader::Take(size_t n, const char*& p) {
  if (n > Remaining()) return false;
  p = data_.data() + at_;
  at_ += n;
  return true;
}

// The length is tested before the string is filled, so an oversized n fails without allocating.
bool TByteReader::ReadBytes(std::string& out, size_t n) {
  const char* p = nullptr;
  if (!Take(n, p)) return false;
  out.assign(p, n);
  return true;
}

bool TByteReader::ReadUInt8(uint8_t& v) {
  const char* p = nullptr;
  if (!Take(1, p)) return false;
  v = static_cast<uint8_t>(*p);
  return true;
}

// Little-endian whatever the machine: the loop starts at the last byte and shifts it up. Bytes 01
// 02 00 00 give 0x0201 = 513. The cast to uint8_t matters because a signed char of 0x80 or more
// would otherwise spread its sign over the upper bits.
bool TByteReader::ReadInt32(int32_t& v) {
  const char* p = nullptr;
  if (!Take(4, p)) return false;
  uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<uint8_t>(p[i]);
  v = static_cast<int32_t>(u);
  return true;
}

bool TByteReader::ReadInt64(int64_t& v) {
  const char* p = nullptr;
  if (!Take(8, p)) return false;
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<uint8_t>(p[i]);
  v = static_cast<int64_t>(u);
  return true;
}

// The 64 bits are taken as they are, so infinities and NaN can come out of a file; CheckMission
// refuses them later.
bool TByteReader::ReadDouble(double& v) {
  int64_t bits = 0;
  if (!ReadInt64(bits)) return false;
  v = std::bit_cast<double>(bits);
  return true;
}

// Lowest byte first, matching ReadInt32. Shifting the unsigned copy keeps negative values well
// defined.
void TByteWriter::WriteInt32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void TByteWriter::WriteInt64(int64_t v) {
  const auto u = static_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void TByteWriter::WriteDouble(double v) {
  WriteInt64(std::bit_cast<int64_t>(v));
}

// Stores a 4-byte length and then the characters. An empty text is replaced by the two-byte
// marker, which ReadText turns back into an empty string.
void WriteText(TByteWriter& out, std::string_view text) {
  // One byte per character, so the count of characters is the count of bytes.
  const std::string bytes = Utf8ToCp1250(text.empty() ? kEmptyTextMarker : text);
  out.WriteInt32(static_cast<int32_t>(bytes.size()));
  out.WriteBytes(bytes);
}

// Refuses a negative length before the cast to size_t would make it enormous. The marker is
// compared with the raw bytes, before any conversion. On failure the text keeps its old value,
// though the reader may already be past the length.
bool ReadText(TByteReader& in, std::string& text) {
  int32_t n = 0;
  if (!in.ReadInt32(n) || n < 0) return false;
  std::string bytes;
  if (!in.ReadBytes(bytes, static_cast<size_t>(n))) return false;
  text = bytes == kEmptyTextMarker ? std::string() : Cp1250ToUtf8(bytes);
  return true;
}

// Applied both after parsing and before writing, so files and memory obey the same rules. Stops at
// the first problem. ApplyMissionFile indexes the grid on the strength of these checks.
TFileResult CheckMission(const TMissionFile& m) {
  if (TFileResult r = CheckGridSize(m.wx, m.wz, m.wlk); !r) return r;
  if (m.kind > fighterMission) return TFileResult::Fail("unknown mission kind " + std::to_string(m.kind));
  for (const double v : {m.gravityBase, m.gravityRange, m.airBase, m.airRange, m.windBase, m.windRange}) {
    if (!std::isfinite(v)) return TFileResult::Fail("gravity, air or wind is not a finite number");
  }
  // The file stores no point count, just the two sides. A grid of another length would shift
  // everything written after it.
  if (m.grid.size() != static_cast<size_t>(m.wx) * static_cast<size_t>(m.wz)) {
    return TFileResult::Fail("the grid holds " + std::to_string(m.grid.size()) + " points instead of " +
                             std::to_string(static_cast<size_t>(m.wx) * static_cast<size_t>(m.wz)));
  }
  // Points are stored row by row, x running fastest. With wx = 5, index 7 is reported as (7 % 5, 7
  // / 5) = (2, 1).
  for (size_t i = 0; i < m.grid.size(); ++i) {
    if (!std::isfinite(m.grid[i].height)) {
      return TFileResult::Fail("the height of grid point (" + std::to_string(i % static_cast<size_t>(m.wx)) +
                               ", " + std::to_string(i / static_cast<size_t>(m.wx)) +
                               ") is not a finite number");
    }
  }
  for (size_t i = 0; i < m.fields.size(); ++i) {
    const TMissionField& f = m.fields[i];
    if (!InRange(f.x, 0, m.wx - 1) || !InRange(f.z, 0, m.wz - 1)) {
      return TFileResult::Fail("landing field " + std::to_string(i) + " is centred at (" +
                               std::to_string(f.x) + ", " + std::to_string(f.z) + "), outside the grid");
    }
    // Extents reaching past the grid are accepted here; ApplyMissionFile clips them.
    if (f.rx < 0 || f.rz < 0) {
      return TFileResult::Fail("landing field " + std::to_string(i) + " has a negative extent");
    }
  }
  return {};
}

// The order of these writes is the file format. Nothing is validated here; WriteMissionFile checks
// the mission first.
std::string FormatMissionFile(const TMissionFile& m) {
  TByteWriter w;
  w.WriteInt32(m.wx);
  w.WriteInt32(m.wz);
  w.WriteInt32(m.wlk);
  w.WriteUInt8(m.kind);
  w.WriteInt32(m.objective);
  w.WriteUInt8(m.levelBase);
  w.WriteUInt8(m.levelRange);
  for (const double v : {m.gravityBase, m.gravityRange, m.airBase, m.airRange, m.windBase, m.windRange}) {
    w.WriteDouble(v);
  }
  w.WriteUInt8(m.fightersBase);
  w.WriteUInt8(m.fightersRange);
  w.WriteInt32(m.mothershipY);
  w.WriteInt32(m.time);
  w.WriteUInt8(m.skyR);
  w.WriteUInt8(m.skyG);
  w.WriteUInt8(m.skyB);
  for (const std::string* t : {&m.title, &m.intro, &m.win, &m.lost}) WriteText(w, *t);
  for (const TMissionPoint& p : m.grid) {
    w.WriteDouble(p.height);
    w.WriteUInt8(p.r);
    w.WriteUInt8(p.g);
    w.WriteUInt8(p.b);
    w.WriteUInt8(p.scenery);
  }
  w.WriteInt32(static_cast<int32_t>(m.turrets.size()));
  for (const TMissionTurret& t : m.turrets) {
    w.WriteInt32(t.cellX);
    w.WriteInt32(t.cellZ);
    w.WriteUInt8(t.kind);
  }
  w.WriteInt32(static_cast<int32_t>(m.fields.size()));
  for (const TMissionField& f : m.fields) {
    w.WriteInt32(f.x);
    w.WriteInt32(f.z);
    w.WriteInt32(f.rx);
    w.WriteInt32(f.rz);
    w.WriteUInt8(f.survivors);
    w.WriteUInt8(f.friendly);
  }
  WriteText(w, m.music);
  // A member of a local object is not moved implicitly on return, so without std::move the whole
  // buffer would be copied.
  return std::move(w.bytes);
}

// Fills a local mission and hands it over at the very end, so out is untouched on failure. Bytes
// after the music name are left unread.
TFileResult ParseMissionFile(std::string_view bytes, TMissionFile& out) {
  TByteReader in(bytes);
  TMissionFile m;
  const auto cut = [&](const char* where) {
    return TFileResult::Fail(std::string("the file ends inside ") + where + " (at byte " +
                             std::to_string(in.Position()) + ")");
  };
  // The || chain evaluates left to right and stops at the first failed read, so the order of the
  // operands is the order of the fields in the file.
  if (!in.ReadInt32(m.wx) || !in.ReadInt32(m.wz) || !in.ReadInt32(m.wlk) || !in.ReadUInt8(m.kind) ||
      !in.ReadInt32(m.objective) || !in.ReadUInt8(m.levelBase) || !in.ReadUInt8(m.levelRange) ||
      !in.ReadDouble(m.gravityBase) || !in.ReadDouble(m.gravityRange) || !in.ReadDouble(m.airBase) ||
      !in.ReadDouble(m.airRange) || !in.ReadDouble(m.windBase) || !in.ReadDouble(m.windRange) ||
      !in.ReadUInt8(m.fightersBase) || !in.ReadUInt8(m.fightersRange) || !in.ReadInt32(m.mothershipY) ||
      !in.ReadInt32(m.time) || !in.ReadUInt8(m.skyR) || !in.ReadUInt8(m.skyG) || !in.ReadUInt8(m.skyB)) {
    return cut("the header");
  }
  if (!ReadText(in, m.title) || !ReadText(in, m.intro) || !ReadText(in, m.win) || !ReadText(in, m.lost)) {
    return cut("the texts");
  }
  // The size is checked before the grid is read, so a hostile size costs nothing.
  if (TFileResult r = CheckGridSize(m.wx, m.wz, m.wlk); !r) return r;
  const size_t points = static_cast<size_t>(m.wx) * static_cast<size_t>(m.wz);
  // Compares the points with the bytes present before resizing. A 100 x 100 grid needs 120000
  // bytes, so a short file claiming that size allocates nothing.
  if (points > in.Remaining() / kPointBytes) return cut("the grid");
  m.grid.resize(points);
  for (TMissionPoint& p : m.grid) {
    if (!in.ReadDouble(p.height) || !in.ReadUInt8(p.r) || !in.ReadUInt8(p.g) || !in.ReadUInt8(p.b) ||
        !in.ReadUInt8(p.scenery)) {
      return cut("the grid");
    }
  }
  int32_t count = 0;
  if (!in.ReadInt32(count) || !CountFits(in, count, kTurretBytes)) return cut("the turrets");
  m.turrets.resize(static_cast<size_t>(count));
  for (TMissionTurret& t : m.turrets) {
    if (!in.ReadInt32(t.cellX) || !in.ReadInt32(t.cellZ) || !in.ReadUInt8(t.kind)) return cut("the turrets");
  }
  if (!in.ReadInt32(count) || !CountFits(in, count, kFieldBytes)) return cut("the landing fields");
  m.fields.resize(static_cast<size_t>(count));
  for (TMissionField& f : m.fields) {
    if (!in.ReadInt32(f.x) || !in.ReadInt32(f.z) || !in.ReadInt32(f.rx) || !in.ReadInt32(f.rz) ||
        !in.ReadUInt8(f.survivors) || !in.ReadUInt8(f.friendly)) {
      return cut("the landing fields");
    }
  }
  if (!ReadText(in, m.music)) return cut("the music name");
  // The header, fields and heights are judged together here, since a field's centre can be tested
  // only against the known grid size.
  if (TFileResult r = CheckMission(m); !r) return r;
  out = std::move(m);
  return {};
}

TFileResult ReadMissionFile(const fs::path& file, TMissionFile& m) {
  std::string bytes;
  if (TFileResult r = ReadWholeFile(file, kMaxMissionFileBytes, bytes); !r) return r;
  return ParseMissionFile(bytes, m);
}

// Checking comes before the write, so an invalid mission never replaces an existing file.
TFileResult WriteMissionFile(const fs::path& file, const TMissionFile& m) {
  if (TFileResult r = CheckMission(m); !r) return r;
  return WriteWholeFile(file, FormatMissionFile(m));
}

// Takes a snapshot of the current world. The values already drawn go into the base members that
// ApplyMissionFile adds its draws to.
TMissionFile MissionFromWorld(const TGameContext& ctx) {
  const TGround& g = ctx.ground;
  const TGame& game = ctx.game;
  TMissionFile m;
  m.wx = g.wx;
  m.wz = g.wz;
  m.wlk = g.wlk;
  m.kind = game.rodzajmisji;
  // One number serves two kinds of mission: survivors' minimum for rescue, turrets' minimum for
  // turret missions. Other kinds store 0.
  m.objective = game.rodzajmisji == rescueMission   ? game.minimum
                : game.rodzajmisji == turretMission ? game.dzialekminimum
                                                    : 0;
  // The file counts levels from 1 and the game from 0: level 3 is stored as 4, and
  // ApplyMissionFile subtracts the 1 again.
  m.levelBase = ClampByte(int64_t{game.difficultyLevel} + 1);
  m.gravityBase = g.grawitacja;
  m.airBase = g.gestoscpowietrza;
  m.airRange = 1;  // air = airBase - R * (1 - airRange): no spread
  m.windBase = ctx.wind;
  m.fightersBase = ClampByte(static_cast<int64_t>(ctx.fighters.size()));
  m.mothershipY = CheckedToInt<int32_t>(Round(ctx.mothership.y));
  m.time = game.czas;
  m.skyR = ColourByte(g.koltla[0]);
  m.skyG = ColourByte(g.koltla[1]);
  m.skyB = ColourByte(g.koltla[2]);
  m.title = game.nazwaplanety;
  m.intro = game.tekstintro;
  m.win = game.tekstoutrowin;
  m.lost = game.tekstoutrolost;
  m.grid.reserve(g.pk.Points().size());
  // z must be the outer loop: ApplyMissionFile finds a point at z * wx + x.
  for (int32_t z = 0; z < g.pk.SizeZ(); ++z) {
    for (int32_t x = 0; x < g.pk.SizeX(); ++x) {
      const TZiemiaPunkt& p = g.pk[x][z];
      m.grid.push_back({p.p, ColourByte(p.kr), ColourByte(p.kg), ColourByte(p.kb), uint8_t{p.scen}});
    }
  }
  for (const TTurretGun& t : ctx.turrets) {
    // Inverse of the cell-centre formula in ApplyMissionFile. With spacing 100 and origin -500,
    // cell 3 has its centre at -150, and (-150 + 500 - 50) / 100 gives 3 again. A turret off the
    // centre snaps to the nearest cell.
    const auto cell = [&](double v, double origin) {
      return CheckedToInt<int32_t>(Round((v - origin - g.wlk / 2.0) / g.wlk));
    };
    m.turrets.push_back({cell(t.x, g.px), cell(t.z, g.pz), t.rodzaj});
  }
  for (size_t i = 0; i < ctx.landfields.size(); ++i) {
    const TLandfield& f = ctx.landfields[i];
    int64_t survivors = 0;
    // Survivors are counted by the field index they carry; those belonging to no listed field are
    // not saved. Counts above 255 are stored as 255.
    for (const auto& s : ctx.survivors) survivors += s->nalotnisku == static_cast<int32_t>(i) ? 1 : 0;
    m.fields.push_back({f.x, f.z, f.rx, f.rz, ClampByte(survivors), uint8_t{f.dobre}});
  }
  m.music = game.nazwamp3;
  return m;
}

std::string FormatEpisodeFile(const TEpisode& e) {
  TByteWriter w;
  WriteText(w, e.tytul);
  w.WriteInt32(static_cast<int32_t>(e.misje.size()));
  for (const std::string& name : e.misje) WriteText(w, name);
  return std::move(w.bytes);
}

// Like the mission parser, replaces out only once everything has been read.
TFileResult ParseEpisodeFile(std::string_view bytes, TEpisode& out) {
  TByteReader in(bytes);
  TEpisode e;
  if (!ReadText(in, e.tytul)) return TFileResult::Fail("the file ends inside the title");
  int32_t count = 0;
  // Every name takes at least its 4-byte length.
  if (!in.ReadInt32(count) || !CountFits(in, count, 4)) {
    return TFileResult::Fail("the mission count does not fit the file");
  }
  // Reserving is bounded by the file's size, because the count has just been tested against the
  // bytes left.
  e.misje.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    std::string name;
    if (!ReadText(in, name))
      return TFileResult::Fail("the file ends inside mission name " + std::to_string(i));
    e.misje.push_back(std::move(name));
  }
  out = std::move(e);
  return {};
}

TFileResult ReadEpisodeFile(const fs::path& file, TEpisode& e) {
  std::string bytes;
  if (TFileResult r = ReadWholeFile(file, kMaxEpisodeFileBytes, bytes); !r) return r;
  return ParseEpisodeFile(bytes, e);
}

TFileResult WriteEpisodeFile(const fs::path& file, const TEpisode& e) {
  return WriteWholeFile(file, FormatEpisodeFile(e));
}

// Keeps a name from the game's data from leading out of its folder. The explicit length 3 includes
// the zero byte in the searched set; without it the literal would end there. Two dots are refused
// anywhere, so "a..b" fails too.
bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

// Joins the name in without testing it; callers pass it through IsPlainFileName before opening the
// file.
fs::path MissionFilePath(const std::string& name, int kind, const fs::path& gameFolder) {
  if (kind == missionFromData) return gameFolder / "Data" / (name + ".dmp");
  return gameFolder / "ExtraMissions" / (name + ".map");
}

// Silences the fighters about to be dropped, since their channel numbers vanish with them and
// nothing could stop those sounds afterwards. A negative count removes all fighters.
void ResizeFighters(TGameContext& ctx, int32_t count) {
  const size_t n = static_cast<size_t>(std::max(count, 0));
  for (size_t i = n; i < ctx.fighters.size(); ++i) {
    TFighter& f = ctx.fighters[i];
    if (f.dzw_slychac) {
      ctx.sfx->stop_kanal(f.dzw_kanal);
      f.dzw_slychac = false;
    }
  }
  ctx.fighters.resize(n);
}

// Expects a mission that passed CheckMission. The random draws come in a fixed order: level,
// gravity, air, wind, fighters. Reordering them would give a different world for the same random
// state.
void ApplyMissionFile(TGameContext& ctx, const TMissionFile& m) {
  TGame& game = ctx.game;
  TGround& g = ctx.ground;
  TRandom& random = ctx.random;

  game.rodzajmisji = m.kind;
  game.minimum = m.kind == rescueMission ? m.objective : 0;
  game.dzialekminimum = m.kind == turretMission ? m.objective : 0;

  // One draw sets both members. With levelBase 3, a draw of 2 gives 2 + 3 - 1 = 4.
  game.planeta = game.difficultyLevel = random.RandomInt(m.levelRange) + m.levelBase - 1;
  g.grawitacja = random.RandomReal() * m.gravityRange + m.gravityBase;
  // The range works backwards here: 1 means no spread, and smaller values let the air get thinner.
  // Base 1.2, range 0.9 and a draw of 0.5 give 1.2 - 0.5 * 0.1 = 1.15.
  g.gestoscpowietrza = m.airBase - random.RandomReal() * (1 - m.airRange);
  ctx.wind = random.RandomReal() * m.windRange + m.windBase;
  ResizeFighters(ctx, random.RandomInt(m.fightersRange) + m.fightersBase);

  ctx.mothership.y = m.mothershipY;
  game.czas = m.time;

  g.koltla[0] = static_cast<float>(m.skyR / 256.0);
  g.koltla[1] = static_cast<float>(m.skyG / 256.0);
  g.koltla[2] = static_cast<float>(m.skyB / 256.0);
  // Stars need all three channels dark: byte 25 (0.098) still counts, 26 (0.102) does not.
  // Otherwise the sky gets clouds, never both.
  g.showStars = m.skyR / 256.0 <= 0.1 && m.skyG / 256.0 <= 0.1 && m.skyB / 256.0 <= 0.1;
  g.showClouds = !g.showStars;
  g.skyBrightness = 1.5L;

  game.nazwaplanety = m.title;
  game.tekstintro = m.intro;
  game.tekstoutrowin = m.win;
  game.tekstoutrolost = m.lost;

  // Must precede the loops below, which index the grid up to the new sides, and the turrets, which
  // are placed by its spacing and origin.
  g.Resize(m.wx, m.wz, m.wlk);
  for (int32_t z = 0; z < m.wz; ++z) {
    for (int32_t x = 0; x < m.wx; ++x) {
      const TMissionPoint& src =
          m.grid[static_cast<size_t>(z) * static_cast<size_t>(m.wx) + static_cast<size_t>(x)];
      TZiemiaPunkt& p = g.pk[x][z];
      p.p = src.height;
      p.kr = src.r / 256.0;
      p.kg = src.g / 256.0;
      p.kb = src.b / 256.0;
      // Clears the marking of landing ground; the fields further down set it to 1 again.
      p.rodzaj = 0;
      p.scen = src.scenery != 0;
    }
  }

  ctx.turrets.assign(m.turrets.size(), TTurretGun{});
  for (size_t i = 0; i < m.turrets.size(); ++i) {
    TTurretGun& t = ctx.turrets[i];
    t.x = g.wlk / 2.0 + static_cast<double>(m.turrets[i].cellX) * g.wlk + g.px;
    t.z = g.wlk / 2.0 + static_cast<double>(m.turrets[i].cellZ) * g.wlk + g.pz;
    t.rodzaj = m.turrets[i].kind;
  }

  // Old survivors refer to fields by index, so they go before the list of fields is replaced.
  ctx.survivors.Clear();
  ctx.landfields.assign(m.fields.size(), TLandfield{});
  for (size_t i = 0; i < m.fields.size(); ++i) {
    const TMissionField& src = m.fields[i];
    TLandfield& f = ctx.landfields[i];
    // The centre lies on the grid (checked); the extents are clipped so the field does too.
    f.x = src.x;
    f.z = src.z;
    // Clips equally on both sides, keeping the field centred. With wx = 50, x = 3 and rx = 5 the
    // extent becomes min(5, 3, 46) = 3, covering columns 0 to 6.
    f.rx = std::min({src.rx, src.x, m.wx - 1 - src.x});
    f.rz = std::min({src.rz, src.z, m.wz - 1 - src.z});
    f.pilotow = src.survivors;
    f.dobre = src.friendly != 0;

    // Two passes are needed: the first finds the extremes over the whole field, the second writes
    // their midpoint, so heights from 10 to 30 become 20. Writing during the first pass would
    // disturb the measurement. Where fields overlap, a later one measures ground already levelled
    // by an earlier one.
    double lowest = g.pk[f.x][f.z].p, highest = lowest;
    for (int32_t x = f.x - f.rx; x <= f.x + f.rx; ++x) {
      for (int32_t z = f.z - f.rz; z <= f.z + f.rz; ++z) {
        lowest = std::min(lowest, g.pk[x][z].p);
        highest = std::max(highest, g.pk[x][z].p);
      }
    }
    for (int32_t x = f.x - f.rx; x <= f.x + f.rx; ++x) {
      for (int32_t z = f.z - f.rz; z <= f.z + f.rz; ++z) {
        g.pk[x][z].p = (highest + lowest) / 2;
        g.pk[x][z].rodzaj = 1;
      }
    }
    // Runs once the field's entry is filled and its ground is flat. The index ties the survivor to
    // this field.
    for (int32_t k = 0; k < f.pilotow; ++k) AddSurvivor(ctx, false, static_cast<int32_t>(i), 0, 0, 0, 0, 1);
  }

  // The music name becomes a file name: anything but a plain name plays the default music.
  game.nazwamp3 = m.music.empty() || IsPlainFileName(m.music) ? m.music : std::string();
}

// The name is tested before the disk is touched; the path built from a refused name serves just
// the message. When loading fails, the mission is not applied and the player sees an error, while
// the result carries the detailed reason.
TFileResult LoadMissionFile(TGameContext& ctx, const std::string& name, int kind,
                            const fs::path& gameFolder) {
  const fs::path file = MissionFilePath(name, kind, gameFolder);
  TMissionFile m;
  TFileResult r = IsPlainFileName(name) ? ReadMissionFile(file, m)
                                        : TFileResult::Fail("\"" + name + "\" is not a plain mission name");
  if (r) ApplyMissionFile(ctx, m);
  // Set whether or not the mission loaded.
  ctx.ground.TexDiv = 7.0 / 3.0;
  if (!r) ctx.messages->ShowMessage("Error", "Error while loading the file " + file.string());
  return r;
}

// Fills a slot that must already exist in the episode list. A bad index, a bad name or an
// unreadable file returns false without a message and keeps the old episode.
bool LoadEpisodeFile(TGameContext& ctx, int32_t index, const std::string& fileName,
                     const fs::path& gameFolder) {
  if (index < 0 || static_cast<size_t>(index) >= ctx.episodes.size() || !IsPlainFileName(fileName))
    return false;
  TEpisode e;
  if (!ReadEpisodeFile(gameFolder / "ExtraMissions" / fileName, e)) return false;
  ctx.episodes[static_cast<size_t>(index)] = std::move(e);
  return true;
}

}  // namespace pelicarto
