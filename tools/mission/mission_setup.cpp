#include "mission_setup.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "game/world/setup.h"

namespace pelicarto::mission {
namespace fs = std::filesystem;
namespace {

// The name the copy of an extra-mission file gets in the private game folder.
constexpr const char* kCopyName = "mission";

// A folder of our own under the system's temporary folder, removed with everything in it.
class TPrivateFolder {
 public:
  TPrivateFolder() = default;
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;
  ~TPrivateFolder() {
    if (!path_.empty()) {
      std::error_code ignored;
      fs::remove_all(path_, ignored);
    }
  }

  // mkdtemp creates the folder with a fresh name, readable by this user only.
  TFileResult Create() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return TFileResult::Fail("no temporary folder (" + ec.message() + ")");
    std::string pattern = (base / "pelicarto-mission-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      return TFileResult::Fail("cannot create a temporary folder (" + std::string(std::strerror(errno)) +
                               ")");
    }
    path_ = pattern;
    return {};
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

TFileResult Shown(const TRecordingMessages& messages) {
  std::string text;
  for (const TRecordingMessages::Shown& s : messages.shown) {
    if (!text.empty()) text += "; ";
    text += s.title + ": " + s.text;
  }
  return TFileResult::Fail("the set-up showed a message (" + text + ")");
}

// The extra-mission file goes, as read and checked, into ExtraMissions/ of a private game folder,
// so the set-up reads exactly what was checked and no name from the command line reaches a path
// the game builds.
TFileResult SetUpFromFile(TMissionWorld& world, const TMissionRequest& request) {
  TMissionFile m;
  if (TFileResult r = ReadMissionFile(request.file, m); !r)
    return TFileResult::Fail(request.file.string() + ": " + r.error);
  TPrivateFolder folder;
  if (TFileResult r = folder.Create(); !r) return r;
  std::error_code ec;
  fs::create_directory(folder.Path() / "ExtraMissions", ec);
  if (ec) return TFileResult::Fail("cannot create a temporary folder (" + ec.message() + ")");
  if (TFileResult r = WriteMissionFile(MissionFilePath(kCopyName, missionFromEpisode, folder.Path()), m); !r)
    return r;

  TGameContext& ctx = world.ctx;
  ctx.game.jakiemisje = episodeGame;
  ctx.game.sandboxMode = false;
  ctx.game.planeta = 0;
  ctx.episodeMission = 0;
  SetupMission(ctx, kCopyName, folder.Path());
  return {};
}

}  // namespace

TMissionWorld::TMissionWorld() : config("pelicarto-mission.config") {
  // The configuration is never loaded or saved: the defaults are what a new player has.
  config.SetDefaults();
  ctx.CreateTables();
  ctx.SetStartValues();
  ctx.config = &config;
  ctx.messages = &messages;
}

TFileResult SetUpMission(TMissionWorld& world, const TMissionRequest& request) {
  TGameContext& ctx = world.ctx;
  world.config.Display.ShowGrass = request.grass;
  ctx.clockSeed = request.clockSeed;
  ctx.game.sandboxMode = false;

  switch (request.source) {
    case TMissionSource::file: {
      if (TFileResult r = SetUpFromFile(world, request); !r) return r;
      break;
    }
    case TMissionSource::standard: {
      if (IsStandardMissionFile(request.mission)) {
        // Checked first: the game would show an error and generate a world instead.
        const fs::path file =
            MissionFilePath(std::to_string(request.mission), missionFromData, request.gameFolder);
        TMissionFile m;
        if (TFileResult r = ReadMissionFile(file, m); !r)
          return TFileResult::Fail(file.string() + ": " + r.error);
      }
      ctx.game.jakiemisje = standardGame;
      ctx.game.planeta = request.mission - 1;
      SetupMission(ctx, "", request.gameFolder);
      break;
    }
    case TMissionSource::random:
      ctx.game.jakiemisje = randomGame;
      ctx.game.planeta = request.mission - 1;
      SetupMission(ctx, "", request.gameFolder);
      break;
  }
  if (!world.messages.shown.empty()) return Shown(world.messages);
  return {};
}

}  // namespace pelicarto::mission
