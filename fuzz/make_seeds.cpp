// Writes the starting corpus of every fuzz target into <folder>/<target>/: small valid files of
// each kind, made with the game's own writers (and, for the images, by hand).
//
//   make_seeds <folder>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/assets/obj_model.h"
#include "game/world/mission_file.h"
#include "game/world/savegame.h"
#include "shared/config/config.h"

using namespace pelicarto;
namespace fs = std::filesystem;

namespace {

// Every path that Put builds starts here, so main has to set it before the first writer runs.
fs::path root;

// Creates the target's folder on demand and truncates a file already there, so a second run
// replaces its seeds.
void Put(const std::string& target, const std::string& name, std::string_view bytes) {
  const fs::path folder = root / target;
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// An 18-byte TGA header: no id, no colour map, the given type, size and depth, bottom-up.
std::string TgaHeader(uint8_t type, uint16_t w, uint16_t h, uint8_t bpp, uint8_t descriptor = 0) {
  std::string s(18, '\0');
  s[2] = static_cast<char>(type);
  // Width and height go in low byte first: 300 would become 0x2C, 0x01.
  s[12] = static_cast<char>(w & 0xFF), s[13] = static_cast<char>(w >> 8);
  s[14] = static_cast<char>(h & 0xFF), s[15] = static_cast<char>(h >> 8);
  s[16] = static_cast<char>(bpp);
  s[17] = static_cast<char>(descriptor);
  return s;
}

void Images() {
  std::string raw = TgaHeader(2, 2, 2, 24);
  for (int i = 0; i < 4; ++i) raw += std::string{char(10 * i), char(20 * i), char(30 * i)};
  Put("tga", "raw24.tga", raw);

  std::string rle = TgaHeader(10, 3, 2, 32, 0x28);  // top row first, 8 alpha bits
  // In a packet byte the top bit marks a run and the low seven bits hold the count less one, so
  // 0x82 repeats one pixel three times and 0x02 announces three separate pixels. Together they
  // fill the 3 x 2 picture exactly.
  rle += std::string{char(0x82), 1, 2, 3, 4};        // a run of three
  rle += std::string{char(0x02), 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};  // three as they are
  Put("tga", "rle32.tga", rle);
}

// Mixes the corner forms v/t/n, v//n, v/t and plain v. Of the face with four corners the reader
// keeps the first three, and the negative indices become -2, -3 and -4, which match no vertex.
const char* kObjText =
    "# a small lander leg\n"
    "v 0 0 0\nv 2 0 0\nv 0 4 0\nv 0 0 6\nv -1.5 2.25e1 3\n"
    "vt 0 0\nvt 1 0\nvt 0 1\n"
    "vn 0 0 1\nvn 1 0 0\n"
    "g front\nf 1/1/1 2/2/1 3/3/1\n"
    "g side\nf 1//2 3//2 4//2\nf 1 3 4 5\n"
    "g back\nusemtl none\nf -1/-1 -2/-2 -3/-3\n";

void Models() {
  Put("obj", "leg.obj", kObjText);
  TOBJModel model;
  model.LoadFromText(kObjText, 1.0L);
  // ToObjBin writes the stored extents as they are, so they have to be computed first.
  model.CalculateBounds();
  Put("objbin", "leg.objbin", Bytes(model.ToObjBin()));
  Put("objbin", "empty.objbin", Bytes(TOBJModel{}.ToObjBin()));
}

TMissionFile SmallMission() {
  TMissionFile m;
  m.wx = 4, m.wz = 3, m.wlk = 10;
  m.kind = 0;
  m.objective = 2;
  m.levelBase = 3, m.levelRange = 2;
  m.gravityBase = 0.002, m.gravityRange = 0.001;
  m.airBase = 0.99, m.airRange = 0.01;
  m.windBase = 0.003, m.windRange = 0.002;
  m.fightersBase = 1, m.fightersRange = 2;
  m.mothershipY = 900;
  m.time = 450;
  m.skyR = 100, m.skyG = 150, m.skyB = 200;
  m.title = "Wyspa";
  m.intro = "Zabierz ludzi z lądowiska.";
  m.win = "";
  m.lost = "Koniec";
  // Row by row with x fastest, so cell (x, z) lands at index z * 4 + x. The byte values stay in
  // range: 40 * 3 = 120 and 60 * 2 = 120.
  for (int z = 0; z < m.wz; ++z)
    for (int x = 0; x < m.wx; ++x)
      m.grid.push_back({10.0 * x + 50.0 * z, uint8_t(40 * x), uint8_t(60 * z), 128, uint8_t(x == 3 ? 1 : 0)});
  m.turrets = {{0, 0, 1}, {3, 2, 0}};
  m.fields = {{1, 1, 1, 1, 2, 1}, {2, 1, 1, 0, 1, 0}};
  m.music = "muz1";
  return m;
}

void Missions() {
  TMissionFile m = SmallMission();
  Put("mission", "rescue.map", FormatMissionFile(m));
  // Each change carries over to the missions after it: the third one has no fields either and
  // still has objective 1.
  m.kind = 1, m.objective = 1, m.fields.clear();
  Put("mission", "turrets.map", FormatMissionFile(m));
  m.kind = 2, m.turrets.clear(), m.music = "";
  Put("mission", "fighters.map", FormatMissionFile(m));

  Put("episode", "three.PCepz", FormatEpisodeFile(TEpisode{"Trzy wyspy", {"Wyspa1", "Wyspa2", "Wyspa3"}}));
  Put("episode", "empty.PCepz", FormatEpisodeFile(TEpisode{"", {}}));
}

void SaveGames() {
  // Slots not assigned below stay value-initialised. Index 9 needs kSaveSlots to be at least 10.
  std::array<TSaveGame, kSaveSlots> slots{};
  Put("savegame", "free.config", FormatSaveGames(slots));
  slots[0] = TSaveGame{true, 0, 45000.5, {1, 2, 3, 0, 1, 2}, 12345, 678, 4, 3, ""};
  slots[3] = TSaveGame{true, 1, 45001.25, {0, 0, 0, 0, 0, 0}, 0, 100, 1, 5, ""};
  slots[9] = TSaveGame{true, 2, 45002.75, {3, 3, 3, 3, 3, 3}, 99999, 1, 2, 1, "Trzy wyspy"};
  Put("savegame", "three.config", FormatSaveGames(slots));
}

void Configuration() {
  TConfig config("unused");
  config.JsonHeader = "Pelicarto settings";
  config.GameController.SetInput(nullptr);
  config.PrepareControls();
  config.SetDefaults();
  const std::string text = config.ToText();
  Put("config", "default.config", text);
  // The bindings target picks the GameController section out of a whole configuration, so it takes
  // the same text.
  Put("bindings", "default.config", text);
  Put("config", "bom.config", "\xEF\xBB\xBF" + text);
  std::string utf16 = "\xFF\xFE";
  // Each byte becomes one little-endian UTF-16 unit, which spells the same text as long as that
  // text is ASCII.
  for (char c : text) utf16 += std::string{c, '\0'};
  Put("config", "utf16.config", utf16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds <folder>\n");
    return 2;
  }
  root = argv[1];
  Images();
  Models();
  Missions();
  SaveGames();
  Configuration();
  return 0;
}
