/*
 * Prepares everything the game needs before its first frame, in one fixed sequence.
 * RunLoadingSequence alternates between platform hooks and plain game setup, and both work on the
 * same context. The default hooks load nothing but still report progress. ScanExtraMissions fills
 * the episode list from the sorted names that EpisodeFileNames returns.
 */
#include "game/shell/loading.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "game/player/cheats.h"
#include "game/world/context.h"
#include "game/world/mission_file.h"
#include "game/world/savegame.h"

namespace pelicarto {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEpisodeExtension = ".pcepz";

bool IsEpisodeFileName(const std::string& name) {
  // A name that is nothing but the extension is refused too, since an episode needs a name before
  // it.
  if (name.size() <= kEpisodeExtension.size()) return false;
  const std::string_view tail = std::string_view(name).substr(name.size() - kEpisodeExtension.size());
  return std::equal(tail.begin(), tail.end(), kEpisodeExtension.begin(), [](char a, char b) {
    // The cast keeps tolower defined for bytes above 127. Only the file name is folded, so
    // kEpisodeExtension must stay in lower case.
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace

void TLoadingHooks::Skip(int32_t steps) {
  for (int32_t i = 0; i < steps; ++i) Step();
}

void TLoadingHooks::LoadSounds(TGameContext&) {
  Skip(kSoundSteps);
}

void TLoadingHooks::LoadTextures(TGameContext&) {
  Skip(kTextureSteps);
}

void TLoadingHooks::LoadModels(TGameContext&) {
  Skip(kModelSteps + kSceneryModelSteps);
}

std::vector<std::string> EpisodeFileNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return names;  // no folder: no episodes
  for (const fs::directory_entry& entry : it) {
    std::error_code typeError;
    // An entry whose type cannot be read counts as no regular file and is skipped.
    if (!entry.is_regular_file(typeError)) continue;
    std::string name = entry.path().filename().string();
    if (IsEpisodeFileName(name)) names.push_back(std::move(name));
  }
  // A player expects "alpha" before "Beta": letters compare without regard to case, and names
  // that differ only in case keep a fixed order between them.
  const auto folded = [](const std::string& name) {
    std::string out = name;
    for (char& c : out) {
      // Only A to Z are folded, so the order does not depend on the locale.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    const std::string fa = folded(a), fb = folded(b);
    // When the folded names are equal the raw bytes decide, which puts "Alpha" before "alpha".
    return fa != fb ? fa < fb : a < b;
  });
  return names;
}

void ScanExtraMissions(TGameContext& ctx, const fs::path& gameFolder) {
  ctx.episodes.clear();
  for (const std::string& name : EpisodeFileNames(gameFolder / "ExtraMissions")) {
    // The entry is added before loading so that the index passed on exists. Removing it on failure
    // keeps the indices without gaps for the next file.
    ctx.episodes.emplace_back();
    const auto index = static_cast<int32_t>(ctx.episodes.size() - 1);
    if (!LoadEpisodeFile(ctx, index, name, gameFolder)) ctx.episodes.pop_back();
  }
}

void RunLoadingSequence(TGameContext& ctx, TLoadingHooks& hooks, const TShellEnvironment& env) {
  hooks.LoadSounds(ctx);
  SeedFromClock(ctx);
  hooks.LoadTextures(ctx);
  hooks.LoadModels(ctx);
  ctx.CreateTables();
  hooks.SetFixedRenderState(ctx);
  hooks.BuildDisplayLists(ctx);
  hooks.InitInput(ctx);

  ctx.SetStartValues();
  // This Step and the two below, after the episodes and the saves, are the 3 in kLoadingSteps;
  // with 27 + 19 + 19 from the loading hooks the total is 68.
  hooks.Step();

  ScanExtraMissions(ctx, env.gameFolder);
  hooks.Step();

  // An empty path selects the overload of ReadSaveGames that takes no file.
  if (env.saveGameFile.empty()) {
    ReadSaveGames(ctx);
  } else {
    ReadSaveGames(ctx, env.saveGameFile);
  }
  hooks.Step();

  PrepareCheatKeyCodes(ctx);
  ctx.cheatCodes.Clear();

  hooks.CreateFont(ctx);
  ctx.renderRequests.clearColor = {0, 0, 0, 0};
  hooks.StartFrameTimer(ctx);
}

}  // namespace pelicarto
