#pragma once
// Mission files (".map" for extra episodes, ".dmp" for the standard game), episode files
// (".PCepz") and the text encoding they share with the save-game file.
//
// All numbers are little-endian: integers 32-bit signed, reals 64-bit IEEE. A text is its length
// N (4 bytes) followed by N Windows-1250 bytes; an empty text is stored as the two characters
// 1 and 2 and read back as empty. There is no header or version field.
//
// Every reader checks what it reads before it trusts it: sizes and counts are bounded by what the
// file can still hold, so a short or hostile file is rejected with a reason, never allocated for.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/world/records.h"

namespace pelicarto {

struct TGameContext;

// The outcome of reading or writing a file: fine, or why not.
struct TFileResult {
  bool ok = true;
  std::string error;  // empty when ok

  explicit operator bool() const noexcept { return ok; }
  static TFileResult Fail(std::string why) { return TFileResult{false, std::move(why)}; }
};

// Reads little-endian values from a block of bytes; every read fails cleanly at the end.
class TByteReader {
 public:
  explicit TByteReader(std::string_view data) : data_(data) {}

  bool ReadBytes(std::string& out, size_t n);
  bool ReadUInt8(uint8_t& v);
  bool ReadInt32(int32_t& v);
  bool ReadInt64(int64_t& v);
  bool ReadDouble(double& v);
  size_t Remaining() const noexcept { return data_.size() - at_; }
  size_t Position() const noexcept { return at_; }

 private:
  bool Take(size_t n, const char*& p);
  std::string_view data_;
  size_t at_ = 0;
};

// Appends little-endian values to a block of bytes.
class TByteWriter {
 public:
  void WriteUInt8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
  void WriteInt32(int32_t v);
  void WriteInt64(int64_t v);
  void WriteDouble(double v);
  void WriteBytes(std::string_view b) { bytes.append(b); }

  std::string bytes;
};

// Writes a UTF-8 text in the file encoding (see above).
void WriteText(TByteWriter& out, std::string_view text);
// Reads a text into UTF-8. False on a read error: a negative length or one beyond the end.
bool ReadText(TByteReader& in, std::string& text);

// Limits of what a mission file may hold.
inline constexpr int32_t kMaxGridSide = 1024;     // grid points per side
inline constexpr int32_t kMaxGridSpacing = 1000;  // world units between grid points
inline constexpr size_t kMaxMissionFileBytes = size_t{64} << 20;
inline constexpr size_t kMaxEpisodeFileBytes = size_t{1} << 20;

// Where a mission comes from (the `kind` of LoadMissionFile).
enum : int { missionFromEpisode = 0, missionFromData = 1 };

struct TMissionPoint {
  double height = 0;
  uint8_t r = 0, g = 0, b = 0;  // colour, 256 = full
  uint8_t scenery = 0;          // non-zero: a scenery object stands here

  bool operator==(const TMissionPoint&) const = default;
};

struct TMissionTurret {
  int32_t cellX = 0, cellZ = 0;
  uint8_t kind = 0;  // 0 rocket launcher, 1 gun

  bool operator==(const TMissionTurret&) const = default;
};

struct TMissionField {
  int32_t x = 0, z = 0, rx = 0, rz = 0;
  uint8_t survivors = 0;
  uint8_t friendly = 0;

  bool operator==(const TMissionField&) const = default;
};

// One mission file, field by field in file order.
struct TMissionFile {
  int32_t wx = 0, wz = 0, wlk = 0;
  uint8_t kind = 0;       // 0 rescue, 1 turrets, 2 fighters
  int32_t objective = 0;  // survivors to rescue (kind 0) or turrets to destroy (kind 1)
  uint8_t levelBase = 0, levelRange = 0;
  double gravityBase = 0, gravityRange = 0;
  double airBase = 0, airRange = 0;
  double windBase = 0, windRange = 0;
  uint8_t fightersBase = 0, fightersRange = 0;
  int32_t mothershipY = 0;
  int32_t time = 0;  // seconds
  uint8_t skyR = 0, skyG = 0, skyB = 0;
  std::string title, intro, win, lost;
  std::vector<TMissionPoint> grid;  // row by row: index z * wx + x
  std::vector<TMissionTurret> turrets;
  std::vector<TMissionField> fields;
  std::string music;

  bool operator==(const TMissionFile&) const = default;
};

// Whether a mission as read can be played: grid within the limits, finite reals, a known kind,
// every landing field centred on a grid point with extents of 0 or more.
TFileResult CheckMission(const TMissionFile& m);

// The bytes of a mission file, and back. Parse rejects what CheckMission rejects; bytes after
// the music text are ignored.
std::string FormatMissionFile(const TMissionFile& m);
TFileResult ParseMissionFile(std::string_view bytes, TMissionFile& m);
TFileResult ReadMissionFile(const std::filesystem::path& file, TMissionFile& m);
// Refuses a mission that CheckMission rejects; replaces the file atomically.
TFileResult WriteMissionFile(const std::filesystem::path& file, const TMissionFile& m);

// The current world as a mission file with every random spread at 0, so that loading it gives
// the same terrain, physics, objective and texts (colours to the nearest 1/256). Landing fields
// that overlap are flattened again by each load, so their heights may shift.
TMissionFile MissionFromWorld(const TGameContext& ctx);

std::string FormatEpisodeFile(const TEpisode& e);
TFileResult ParseEpisodeFile(std::string_view bytes, TEpisode& e);
TFileResult ReadEpisodeFile(const std::filesystem::path& file, TEpisode& e);
TFileResult WriteEpisodeFile(const std::filesystem::path& file, const TEpisode& e);

// A name that stays inside its folder: not empty, no separator, no "..", no NUL.
bool IsPlainFileName(std::string_view name);
// "ExtraMissions/<name>.map" (from an episode) or "Data/<name>.dmp", under `gameFolder` (the
// current directory when empty).
std::filesystem::path MissionFilePath(const std::string& name, int kind,
                                      const std::filesystem::path& gameFolder = {});

// Builds the world of a mission file. Draws, in order: RandomInt(levelRange), gravity, air and
// wind, RandomInt(fightersRange), then the two draws of each survivor created on a field.
// A file that cannot be read or fails the checks changes nothing (but TexDiv), shows "Error while
// loading the file <path>" and returns the reason; the caller builds a world some other way.
// A name that is not a plain file name counts as an unreadable file.
TFileResult LoadMissionFile(TGameContext& ctx, const std::string& name, int kind,
                            const std::filesystem::path& gameFolder = {});
// Applies a mission that passed CheckMission (the part of LoadMissionFile after reading).
void ApplyMissionFile(TGameContext& ctx, const TMissionFile& m);

// Reads "ExtraMissions/<fileName>" into episodes[index]; false (silently, the entry untouched)
// when the file is missing or cut short, the index is out of range or the name is not plain.
bool LoadEpisodeFile(TGameContext& ctx, int32_t index, const std::string& fileName,
                     const std::filesystem::path& gameFolder = {});

// Sets the length of `fighters`, stopping the engine sounds of the entries that go.
void ResizeFighters(TGameContext& ctx, int32_t count);

}  // namespace pelicarto
