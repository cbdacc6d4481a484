/*
 * Checks how a base folder and a subfolder are joined into a path with one closing separator, and
 * how placeholders and special folders are resolved from the XDG variables. TScopedEnv sets a
 * variable just before each call, so the functions must read the environment every time and not
 * keep an earlier result.
 */
#include "shared/config/folders.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace pelicarto {
namespace {

using test::TScopedEnv;

TEST(FoldersTest, UserPlaceholderGivesOneSeparatorEachTime) {
  for (const char* xdg : {"/cfg/home", "/cfg/home/", "/cfg//home//"}) {
    TScopedEnv env("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(ResolveFolder("$User", "Tobrek/Pelicarto").string(), "/cfg/home/Tobrek/Pelicarto/") << xdg;
  }
}

TEST(FoldersTest, UserFolderFallsBackToDotConfigInHome) {
  TScopedEnv home("HOME", "/home/pilot");
  // Unset, empty and relative values are treated alike: only an absolute path replaces the .config
  // folder in HOME.
  for (std::optional<std::string> xdg : {std::optional<std::string>{}, std::optional<std::string>{""},
                                         std::optional<std::string>{"relative/cfg"}}) {
    TScopedEnv env("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA).string(), "/home/pilot/.config/");
  }
}

TEST(FoldersTest, CommonPlaceholdersUseFirstConfigDir) {
  {
    TScopedEnv env("XDG_CONFIG_DIRS", "/opt/xdg:/etc/xdg");
    EXPECT_EQ(ResolveFolder("$AllUsers", "A").string(), "/opt/xdg/A/");
    EXPECT_EQ(ResolveFolder("$CommonAppData", "A").string(), "/opt/xdg/A/");
  }
  {
    // The relative entry is skipped, so the first absolute one, /second, is used.
    TScopedEnv env("XDG_CONFIG_DIRS", "relative:/second");
    EXPECT_EQ(ResolveFolder("$AllUsers", "A").string(), "/second/A/");
  }
  {
    TScopedEnv env("XDG_CONFIG_DIRS", std::nullopt);
    EXPECT_EQ(ResolveFolder("$AllUsers", "A").string(), "/etc/xdg/A/");
  }
}

TEST(FoldersTest, LiteralBaseWithOrWithoutClosingSeparator) {
  EXPECT_EQ(ResolveFolder("/data/games", "Tobrek/Pelicarto").string(), "/data/games/Tobrek/Pelicarto/");
  EXPECT_EQ(ResolveFolder("/data/games/", "Tobrek/Pelicarto").string(), "/data/games/Tobrek/Pelicarto/");
  EXPECT_EQ(ResolveFolder("/data/games/", "Tobrek/Pelicarto/").string(), "/data/games/Tobrek/Pelicarto/");
}

TEST(FoldersTest, PlaceholdersAreCaseSensitive) {
  TScopedEnv env("XDG_CONFIG_HOME", "/cfg");
  // An unrecognised placeholder is no error; it becomes an ordinary relative folder name.
  EXPECT_EQ(ResolveFolder("$user", "Tobrek/Pelicarto").string(), "$user/Tobrek/Pelicarto/");
}

TEST(FoldersTest, EmptyBaseIsTheRootFolder) {
  EXPECT_EQ(ResolveFolder("", "Tobrek/Pelicarto").string(), "/Tobrek/Pelicarto/");
  // An unknown folder id gives an empty path. As a base, an empty path leads to the root folder,
  // as the line above shows.
  EXPECT_EQ(GetSpecialFolder(12345).string(), "");
}

TEST(FoldersTest, PerUserFiles) {
  TScopedEnv env("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(GetUserDataFolder().string(), "/cfg/Tobrek/Pelicarto/");
  EXPECT_EQ(GetConfigFileName().string(), "/cfg/Tobrek/Pelicarto/PelicartoGame.config");
  EXPECT_EQ(GetSaveGameFileName().string(), "/cfg/Tobrek/Pelicarto/PelicartoSaveGame.config");
}

}  // namespace
}  // namespace pelicarto
