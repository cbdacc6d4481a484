/*
 * Loads and saves the settings as one JSON object and supplies the default values and key
 * bindings. Loading goes from raw bytes through decoding to UTF-8 and tolerant parsing to
 * ReadJson, where each section picks out its own members; saving runs the other way, from the
 * sections' AsJson through ToText to an atomic file write. File system errors are turned into
 * EConfigFileError, while key errors pass through as EJsonError. The control table drives both the
 * binding list and its default keys, so PrepareControls has to run before SetDefaults for the keys
 * to be set.
 */
#include "shared/config/config.h"

#include <array>
#include <system_error>

#include "shared/config/atomic_file.h"
#include "shared/input/scan_codes.h"

namespace pelicarto {
namespace fs = std::filesystem;
namespace {

// A configuration is a few kilobytes; anything far larger is not one.
constexpr std::size_t kMaxConfigBytes = 1 << 20;

// The position in this table is the control's identity: it matches TControlIndex, the order
// PrepareControls adds controls in, and the place of each binding in the file's "ControlList".
// Reordering rows would attach saved bindings to other actions. A row too many does not compile,
// but a row too few does, and leaves a null name that PrepareControls would pass on as a string.
constexpr std::array<TControlDefault, kGameControlCount> kControls = {{
    {"Turn left (right nozzle)", DIK_LEFT},
    {"Turn right (left nozzle)", DIK_RIGHT},
    {"Go up (bottom nozzles)", DIK_Z},
    {"Go up boosted (bottom nozzles)", DIK_X},
    {"Go down (top nozzle)", DIK_Q},
    {"Go Forward (back nozzle)", DIK_A},
    {"Shoot a rocket", DIK_S},
    {"Shoot from the machine guns", DIK_D},
    {"Finish mission (on mothership)", DIK_W},
    {"Camera 1 (from top back, close)", DIK_1},
    {"Camera 2 (from back to top, look up)", DIK_2},
    {"Camera 3 (from back, far)", DIK_3},
    {"Camera 4 (from front)", DIK_4},
    {"Camera 5 (from back, middle)", DIK_5},
    {"Camera 6 (from top, look down)", DIK_6},
    {"Camera 7 (from the nearest landfield)", DIK_7},
    {"Camera 8 (cockpit, from inside)", DIK_8},
    {"Camera 9 (watching you)", DIK_9},
    {"Drop off a survivor", DIK_R},
}};

// Picks the sequence length from the size of the code point, then spreads its bits six at a time
// over the trailing bytes. U+20AC takes the three-byte branch: 0xE0|0x2, 0x80|0x02, 0x80|0x2C,
// which is E2 82 AC. Surrogates are not checked for here; Utf16ToUtf8 replaces them before the
// call.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Expects the bytes after the byte-order mark. Units are put together byte by byte, so neither the
// machine's byte order nor the alignment of the buffer matters.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  auto unit = [&](std::size_t i) -> uint32_t {
    // The cast to an unsigned byte comes first because a plain char may be signed, and 0xE9 would
    // otherwise widen to a negative number and spoil the upper bits.
    const auto a = static_cast<uint8_t>(bytes[i]);
    const auto b = static_cast<uint8_t>(bytes[i + 1]);
    return bigEndian ? (uint32_t{a} << 8 | b) : (uint32_t{b} << 8 | a);
  };
  const std::size_t n = bytes.size() / 2 * 2;  // a dangling odd byte is dropped
  for (std::size_t i = 0; i < n; i += 2) {
    uint32_t cp = unit(i);
    // A high surrogate is joined only with a low one right after it. D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = U+1F600, and the extra step of i skips the second half. When the next
    // unit is no low surrogate, i stays put and that unit is decoded on its own.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 2 < n) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;  // an unpaired surrogate
    AppendUtf8(out, cp);
  }
  return out;
}

// The file is UTF-8; a byte-order mark, when present, says which Unicode form it is in.
std::string DecodeConfigText(std::string_view raw) {
  // Without one of these marks the bytes are passed on unchanged as UTF-8. The mark itself is cut
  // off, so a file holding nothing but a mark decodes to empty text.
  if (raw.starts_with("\xEF\xBB\xBF")) return std::string(raw.substr(3));
  if (raw.starts_with("\xFF\xFE")) return Utf16ToUtf8(raw.substr(2), false);
  if (raw.starts_with("\xFE\xFF")) return Utf16ToUtf8(raw.substr(2), true);
  return std::string(raw);
}

// Takes only the system's message, since what() would add the paths that the callers already put
// into their own text.
std::string Reason(const fs::filesystem_error& e) {
  return e.code().message();
}

}  // namespace

// Shares its index range with TGameController::Control, 0 to 18. The check comes before the cast
// because -1 would turn into a huge unsigned index.
const TControlDefault& GameControlDefault(int index) {
  if (index < 0 || index >= kGameControlCount) throw EControlIndexError();
  return kControls[static_cast<std::size_t>(index)];
}

// --- TConfigBase -------------------------------------------------------------------------

TConfigBase::TConfigBase(fs::path fileName) : fileName(std::move(fileName)) {}

TConfigBase::~TConfigBase() = default;

// Works on the object in place: members read before an EJsonError keep their new values, and the
// rest keep their old ones.
void TConfigBase::LoadConfig() {
  std::string raw;
  try {
    raw = ReadSmallFile(fileName, kMaxConfigBytes);
  } catch (const fs::filesystem_error& e) {
    throw EConfigFileError("Cannot read file \"" + fileName.string() + "\": " + Reason(e));
  }
  const std::string text = DecodeConfigText(raw);
  // A syntax error is not reported itself: the keys that could not be read are.
  const TJson source = ParseJsonTolerant(text);
  // The test is on the decoded text, so a file with only a byte-order mark counts as empty too.
  // Without it, an empty file would fail on the first required key instead of leaving the defaults
  // alone.
  if (!text.empty()) ReadJson(source);
}

// TJson keeps members in the order they are inserted, so "Header" comes first and the sections
// follow as WriteJson adds them.
std::string TConfigBase::ToText() const {
  TJson root = TJson::object();
  if (!JsonHeader.empty()) root["Header"] = JsonHeader;
  WriteJson(root);
  return DumpJsonCompact(root);
}

void TConfigBase::SaveConfig() const {
  const std::string text = ToText();
  try {
    // A bare file name has no parent path, hence no folder to make.
    if (fileName.has_parent_path()) fs::create_directories(fileName.parent_path());
    WriteFileAtomically(fileName, text);
  } catch (const fs::filesystem_error& e) {
    // The error may concern a folder that could not be created rather than the file, so the path
    // it carries is preferred. The file name stands in when it carries none.
    const fs::path& where = e.path1().empty() ? fileName : e.path1();
    throw EConfigFileError("Cannot write file \"" + where.string() + "\": " + Reason(e));
  }
}

// --- sections ----------------------------------------------------------------------------

TJson TScreenConfig::AsJson() const {
  TJson j = TJson::object();
  j["Width"] = Width;
  j["Height"] = Height;
  j["BPP"] = BPP;
  j["Hz"] = Hz;
  j["FullScreen"] = FullScreen;
  return j;
}

// Has no defaults to fall back on. When the whole section is missing, JsonSection hands over an
// empty object and the error names "Width", the first key read.
void TScreenConfig::FromJson(const TJson& sourceData) {
  Width = JsonGet<int32_t>(sourceData, "Width");
  Height = JsonGet<int32_t>(sourceData, "Height");
  BPP = JsonGet<int32_t>(sourceData, "BPP");
  Hz = JsonGet<int32_t>(sourceData, "Hz");
  FullScreen = JsonGet<bool>(sourceData, "FullScreen");
}

TJson TSoundConfig::AsJson() const {
  TJson j = TJson::object();
  j["Output"] = Output;
  j["MusicVolume"] = MusicVolume;
  j["SoundVolume"] = SoundVolume;
  return j;
}

void TSoundConfig::FromJson(const TJson& sourceData) {
  Output = JsonGet<int32_t>(sourceData, "Output");
  MusicVolume = JsonGet<int32_t>(sourceData, "MusicVolume");
  SoundVolume = JsonGet<int32_t>(sourceData, "SoundVolume");
}

// FromJson requires these three keys, so after a successful load the values here remain only if
// the file was empty.
void TSoundConfig::SetDefaults() {
  Output = 1;
  MusicVolume = 250;
  SoundVolume = 250;
}

TJson TDisplayConfig::AsJson() const {
  TJson j = TJson::object();
  j["Brightness"] = Brightness;
  j["VisibilityRange"] = VisibilityRange;
  j["DefaultCamera"] = DefaultCamera;
  j["ShowGrass"] = ShowGrass;
  return j;
}

void TDisplayConfig::FromJson(const TJson& sourceData) {
  Brightness = JsonGet<int32_t>(sourceData, "Brightness");
  VisibilityRange = JsonGet<int32_t>(sourceData, "VisibilityRange");
  // DefaultCamera stays what SetDefaults made it.
  ShowGrass = JsonGet<bool>(sourceData, "ShowGrass");
}

void TDisplayConfig::SetDefaults() {
  Brightness = 0;
  VisibilityRange = 90;
  DefaultCamera = 1;
}

TJson TSandboxSettings::AsJson() const {
  TJson j = TJson::object();
  j["mapSize"] = mapSize;
  j["terrainHeight"] = terrainHeight;
  j["difficultyLevel"] = difficultyLevel;
  j["windStrength"] = windStrength;
  j["gravity"] = gravity;
  j["airDensity"] = airDensity;
  j["fightersCount"] = fightersCount;
  j["landfieldsCount"] = landfieldsCount;
  j["survivorsCount"] = survivorsCount;
  j["turretsCount"] = turretsCount;
  return j;
}

// Keys are read from top to bottom and the first missing or mistyped one raises. Without
// "gravity", the four members above it come from the file, while gravity and those below it keep
// what they had.
void TSandboxSettings::FromJson(const TJson& sourceData) {
  mapSize = JsonGet<int32_t>(sourceData, "mapSize");
  terrainHeight = JsonGet<int32_t>(sourceData, "terrainHeight");
  difficultyLevel = JsonGet<int32_t>(sourceData, "difficultyLevel");
  windStrength = JsonGet<int32_t>(sourceData, "windStrength");
  gravity = JsonGet<int32_t>(sourceData, "gravity");
  airDensity = JsonGet<int32_t>(sourceData, "airDensity");
  fightersCount = JsonGet<int32_t>(sourceData, "fightersCount");
  landfieldsCount = JsonGet<int32_t>(sourceData, "landfieldsCount");
  survivorsCount = JsonGet<int32_t>(sourceData, "survivorsCount");
  turretsCount = JsonGet<int32_t>(sourceData, "turretsCount");
}

void TSandboxSettings::SetDefaults() {
  mapSize = 2;
  terrainHeight = 2;
  difficultyLevel = 5;
  windStrength = 1;
  gravity = 1;
  airDensity = 1;
  fightersCount = 1;
  landfieldsCount = 1;
  survivorsCount = 2;
  turretsCount = 1;
}

// Decides whether WriteJson writes the section at all. A new option has to be tested here as well,
// or switching on that option alone would not be saved.
bool TExtensionsConfig::IsDefault() const {
  return !FlightInstruments;
}

TJson TExtensionsConfig::AsJson() const {
  TJson j = TJson::object();
  j["FlightInstruments"] = FlightInstruments;
  return j;
}

void TExtensionsConfig::FromJson(const TJson& sourceData) {
  if (sourceData.contains("FlightInstruments"))
    FlightInstruments = JsonGet<bool>(sourceData, "FlightInstruments");
}

void TExtensionsConfig::SetDefaults() {
  FlightInstruments = false;
}

// --- TConfig -----------------------------------------------------------------------------

TConfig::TConfig(fs::path fileName) : TConfigBase(std::move(fileName)) {}

TConfig::~TConfig() = default;

// The controls get their keys only if PrepareControls has filled the list before this call.
void TConfig::SetDefaults() {
  SetDefaultControls();
  Sound.SetDefaults();
  Display.SetDefaults();
  SandboxSettings.SetDefaults();
  Extensions.SetDefaults();
}

// Each control takes over the controller's input and dead zone as it is added, which is why
// SetInput belongs before this call. The new controls carry names only; keys come from
// SetDefaultControls.
void TConfig::PrepareControls() {
  GameController.Clear();
  for (const auto& control : kControls) GameController.AddControl(control.name);
}

void TConfig::SetDefaultControls() {
  // Bounded by the list as well as the table, so an empty list makes this a no-op instead of an
  // index error.
  for (int i = 0; i < kGameControlCount && i < GameController.Count(); ++i)
    GameController.Control(i).SetKey(kControls[static_cast<std::size_t>(i)].key);
}

// The order of these assignments is the order of the sections in the file.
void TConfig::WriteJson(TJson& target) const {
  target["Screen"] = Screen.AsJson();
  target["Sound"] = Sound.AsJson();
  target["Display"] = Display.AsJson();
  target["GameController"] = GameController.AsJson();
  target["SandboxSettings"] = SandboxSettings.AsJson();
  // Only a file that uses an extension carries the section.
  if (!Extensions.IsDefault()) target["Extensions"] = Extensions.AsJson();
}

// Screen, sound, display and controller sections are required: an error in one of them ends the
// load and leaves the later sections unread.
void TConfig::ReadJson(const TJson& source) {
  Screen.FromJson(JsonSection(source, "Screen"));
  Sound.FromJson(JsonSection(source, "Sound"));
  Display.FromJson(JsonSection(source, "Display"));
  GameController.FromJson(JsonSection(source, "GameController"));
  // The sandbox section is optional: whatever it lacks keeps its default.
  try {
    SandboxSettings.FromJson(JsonSection(source, "SandboxSettings"));
  } catch (const EJsonError&) {
  }
  // Optional as a whole and member by member; what is there must have the right type.
  Extensions.FromJson(JsonSection(source, "Extensions"));
}

}  // namespace pelicarto
