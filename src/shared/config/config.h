#pragma once

// The configuration file shared by the game and the settings program: one JSON object on one
// line, sections in a fixed order, every key read with its required type.

#include <cstdint>
#include <filesystem>
#include <string>

#include "shared/config/json_access.h"
#include "shared/input/game_controller.h"

namespace pelicarto {

class TConfigBase {
 public:
  explicit TConfigBase(std::filesystem::path fileName);
  TConfigBase(const TConfigBase&) = delete;
  TConfigBase& operator=(const TConfigBase&) = delete;
  virtual ~TConfigBase();

  // Written as the "Header" member when not empty; never read back.
  std::string JsonHeader;

  // Reads the file into this object; an empty file changes nothing. Raises EConfigFileError
  // when the file cannot be read and EJsonError for a missing or mistyped key.
  void LoadConfig();
  // Writes this object to the file, creating missing folders; the previous file survives any
  // failure. Raises EConfigFileError.
  void SaveConfig() const;

  const std::filesystem::path& FileName() const { return fileName; }

  // The file as SaveConfig writes it.
  std::string ToText() const;

 protected:
  virtual void WriteJson(TJson& target) const = 0;
  virtual void ReadJson(const TJson& source) = 0;

  std::filesystem::path fileName;
};

struct TScreenConfig {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BPP = 0;
  int32_t Hz = 0;
  bool FullScreen = false;

  TJson AsJson() const;
  void FromJson(const TJson& sourceData);
};

struct TSoundConfig {
  int32_t Output = 0;
  int32_t MusicVolume = 0;
  int32_t SoundVolume = 0;

  TJson AsJson() const;
  void FromJson(const TJson& sourceData);
  void SetDefaults();
};

struct TDisplayConfig {
  int32_t Brightness = 0;
  int32_t VisibilityRange = 0;
  int32_t DefaultCamera = 0;  // always 1 once defaults are set; never read from the file
  bool ShowGrass = false;

  TJson AsJson() const;
  void FromJson(const TJson& sourceData);
  void SetDefaults();
};

struct TSandboxSettings {
  int32_t mapSize = 0;
  int32_t terrainHeight = 0;
  int32_t difficultyLevel = 0;
  int32_t windStrength = 0;
  int32_t gravity = 0;
  int32_t airDensity = 0;
  int32_t fightersCount = 0;
  int32_t landfieldsCount = 0;
  int32_t survivorsCount = 0;
  int32_t turretsCount = 0;

  TJson AsJson() const;
  void FromJson(const TJson& sourceData);
  void SetDefaults();
};

// Options added to the game over time, all off by default. The file has this section only when
// one of them is switched on, so a file without it keeps the layout of older versions; a member
// the file lacks keeps its default, and one of the wrong type raises EJsonError naming it.
struct TExtensionsConfig {
  bool FlightInstruments = false;  // labels on the gauges and a vertical-speed readout in the HUD

  bool IsDefault() const;
  TJson AsJson() const;
  void FromJson(const TJson& sourceData);
  void SetDefaults();
};

// Indices of the 19 game controls.
enum TControlIndex : int {
  kCtlTurnLeft = 0,
  kCtlTurnRight = 1,
  kCtlGoUp = 2,
  kCtlGoUpBoosted = 3,
  kCtlGoDown = 4,
  kCtlGoForward = 5,
  kCtlShootRocket = 6,
  kCtlShootGuns = 7,
  kCtlFinishMission = 8,
  kCtlCamera1 = 9,  // cameras 1..9 are 9..17
  kCtlCamera9 = 17,
  kCtlDropSurvivor = 18,
};
inline constexpr int kGameControlCount = 19;

// The usual order of obtaining a configuration: construct with the path, set JsonHeader,
// GameController.SetInput, PrepareControls, SetDefaults, LoadConfig.
class TConfig : public TConfigBase {
 public:
  explicit TConfig(std::filesystem::path fileName);
  ~TConfig() override;

  TScreenConfig Screen;
  TSoundConfig Sound;
  TDisplayConfig Display;
  TGameController GameController;
  TSandboxSettings SandboxSettings;
  TExtensionsConfig Extensions;

  // Default keys of the controls, then the defaults of sound, display, sandbox and extensions
  // (the screen, the joystick halves of the bindings and the dead zone are left alone).
  void SetDefaults();
  // Empties the binding list and adds the 19 controls in their fixed order.
  void PrepareControls();
  // Gives each of the 19 controls its default key (joystick halves unchanged).
  void SetDefaultControls();

 protected:
  void WriteJson(TJson& target) const override;
  void ReadJson(const TJson& source) override;
};

// The name and default key of each control, by index.
struct TControlDefault {
  const char* name;
  uint8_t key;
};
const TControlDefault& GameControlDefault(int index);

}  // namespace pelicarto
