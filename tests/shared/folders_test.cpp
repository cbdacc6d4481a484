/*
 * Pins down the paths that hold the game's settings, as exact strings with their closing
 * separator. A test sets the environment variables first and then calls the resolver, so the
 * expected path follows from those values and not from the machine it runs on. Placeholders and
 * special folder ids lead to a base folder, to which the sub-folder is joined. The home-less
 * fallback is tested on real folders under a temporary root, because its result depends on owner,
 * mode and file type.
 */
#include "shared/config/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace pelicarto {
namespace {

namespace fs = std::filesystem;

using test::TScopedEnv;

TEST(FoldersTest, UserPlaceholderGivesOneSeparatorEachTime) {
  for (const char* xdg : {"/cfg/home", "/cfg/home/", "/cfg//home//"}) {
    TScopedEnv env("XDG_CONFIG_HOME", xdg);
    EXPECT_EQ(ResolveFolder("$User", "Tobrek/Pelicarto").string(), "/cfg/home/Tobrek/Pelicarto/") << xdg;
  }
}

TEST(FoldersTest, UserFolderFallsBackToDotConfigInHome) {
  TScopedEnv home("HOME", "/home/pilot");
  // Unset, empty and relative all count as no value, so each of the three has to end in the same
  // folder under HOME.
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
    // A relative entry is skipped rather than ending the search, so the second entry of the list
    // is the one taken.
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
  // An unknown placeholder is not an error: the text stays as a literal, relative base folder.
  EXPECT_EQ(ResolveFolder("$user", "Tobrek/Pelicarto").string(), "$user/Tobrek/Pelicarto/");
}

TEST(FoldersTest, EmptyBaseIsTheRootFolder) {
  EXPECT_EQ(ResolveFolder("", "Tobrek/Pelicarto").string(), "/Tobrek/Pelicarto/");
  // An unknown folder id gives an empty path. Joined like the empty base above, it would lead to
  // the root folder.
  EXPECT_EQ(GetSpecialFolder(12345).string(), "");
}

// Without a home folder the settings go to a folder of this user's own in the temporary folder,
// never to the root folder, and never into a folder someone else could have prepared.
TEST(FoldersTest, WithoutAHomeTheUserFolderIsAPrivateTemporaryOne) {
  test::TTempFolder temp;
  const fs::path root = temp.path();
  const fs::path mine = root / ("pelicarto-" + std::to_string(geteuid()));
  const auto isPrivate = [](const fs::path& p) {
    struct stat st {};
    // lstat looks at the name itself, so a link to a private folder fails the S_ISDIR test. The
    // mode must be exactly 0700.
    return lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0777) == 0700;
  };

  const fs::path first = FallbackUserFolder(root);
  EXPECT_EQ(first, mine);
  EXPECT_TRUE(isPrivate(first));
  EXPECT_EQ(FallbackUserFolder(root), mine) << "the same folder on the next start";

  struct Case {
    const char* what;
    void (*prepare)(const fs::path& name, const fs::path& root);
  };
  const Case taken[] = {
      {"writable by others", [](const fs::path& name, const fs::path&) {
         fs::create_directory(name);
         // The folder still belongs to this user, so only the mode 0777 can make the fallback
         // refuse it.
         fs::permissions(name, fs::perms::all);
       }},
      {"a link to another folder", [](const fs::path& name, const fs::path& root) {
         fs::create_directory(root / "elsewhere");
         fs::create_directory_symlink(root / "elsewhere", name);
       }},
      {"a file", [](const fs::path& name, const fs::path&) { test::WriteAll(name, "x"); }},
  };
  for (const Case& c : taken) {
    SCOPED_TRACE(c.what);
    // Removes what the previous case left under the name. For the link case this deletes the link
    // and leaves its target folder in place.
    fs::remove_all(mine);
    c.prepare(mine, root);
    const fs::path other = FallbackUserFolder(root);
    EXPECT_NE(other, mine);
    EXPECT_EQ(other.parent_path(), root);
    EXPECT_TRUE(isPrivate(other));
  }

  // Nothing can be made: the name in the temporary folder is still given, so saving fails there
  // with the file system's own error instead of writing to the root folder.
  test::WriteAll(root / "not-a-folder", "");
  EXPECT_EQ(FallbackUserFolder(root / "not-a-folder"), root / "not-a-folder" / mine.filename());
}

TEST(FoldersTest, PerUserFiles) {
  TScopedEnv env("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(GetUserDataFolder().string(), "/cfg/Tobrek/Pelicarto/");
  EXPECT_EQ(GetConfigFileName().string(), "/cfg/Tobrek/Pelicarto/PelicartoGame.config");
  EXPECT_EQ(GetSaveGameFileName().string(), "/cfg/Tobrek/Pelicarto/PelicartoSaveGame.config");
}

}  // namespace
}  // namespace pelicarto
